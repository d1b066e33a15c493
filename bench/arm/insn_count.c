/* A qemu-user TCG plugin that counts executed guest instructions between
 * markers the guest program sets, for deterministic benchmarks of the ARM
 * build.
 *
 * A guest marks a region with an otherwise unused system call,
 * INSN_REGION_SYSCALL (insn_region.h): argument 1 is INSN_REGION_BEGIN or
 * INSN_REGION_END, argument 2 the region's number. At each end the plugin
 * prints "insn-region <number> <instructions>" through qemu's log, which
 * qemu-arm writes only with "-d plugin" (to standard error, or to the file
 * that -D names). The count includes the marker's own system-call wrapper,
 * about 30 instructions. Counting is per translated block: every
 * executed block adds its instruction count with an inline 64-bit add, so
 * no callback runs on the hot path.
 *
 * Debian ships no plugin header; these are the few declarations of plugin
 * interface version 1 (qemu 7.2) that the plugin uses. */
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#define INSN_REGION_PLUGIN_SIDE
#include "insn_region.h"

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t;
struct qemu_plugin_tb;
enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id,
                                               struct qemu_plugin_tb *tb);
typedef void (*qemu_plugin_vcpu_syscall_cb_t)(
    qemu_plugin_id_t id, unsigned int vcpu_index, int64_t num, uint64_t a1,
    uint64_t a2, uint64_t a3, uint64_t a4, uint64_t a5, uint64_t a6,
    uint64_t a7, uint64_t a8);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id,
                                           qemu_plugin_vcpu_tb_trans_cb_t cb);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb *tb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb *tb,
                                              enum qemu_plugin_op op,
                                              void *ptr, uint64_t imm);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id,
                                          qemu_plugin_vcpu_syscall_cb_t cb);
void qemu_plugin_outs(const char *string);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

/* Benchmarks run one guest thread; a second one would share the counter. */
static uint64_t executed;
static uint64_t region_start;

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64,
                                             &executed,
                                             qemu_plugin_tb_n_insns(tb));
}

static void on_syscall(qemu_plugin_id_t id, unsigned int vcpu_index,
                       int64_t num, uint64_t a1, uint64_t a2, uint64_t a3,
                       uint64_t a4, uint64_t a5, uint64_t a6, uint64_t a7,
                       uint64_t a8) {
    (void)id, (void)vcpu_index, (void)a3, (void)a4, (void)a5, (void)a6,
        (void)a7, (void)a8;
    if (num != INSN_REGION_SYSCALL) return;
    if (a1 == INSN_REGION_BEGIN) {
        region_start = executed;
    } else if (a1 == INSN_REGION_END) {
        char line[64];
        snprintf(line, sizeof line, "insn-region %llu %llu\n",
                 (unsigned long long)a2,
                 (unsigned long long)(executed - region_start));
        qemu_plugin_outs(line);
    }
}

__attribute__((visibility("default"))) int qemu_plugin_install(
    qemu_plugin_id_t id, const qemu_info_t *info, int argc, char **argv) {
    (void)info, (void)argc, (void)argv;
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
    return 0;
}

/* A qemu-user TCG plugin that counts executed guest instructions between
 * markers the guest program sets, for deterministic benchmarks of the ARM
 * builds (qemu-arm for ARMv7-A, qemu-aarch64 for arm64).
 *
 * A guest marks a region with an otherwise unused system call,
 * INSN_REGION_SYSCALL (insn_region.h): argument 1 is INSN_REGION_BEGIN or
 * INSN_REGION_END, argument 2 the region's number. At each end the plugin
 * prints "insn-region <number> <instructions> <weighted>" through qemu's
 * log, which qemu writes only with "-d plugin" (to standard error, or to the
 * file that -D names). The count includes the marker's own system-call
 * wrapper, about 30 instructions. Counting is per translated block: every
 * executed block adds its counts with inline 64-bit adds, so no callback
 * runs on the hot path.
 *
 * qemu counts every instruction as one, but on Cortex-A8/A9 a NEON
 * operation on Q registers takes about two cycles, and a move from a NEON
 * or VFP register to a core register stalls the core for many more. The
 * weighted count decodes each 32-bit ARM (A32) instruction once, when its
 * block is translated, and counts
 *   - an Advanced SIMD data-processing instruction with its Q bit set, a
 *     VTBL/VTBX with two or more table registers, and a VLD1/VST1 of two or
 *     more registers as 2;
 *   - a move to core registers (VMOV Rt from a scalar, an S register or a D
 *     register pair; VMRS) as 10;
 *   - everything else as 1.
 * It is a rough model of those cores, not a cycle count. On other targets
 * (AArch64, or Thumb code, which the armel builds do not contain) the
 * weighted count equals the plain one.
 *
 * Debian ships no plugin header; these are the few declarations of plugin
 * interface version 1 (qemu 7.2) that the plugin uses. */
#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define INSN_REGION_PLUGIN_SIDE
#include "insn_region.h"

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t {
    const char *target_name;
    /* further fields unused */
} qemu_info_t;
struct qemu_plugin_tb;
struct qemu_plugin_insn;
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
struct qemu_plugin_insn *qemu_plugin_tb_get_insn(const struct qemu_plugin_tb *tb,
                                                 size_t idx);
const void *qemu_plugin_insn_data(const struct qemu_plugin_insn *insn);
size_t qemu_plugin_insn_size(const struct qemu_plugin_insn *insn);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb *tb,
                                              enum qemu_plugin_op op,
                                              void *ptr, uint64_t imm);
void qemu_plugin_register_vcpu_syscall_cb(qemu_plugin_id_t id,
                                          qemu_plugin_vcpu_syscall_cb_t cb);
void qemu_plugin_outs(const char *string);

__attribute__((visibility("default"))) int qemu_plugin_version = 1;

/* Benchmarks run one guest thread; a second one would share the counters. */
static uint64_t executed;
static uint64_t weighted;
static uint64_t region_start;
static uint64_t region_start_weighted;
static bool decode_a32;

/* The weight of one A32 instruction, as the file comment defines it. */
static unsigned a32_weight(uint32_t w) {
    if ((w & 0xFFB00C10u) == 0xF3B00800u) /* VTBL, VTBX: len in bits 9:8 */
        return ((w >> 8) & 3u) != 0 ? 2 : 1;
    if ((w & 0xFE000000u) == 0xF2000000u) /* Advanced SIMD data processing */
        return (w & (1u << 6)) != 0 ? 2 : 1;
    if ((w & 0xFF900000u) == 0xF4000000u) { /* VLDn/VSTn, multiple structures */
        const unsigned type = (w >> 8) & 0xFu;
        return type == 0x7u ? 1 : 2; /* 0111: one register */
    }
    if ((w >> 28) == 0xFu) return 1;
    if ((w & 0x0F100F1Fu) == 0x0E100B10u) return 10; /* VMOV Rt, Dn[x] */
    if ((w & 0x0FF00F7Fu) == 0x0E100A10u) return 10; /* VMOV Rt, Sn */
    if ((w & 0x0FF00FD0u) == 0x0C500B10u) return 10; /* VMOV Rt, Rt2, Dm */
    if ((w & 0x0FFF0FFFu) == 0x0EF10A10u) return 10; /* VMRS Rt, FPSCR */
    return 1;
}

static void on_translate(qemu_plugin_id_t id, struct qemu_plugin_tb *tb) {
    (void)id;
    const size_t n = qemu_plugin_tb_n_insns(tb);
    uint64_t weight = n;
    if (decode_a32) {
        weight = 0;
        for (size_t i = 0; i < n; ++i) {
            const struct qemu_plugin_insn *insn = qemu_plugin_tb_get_insn(tb, i);
            uint32_t w;
            if (qemu_plugin_insn_size(insn) == 4) {
                memcpy(&w, qemu_plugin_insn_data(insn), 4);
                weight += a32_weight(w);
            } else {
                weight += 1;
            }
        }
    }
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64,
                                             &executed, n);
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64,
                                             &weighted, weight);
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
        region_start_weighted = weighted;
    } else if (a1 == INSN_REGION_END) {
        char line[96];
        snprintf(line, sizeof line, "insn-region %llu %llu %llu\n",
                 (unsigned long long)a2,
                 (unsigned long long)(executed - region_start),
                 (unsigned long long)(weighted - region_start_weighted));
        qemu_plugin_outs(line);
    }
}

__attribute__((visibility("default"))) int qemu_plugin_install(
    qemu_plugin_id_t id, const qemu_info_t *info, int argc, char **argv) {
    (void)argc, (void)argv;
    decode_a32 = info != NULL && info->target_name != NULL &&
                 strcmp(info->target_name, "arm") == 0;
    qemu_plugin_register_vcpu_tb_trans_cb(id, on_translate);
    qemu_plugin_register_vcpu_syscall_cb(id, on_syscall);
    return 0;
}

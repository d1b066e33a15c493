/* Marks the start and end of a measured region for the instruction-count
 * plugin (insn_count.c) when a program runs under qemu-arm. The marker is a
 * system call number that Linux does not use; outside the plugin it only
 * fails with ENOSYS, so a marked program also runs natively and under qemu
 * without the plugin. */
#ifndef STRUTIL_BENCH_INSN_REGION_H
#define STRUTIL_BENCH_INSN_REGION_H

#define INSN_REGION_SYSCALL 0x5a51
#define INSN_REGION_BEGIN 1
#define INSN_REGION_END 2

#ifndef INSN_REGION_PLUGIN_SIDE
#include <unistd.h>
#include <sys/syscall.h>

/* The call is opaque to the compiler, so no measured work moves across it. */
static inline void insn_region_begin(unsigned long region) {
    syscall(INSN_REGION_SYSCALL, (long)INSN_REGION_BEGIN, (long)region);
}
static inline void insn_region_end(unsigned long region) {
    syscall(INSN_REGION_SYSCALL, (long)INSN_REGION_END, (long)region);
}
#endif

#endif

#!/usr/bin/env python3
"""Calls an installed libstrutil from Python through ctypes: one function of
each group, and one contract violation, which must stop a child process with
the assertion message.

    python3 ctypes_check.py <path to libstrutil.so.N>
"""
import ctypes
import signal
import subprocess
import sys


def load(path):
    lib = ctypes.CDLL(path)
    lib.nvp_find.argtypes = [ctypes.c_char_p, ctypes.c_char_p,
                             ctypes.c_char_p, ctypes.c_size_t]
    lib.nvp_find.restype = ctypes.c_bool
    lib.zq_isdouble.argtypes = [ctypes.c_char_p]
    lib.zq_isdouble.restype = ctypes.c_int
    lib.zq_toint.argtypes = [ctypes.c_char_p]
    lib.zq_toint.restype = ctypes.c_int
    lib.zq_utoa.argtypes = [ctypes.c_char_p, ctypes.c_size_t, ctypes.c_uint]
    lib.zq_utoa.restype = ctypes.c_void_p
    lib.zq_starts_with.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    lib.zq_starts_with.restype = ctypes.c_bool
    lib.zqclib_UCS2toUTF8.argtypes = [
        ctypes.POINTER(ctypes.c_uint16), ctypes.c_size_t,
        ctypes.POINTER(ctypes.c_ubyte), ctypes.c_size_t,
        ctypes.POINTER(ctypes.c_size_t)]
    lib.zqclib_UCS2toUTF8.restype = ctypes.c_size_t
    return lib


def check_results(lib):
    failures = []

    def expect(ok, what):
        if not ok:
            failures.append(what)

    value = ctypes.create_string_buffer(101)
    expect(lib.nvp_find(b"mode=auto;retries=3;", b"retries", value, 101)
           and value.value == b"3", "nvp_find")

    expect(lib.zq_isdouble(b"1e999") == 0 and lib.zq_isdouble(b"-INF") == 1,
           "zq_isdouble")
    digits = ctypes.create_string_buffer(11)
    end = lib.zq_utoa(digits, 11, 4294967295)
    expect(digits.value == b"4294967295" and
           end == ctypes.addressof(digits) + 10, "zq_utoa")

    expect(lib.zq_starts_with(b"tmp_file", b"tmp_") and
           not lib.zq_starts_with(b"tm", b"tmp_"), "zq_starts_with")

    units = (ctypes.c_uint16 * 3)(0x41, 0xE9, 0x20AC)
    out = (ctypes.c_ubyte * 5)()
    consumed = ctypes.c_size_t(99)
    written = lib.zqclib_UCS2toUTF8(units, 3, out, 5, ctypes.byref(consumed))
    expect(written == 3 and consumed.value == 2 and
           bytes(out[:3]) == b"\x41\xc3\xa9", "zqclib_UCS2toUTF8")
    return failures


def check_contract_violation(path):
    """zq_toint("abc") in a child: SIGABRT and the exact assertion text."""
    child = subprocess.run(
        [sys.executable, "-c",
         "import ctypes, sys; lib = ctypes.CDLL(sys.argv[1]); "
         "lib.zq_toint.argtypes = [ctypes.c_char_p]; lib.zq_toint(b'abc')",
         path],
        capture_output=True, text=True, timeout=60)
    expected = "zq_toint: Assertion `zq_isint(s)' failed."
    if child.returncode != -signal.SIGABRT or expected not in child.stderr:
        return ["zq_toint('abc') in a child: exit %d, stderr %r"
                % (child.returncode, child.stderr)]
    return []


def main():
    path = sys.argv[1]
    failures = check_results(load(path)) + check_contract_violation(path)
    for f in failures:
        print("ctypes_check: wrong result: " + f, file=sys.stderr)
    if failures:
        return 1
    print("ctypes_check: one function per group as documented; "
          "zq_toint('abc') stopped a child with the assertion message")
    return 0


if __name__ == "__main__":
    sys.exit(main())

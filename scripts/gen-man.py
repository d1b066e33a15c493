#!/usr/bin/env python3
"""Writes the section-3 manual pages man/strutil_<family>.3 from the public
headers, so that a page says exactly what its header's comments say.

    python3 scripts/gen-man.py           rewrite the pages
    python3 scripts/gen-man.py --check   fail if a page differs from its header

A page holds the header's opening comment, a synopsis of its declarations,
then each comment with the declarations that follow it, and a section on
misuse. The header comments are plain text: paragraphs, "  - " items with
continuation lines indented by four, and blocks indented by four (examples).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
VERSION_SOURCE = ROOT / "CMakeLists.txt"
DATE = "2026-12-24"

# Family page (and header), and what misuse does there. Every statement about
# checks repeats the header comments ("Checked: ..."); keep them in step.
FAMILIES = [
    ("nvp",
     "Every function checks that its pointer arguments are not null and, where "
     "it takes a name, that the list is valid, in the order its description "
     "gives. A failed check stops the process with the assertion message."),
    ("number",
     "Every function checks that s is not null; a conversion also checks that "
     "its check accepts the text. A failed check stops the process with the "
     "assertion message."),
    ("format",
     "A failed check stops the process with the assertion message. The null "
     "checks are those listed: dest for zq_utoa, zq_itoa, zq_utox and "
     "zq_hex2byte, src for zq_hex2byte and zqclib_hexToDecimal, str for "
     "zq_strtouint. zq_byte2hex checks its counts only: a null dest or src "
     "is undefined behaviour (usually a crash), not a message."),
    ("edit",
     "Only three checks stop the process with the assertion message: "
     "\"strlen(src) < destsize\" in zq_strcpy and \"n > 0\" in zq_lookup and "
     "zq_caselookup. No function here checks a pointer: a null text, prefix, "
     "source, destination, key or table is undefined behaviour (usually a "
     "crash), not a message."),
    ("unicode",
     "These functions check nothing and never stop the process. A null "
     "consumed, a null buffer with a non-zero count, and counts larger than "
     "the buffers are undefined behaviour."),
]

ASSERTION_TEXT = (
    "A failed check calls the C library's assertion-failure routine, which "
    "prints one line to standard error and aborts the process (SIGABRT):")
ASSERTION_EXAMPLE = "prog: src/<group>/<file>.cpp:<line>: <function>: Assertion `<check>' failed."
CHECKS_ALWAYS = ("The checks are compiled in whatever the build type; NDEBUG "
                 "does not remove them. Misuse that no check covers "
                 "(an unterminated text, a capacity larger than the buffer, "
                 "overlapping buffers where the description forbids them) is "
                 "undefined behaviour.")


def project_version():
    m = re.search(r"project\(strutil VERSION ([0-9.]+)", VERSION_SOURCE.read_text())
    return m.group(1)


def escape(text):
    """Roff text: backslash, minus, quotes as themselves, no control lines."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    text = text.replace("`", "\\(ga").replace("'", "\\(aq")
    if text.startswith(".") or text.startswith("\\(aq"):
        text = "\\&" + text
    return text


def comment_lines(block):
    """The text lines of a /* ... */ block, without the comment markers."""
    body = block.strip()
    assert body.startswith("/*") and body.endswith("*/"), block
    body = body[2:-2]
    lines = []
    for line in body.split("\n"):
        line = re.sub(r"^\s*\* ?", "", line, count=1) if line.strip().startswith("*") else line.strip()
        lines.append(line.rstrip())
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    return lines


def parse_header(path):
    """(opening comment lines, [(comment lines, [declarations])])."""
    text = path.read_text()
    opening = re.match(r"\s*(/\*.*?\*/)", text, re.S).group(1)
    groups = []
    pending = None
    pos = text.index(opening) + len(opening)
    token = re.compile(r"(/\*.*?\*/)|(#define\s+[A-Z_0-9]+[^\n]*)|(STRUTIL_API[^;]*;)", re.S)
    for m in token.finditer(text, pos):
        if m.group(1):
            pending = comment_lines(m.group(1))
            groups.append((pending, []))
        elif m.group(2):
            define = m.group(2)
            if re.match(r"#define\s+STRUTIL_\w+_H\b", define) or pending is None:
                continue
            if groups and groups[-1][0] is pending:
                groups[-1][1].append(" ".join(define.split()))
        else:
            decl = m.group(3)
            decl = decl.replace("STRUTIL_API", "").replace("STRUTIL_NOEXCEPT", "")
            decl = " ".join(decl.split()).replace("( ", "(").replace(" )", ")")
            decl = decl.replace(" ;", ";")
            groups[-1][1].append(decl)
    groups = [g for g in groups if g[1]]
    return comment_lines(opening), groups


def declared_name(decl):
    if decl.startswith("#define"):
        return decl.split()[1]
    return re.search(r"(\w+)\(", decl).group(1)


def roff_body(lines):
    """Paragraphs, items and indented blocks of a comment, as man macros."""
    out = []
    paragraphs, current = [], []
    for line in lines:
        if line.strip():
            current.append(line)
        elif current:
            paragraphs.append(current)
            current = []
    if current:
        paragraphs.append(current)

    for para in paragraphs:
        if all(l.startswith("    ") for l in para):
            out += [".PP", ".RS 4", ".nf"]
            out += [escape(l[4:]) for l in para]
            out += [".fi", ".RE"]
            continue
        out.append(".PP")
        i = 0
        in_items = False
        while i < len(para):
            line = para[i]
            if line.startswith("  - "):
                item = [line[4:].strip()]
                i += 1
                while i < len(para) and para[i].startswith("    "):
                    item.append(para[i].strip())
                    i += 1
                out.append(".IP \\(bu 2")
                out.append(escape(" ".join(item)))
                in_items = True
                continue
            if in_items:
                out.append(".PP")
                in_items = False
            out.append(escape(line.strip()))
            i += 1
    return out


def synopsis_name(opening):
    """The opening comment's first sentence, for the NAME line."""
    text = " ".join(l.strip() for l in opening)
    return re.split(r"(?<=\.)\s", text, maxsplit=1)[0].rstrip(".")


def page(family, misuse, version):
    header = ROOT / "include" / "strutil" / f"{family}.h"
    opening, groups = parse_header(header)
    names = [declared_name(d) for _, decls in groups for d in decls
             if not d.startswith("#define")]
    title = f"strutil_{family}"
    out = [
        f".\\\" Generated by scripts/gen-man.py from include/strutil/{family}.h;",
        ".\\\" edit the header, then run the script.",
        f".\\\" Link names: {' '.join(names)}",
        f".TH {title.upper()} 3 {DATE} \"libstrutil {version}\" \"libstrutil manual\"",
        ".nh",
        ".ad l",
        ".SH NAME",
        f"{title}, " + ", ".join(names) + " \\- " + escape(synopsis_name(opening)),
        ".SH LIBRARY",
        "libstrutil (\\fI\\-lstrutil\\fP; pkg\\-config package \\fIstrutil\\fP;"
        " CMake package \\fIstrutil\\fP, target \\fIstrutil::strutil\\fP)",
        ".SH SYNOPSIS",
        ".nf",
        ".B #include <strutil.h>",
        "",
    ]
    for _, decls in groups:
        out += [escape(d) for d in decls]
    out += [
        ".fi",
        ".PP",
        "The header needs C99 or C++98 and is also available alone as",
        f".IR <strutil/{family}.h> .",
        "Compile and link, for example:",
        ".PP",
        ".RS 4",
        ".nf",
        escape("cc -std=c99 prog.c $(pkg-config --cflags --libs strutil)"),
        ".fi",
        ".RE",
        ".SH DESCRIPTION",
    ]
    out += roff_body(opening)
    for comment, decls in groups:
        heading = ", ".join(declared_name(d) for d in decls)
        out.append(".SS " + escape(heading))
        out += roff_body(comment)
    out += [".SH MISUSE", ".PP", escape(misuse)]
    if family != "unicode":
        out += [".PP", escape(ASSERTION_TEXT), ".PP", ".RS 4", ".nf",
                escape(ASSERTION_EXAMPLE), ".fi", ".RE", ".PP", escape(CHECKS_ALWAYS)]
    out += [".SH SEE ALSO",
            ", ".join(f"\\fBstrutil_{f}\\fP(3)" for f, _ in FAMILIES if f != family)]
    return title, "\n".join(out) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    version = project_version()
    stale = []
    for family, misuse in FAMILIES:
        title, text = page(family, misuse, version)
        path = ROOT / "man" / f"{title}.3"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.parent.mkdir(exist_ok=True)
            path.write_text(text)
    if stale:
        print("manual pages differ from the headers: " + ", ".join(stale) +
              "\nrun: python3 scripts/gen-man.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Writes the section-3 manual pages man/strutil_<family>.3 and the README's
misuse summary from the public headers, so that both say exactly what the
header comments say; the headers are the only place a contract is written.

    python3 scripts/gen-man.py           rewrite the pages and the summary
    python3 scripts/gen-man.py --check   fail if either differs from the headers

The families and their order are the includes of include/strutil.h. A page
holds its header's opening comment, a synopsis of its declarations, then each
comment with the declarations that follow it, and a section on misuse: the
header's "Misuse" comment (the one whose first line starts with "Misuse",
its heading line left out), followed by the "Misuse" comment of
strutil/export.h, which shows the assertion message, on the pages whose own
misuse text speaks of "the assertion message". The README's summary holds
the same texts, between the two marker lines below.

The header comments are plain text: paragraphs, "  - " items with
continuation lines indented by four, and blocks indented by four (examples).
"""
import pathlib
import re
import sys
import textwrap

ROOT = pathlib.Path(__file__).resolve().parent.parent
VERSION_SOURCE = ROOT / "CMakeLists.txt"
UMBRELLA = ROOT / "include" / "strutil.h"
SHARED_HEADER = ROOT / "include" / "strutil" / "export.h"
README = ROOT / "README.md"
DATE = "2026-12-24"

# The README's misuse summary lies between these two lines.
README_BEGIN = ("<!-- misuse summary: written by scripts/gen-man.py from the "
                "headers' \"Misuse\" comments; edit those, then run it -->")
README_END = "<!-- end of misuse summary -->"
# A family's misuse text that uses this phrase gets the shared text too.
ASSERTION_PHRASE = "the assertion message"


def project_version():
    m = re.search(r"project\(strutil VERSION ([0-9.]+)", VERSION_SOURCE.read_text())
    return m.group(1)


def families():
    """The family headers in the order the umbrella header includes them."""
    found = re.findall(r'#include "strutil/(\w+)\.h"', UMBRELLA.read_text())
    return [f for f in found if f != "version"]


# A code span of the header comments: `x`, x without spaces, backticks or
# apostrophes (so the quote of an assertion message, `check', is none).
CODE_SPAN = re.compile(r"`([^`'\s]+)`")


def escape_chars(text):
    """Backslash, minus and quotes as themselves."""
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return text.replace("`", "\\(ga").replace("'", "\\(aq")


def no_control_line(text):
    if text.startswith(".") or text.startswith("\\(aq"):
        text = "\\&" + text
    return text


def escape(text):
    """Roff text: characters as themselves, code spans in the man pages'
    fonts (a name in italics, as arguments are, other literal text in bold),
    and no control lines."""
    out, pos = [], 0
    for m in CODE_SPAN.finditer(text):
        out.append(escape_chars(text[pos:m.start()]))
        font = "I" if re.fullmatch(r"\w+", m.group(1)) else "B"
        out.append(f"\\f{font}{escape_chars(m.group(1))}\\fP")
        pos = m.end()
    out.append(escape_chars(text[pos:]))
    return no_control_line("".join(out))


def escape_plain(text):
    """Roff text without font changes, for the NAME line that whatis and
    apropos read: a code span's name as it is, other literal text quoted."""
    def plain(m):
        return m.group(1) if re.fullmatch(r"\w+", m.group(1)) else f'"{m.group(1)}"'
    return no_control_line(escape_chars(CODE_SPAN.sub(plain, text)))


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


def paragraphs(lines):
    """Lines split at blank lines."""
    out, current = [], []
    for line in lines:
        if line.strip():
            current.append(line)
        elif current:
            out.append(current)
            current = []
    if current:
        out.append(current)
    return out


def misuse_comment(text, path):
    """The paragraphs of the header's "Misuse" comment, heading left out."""
    found = [comment_lines(c) for c in re.findall(r"/\*.*?\*/", text, re.S)]
    found = [c for c in found if c and c[0].startswith("Misuse")]
    if len(found) != 1:
        sys.exit(f"{path.relative_to(ROOT)}: needs exactly one comment "
                 f"starting with \"Misuse\", has {len(found)}")
    return paragraphs(found[0])[1:]


def parse_header(path):
    """(opening comment lines, [(comment lines, [declarations])], misuse)."""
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
    return comment_lines(opening), groups, misuse_comment(text, path)


def declared_name(decl):
    if decl.startswith("#define"):
        return decl.split()[1]
    return re.search(r"(\w+)\(", decl).group(1)


def is_block(para):
    """An example block: every line indented by four."""
    return all(l.startswith("    ") for l in para)


def roff_block(para):
    return [".PP", ".RS 4", ".nf"] + [escape(l[4:]) for l in para] + [".fi", ".RE"]


def roff_body(lines):
    """Paragraphs, items and indented blocks of a comment, as man macros."""
    out = []
    for para in paragraphs(lines):
        if is_block(para):
            out += roff_block(para)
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


def joined(para):
    return " ".join(l.strip() for l in para)


def roff_misuse(paras):
    """Misuse paragraphs, each on one line, and example blocks."""
    out = []
    for para in paras:
        out += roff_block(para) if is_block(para) else [".PP", escape(joined(para))]
    return out


def misuse_texts(misuse, shared):
    """A family's misuse paragraphs, then the shared ones where they apply."""
    if any(ASSERTION_PHRASE in joined(p) for p in misuse if not is_block(p)):
        return misuse + shared
    return misuse


def synopsis_name(opening):
    """The opening comment's first sentence, for the NAME line."""
    text = " ".join(l.strip() for l in opening)
    return re.split(r"(?<=\.)\s", text, maxsplit=1)[0].rstrip(".")


def page(family, all_families, shared, version):
    header = ROOT / "include" / "strutil" / f"{family}.h"
    opening, groups, misuse = parse_header(header)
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
        f"{title}, " + ", ".join(names) + " \\- " + escape_plain(synopsis_name(opening)),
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
    out += [".SH MISUSE"] + roff_misuse(misuse_texts(misuse, shared))
    out += [".SH SEE ALSO",
            ", ".join(f"\\fBstrutil_{f}\\fP(3)" for f in all_families if f != family)]
    return title, "\n".join(out) + "\n"


def markdown(text):
    """Plain comment text as a Markdown paragraph of lines up to 78 columns:
    a '<' that could open a tag escaped, no line that would start a list,
    a heading or a quote."""
    text = re.sub(r"<(?=[A-Za-z/!?])", "&lt;", text)
    lines = textwrap.wrap(text, 78, break_long_words=False, break_on_hyphens=False)
    for i in range(1, len(lines)):
        while re.match(r"([-+*>#]|\d+[.)])( |$)", lines[i]):
            word, _, rest = lines[i].partition(" ")
            lines[i - 1] += " " + word
            lines[i] = rest
    return "\n".join(l for l in lines if l)


def readme_summary(all_families, shared):
    """The README's misuse summary: each family's text, then the shared one."""
    out = [README_BEGIN, ""]
    for family in all_families:
        header = ROOT / "include" / "strutil" / f"{family}.h"
        misuse = parse_header(header)[2]
        lead = f"**`strutil/{family}.h`** (`man strutil_{family}`):"
        for i, para in enumerate(p for p in misuse if not is_block(p)):
            out += [markdown((lead + " " if i == 0 else "") + joined(para)), ""]
    for para in shared:
        if is_block(para):
            out += [l for l in para] + [""]
        else:
            out += [markdown(joined(para)), ""]
    out.append(README_END)
    return "\n".join(out)


def readme_with_summary(text, summary):
    """The README text with its summary replaced, or None without markers."""
    start = text.find(README_BEGIN)
    end = text.find(README_END)
    if start < 0 or end < start:
        return None
    return text[:start] + summary + text[end + len(README_END):]


def main():
    check = "--check" in sys.argv[1:]
    version = project_version()
    all_families = families()
    shared = misuse_comment(SHARED_HEADER.read_text(), SHARED_HEADER)
    stale = []
    for family in all_families:
        title, text = page(family, all_families, shared, version)
        path = ROOT / "man" / f"{title}.3"
        if check:
            if not path.exists() or path.read_text() != text:
                stale.append(str(path.relative_to(ROOT)))
        else:
            path.parent.mkdir(exist_ok=True)
            path.write_text(text)

    readme = README.read_text()
    new_readme = readme_with_summary(readme, readme_summary(all_families, shared))
    if new_readme is None:
        print(f"README.md: no misuse summary between the lines\n  {README_BEGIN}\n"
              f"  {README_END}", file=sys.stderr)
        return 1
    if check:
        if new_readme != readme:
            stale.append("README.md (misuse summary)")
    elif new_readme != readme:
        README.write_text(new_readme)

    if stale:
        print("differ from the headers: " + ", ".join(stale) +
              "\nrun: python3 scripts/gen-man.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

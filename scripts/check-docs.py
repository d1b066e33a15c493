#!/usr/bin/env python3
"""Fails when the documents say something about the build and the scripts
that the build and the scripts no longer do; run by scripts/test.sh (both
tiers) beside scripts/gen-man.py --check, which covers the manual pages.

    python3 scripts/check-docs.py

What it compares, each against the file that does the work:
  - the "Build options" table of docs/integrating.md against the option()
    and cache variables of CMakeLists.txt and cmake/*.cmake: every option in
    the table and every name in the table an option or a variable the build
    reads, with the default the table gives;
  - every scripts/<name> the README, CONTRIBUTING.md and docs/*.md name
    exists, and every script is named in some document;
  - the scripts and the preset runs of scripts/test.sh against the step list
    of docs/testing.md ("The test command");
  - every `cmake --preset`, `cmake --build --preset`, `ctest --preset` and
    `cmake --workflow --preset` in the documents names a preset of that kind
    in CMakePresets.json, and docs/testing.md names every visible preset;
  - the Debian packages scripts/package.sh needs are listed in
    docs/packaging.md and installed by scripts/test.sh;
  - every lintian tag packaging/lintian-expected keeps is explained in
    docs/packaging.md.
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DOCS = [ROOT / "README.md", ROOT / "CONTRIBUTING.md", *sorted((ROOT / "docs").glob("*.md"))]
CMAKE_FILES = [ROOT / "CMakeLists.txt", *sorted((ROOT / "cmake").glob("*.cmake"))]

problems = []


def problem(path, text):
    problems.append(f"{path.relative_to(ROOT)}: {text}")


def section(path, heading):
    """The text under a '## heading' line, up to the next heading of that level."""
    text = path.read_text()
    match = re.search(rf"^## {re.escape(heading)}\n(.*?)(?=^## |\Z)", text, re.M | re.S)
    if not match:
        problem(path, f'no section "## {heading}"')
        return ""
    return match.group(1)


def code_lines(path):
    """A shell script without its comment lines."""
    return "\n".join(line for line in path.read_text().splitlines()
                     if not line.lstrip().startswith("#"))


def check_options():
    doc = ROOT / "docs" / "integrating.md"
    options, cached, cmake_text = {}, set(), ""
    for path in CMAKE_FILES:
        text = path.read_text()
        cmake_text += text
        for name, default in re.findall(r'^\s*option\((\w+)\s+"[^"]*"\s+([^)\s]+)\)', text, re.M):
            options[name] = default
        cached.update(re.findall(r'^\s*set\((\w+)\s+[^)]*?\bCACHE\b', text, re.M | re.S))
    rows = {}
    for line in section(doc, "Build options").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 3 or not cells[0].startswith("`"):
            continue
        for name in re.findall(r"`(\w+)`", cells[0]):
            rows[name] = cells[1]
    for name, default in options.items():
        if name not in rows:
            problem(doc, f"the options table lacks {name} (an option() of the build)")
            continue
        want = {"ON": "`ON`", "OFF": "`OFF`",
                "${PROJECT_IS_TOP_LEVEL}": "top-level: `ON`, subproject: `OFF`"}.get(default)
        if want and not rows[name].startswith(want):
            problem(doc, f"{name}: the table gives the default {rows[name]!r}, the build {default}")
    for name in rows:
        if name not in options and name not in cached and \
                not re.search(rf"\b{name}\b", cmake_text):
            problem(doc, f"the options table names {name}, which the build never reads")
    for name in cached - set(rows):
        if not any(re.search(rf"(?:\b|-D){name}\b", path.read_text())
                   for path in DOCS if path.exists()):
            problem(doc, f"the cache variable {name} is documented nowhere")
    return len(rows)


def check_script_names():
    scripts = {p.name for p in (ROOT / "scripts").iterdir() if p.is_file()}
    named = set()
    for path in DOCS:
        if not path.exists():
            continue
        for name in re.findall(r"\bscripts/([\w.-]+\.(?:sh|py))\b", path.read_text()):
            named.add(name)
            if name not in scripts:
                problem(path, f"names scripts/{name}, which does not exist")
    for name in sorted(scripts - named):
        problem(ROOT / "docs" / "testing.md", f"scripts/{name} is named in no document")
    return len(scripts)


def check_test_steps():
    doc = ROOT / "docs" / "testing.md"
    steps = section(doc, "The test command")
    test_sh = ROOT / "scripts" / "test.sh"
    code = code_lines(test_sh)
    scripts = {p.name for p in (ROOT / "scripts").iterdir()}

    def named_in(text):
        return {n for n in re.findall(r"\b([\w-]+\.(?:sh|py))\b", text) if n in scripts} - {"test.sh"}

    runs_scripts = named_in(code)
    # What those run in turn (check-packages.sh runs package.sh) may be named too.
    reached, todo = set(runs_scripts), list(runs_scripts)
    while todo:
        for name in named_in(code_lines(ROOT / "scripts" / todo.pop())) - reached:
            reached.add(name)
            todo.append(name)
    documented = named_in(steps)
    for name in sorted(runs_scripts - documented):
        problem(doc, f'"The test command" does not name scripts/{name}, which test.sh runs')
    for name in sorted(documented - reached):
        problem(doc, f'"The test command" names scripts/{name}, which test.sh does not run')
    runs = re.search(r"^runs=\(([^)]*)\)", code, re.M)
    if not runs:
        problem(test_sh, "no runs=(...) list of preset runs")
        return 0
    entries = runs.group(1).split()
    for entry in entries:
        preset, _, rest = entry.partition(":")
        cpu = rest.split(":")[0]
        if f"`{preset}`" not in steps:
            problem(doc, f'"The test command" does not name the preset run `{preset}`')
        if cpu and cpu not in steps:
            problem(doc, f'"The test command" does not name the CPU model {cpu} ({entry})')
    return len(runs_scripts) + len(entries)


def check_preset_commands():
    presets = json.loads((ROOT / "CMakePresets.json").read_text())
    kinds = {kind: {p["name"] for p in presets.get(key, [])}
             for kind, key in (("configure", "configurePresets"), ("build", "buildPresets"),
                               ("test", "testPresets"), ("workflow", "workflowPresets"))}
    commands = [(r"cmake --preset ([\w-]+)", "configure"),
                (r"cmake --build --preset ([\w-]+)", "build"),
                (r"ctest --preset ([\w-]+)", "test"),
                (r"cmake --workflow\s+--preset ([\w-]+)", "workflow")]
    count = 0
    for path in DOCS:
        if not path.exists():
            continue
        text = path.read_text()
        for pattern, kind in commands:
            for name in re.findall(pattern, text):
                count += 1
                if name not in kinds[kind]:
                    problem(path, f"names the {kind} preset {name}, which CMakePresets.json lacks")
    testing = (ROOT / "docs" / "testing.md").read_text()
    for p in presets["configurePresets"]:
        if not p.get("hidden") and f"`{p['name']}`" not in testing:
            problem(ROOT / "docs" / "testing.md", f"does not name the preset `{p['name']}`")
    return count


def check_packaging():
    doc = ROOT / "docs" / "packaging.md"
    text = doc.read_text()
    package_sh = code_lines(ROOT / "scripts" / "package.sh")
    needed = re.search(r"^needed=\((.*?)\)", package_sh, re.M | re.S)
    packages = set()
    if needed:
        packages.update(entry.split(":", 1)[1] for entry in needed.group(1).split())
    packages.update(re.findall(r'echo "\S+ (g\+\+\S*)"', package_sh))
    packages.update(re.findall(r"needed\+=\((\w+):\w+\)", package_sh))
    if len(packages) < 4:
        problem(ROOT / "scripts" / "package.sh", "no needed=(command:package ...) list")
    test_sh = (ROOT / "scripts" / "test.sh").read_text()
    for package in sorted(packages):
        if package not in ("dpkg", "gzip") and f"`{package}`" not in text:
            problem(doc, f"does not list `{package}`, which scripts/package.sh needs")
        if package not in ("dpkg", "gzip") and not re.search(rf"(?<![\w-]){re.escape(package)}(?![\w-])", test_sh):
            problem(ROOT / "scripts" / "test.sh", f"does not install {package}, which package.sh needs")
    tags = re.findall(r"^\^[A-Z]: \S+ ([a-z0-9-]+)",
                      (ROOT / "packaging" / "lintian-expected").read_text(), re.M)
    for tag in tags:
        if f"`{tag}" not in text:
            problem(doc, f"does not explain the kept lintian tag {tag}")
    return len(packages) + len(tags)


def main():
    counts = {
        "build options": check_options(),
        "scripts": check_script_names(),
        "test steps": check_test_steps(),
        "preset commands": check_preset_commands(),
        "packaging facts": check_packaging(),
    }
    if problems:
        print("check-docs: the documents and the code disagree:", file=sys.stderr)
        for line in problems:
            print(f"  {line}", file=sys.stderr)
        return 1
    print("check-docs: " + ", ".join(f"{n} {what}" for what, n in counts.items()) + ": in step")
    return 0


if __name__ == "__main__":
    sys.exit(main())

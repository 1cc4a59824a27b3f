#!/usr/bin/env python3
"""Checks that the includes of src/ and tools/ point down the layers.

The layers, lowest first. A file may include headers of its own folder and of any
lower layer; folders that share a layer do not include each other.

   0  common            interfaces and helpers every layer may use: Prompter, Clock,
                        StatusChoice, the database lock, Windows-1252
   1  settings, script  the settings file and data folders; the script engine
                        (standard C++ only)
   2  db                connection, dialects, schema, data sets
   2a audit             the audit trail: the changes the services write, chained by hash
   3  gages, calibration, security, layouts, presentation, exchange
                        the services over the database
   4  reports           the report engine (draws with presentation's labels and icons)
   5  reports/designer  the designer's document and its undo steps
   6  ui                shared widgets: grid, ribbon, the Qt prompter
   7  <folder>/ui       the widgets of each folder, above their non-ui sibling and above
                        src/ui: settings/ui, presentation/ui, security/ui, layouts/ui,
                        reports/ui
   8  reports/designer/ui
   9  app               the program: start-up, main window, pages, commands
  10  tools/*           the console programs; tools/console holds what they share
                        (--help, --version, quiet Qt) and only they include it

Besides pointing down, every include:
  - names its folder from src/ ("db/Dataset.h"), never "../" and never a bare name
    that only an exported include path would find (BARE_SAME_FOLDER_ALLOWED lists
    the folders that still name their own headers bare);
  - from a logic folder (one without "ui" in its path, app excepted) names nothing in
    a ui/ folder: logic is tested and run without a screen.
Shrinkwell links nothing of the program and includes src/common only.

Each library exports ${PROJECT_SOURCE_DIR}/src and no other include path, so that
an include cannot reach a header except by its full name.

Usage: check-layers.py [SOURCE_ROOT]. Prints file:line and the rule broken for every
offending include and exits with 1; prints nothing and exits with 0 when all is well.
"""

import functools
import os
import re
import sys

LAYERS = [
    ["common"],
    ["settings", "script"],
    ["db"],
    ["audit"],
    ["gages", "calibration", "security", "layouts", "presentation", "exchange"],
    ["reports"],
    ["reports/designer"],
    ["ui"],
    ["settings/ui", "presentation/ui", "security/ui", "layouts/ui", "reports/ui"],
    ["reports/designer/ui"],
    ["app"],
]
TOOLS_LAYER = len(LAYERS)

# Folders whose files still name same-folder headers without the folder. They are being
# split into smaller files; once that has landed their includes get the folder too and
# the folder leaves this set.
BARE_SAME_FOLDER_ALLOWED = {"app", "script", "reports", "reports/designer", "reports/ui",
                            "reports/designer/ui"}

# Folders allowed to include ui/ folders although their path has no "ui" in it.
WIDGET_FOLDERS = {"app"}

# Console programs with a narrower reach than the other tools.
TOOL_LIMITS = {"tools/shrinkwell": {"common"}}

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
EXPORT = re.compile(r"target_include_directories\s*\(([^)]*)\)", re.S)

RANK = {folder: rank for rank, layer in enumerate(LAYERS) for folder in layer}


def unit_of(src_relative_dir):
    """The layer folder a directory below src/ belongs to: the longest known prefix."""
    parts = src_relative_dir.split("/")
    for n in range(len(parts), 0, -1):
        candidate = "/".join(parts[:n])
        if candidate in RANK:
            return candidate
    return None


def is_ui(unit):
    return unit == "ui" or unit.endswith("/ui")


def source_files(root, top):
    for folder, dirs, files in os.walk(os.path.join(root, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.join(folder, name)


def check_include(root, path, line_no, name, problems):
    rel = os.path.relpath(path, root)
    here = os.path.dirname(path)
    src = os.path.join(root, "src")
    in_src = rel.startswith("src" + os.sep)
    if in_src:
        unit = unit_of(os.path.relpath(here, src).replace(os.sep, "/"))
        rank = RANK.get(unit)
    else:
        unit = "/".join(rel.split(os.sep)[:2])
        rank = TOOLS_LAYER

    def fail(message):
        problems.append(f"{rel}:{line_no}: #include \"{name}\": {message}")

    if unit is None:
        fail("the folder is in no layer; add it to LAYERS in scripts/check-layers.py")
        return
    if name.startswith("."):
        fail("name the header from src/ (\"folder/Header.h\"), not relative to this file")
        return

    if "/" not in name:
        if os.path.exists(os.path.join(here, name)):
            if in_src and unit not in BARE_SAME_FOLDER_ALLOWED:
                fail(f"name the folder: \"{os.path.relpath(os.path.join(here, name), src)}\"")
            return  # a header of this folder (or of this tool)
        if not in_src or not os.path.exists(os.path.join(src, name)):
            # A header from src/ would have been named with its folder; anything else
            # (a test double, a system header in quotes) is not the layers' business.
            found = [f for f in _all_headers(src) if os.path.basename(f) == name]
            if found:
                fail(f"name the folder: \"{found[0]}\" (no library exports that folder)")
            return

    if not in_src and name.startswith("console/") and os.path.exists(os.path.join(root, "tools", name)):
        return  # the conventions the console tools share (tools/console)
    target = os.path.join(src, name)
    if not os.path.exists(target):
        beside = os.path.join(here, name)
        if not os.path.exists(beside):
            fail("no such header below src/")
        elif in_src and unit not in BARE_SAME_FOLDER_ALLOWED:
            fail(f"name the folder from src/: \"{os.path.relpath(beside, src)}\"")
        return  # a header below this folder (or below this tool)
    target_unit = unit_of(os.path.dirname(name))
    if target_unit is None:
        fail("the header's folder is in no layer; add it to LAYERS in scripts/check-layers.py")
        return
    if target_unit == unit:
        return
    target_rank = RANK[target_unit]

    if is_ui(target_unit) and not is_ui(unit) and unit not in WIDGET_FOLDERS and in_src:
        fail(f"{unit} is logic and includes widgets from {target_unit}; move the widget-free "
             "part down (src/common) or return a value the widgets show")
        return
    if not in_src:
        if is_ui(target_unit):
            fail(f"{unit} is a console program and includes widgets from {target_unit}")
            return
        allowed = TOOL_LIMITS.get(unit)
        if allowed is not None and target_unit not in allowed:
            fail(f"{unit} may include only {', '.join(sorted(allowed))}, not {target_unit}")
        return
    if target_rank > rank:
        fail(f"{unit} (layer {rank}) includes {target_unit} (layer {target_rank}): "
             "includes point down the layers only")
    elif target_rank == rank:
        fail(f"{unit} and {target_unit} share layer {rank} and do not include each other")


@functools.lru_cache(maxsize=None)
def _all_headers(src):
    return tuple(sorted(os.path.relpath(f, src) for f in source_files(src, "")
                        if f.endswith((".h", ".hpp"))))


def check_exports(root, problems):
    """Every library below src/ exports src/ itself and nothing else."""
    allowed = {"${PROJECT_SOURCE_DIR}/src"}
    for folder, dirs, files in os.walk(os.path.join(root, "src")):
        dirs.sort()
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(folder, "CMakeLists.txt")
        text = open(path, encoding="utf-8").read()
        for match in EXPORT.finditer(text):
            words = match.group(1).split()
            for word in words[1:]:
                if word in ("PUBLIC", "PRIVATE", "INTERFACE", "SYSTEM", "BEFORE", "AFTER"):
                    continue
                if word not in allowed:
                    line_no = text.count("\n", 0, match.start()) + 1
                    problems.append(f"{os.path.relpath(path, root)}:{line_no}: exports {word}; "
                                    "export ${PROJECT_SOURCE_DIR}/src only, so includes name their folder")


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = []
    for top in ("src", "tools"):
        for path in source_files(root, top):
            with open(path, encoding="utf-8", errors="replace") as f:
                for line_no, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if match:
                        check_include(root, path, line_no, match.group(1), problems)
    check_exports(root, problems)
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} problem(s) with the layers; their order and rules are at the "
              "top of scripts/check-layers.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

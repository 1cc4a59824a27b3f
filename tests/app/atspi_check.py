"""Walks the accessibility tree of the running Calvora64 through AT-SPI, the way a
screen reader meets it, and checks that the controls carry their captions as names and
that the grids expose their rows. Exit status 0 when everything is found."""
import sys
import time

import pyatspi

NAMED_ROLES = {"push button", "toggle button", "check box", "page tab", "menu item", "combo box", "radio button"}
TABS = ["Overdue", "Find Gage", "Edit Gage", "Calibration", "Check-In"]
BUTTONS = ["File", "Scan", "Print", "Preview", "Recalibrate Gage", "Edit Gage", "Clear Filter", "Clear Groups",
           "Refresh Grid", "Cancel Changes", "Save Changes", "Print Label", "Save New Calibration"]
GRIDS = ["Overdue for Calibration", "Gages - Click Column Heading to Sort", "Gages Checked Out", "Calibration History"]


def find_app(name, timeout):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name and app.childCount > 0:
                return app
        time.sleep(0.5)
    return None


def walk(node, out):
    try:
        out.append((node.getRoleName(), node.name or "", node))
        count = node.childCount
    except Exception:
        return
    for i in range(min(count, 500)):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            walk(child, out)


def main():
    app = find_app(sys.argv[1], 40)
    if app is None:
        print("the application did not appear on the accessibility bus")
        return 1
    # The window fills its pages after it is shown; give it a moment.
    time.sleep(1)
    nodes = []
    walk(app, nodes)
    problems = []
    names = {(role, name) for role, name, _ in nodes}
    for tab in TABS:
        if ("page tab", tab) not in names:
            problems.append("no page tab named %r" % tab)
    for button in BUTTONS:
        if not any(name == button and role in ("push button", "check box", "toggle button") for role, name in names):
            problems.append("no button named %r" % button)
    unnamed = [role for role, name, _ in nodes if role in NAMED_ROLES and not name.strip()]
    if unnamed:
        problems.append("%d controls without a name: %s" % (len(unnamed), ", ".join(sorted(set(unnamed)))))
    frames = [name for role, name, _ in nodes if role == "frame" and name]
    if "Calvora" not in frames:
        problems.append("no window captioned 'Calvora' (found %r)" % frames)
    # The grids are tables whose rows a screen reader can read.
    rows = {}
    for role, name, node in nodes:
        if role in ("tree", "table", "tree table") and name in GRIDS:
            try:
                rows[name] = node.queryTable().nRows
            except NotImplementedError:
                rows[name] = -1
    for grid in GRIDS:
        if grid not in rows:
            problems.append("no grid named %r" % grid)
        elif rows[grid] < 0:
            problems.append("grid %r has no table interface" % grid)
    if rows.get("Gages - Click Column Heading to Sort", 0) <= 0:
        problems.append("the Find Gage grid exposes no rows (%r)" % rows)
    for p in problems:
        print(p)
    print("checked %d accessible objects; grids: %r" % (len(nodes), rows))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

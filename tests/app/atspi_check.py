"""Walks the accessibility tree of the running Calvora64 through AT-SPI, the way a
screen reader meets it, and checks that the controls carry their captions as names,
that the grids expose their rows, that an open pop-up menu's items are in the tree and
that the Check Out button can be pressed, and that the test point cells on the Edit
Gage page are editable. Exit status 0 when everything is found."""
import subprocess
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


GRID_ROLES = ("tree", "table", "tree table")


def find(nodes, role, name):
    roles = role if isinstance(role, tuple) else (role,)
    for r, n, node in nodes:
        if r in roles and n == name:
            return node
    return None


def snapshot(app):
    nodes = []
    walk(app, nodes)
    return nodes


def click(node, button=1):
    """A real mouse click in the middle of a node, as a user would make it."""
    ext = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = ext.x + ext.width // 2, ext.y + ext.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", str(button)], check=True)
    time.sleep(0.7)


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def rows_of(app, grid):
    node = find(snapshot(app), GRID_ROLES, grid)
    return node.queryTable().nRows if node is not None else -1


def check_popup_and_check_out(app, problems):
    """Opens the Find Gage grid's pop-up with a right click on a cell: its items must be
    in the tree while it is open. Then presses Check Out through its accessible action
    on a selected gage: the checked-out list must grow by that gage."""
    tab = find(snapshot(app), "page tab", "Find Gage")
    click(tab)
    grid_name = "Gages - Click Column Heading to Sort"
    grid = find(snapshot(app), GRID_ROLES, grid_name)
    if grid is None:
        problems.append("no Find Gage grid to right-click")
        return
    table = grid.queryTable()
    click(table.getAccessibleAt(0, 1), button=3)
    items = set()
    for role, name, node in snapshot(app):
        if role == "popup menu":
            sub = []
            walk(node, sub)
            items |= {n for r, n, _ in sub if r == "menu item"}
    subprocess.run(["xdotool", "key", "Escape"], check=True)
    time.sleep(0.5)
    for wanted in ("Delete Row", "Edit Gage", "Check Out", "Refresh Grid"):
        if wanted not in items:
            problems.append("the open Find Gage pop-up has no item %r in the tree (found %r)" % (wanted, sorted(items)))

    button = find(snapshot(app), "push button", "Check Out")
    if button is None:
        problems.append("no push button 'Check Out'")
        return
    names = action_names(button)
    if "Press" not in names:
        problems.append("the Check Out button offers no press action (only %r)" % names)
        return
    before = rows_of(app, "Gages Checked Out")
    # A gage that is out already (or a permanent machine) does not change the list:
    # try the next one.
    for row in range(1, min(table.nRows, 8)):
        click(table.getAccessibleAt(row, 1))
        button.queryAction().doAction(names.index("Press"))
        time.sleep(1.5)
        after = rows_of(app, "Gages Checked Out")
        if after > before:
            return
    problems.append("pressing Check Out through AT-SPI checked no gage out (%d gages out before and after)" % before)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def check_test_point_cell(app, problems):
    """On the Edit Gage page a test point is renamed in its cell: the list is found by
    its name, a double click on the cell and typing change the name the screen reader
    reads. (Qt 6.4 does not report an editable state for table cells, so the edit
    itself is what is checked.)"""
    click(find(snapshot(app), "page tab", "Edit Gage"))
    lists = [node for role, name, node in snapshot(app)
             if role in GRID_ROLES and name == "Test Points" and showing(node)]
    if not lists:
        problems.append("no test point list 'Test Points' on the Edit Gage page")
        return
    table = lists[0].queryTable()
    if table.nRows < 1:
        problems.append("the test point list of the demo gage has no rows")
        return
    ext = table.getAccessibleAt(0, 0).queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2),
                    "click", "--repeat", "2", "1"], check=True)
    time.sleep(0.7)
    subprocess.run(["xdotool", "key", "ctrl+a", "type", "--delay", "30", "renamed point"], check=True)
    subprocess.run(["xdotool", "key", "Return"], check=True)
    time.sleep(0.7)
    lists = [node for role, name, node in snapshot(app)
             if role in GRID_ROLES and name == "Test Points" and showing(node)]
    name = lists[0].queryTable().getAccessibleAt(0, 0).name if lists else None
    if name != "renamed point":
        problems.append("the test point cell could not be edited: it reads %r after typing" % name)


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
    check_popup_and_check_out(app, problems)
    check_test_point_cell(app, problems)
    for p in problems:
        print(p)
    print("checked %d accessible objects; grids: %r" % (len(nodes), rows))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

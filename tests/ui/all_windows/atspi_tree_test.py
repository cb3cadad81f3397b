#!/usr/bin/python3
"""The main window, the map finder and the About window as a screen reader
reads them: through AT-SPI, from the accessibility bus, as Orca does.
Needs the program already started on that bus (atspi_tree_test.sh).
  atspi_tree_test.py
"""
import sys
import time

import pyatspi


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, find, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    fail("no " + what + " on the accessibility bus")


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "OrvaneDED":
            return app
    return None


def descendants(node):
    for child in node:
        if child is not None:
            yield child
            yield from descendants(child)


def first(node, role, name=None):
    for found in descendants(node):
        if found.getRole() == role and (name is None or found.name == name):
            return found
    return None


def window(app, title):
    return wait_for("window \"" + title + "\"", lambda: next(
        (w for w in app if w is not None and w.getRole() in (pyatspi.ROLE_FRAME, pyatspi.ROLE_DIALOG)
         and w.name == title), None))


def labels_of(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def press(node, action):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        fail("\"" + node.name + "\" offers no " + action + " (only " + ", ".join(names) + ")")
    actions.doAction(names.index(action))


app = wait_for("program OrvaneDED", program)
main = window(app, "Orvane Dedicated Server Ver 1.5")

# The four answers of the two Yes/No questions, in the form's order: each
# is labelled by its question, so that a reader tells the pairs apart.
answers = [node for node in descendants(main)
           if node.getRole() == pyatspi.ROLE_RADIO_BUTTON and node.name in ("Yes", "No")]
# By row, then across (the No of Friendly Fire sits a few pixels higher).
answers.sort(key=lambda node: (node.queryComponent().getPosition(pyatspi.WINDOW_COORDS)[1] // 50,
                               node.queryComponent().getPosition(pyatspi.WINDOW_COORDS)[0]))
expected = [("Yes", "Friendly Fire"), ("No", "Friendly Fire"),
            ("Yes", "Start Server right away?"), ("No", "Start Server right away?")]
got = [(node.name, labels_of(node)) for node in answers]
if [(name, [question]) for name, question in expected] != got:
    fail("the Yes/No options are not each labelled by their question: " + repr(got))
# Still an option a reader can select, and hears selected.
no = answers[1]
press(no, "Toggle")
wait_for("Friendly Fire No selected", lambda: True if no.getState().contains(pyatspi.STATE_CHECKED) else None, 5)
# A map option keeps the frame it lies in as its label.
battle_creek = first(main, pyatspi.ROLE_RADIO_BUTTON, "Battle Creek")
if battle_creek is None or labels_of(battle_creek) != ["MapCycle"]:
    fail("Battle Creek is not labelled by its frame MapCycle")

# The finder's drive list is named for what it is, not by the drive it shows.
press(first(main, pyatspi.ROLE_PUSH_BUTTON, "Find Maps"), "Press")
finder = window(app, "Orvane CE Maps")
drives = wait_for("drive list", lambda: first(finder, pyatspi.ROLE_COMBO_BOX))
if drives.name != "Drive":
    fail("the drive list is named \"" + drives.name + "\", not \"Drive\"")
if first(drives, pyatspi.ROLE_LIST_ITEM) is None:
    fail("the drive list holds no drives for a reader")

# The About window's picture has a name.
menu = first(main, pyatspi.ROLE_MENU_BAR)
about_item = next((node for node in descendants(menu) if node.getRole() == pyatspi.ROLE_MENU_ITEM
                   and node.name == "About" and node.parent.getRole() == pyatspi.ROLE_POPUP_MENU), None)
if about_item is None:
    fail("no About item in the About menu")
press(about_item, "Press")
about = window(app, "About")
picture = wait_for("picture in the About window", lambda: first(about, pyatspi.ROLE_IMAGE))
if not picture.name.strip():
    fail("the About window's picture has no name")
print("ok")

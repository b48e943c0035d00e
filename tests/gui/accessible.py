"""What a screen reader sees of the running window program, through AT-SPI (pyatspi).

Usage: accessible.py frame | error-icon
  frame       the application "typed-files" has one frame named after the window's caption
  error-icon  it shows an alert (the error box) with an icon named "Error"
Waits up to ten seconds for what it looks for; prints what it found and exits 1 if it is not so.
"""
import sys
import time

import pyatspi

CAPTION = "Типизированные файлы"


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "typed-files":
            return app
    return None


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def top_levels():
    app = application()
    if app is None:
        return []
    return [app.getChildAtIndex(index) for index in range(app.childCount)]


def described(node):
    return f"{node.getRoleName()} '{node.name}'"


def frame():
    return [node for node in top_levels() if node is not None and
            node.getRole() == pyatspi.ROLE_FRAME and node.name == CAPTION]


def error_icons():
    found = []
    for node in top_levels():
        if node is None or node.getRole() not in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
            continue
        found += [child for child in descendants(node) if child.name == "Error" and
                  child.getRole() in (pyatspi.ROLE_ICON, pyatspi.ROLE_IMAGE, pyatspi.ROLE_LABEL)]
    return found


def main():
    check = {"frame": frame, "error-icon": error_icons}[sys.argv[1]]
    for _ in range(100):
        if check():
            print(f"accessible: {sys.argv[1]}: {described(check()[0])}")
            return 0
        time.sleep(0.1)
    print(f"accessible: {sys.argv[1]} not found; the application's windows:", file=sys.stderr)
    for node in top_levels():
        print("  " + described(node), file=sys.stderr)
        for child in descendants(node):
            print("    " + described(child), file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())

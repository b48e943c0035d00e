"""What a screen reader sees of the running window program, through AT-SPI (pyatspi).

Usage: accessible.py frame | error-icon | memo2-text TEXT
  frame       the application "typed-files" has one frame named after the window's caption
  error-icon  it shows an alert (the error box) with an icon named "Error"
  memo2-text  the output box, a read-only text named by its label, reads TEXT through its text
              interface ("\n" in TEXT is a line break)
Waits up to ten seconds for what it looks for; prints what it found and exits 1 if it is not so.
"""
import sys
import time

import pyatspi

CAPTION = "Типизированные файлы"
MEMO2_LABEL = "после преобразования:"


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


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def memo2_text(expected):
    def check():
        found = []
        for top in frame():
            for node in descendants(top):
                if node.name != MEMO2_LABEL or node.getRole() != pyatspi.ROLE_TEXT:
                    continue
                states = node.getState()
                if (states.contains(pyatspi.STATE_EDITABLE) or
                        not states.contains(pyatspi.STATE_READ_ONLY)):
                    continue
                if text_of(node) == expected:
                    found.append(node)
        return found
    return check


def main():
    checks = {"frame": frame, "error-icon": error_icons}
    if sys.argv[1] == "memo2-text":
        checks["memo2-text"] = memo2_text(sys.argv[2].replace("\\n", "\n"))
    check = checks[sys.argv[1]]
    for _ in range(100):
        if check():
            print(f"accessible: {sys.argv[1]}: {described(check()[0])}")
            return 0
        time.sleep(0.1)
    print(f"accessible: {sys.argv[1]} not found; the application's windows:", file=sys.stderr)
    for node in top_levels():
        print("  " + described(node), file=sys.stderr)
        for child in descendants(node):
            text = text_of(child)
            shown = "" if text is None else f" reading {text!r}"
            print("    " + described(child) + shown, file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main())

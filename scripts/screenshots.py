#!/usr/bin/env python3
"""Takes the user guide's pictures from the real program, on the real-input
harness of the tests (tests/gui/guisupport.py): a virtual screen, a private
print scheduler with a PDF printer, the program driven by xdotool, one PNG per
window.

    scripts/screenshots.py PROGRAM FOLDER

Fails when the program does not start, or a window does not open, does not
close or shows nothing.
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "tests", "gui"))
import guisupport as gs  # noqa: E402
import steps  # noqa: E402

# The dialogs, through the preview window's menus: picture, window title, keys.
DIALOGS = [
    ("page-setup", "Page Setup", "alt+f u"),
    ("print-dialog", "Print", "ctrl+p"),
    ("format-report", "Format Report", "alt+f d"),
    ("zoom", "Zoom", "alt+v z s"),
    ("options", "Options", "alt+f o"),
    ("report-title", "Report Title", "alt+o i"),
    ("date-time", "Date and Time", "alt+o t"),
    ("page-numbering", "Page Number Format", "alt+o n"),
]


def main(program, folder):
    os.makedirs(folder, exist_ok=True)
    gs.need_tools()
    session = gs.Session(os.path.abspath(program), range(70, 80), None)
    try:
        session.start_printers()
        ctx = steps.Context(session)
        ctx.main = session.start_program()
        time.sleep(1)
        session.picture("main-window", folder=folder)
        ctx.main.focus()
        ctx.main.click(300, 200, button=3)
        gs.check(gs.wait_until(session.popups, 3), "the photo's context menu did not open")
        time.sleep(0.5)
        session.picture("context-menu", folder=folder)
        session.key("Escape")
        preview = steps.open_preview(ctx)
        session.picture("preview", preview, folder)
        for name, title, keys in DIALOGS:
            preview.key(*keys.split())
            dialog = session.wait_window(steps.title(title))
            time.sleep(0.3)
            session.picture(name, dialog, folder)
            dialog.key("Escape")
            session.wait_gone(steps.title(title))
    except gs.CaseFailure as e:
        sys.exit("screenshots: %s" % e)
    finally:
        session.close()
    print("screenshots: %d pictures in %s" % (3 + len(DIALOGS), folder))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])

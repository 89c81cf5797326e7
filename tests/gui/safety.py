#!/usr/bin/env python3
"""What a person meets when files and the print scheduler are not what they seem,
driven by real input into the real program (see guisupport.py):

1. a FIFO given as the photo: the program starts and says so at once (it used to
   hang for ever);
2. "Save Report As" with the name March.2024 beside an existing March.rps: the
   question names March.rps; No goes back to the dialog and keeps the old file;
   Yes replaces it with the report;
3. a print scheduler that takes connections and never answers: a small window says
   what is awaited, Escape (its Cancel) ends the wait and the main window opens at once.

    tests/gui/safety.py [--program PATH] [--displays 60-69] [--shots FOLDER]
"""

import argparse
import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import guisupport as gs  # noqa: E402
from guisupport import check  # noqa: E402
import steps  # noqa: E402

MAIN = "Ardel Sorvan"


class Run:
    """One case: a screen of its own and one start of the program."""

    def __init__(self, args, scheduler=None):
        self.session = gs.Session(args.program, args.displays, None)
        if scheduler:
            self.session.env["CUPS_SERVER"] = scheduler
        self.shots = args.shots

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.session.close()

    def named(self, besides=(), timeout=15):
        """The newest window named like the program besides the given ones."""
        ids = {w.id for w in besides}
        found = gs.wait_until(lambda: [w for w in self.session.windows(MAIN) if w.id not in ids], timeout)
        check(found, "no further window \"%s\" opened" % MAIN)
        time.sleep(0.7)
        return found[-1]

    def gone(self, window):
        check(gs.wait_until(lambda: not window.visible(), 5), "window %s did not close" % window.id)

    def shot(self, name, window):
        self.session.picture(name, window, self.shots)


def fifo_photo(args):
    with Run(args) as r:
        photo = os.path.join(r.session.tmp, "photo.jpg")
        os.mkfifo(photo)
        started = time.monotonic()
        r.session.start_program(photo)
        # The main window and the error box share the name: the box is the narrower.
        both = gs.wait_until(lambda: len(r.session.windows(MAIN)) >= 2 and r.session.windows(MAIN), 15)
        check(both, "no error box for the FIFO photo")
        box = min(both, key=lambda w: w.geometry()[2])
        check(time.monotonic() - started < 20, "the FIFO held the program up")
        time.sleep(0.7)
        r.shot("fifo-photo-refused", box)
        box.key("Return")
        r.gone(box)


def overwrite_question(args):
    with Run(args) as r:
        old = os.path.join(r.session.tmp, "March.rps")
        with open(old, "w") as f:
            f.write("old report")
        r.session.start_program()
        ctx = steps.Context(r.session)
        ctx.main = r.named()
        steps.open_preview(ctx)

        def save_as():
            ctx.win("preview").key("ctrl+s")
            dialog = r.session.wait_window("Save Report As")
            dialog.key("ctrl+a")
            r.session.type(os.path.join(r.session.tmp, "March.2024"))
            r.session.key("Return")
            return r.named([ctx.main])

        question = save_as()
        r.shot("overwrite-question", question)
        question.key("alt+n")
        r.gone(question)
        again = r.session.wait_window("Save Report As")
        r.shot("save-dialog-again", again)
        again.key("Escape")
        r.gone(again)
        check(open(old).read() == "old report", "No replaced March.rps")
        check(not os.path.exists(os.path.join(r.session.tmp, "March.2024")), "a file March.2024 was written")

        question = save_as()
        question.key("alt+y")
        r.gone(question)
        check(gs.wait_until(lambda: open(old, "rb").read(4) == b"\x20\0\0\0", 5), "Yes did not write the report")


def silent_scheduler(args):
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(16)
    held = []

    def take_and_hold():
        while True:
            held.append(listener.accept()[0])

    threading.Thread(target=take_and_hold, daemon=True).start()
    with Run(args, "127.0.0.1:%d" % listener.getsockname()[1]) as r:
        started = time.monotonic()
        r.session.start_program()
        waiting = r.named()
        check(waiting.geometry()[2] < 600, "the main window opened before the scheduler answered (no wait window)")
        r.shot("scheduler-wait", waiting)
        waiting.key("Escape")
        r.gone(waiting)
        main = r.named()
        check(main.geometry()[2] >= 600, "no main window after the wait was cancelled")
        check(time.monotonic() - started < 9, "the cancelled wait held the program up")
        r.shot("main-after-cancelled-wait", main)


CASES = [fifo_photo, overwrite_question, silent_scheduler]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", default=os.path.join(gs.ROOT, "build-test/app/ardel-sorvan"))
    parser.add_argument("--displays", default="60-69", type=lambda t: range(int(t.split("-")[0]),
                                                                          int(t.split("-")[-1]) + 1))
    parser.add_argument("--shots", help="a folder for the screenshots")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    gs.need_tools()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    failed = 0
    for case in CASES:
        try:
            case(args)
            print("PASS safety/%s" % case.__name__)
        except gs.CaseFailure as e:
            failed += 1
            print("FAIL safety/%s: %s" % (case.__name__, e))
    print("%d passed, %d failed" % (len(CASES) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

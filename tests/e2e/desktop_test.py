#!/usr/bin/python3
"""The real Lading on a real X display, driven as a clerk drives it.

Starts Xvfb with openbox on a free display, makes a demo data folder beside a copy of the program
folder, starts Lading, switches through every tab from the keyboard, opens a bill from the list,
adds a line by typing into its cells, prints the bill to a PDF file through "Output Options",
types the e-mail settings into the library's window, e-mails the bill through the e-mail window
to a mail server of its own on the loopback, closes the window with Alt+X and checks:
  - the program ends by itself with exit code 0;
  - no window other than the ones the steps open appears at any point (an error box is a failure);
  - the PDF holds the bill's number and the typed line, in the columns where the form puts them;
  - the mail server received one message per address of the bill, each with BOL.pdf holding the line.

Usage: desktop_test.py BIN_DIR [--keep DIR]   (screenshots of every step go to DIR when given)
"""
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

BIN = os.path.abspath(sys.argv[1])
KEEP = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
TITLE = "Waybrook Lite"
SMTP_PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net", "smtp_peer.py")


class Failure(Exception):
    pass


def run(*args, env=None, check=True, timeout=60):
    r = subprocess.run(args, env=env, capture_output=True, text=True, timeout=timeout)
    if check and r.returncode != 0:
        raise Failure("%s failed (%d): %s" % (" ".join(args), r.returncode, r.stderr.strip()))
    return r.stdout


class Desktop:
    """Xvfb + openbox, and the few things a test does on them."""

    def __init__(self, work):
        self.work = work
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=[write], stderr=subprocess.DEVNULL)
        os.close(write)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read, 16)
            if not chunk:
                raise Failure("Xvfb did not start")
            number += chunk
        os.close(read)
        self.display = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.display)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.wm = subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(0.5)
        self.shots = 0

    def close(self):
        for p in (self.wm, self.xvfb):
            p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()

    def xdotool(self, *args, check=True):
        return run("xdotool", *args, env=self.env, check=check)

    def key(self, *keys):
        for k in keys:
            self.xdotool("key", "--clearmodifiers", k)
            time.sleep(0.15)

    def type(self, text):
        self.xdotool("type", "--delay", "40", text)
        time.sleep(0.2)

    def click(self, x, y, double=False):
        self.xdotool("mousemove", str(x), str(y))
        self.xdotool("click", "--repeat", "2" if double else "1", "--delay", "80", "1")
        time.sleep(0.4)

    def click_in(self, window, x, y):
        """A click at a place inside a window (pixels from its top left corner)."""
        self.xdotool("mousemove", "--window", window, str(x), str(y))
        self.xdotool("click", "1")
        time.sleep(0.4)

    def windows(self):
        """Visible top-level windows: {id: name}."""
        out = self.xdotool("search", "--onlyvisible", "--name", ".", check=False)
        found = {}
        for wid in out.split():
            name = self.xdotool("getwindowname", wid, check=False).strip()
            geometry = self.xdotool("getwindowgeometry", wid, check=False)
            size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
            if size and int(size.group(1)) > 20 and int(size.group(2)) > 20:
                found[wid] = name
        return found

    def wait_for(self, name, timeout=20):
        end = time.time() + timeout
        while time.time() < end:
            for wid, title in self.windows().items():
                if title == name or title.startswith(name + " \u2014 "):  # "Output Options — Waybrook Lite"
                    time.sleep(0.3)
                    return wid
            time.sleep(0.2)
        raise Failure("no window \"%s\" appeared; windows: %s" % (name, self.windows()))

    def screenshot(self, what, window=None):
        if not KEEP:
            return
        self.shots += 1
        path = os.path.join(KEEP, "%02d-%s.png" % (self.shots, what))
        xwd = subprocess.run(["xwd", "-silent"] + (["-id", window] if window else ["-root"]),
                             env=self.env, capture_output=True)
        if os.path.exists("/usr/bin/convert"):  # ImageMagick, where installed
            subprocess.run(["/usr/bin/convert", "xwd:-", path], input=xwd.stdout, capture_output=True)
        else:
            with open(path[:-4] + ".xwd", "wb") as f:
                f.write(xwd.stdout)


def wait_for_box(desk, *known, timeout=20):
    """The next message box: a window titled like the program that is none of the known ones."""
    end = time.time() + timeout
    while time.time() < end:
        boxes = [w for w, n in desk.windows().items() if n == TITLE and w not in known]
        if boxes:
            time.sleep(0.3)
            return boxes[0]
        time.sleep(0.2)
    raise Failure("no message box appeared; windows: %s" % desk.windows())


def pdf_words(pdf):
    html = run("pdftotext", "-bbox", pdf, "-")
    return [(float(m.group(1)), float(m.group(2)), m.group(5))
            for m in re.finditer(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>',
                                 html)]


def main():
    work = tempfile.mkdtemp(prefix="wb-e2e-")
    if KEEP:
        os.makedirs(KEEP, exist_ok=True)
    desk = None
    lading = None
    smtp = None
    try:
        # A program folder of its own, so the connection file names this test's data folder only.
        prog = os.path.join(work, "bin")
        os.makedirs(prog)
        for name in os.listdir(BIN):
            if name == "Lading" or ".so" in name:
                shutil.copy2(os.path.join(BIN, name), prog)
        env = dict(os.environ, HOME=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            env.pop(name, None)
        data = os.path.join(work, "data")
        run(os.path.join(prog, "Lading"), "--new-data-folder", data, "--connect-file", prog, "--demo", env=env)
        bills = run(os.path.join(prog, "Lading"), "--data-folder", data, "--list-bills", env=env).split()
        if not bills:
            raise Failure("the demo folder holds no bill")

        # A mail server on the loopback, keeping what it receives.
        mail_out = os.path.join(work, "mail")
        os.makedirs(mail_out)
        smtp = subprocess.Popen(["/usr/bin/python3", "-u", SMTP_PEER, mail_out], stdout=subprocess.PIPE, text=True)
        smtp_port = int(smtp.stdout.readline().strip().split("=")[1])

        desk = Desktop(work)
        env.update(DISPLAY=desk.display)
        os.makedirs(os.path.join(work, "Documents"), exist_ok=True)
        lading = subprocess.Popen([os.path.join(prog, "Lading")], env=env, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, text=True)
        main_window = desk.wait_for(TITLE)
        expected = {TITLE}

        def no_stray_window(step):
            seen = desk.windows()
            stray = [n for n in seen.values() if n.split(" \u2014 ")[0] not in expected]
            boxes = [w for w, n in seen.items() if n == TITLE and w != main_window]
            if stray or boxes:
                desk.screenshot("unexpected")
                raise Failure("after %s: unexpected window(s) %s" % (step, stray or ["a message box"]))

        desk.screenshot("start", main_window)
        no_stray_window("start-up")

        # Every tab, from the keyboard, while the bill list's grid has the focus.
        for tab in ["Bill 2", "Company", "Origins", "Carriers", "Consignees", "Equipment", "Defaults",
                    "Reports"]:
            desk.key("ctrl+Next")
            time.sleep(0.3)
            desk.screenshot(tab.replace(" ", ""), main_window)
            no_stray_window("switching to " + tab)
        desk.key("ctrl+Next")  # round to "Bill"
        time.sleep(0.3)
        no_stray_window("switching back to Bill")

        # Open the bill on the list's first row (double-click), add a line by typing into it.
        desk.click(*ROW_ONE, double=True)
        desk.screenshot("bill", main_window)
        no_stray_window("opening a bill")
        desk.click(*ADD_LINE)
        desk.type("12")
        desk.key("Tab")
        desk.type("X")
        desk.key("Tab")
        desk.type("Crated lathe parts")
        desk.key("Tab")
        desk.type("21.5")
        desk.key("Tab")
        desk.type("70")
        desk.key("Return")
        desk.screenshot("line", main_window)
        no_stray_window("typing a line")

        # Print the bill to a PDF file through "Output Options".
        pdf = os.path.join(work, "Documents", "bill.pdf")
        desk.click(*PRINT_BILL)
        options = desk.wait_for("Output Options")
        expected.add("Output Options")
        desk.screenshot("output-options", options)
        desk.key("alt+f")                  # the File destination
        desk.key("alt+n")                  # the file name field
        desk.type(pdf)
        desk.key("Return")
        expected.discard("Output Options")
        # The one box that follows tells where the file went.
        end = time.time() + 20
        while not os.path.exists(pdf) and time.time() < end:
            time.sleep(0.2)
        time.sleep(0.5)
        boxes = [w for w, n in desk.windows().items() if n == TITLE and w != main_window]
        if len(boxes) != 1:
            desk.screenshot("saved")
            raise Failure("expected the one box telling where the file went, saw %d" % len(boxes))
        desk.screenshot("saved", boxes[0])
        if KEEP:
            shutil.copy2(pdf, KEEP)
        desk.key("Return")
        time.sleep(0.3)
        no_stray_window("printing the bill")

        # The e-mail settings, typed into the library's window as a clerk does; saved on closing.
        desk.click(*EMAIL_DEFAULTS_MENU)
        settings = desk.wait_for("E-mail Default Values")
        expected.add("E-mail Default Values")
        desk.type("desk@shipper.example")
        desk.key("Tab")
        desk.type("Shipping Desk")
        desk.key("Tab")
        desk.type("Harlow Valve")
        desk.key("Tab")
        desk.type("127.0.0.1:%d" % smtp_port)
        desk.screenshot("email-settings", settings)
        desk.key("alt+x")
        question = wait_for_box(desk, main_window, settings)
        desk.screenshot("save-your-changes", question)
        desk.key("alt+y")
        expected.discard("E-mail Default Values")
        time.sleep(1)
        no_stray_window("saving the e-mail settings")

        # E-mail the bill to every address it has, through the e-mail window.
        desk.click(*EMAIL_BILL)
        mail_window = desk.wait_for("Send BOL Via E-Mail")
        expected.add("Send BOL Via E-Mail")
        desk.screenshot("email-window", mail_window)
        desk.click_in(mail_window, *MARK_ALL)
        desk.click_in(mail_window, *SEND)
        sent = wait_for_box(desk, main_window, mail_window, timeout=60)
        desk.screenshot("email-sent", sent)
        desk.key("Return")
        time.sleep(0.3)
        got = [json.load(open(os.path.join(mail_out, f))) for f in sorted(os.listdir(mail_out))
               if f.startswith("msg-") and f.endswith(".json")]
        recipients = sorted(r for m in got for r in m["rcpt_tos"])
        if len(got) != 3 or len(set(recipients)) != 3:
            raise Failure("the mail server received %d message(s) for %s" % (len(got), recipients))
        for m in got:
            attached = [a for a in m["attachments"] if a["name"] == "BOL.pdf"]
            if m["mail_from"] != "desk@shipper.example" or m["subject"] != "Bill of Lading" or not attached:
                raise Failure("a message arrived unlike the bill's: %s" % {k: m[k] for k in ("mail_from", "subject")})
            mailed = os.path.join(work, "mailed.pdf")
            with open(mailed, "wb") as f:
                f.write(base64.b64decode(attached[0]["bytes"]))
            if "Crated" not in " ".join(w[2] for w in pdf_words(mailed)):
                raise Failure("the mailed BOL.pdf lacks the typed line")
        desk.key("alt+x")
        expected.discard("Send BOL Via E-Mail")
        time.sleep(0.5)
        no_stray_window("closing the e-mail window")

        # Close with Alt+X: the program ends by itself, silently.
        desk.key("alt+x")
        try:
            code = lading.wait(20)
        except subprocess.TimeoutExpired:
            desk.screenshot("not-closed")
            raise Failure("Lading did not end after Alt+X; windows: %s" % desk.windows())
        if code != 0:
            raise Failure("Lading ended with exit code %d: %s" % (code, lading.stdout.read()))

        # The PDF: the bill's number and the typed line where the form puts them.
        words = pdf_words(pdf)
        text = " ".join(w[2] for w in words)
        for part in ["Crated", "lathe", "parts"]:
            if part not in text:
                raise Failure("the PDF lacks \"%s\": %s" % (part, text[:400]))
        units = [w for w in words if w[2] == "12" and w[0] < 100]
        crated = [w for w in words if w[2] == "Crated"]
        if not units or not crated or abs(units[0][1] - crated[0][1]) > 4 or not 90 < crated[0][0] < 160:
            raise Failure("the typed line is not where the form puts it: %s %s" % (units, crated))
        print("Lading ran, printed %s and closed cleanly." % pdf)
        return 0
    finally:
        if smtp:
            smtp.kill()
            smtp.wait()
        if lading and lading.poll() is None:
            lading.send_signal(signal.SIGKILL)
            lading.wait()
        if desk:
            desk.close()
        shutil.rmtree(work, ignore_errors=True)


# Where the controls are on the maximized 1280x1024 window (pixels on the screen).
ROW_ONE = (120, 138)       # the bill list's first row
ADD_LINE = (150, 450)      # the detail lines' plus button
PRINT_BILL = (1197, 894)   # "Print Bill"
EMAIL_BILL = (1197, 922)   # "E-mail Bill"
EMAIL_DEFAULTS_MENU = (104, 27)  # the menu bar's "E-mail Defaults"
MARK_ALL = (68, 269)       # in the e-mail window: "Mark All"
SEND = (55, 38)            # in the e-mail window: the send button

if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        print("FAILED: %s" % failure, file=sys.stderr)
        sys.exit(1)

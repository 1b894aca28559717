#!/usr/bin/python3
"""The Windows program, deployed as it ships, on a real window system: wine's,
on a private X server.

Run by CTest:
    test_windows_window.py --deployed FOLDER --probe window_probe.exe
                           --ui app/Unit1.ui --artifacts FOLDER
                           [--linux-program PATH] [unittest options]

The program is driven from outside with xdotool on the X windows wine makes:
wine maps every top-level window to an X window with the window's title, and
passes X's mouse and keyboard on as Windows input. Qt's controls inside the
window are no windows of their own, and Qt's accessibility under wine speaks
only Windows' UI Automation, of which wine 8.0 answers no more than each
top-level window's own name and role (tests/app/UiAutomationTest.cpp); so
where a control is, what it shows and in which font comes from
window_probe.exe, the same window built the same way, which writes that
down. The probe runs on the windows platform like the program, and both are
started from a copy of the deployed folder, so they load exactly the DLLs
and plugins that ship.
"""

import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from film_records import film_record  # noqa: E402
from wine_desktop import end_cleanly_when_stopped, wine_on_private_display  # noqa: E402

ARGS = None
# The private X server's DISPLAY and XAUTHORITY, and wine's environment.
DISPLAY = None
WINE_ENV = None

CLIENT_SIZE = (729, 544)
LABEL_PIXELS = 16
WINDOW_PIXELS = 11


def design_controls(ui_file):
    """Every control of the window description: name -> (rect, text)."""
    controls = {}
    for widget in ElementTree.parse(ui_file).getroot().iter("widget"):
        rect = widget.find("./property[@name='geometry']/rect")
        if rect is None or widget.get("name") == "TForm1":
            continue
        text = widget.find("./property[@name='text']/string")
        controls[widget.get("name")] = (
            [int(rect.find(k).text) for k in ("x", "y", "width", "height")],
            text.text if text is not None else None,
        )
    return controls


def record(*film):
    """A film record with bytes after each text that are no text."""
    return film_record(*film, filler=b"\x5a")


FIXTURE = [
    ("Время ведьм", "ужасы", "Россия", 2011, 95),
    ("Амэрикен бой", "комедия", "США", 1992, -3),
]


def wait_for(predicate, timeout=30.0, what="condition"):
    end = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError("timed out waiting for " + what)
        time.sleep(0.2)


def xdotool(*arguments, check=True):
    result = subprocess.run(["xdotool", *arguments], env=dict(os.environ, **DISPLAY),
                            capture_output=True, text=True)
    if check and result.returncode != 0:
        raise AssertionError("xdotool %s: %s" % (" ".join(arguments), result.stderr.strip()))
    return result.stdout.strip()


def windows_titled(title):
    """Shown windows with this title. The title is compared as
    _NET_WM_NAME has it: wine writes WM_NAME, which xdotool searches, in the
    C locale's character set, so a Cyrillic title is question marks there."""
    out = xdotool("search", "--onlyvisible", "--name", ".", check=False)
    found = []
    for window in out.split():
        name = xdotool("getwindowname", window, check=False)
        if name == title:
            found.append(int(window))
    return found


def window_geometry(window):
    """Position and size of an X window on the screen."""
    out = xdotool("getwindowgeometry", "--shell", str(window))
    values = dict(line.split("=", 1) for line in out.splitlines())
    return [int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT")]


def window_name(window):
    return xdotool("getwindowname", str(window))


def screenshot(path, crop=None):
    command = ["import", "-window", "root"]
    if crop:
        command += ["-crop", "%dx%d+%d+%d" % (crop[2], crop[3], crop[0], crop[1]), "+repage"]
    subprocess.run(command + [path], env=dict(os.environ, **DISPLAY), check=True, timeout=60)


def wait_painted(window, timeout=90):
    """Waits until a window shows more than one colour and looks the same
    twice running: wine maps a window before Qt first paints it, and input
    sent before then may go nowhere."""
    last = [None]

    def painted():
        pixels = subprocess.run(["import", "-window", str(window), "rgb:-"], env=dict(os.environ, **DISPLAY),
                                capture_output=True, timeout=60).stdout
        settled = pixels == last[0] and len(set(pixels[i:i + 3] for i in range(0, len(pixels), 3))) > 1
        last[0] = pixels
        return settled

    wait_for(painted, timeout, "the window painted")


def files_when(folder, expected, timeout=60):
    """The film files of folder once they are as expected, or as they are at
    the deadline: the program writes them while the test waits."""
    seen = {}

    def settled():
        for name in expected:
            try:
                with open(os.path.join(folder, name), "rb") as f:
                    seen[name] = f.read()
            except FileNotFoundError:
                seen[name] = None
        return seen == expected

    try:
        wait_for(settled, timeout, "the film files")
    except AssertionError:
        pass
    return dict(seen)


class Program:
    """A program started on the private X server, in a folder of its own."""

    def __init__(self, command, cwd, env):
        self.process = subprocess.Popen(command, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        start_new_session=True)

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.process.stderr.close()


class TWindowDriver:
    """Clicks and types into a window whose client area starts at origin."""

    def __init__(self, window, origin, controls):
        self.window = window
        self.origin = origin
        self.controls = controls

    def click(self, name):
        x, y, w, h = self.controls[name][0]
        xdotool("mousemove", "--sync", str(self.origin[0] + x + w // 2), str(self.origin[1] + y + h // 2))
        xdotool("click", "1")

    def type_into(self, name, text):
        self.click(name)
        xdotool("windowfocus", "--sync", str(self.window))
        xdotool("key", "--clearmodifiers", "ctrl+a")
        xdotool("key", "BackSpace")
        xdotool("type", "--delay", "30", text)


class WindowsWindow(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.controls = design_controls(ARGS.ui)

    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="windows-e2e-", dir=ARGS.work)
        self.programs = []
        # A copy of the deployed folder per test, with the probe beside the
        # program, so that both find the shipped DLLs and plugins only.
        self.deployed = os.path.join(self.folder, "program")
        shutil.copytree(ARGS.deployed, self.deployed)
        shutil.copy(ARGS.probe, self.deployed)
        self.films = os.path.join(self.folder, "films")
        os.mkdir(self.films)

    def tearDown(self):
        for program in self.programs:
            program.stop()
        screenshot(os.path.join(ARGS.artifacts, "last-windows-%s.png" % self._testMethodName))
        shutil.rmtree(self.folder, ignore_errors=True)

    def start(self, exe, *arguments, locale="ru_RU.UTF-8"):
        env = dict(WINE_ENV, LC_ALL=locale)
        program = Program(["wine", os.path.join(self.deployed, exe), *arguments], self.films, env)
        self.programs.append(program)
        return program

    def probe(self, *arguments, locale="ru_RU.UTF-8"):
        report = os.path.join(self.folder, "report.json")
        program = self.start("window_probe.exe", report, *arguments, locale=locale)
        try:
            program.process.wait(120)
        except subprocess.TimeoutExpired:
            raise AssertionError("the probe did not finish: " + program.process.stderr.read().decode()[-2000:])
        self.assertEqual(program.process.returncode, 0, program.process.stderr.read().decode()[-2000:])
        with open(report, encoding="utf-8") as f:
            return json.load(f)

    def start_program(self, exe="videoteka.exe", title="Видеотека"):
        self.start(exe)
        window = wait_for(lambda: windows_titled(title), 90, "the window " + title)[0]
        wait_painted(window)
        return window

    client_offset = None

    def client_origin(self, window):
        """Where the client area starts on the screen. Without a window
        manager wine's X window is the client area alone; with one, it holds
        the whole window, frame and caption included, as the probe measured."""
        x, y, width, height = window_geometry(window)
        if (width, height) == CLIENT_SIZE:
            return (x, y)
        if WindowsWindow.client_offset is None:
            probe = self.probe()
            frame, client = probe["frame"], probe["client"]
            WindowsWindow.client_offset = (client[0] - frame[0], client[1] - frame[1])
        return (x + WindowsWindow.client_offset[0], y + WindowsWindow.client_offset[1])

    def test_window_has_the_linux_windows_size_controls_and_fonts(self):
        report = self.probe()
        self.assertEqual(report["platform"], "windows")
        self.assertEqual(report["title"], "Видеотека")
        self.assertEqual(report["client"][2:], list(CLIENT_SIZE))
        self.assertEqual(report["nativeClient"], [0, 0, *CLIENT_SIZE])
        for name, (rect, text) in self.controls.items():
            with self.subTest(control=name):
                shown = report["controls"][name]
                if name.startswith("Label"):
                    # A label may grow to hold its text, but never into its field.
                    self.assertEqual(shown["rect"][:2] + shown["rect"][3:], rect[:2] + rect[3:])
                    self.assertGreaterEqual(shown["rect"][2], rect[2])
                    self.assertLessEqual(shown["textWidth"], shown["rect"][2], "text cut off")
                    self.assertEqual(shown["font"], {"family": "Tahoma", "pixelSize": LABEL_PIXELS})
                else:
                    self.assertEqual(shown["rect"], rect)
                    self.assertEqual(shown["font"], {"family": "Tahoma", "pixelSize": WINDOW_PIXELS})
                if text is not None and shown["class"] != "QLineEdit":
                    self.assertEqual(shown["text"], text)

    def test_program_window_shows_titled_with_its_controls(self):
        window = self.start_program()
        self.assertEqual(window_name(window), "Видеотека")
        geometry = window_geometry(window)
        origin = self.client_origin(window)
        self.assertGreaterEqual(geometry[2], CLIENT_SIZE[0])
        self.assertGreaterEqual(geometry[3], CLIENT_SIZE[1])
        screenshot(os.path.join(ARGS.artifacts, "window-windows.png"),
                   [origin[0], origin[1], *CLIENT_SIZE])

    def test_failure_box_is_titled_from_the_program_file(self):
        for exe, caption in (("VIDEO.EXE", "Video"), ("FILMS.backup.exe", "Films")):
            with self.subTest(program=exe):
                shutil.copy(os.path.join(self.deployed, "videoteka.exe"), os.path.join(self.deployed, exe))
                window = self.start_program(exe)
                driver = TWindowDriver(window, self.client_origin(window), self.controls)
                driver.type_into("Edit6", "missing.dat")
                driver.click("Button7")
                box = wait_for(lambda: windows_titled(caption), 30, "a box titled " + caption)[0]
                self.assertEqual(window_name(box), caption)
                xdotool("windowfocus", "--sync", str(box))
                xdotool("key", "Return")
                wait_for(lambda: not windows_titled(caption), 30, "the box to close")
                self.programs.pop().stop()

    def run_sequence(self, start, folder, expected):
        """Opens a film file, writes the record last read into it; then
        creates a second file and writes the same record into that. Gives
        the two files once they are as expected, or as they are when the
        program has had its time."""
        with open(os.path.join(folder, "films.dat"), "wb") as f:
            f.write(b"".join(record(*film) for film in FIXTURE))
        window = start()
        driver = TWindowDriver(window, self.client_origin(window) if start != self.start_linux else (0, 0),
                               self.controls)
        driver.type_into("Edit6", "films.dat")
        driver.click("Button7")
        driver.click("Button1")
        driver.type_into("Edit6", "new.dat")
        driver.click("Button4")
        driver.click("Button1")
        return files_when(folder, expected)

    def start_linux(self):
        env = dict(os.environ, **DISPLAY, QT_QPA_PLATFORM="xcb")
        program = Program([ARGS.linux_program], self.linux_films, env)
        self.programs.append(program)
        return wait_for(lambda: windows_titled("Видеотека"), 60, "the Linux window")[0]

    def test_film_files_are_written_byte_for_byte_as_on_linux(self):
        last = record(*FIXTURE[-1])
        expected = {"films.dat": b"".join(record(*film) for film in FIXTURE) + last, "new.dat": last}
        windows = self.run_sequence(self.start_program, self.films, expected)
        self.assertEqual(windows, expected)
        if ARGS.linux_program:
            for program in self.programs:
                program.stop()
            self.programs.clear()
            self.linux_films = os.path.join(self.folder, "linux")
            os.mkdir(self.linux_films)
            self.assertEqual(self.run_sequence(self.start_linux, self.linux_films, windows), windows)

    def test_records_decode_with_the_systems_ansi_code_page(self):
        data = b"".join(record(*film) for film in FIXTURE)
        with open(os.path.join(self.films, "films.dat"), "wb") as f:
            f.write(data)
        for locale, page in (("ru_RU.UTF-8", 1251), ("en_US.UTF-8", 1252)):
            with self.subTest(locale=locale):
                report = self.probe("films.dat", locale=locale)
                self.assertEqual(report["ansiCodePage"], page)
                shown = [row[:3] for row in report["rows"][1:]]
                expected = [[text.encode("cp1251").decode("cp%d" % page) for text in film[:3]]
                            for film in FIXTURE]
                self.assertEqual(shown, expected)


def main():
    global ARGS, DISPLAY, WINE_ENV
    parser = argparse.ArgumentParser()
    parser.add_argument("--deployed", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--ui", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--linux-program")
    ARGS, rest = parser.parse_known_args()
    os.makedirs(ARGS.artifacts, exist_ok=True)
    ARGS.work = tempfile.mkdtemp(prefix="windows-window-")
    end_cleanly_when_stopped()
    with wine_on_private_display(ARGS.work) as (DISPLAY, WINE_ENV):
        program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)

if __name__ == "__main__":
    main()

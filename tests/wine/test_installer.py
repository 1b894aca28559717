#!/usr/bin/python3
"""The Windows installer, used as an administrator would use it for a silent
roll-out, in a fresh wine prefix on a private X server:

    test_installer.py --installer videoteka-<version>-win64.exe [unittest options]

It installs silently into Program Files with its Start menu entry and its
entry in the list of installed programs; the installed program starts and
shows its window; the silent uninstall leaves no file and no registry key of
the program's behind.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_windows_window as window  # noqa: E402

ARGS = None
ENV = None

PRODUCT = "Видеотека"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Videoteka"


def drive_c(*parts):
    return os.path.join(ENV["WINEPREFIX"], "drive_c", *parts)


def wine(*arguments, timeout=300):
    return subprocess.run(["wine", *arguments], env=ENV, capture_output=True, timeout=timeout)


def registry_has(key):
    return wine("reg", "query", key).returncode == 0


def registry_text():
    """The whole registry as it is now, exported by regedit: the server
    writes its files to disk only now and then."""
    exported = os.path.join(ENV["WINEPREFIX"], "registry-export.reg")
    result = wine("regedit", "/E", exported)
    assert result.returncode == 0, "regedit could not export the registry"
    with open(exported, "rb") as f:
        data = f.read()
    os.remove(exported)
    return data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8", errors="replace")


def uninstall_entry(registry):
    """The values of the program's entry among the installed programs."""
    key = re.escape("[HKEY_LOCAL_MACHINE\\" + UNINSTALL_KEY[len("HKLM\\"):] + "]")
    found = re.search(key + r"\r?\n(.*?)(?:\r?\n){2}", registry, re.IGNORECASE | re.DOTALL)
    values = {}
    for line in found.group(1).splitlines() if found else []:
        pair = re.match(r'"([^"]+)"="(.*)"$', line)
        if pair:
            values[pair.group(1)] = pair.group(2).replace('\\"', '"').replace("\\\\", "\\")
    return values


def ours(text):
    return re.search(r"videoteka|видеотека", text, re.IGNORECASE)


def files_of_ours():
    found = []
    for root, dirs, names in os.walk(drive_c()):
        found += [os.path.join(root, n) for n in dirs + names if ours(n)]
    return found


class SilentInstall(unittest.TestCase):
    def test_installs_starts_and_uninstalls_without_a_trace(self):
        self.assertEqual(files_of_ours(), [], "the fresh prefix already has the program")
        self.assertIsNone(ours(registry_text()), "the fresh prefix's registry already names the program")

        result = wine(ARGS.installer, "/S")
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace")[-2000:])

        folder = drive_c("Program Files", PRODUCT)
        program = os.path.join(folder, "videoteka.exe")
        self.assertTrue(os.path.isfile(program), "not installed into Program Files")
        self.assertTrue(os.path.isfile(os.path.join(folder, "platforms", "qwindows.dll")))
        menu = drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", PRODUCT)
        self.assertTrue(os.path.isfile(os.path.join(menu, PRODUCT + ".lnk")),
                        "no Start menu entry: %s" % os.listdir(os.path.dirname(menu)))
        self.assertTrue(registry_has(UNINSTALL_KEY), "no entry among the installed programs")
        entry = uninstall_entry(registry_text())
        self.assertEqual(entry.get("DisplayName"), PRODUCT)
        self.assertRegex(entry.get("UninstallString", ""), r"Uninstall\.exe")
        self.assertRegex(entry.get("DisplayIcon", ""), r"videoteka\.exe")
        self.assertEqual(entry.get("DisplayVersion"), ARGS.version)

        # The installed program, started from where the Start menu entry
        # points, shows its window.
        started = window.Program(["wine", program], folder, ENV)
        try:
            found = window.wait_for(lambda: window.windows_titled(PRODUCT), 90, "the installed window")
            self.assertEqual(window.window_name(found[0]), PRODUCT)
            time.sleep(2)
            window.screenshot(os.path.join(ARGS.artifacts, "installed-windows.png"))
        finally:
            started.stop()

        # The uninstaller copies itself away and runs from the copy, so its
        # own process ends at once: wait for the folder to go.
        result = wine(os.path.join(folder, "Uninstall.exe"), "/S")
        self.assertEqual(result.returncode, 0)
        window.wait_for(lambda: not os.path.exists(folder), 120, "the uninstaller to remove the folder")
        time.sleep(2)
        self.assertEqual(files_of_ours(), [])
        self.assertFalse(registry_has(UNINSTALL_KEY))
        self.assertFalse(registry_has(r"HKLM\Software\Videoteka"))
        registry = registry_text()
        match = ours(registry)
        self.assertIsNone(match, "the registry still names the program: ...%s..." % (
            registry[max(0, match.start() - 300):match.end() + 100] if match else ""))


def main():
    global ARGS, ENV
    parser = argparse.ArgumentParser()
    parser.add_argument("--installer", required=True)
    parser.add_argument("--artifacts", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.installer = os.path.abspath(ARGS.installer)
    os.makedirs(ARGS.artifacts, exist_ok=True)
    work = tempfile.mkdtemp(prefix="windows-installer-")
    with window.wine_on_private_display(work) as (window.DISPLAY, ENV):
        program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    sys.exit(0 if program.result.wasSuccessful() else 1)

if __name__ == "__main__":
    main()

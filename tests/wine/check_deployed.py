#!/usr/bin/python3
"""The deployed Windows folder holds exactly what the program loads.

    check_deployed.py --folder DIR --objdump PATH --system-dlls DIR --forbid PATH...

Every DLL and plugin in the folder is read with objdump for the DLLs it
imports. Each import must be in the folder or be one of Windows' own DLLs
(wine's set of them tells which), and each DLL in the folder must be
imported by the program or by a plugin or DLL that is. The platform plugin
and the style plugin are there, and no other. No file names a folder of the
build machine.
"""

import argparse
import os
import re
import subprocess
import sys
import unittest

ARGS = None


def imports(path):
    out = subprocess.run([ARGS.objdump, "-p", path], check=True, capture_output=True, text=True).stdout
    return {name.lower() for name in re.findall(r"DLL Name: (\S+)", out)}


class DeployedFolder(unittest.TestCase):
    def setUp(self):
        self.files = []
        for root, _, names in os.walk(ARGS.folder):
            self.files += [os.path.join(root, name) for name in names]
        self.binaries = [f for f in self.files if f.lower().endswith((".exe", ".dll"))]
        self.top_dlls = {os.path.basename(f).lower() for f in self.binaries
                         if os.path.dirname(f) == ARGS.folder and f.lower().endswith(".dll")}
        self.system = {name.lower() for name in os.listdir(ARGS.system_dlls)}

    def test_the_windows_platform_and_style_plugins_and_no_other(self):
        plugins = sorted(os.path.relpath(f, ARGS.folder).replace(os.sep, "/")
                         for f in self.binaries if os.path.dirname(f) != ARGS.folder)
        self.assertEqual(plugins, ["platforms/qwindows.dll", "styles/qwindowsvistastyle.dll"])

    def test_every_import_is_shipped_or_is_windows_own(self):
        for binary in self.binaries:
            for name in imports(binary):
                if name.startswith(("api-ms-", "ext-ms-")):
                    continue
                with self.subTest(binary=os.path.relpath(binary, ARGS.folder), imports=name):
                    self.assertTrue(name in self.top_dlls or name in self.system)
                    self.assertFalse(name in self.top_dlls and name in self.system,
                                     "ships a DLL that Windows has itself")

    def test_every_shipped_dll_is_loaded(self):
        needed = set()
        for binary in self.binaries:
            if not (os.path.dirname(binary) == ARGS.folder and binary.lower().endswith(".dll")):
                needed |= imports(binary)
        # What the program and the plugins import, then what those import.
        pending = list(needed & self.top_dlls)
        while pending:
            for name in imports(os.path.join(ARGS.folder, self.case_of(pending.pop()))):
                if name in self.top_dlls and name not in needed:
                    needed.add(name)
                    pending.append(name)
        self.assertEqual(sorted(self.top_dlls - needed), [])

    def case_of(self, lower):
        return next(os.path.basename(f) for f in self.binaries if os.path.basename(f).lower() == lower)

    def test_no_file_names_a_folder_of_the_build_machine(self):
        forbidden = [p.encode() for p in ARGS.forbid] + [p.encode("utf-16-le") for p in ARGS.forbid]
        for path in self.files:
            with open(path, "rb") as f:
                data = f.read()
            for needle in forbidden:
                with self.subTest(file=os.path.relpath(path, ARGS.folder), path=needle):
                    self.assertNotIn(needle, data)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--objdump", required=True)
    parser.add_argument("--system-dlls", required=True)
    parser.add_argument("--forbid", nargs="+", default=[])
    ARGS, rest = parser.parse_known_args()
    ARGS.folder = os.path.abspath(ARGS.folder)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

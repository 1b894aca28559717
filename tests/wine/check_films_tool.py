#!/usr/bin/python3
"""The film tool as it ships in the Windows folder, run under wine: a film
file of Cyrillic films into CSV and back gives the same bytes, its help is
there, and a fault is said with a non-zero exit status.

    check_films_tool.py --tool DEPLOYED/videoteka-films.exe --wine WINE
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def record(title, genre, country, year, minutes):
    def text(value, room):
        data = value.encode("cp1251")
        return bytes([len(data)]) + data + bytes(room - len(data))
    return text(title, 20) + text(genre, 20) + text(country, 17) + struct.pack("<ii", year, minutes)


class DeployedFilmsTool(unittest.TestCase):
    def run_tool(self, *arguments, folder):
        # Wine takes the ANSI code page from the locale; 1251 is told outright.
        return subprocess.run([ARGS.wine, ARGS.tool, *arguments], cwd=folder, capture_output=True,
                              timeout=120, check=False)

    def test_films_into_csv_and_back_give_the_same_bytes(self):
        films = (record("Броненосец", "драма", "СССР", 1925, 75) +
                 record('Say "hi", ok', "Comedy", "USA", 1999, 95))
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "films.dat"), "wb") as f:
                f.write(films)
            out = self.run_tool("export", "films.dat", "--excel", "--code-page", "1251", "-o",
                                "films.csv", folder=folder)
            self.assertEqual(out.returncode, 0, out.stderr)
            with open(os.path.join(folder, "films.csv"), "rb") as f:
                csv = f.read()
            self.assertTrue(csv.startswith(b"\xef\xbb\xbf"))
            self.assertIn("Броненосец;драма;СССР;1925;75\r\n".encode(), csv)
            back = self.run_tool("import", "films.csv", "--code-page", "1251", "-o", "back.dat",
                                 folder=folder)
            self.assertEqual(back.returncode, 0, back.stderr)
            with open(os.path.join(folder, "back.dat"), "rb") as f:
                self.assertEqual(f.read(), films)
            self.assertEqual(sorted(os.listdir(folder)), ["back.dat", "films.csv", "films.dat"])

    def test_help_and_a_fault(self):
        with tempfile.TemporaryDirectory() as folder:
            helped = self.run_tool("--help", folder=folder)
            self.assertEqual(helped.returncode, 0)
            self.assertIn(b"videoteka-films", helped.stdout)
            missing = self.run_tool("check", "missing.dat", folder=folder)
            self.assertEqual(missing.returncode, 1)
            self.assertTrue(missing.stderr.startswith(b"videoteka-films: missing.dat: "),
                            missing.stderr)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--tool", required=True)
    parser.add_argument("--wine", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()

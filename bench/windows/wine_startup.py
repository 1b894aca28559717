#!/usr/bin/python3
"""Start-up of the Windows program under wine, beside a Qt window built from
the same window description and deployed the same way
(same_controls_window.exe), in the same run on the same private X server and
wine prefix, set up as the window tests set theirs up.

    bench/windows/wine_startup.py --build build/windows [--runs 10]

Each run is a whole `wine program.exe` process, from its start until it has
shown its window and gone idle: the generic plugin quitwhenidle, which Qt
loads when WINEQT_QPA_GENERIC_PLUGINS names it, then ends it. Both programs
start from one copy of the deployed folder (`cmake --install`), so they load
the same DLLs. The runs alternate, and the first of each is left out: it
fills wine's and the system's caches.
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "tests", "wine"))

from wine_desktop import wine_on_private_display  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True, help="the windows preset's build folder")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    build = os.path.abspath(args.build)

    work = tempfile.mkdtemp(prefix="wine-startup-")
    try:
        folder = os.path.join(work, "program")
        subprocess.run(["cmake", "--install", build, "--prefix", folder, "--strip"], check=True,
                       stdout=subprocess.DEVNULL)
        shutil.copy(os.path.join(build, "bench", "windows", "same_controls_window.exe"), folder)
        os.makedirs(os.path.join(folder, "generic"))
        shutil.copy(os.path.join(build, "bench", "windows", "quitwhenidle.dll"), os.path.join(folder, "generic"))

        with wine_on_private_display(os.path.join(work, "desktop")) as (_, wine_env):
            env = dict(wine_env, LC_ALL="ru_RU.UTF-8", WINEQT_QPA_GENERIC_PLUGINS="quitwhenidle")
            times = {"videoteka.exe": [], "same_controls_window.exe": []}
            for run in range(args.runs + 1):
                for exe, seconds in times.items():
                    start = time.monotonic()
                    subprocess.run(["wine", os.path.join(folder, exe)], env=env, cwd=folder, check=True,
                                   timeout=120, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                    if run > 0:
                        seconds.append(time.monotonic() - start)
            program, floor = times["videoteka.exe"], times["same_controls_window.exe"]
            for exe, seconds in times.items():
                print("%-26s mean %6.1f ms  best %6.1f ms  (%d runs)" % (
                    exe, 1000 * statistics.mean(seconds), 1000 * min(seconds), len(seconds)))
            print("start-up under wine: program / same-controls window = %.2f (mean), %.2f (best); target 1.2" % (
                statistics.mean(program) / statistics.mean(floor), min(program) / min(floor)))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

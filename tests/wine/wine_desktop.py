#!/usr/bin/python3
"""A private X server and a fresh wine prefix beside it, for Windows programs
on wine's own window system: the one set-up of the window and installer
tests, the window tests on the windows platform and the start-up benchmark.

As a module: `with wine_on_private_display(work) as (display, env):` gives
the X server's variables (for xdotool and ImageMagick) and wine's whole
environment; both end, and work is removed, when the block is left.

As a command, for CTest:
    wine_desktop.py COMMAND [ARGUMENT...]
runs the command in such a set-up made in a temporary folder, with the
caller's environment (WINEQT_* variables included) and the prefix's, and
ends with the command's status.
"""

import contextlib
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "e2e"))

from private_display import die_with_us, start_x_server  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))

# wine copies every Start menu entry into the Linux desktop's menus, in the
# home folder; its menu builder stays off, so the tests write nowhere else.
NO_DESKTOP_MENUS = "winemenubuilder.exe=d"

# The slowest step, setting a prefix up, takes about ten seconds on a quiet
# machine; a loaded one is given many times that before the run fails.
SET_UP_TIMEOUT = 300
X_SERVER_TIMEOUT = 30

def set_up_prefix(env):
    """Sets the prefix env["WINEPREFIX"] up, with a server for every
    program of the run, which ends by itself half a minute after the last
    one should a killed run leave it behind."""
    os.makedirs(env["WINEPREFIX"], exist_ok=True)
    subprocess.run(["wineserver", "-p30"], env=env, check=False, timeout=SET_UP_TIMEOUT)
    subprocess.run([os.path.join(HERE, "set-up-prefix.sh")], env=env, check=True, timeout=SET_UP_TIMEOUT)


def russian_locale(folder):
    """The variables that give wine a Russian user's locale, made into folder.

    wine takes the ANSI code page from the locale's name (1251 for ru_RU)
    and the character set of Linux file names from the locale itself: where
    the system has not generated ru_RU.UTF-8, every Cyrillic file name fails.
    So the locale is made here from Debian's own definition (the locales
    package), for this run alone.
    """
    subprocess.run(["localedef", "-i", "ru_RU", "-f", "UTF-8", os.path.join(folder, "ru_RU.UTF-8")],
                   check=True, capture_output=True, timeout=SET_UP_TIMEOUT)
    return {"LOCPATH": folder, "LC_ALL": "ru_RU.UTF-8"}


@contextlib.contextmanager
def wine_on_private_display(work, keep_qt_settings=False, environment=None):
    """A private X server and a wine prefix in work, set up; yields the
    display's variables and wine's environment, then ends both and removes
    work. Unless kept, no Qt setting from outside reaches the programs, nor
    DLLs from elsewhere. The prefix is set up with environment's variables
    too: the user's name (USER, which names the user's folder) and a
    locale in which that name can be a Linux folder's."""
    os.makedirs(work, exist_ok=True)
    started = []

    def spawn(argv, pass_fds):
        process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, pass_fds=pass_fds,
                                   start_new_session=True, preexec_fn=die_with_us)
        started.append(process)
        return process

    env = None
    try:
        _, display = start_x_server(work, spawn, timeout=X_SERVER_TIMEOUT)
        env = dict(os.environ, **display, WINEPREFIX=os.path.join(work, "wineprefix"),
                   WINEDEBUG="-all", WINEDLLOVERRIDES=NO_DESKTOP_MENUS)
        env.update(environment or {})
        if not keep_qt_settings:
            for name in ("WINEQT_QPA_PLATFORM", "QT_QPA_PLATFORM", "WINEPATH"):
                env.pop(name, None)
        set_up_prefix(env)
        yield display, env
    finally:
        if env is not None:
            subprocess.run(["wineserver", "-k"], env=env, check=False)
        for process in started:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGTERM)
                process.wait()
        shutil.rmtree(work, ignore_errors=True)


def end_cleanly_when_stopped():
    """A run stopped from outside (CTest's time limit) still leaves the
    blocks it is in, so that their servers end and their folders go."""
    def stopped(signum, frame):
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, stopped)
    signal.signal(signal.SIGHUP, stopped)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    end_cleanly_when_stopped()
    work = tempfile.mkdtemp(prefix="wine-desktop-")
    with wine_on_private_display(work, keep_qt_settings=True) as (_, env):
        status = subprocess.run(sys.argv[1:], env=env).returncode
    sys.exit(status)


if __name__ == "__main__":
    main()

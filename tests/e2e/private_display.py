"""A private X server (Xvfb) for one test run: the one way every suite here,
on Linux and under wine, and the start-up benchmark under wine, gets a
display of its own.

The server picks a free display number itself and writes it to a pipe
(-displayfd), so runs side by side never race for one, and it lets in only
the holders of a cookie written into the run's own folder. Every wait has a
deadline: a server that never answers fails the run with what it said,
instead of hanging it until CTest's time limit.
"""

import ctypes
import os
import select
import shutil
import signal
import subprocess
import time

_PR_SET_PDEATHSIG = 1
_libc = ctypes.CDLL(None, use_errno=True)


def die_with_us():
    """For preexec_fn: should the test be killed outright (CTest's time
    limit), the kernel still ends what it started, so nothing outlives
    the run."""
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)


def read_line(fd, what, timeout):
    """The first line written to fd, waited for until the deadline."""
    deadline = time.monotonic() + timeout
    data = b""
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0:
            raise RuntimeError(f"{what}: nothing within {timeout:.0f} s")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            chunk = os.read(fd, 256)
            if not chunk:
                raise RuntimeError(f"{what}: the stream closed after {data!r}")
            data += chunk
    return data.split(b"\n", 1)[0].decode()


def write_xauthority(path, cookie):
    # One entry of the "any display, any host" family, so that the display
    # number need not be known before the server has chosen it.
    def field(data):
        return len(data).to_bytes(2, "big") + data

    entry = (0xFFFF).to_bytes(2, "big") + field(b"") + field(b"")
    entry += field(b"MIT-MAGIC-COOKIE-1") + field(cookie)
    with open(path, "wb") as file:
        file.write(entry)
    os.chmod(path, 0o600)


def start_x_server(folder, spawn, screen=(1024, 768), timeout=10.0):
    """Starts Xvfb with its cookie in folder.

    spawn(argv, pass_fds) starts a process and returns it, so that each
    suite keeps its own way of logging and ending what it starts. Returns
    the server's process and the variables that lead a client to it
    (DISPLAY and XAUTHORITY).
    """
    server = shutil.which("Xvfb")
    if not server:
        raise RuntimeError("Xvfb is missing; ./build.sh installs it")
    xauthority = os.path.join(folder, "Xauthority")
    write_xauthority(xauthority, os.urandom(16))
    read_end, write_end = os.pipe()
    try:
        process = spawn(
            [server, "-displayfd", str(write_end), "-screen", "0", f"{screen[0]}x{screen[1]}x24",
             "-nolisten", "tcp", "-auth", xauthority, "-noreset"],
            pass_fds=(write_end,),
        )
        # Only the server holds the pipe's write end now: should it end
        # before it names its display, the read sees the pipe close.
        os.close(write_end)
        write_end = -1
        number = read_line(read_end, "Xvfb telling its display number", timeout)
    finally:
        os.close(read_end)
        if write_end >= 0:
            os.close(write_end)
    return process, {"DISPLAY": f":{number}", "XAUTHORITY": xauthority}

"""A private desktop for driving the built program from outside.

It starts an X server of its own (Xvfb), a D-Bus session with the
accessibility bus up, and the program with Qt's accessibility on; it reaches
the window only the way a screen reader does, over AT-SPI, and types with
xdotool as a person at the keyboard would. Everything it starts, it stops,
also when a test fails or the run is killed.
"""

import os
import shutil
import signal
import subprocess
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

from private_display import die_with_us, read_line, start_x_server  # noqa: E402

# How long the slowest thing the suite waits for may take on a loaded
# two-core machine; the happy path takes a small fraction of it.
DEFAULT_TIMEOUT = 10.0
POLL_INTERVAL = 0.02

class WaitTimeout(AssertionError):
    pass


class StillChanging(Exception):
    """A probe saw the tree change under it; it is asked again."""


def _poll(probe, accept, failure, timeout):
    # The one waiting loop of the suite. probe may raise GLib.Error or
    # StillChanging while the accessible tree is still changing; that counts
    # as "not yet" and is what the failure shows as seen last.
    deadline = time.monotonic() + timeout
    while True:
        try:
            seen = probe()
            if accept(seen):
                return seen
        except GLib.Error as error:
            seen = f"AT-SPI error: {error.message}"
        except StillChanging as change:
            seen = f"still changing: {change}"
        if time.monotonic() >= deadline:
            raise WaitTimeout(failure(seen))
        time.sleep(POLL_INTERVAL)


def wait_for(probe, what, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it returns something true, and returns that.

    On timeout the failure names what was awaited and what was seen last.
    """
    return _poll(
        probe,
        bool,
        lambda seen: f"{what}: not so after {timeout:.0f} s (last seen: {seen!r})",
        timeout,
    )


def wait_until_equal(probe, expected, what, timeout=DEFAULT_TIMEOUT):
    """Polls probe() until it gives expected; fails with both on timeout."""
    return _poll(
        probe,
        lambda seen: seen == expected,
        lambda seen: f"{what}\n  expected: {expected!r}\n  seen:     {seen!r}\n"
        f"  (still different after {timeout:.0f} s)",
        timeout,
    )


def _tail(path):
    # The end of a log is where a process says why it failed.
    try:
        with open(path, "rb") as file:
            return file.read().decode(errors="replace")[-2000:]
    except OSError:
        return ""


def _require(tool):
    path = shutil.which(tool) or (tool if os.access(tool, os.X_OK) else None)
    if not path:
        raise RuntimeError(f"{tool} is missing; ./build.sh test installs it")
    return path


class Desktop:
    """Xvfb, a D-Bus session and the accessibility bus, for one run."""

    SCREEN = (1024, 768)

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="videoteka-e2e-")
        self._helpers = []
        self.env = {}

    # -- starting and stopping -------------------------------------------

    def start(self):
        # Nothing of the caller's desktop may leak in: the suite and the
        # program find everything through the session started here. Qt, for
        # one, never shows up on a bus given by AT_SPI_BUS_ADDRESS; both sides
        # ask the bus launcher for it instead.
        for name in ("AT_SPI_BUS_ADDRESS", "NO_AT_BRIDGE", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"):
            os.environ.pop(name, None)
        try:
            self._start_x_server()
            self._start_session_bus()
            self._start_accessibility_bus()
            os.environ.update(self.env)
            # The suite's own AT-SPI client joins the same bus as the program.
            Atspi.init()
        except BaseException:
            self.stop()
            raise

    def stop(self):
        for process in reversed(self._helpers):
            _end(process)
        self._helpers.clear()
        shutil.rmtree(self.folder, ignore_errors=True)

    def spawn(self, argv, log_path, cwd=None, env=None, stdout=None, pass_fds=()):
        """Starts a process on this desktop, writing what it says to log_path.

        Whatever nobody ends before, the desktop ends when it stops.
        """
        with open(log_path, "wb") as log:
            process = subprocess.Popen(
                argv,
                cwd=cwd,
                env=dict(os.environ, **self.env, **(env or {})),
                stdin=subprocess.DEVNULL,
                stdout=log if stdout is None else stdout,
                stderr=log,
                pass_fds=pass_fds,
                start_new_session=True,
                preexec_fn=die_with_us,
            )
        self._helpers.append(process)
        return process

    def _spawn_helper(self, name, argv, **kwargs):
        return self.spawn(argv, self._log_path(name), **kwargs)

    def _log_path(self, name):
        return os.path.join(self.folder, f"{name}.log")

    def log_of(self, name):
        return _tail(self._log_path(name))

    def _start_x_server(self):
        try:
            _, variables = start_x_server(
                self.folder,
                lambda argv, pass_fds: self._spawn_helper("Xvfb", argv, pass_fds=pass_fds),
                self.SCREEN,
                DEFAULT_TIMEOUT,
            )
        except RuntimeError as error:
            raise RuntimeError(f"{error}\nXvfb said:\n{self.log_of('Xvfb')}") from None
        self.env.update(variables)

    def _start_session_bus(self):
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        daemon = self._spawn_helper(
            "dbus-daemon",
            [_require("dbus-daemon"), "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE,
        )
        try:
            address = read_line(
                daemon.stdout.fileno(), "dbus-daemon telling its address", DEFAULT_TIMEOUT
            )
        except RuntimeError as error:
            raise RuntimeError(
                f"{error}\ndbus-daemon said:\n{self.log_of('dbus-daemon')}"
            ) from None
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility_bus(self):
        # The accessibility bus must be up before the program starts, or the
        # program may never show itself on it.
        self._spawn_helper(
            "at-spi-bus-launcher",
            [_require("/usr/libexec/at-spi-bus-launcher"), "--launch-immediately"],
        )
        session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None,
            None,
        )

        def call(destination, path, interface, method, args, reply):
            return session.call_sync(
                destination,
                path,
                interface,
                method,
                args,
                GLib.VariantType(reply),
                Gio.DBusCallFlags.NO_AUTO_START,
                2000,
                None,
            ).unpack()

        try:
            # Asking for the address before the launcher owns its name would
            # start a second launcher through D-Bus activation.
            wait_for(
                lambda: call(
                    "org.freedesktop.DBus",
                    "/org/freedesktop/DBus",
                    "org.freedesktop.DBus",
                    "NameHasOwner",
                    GLib.Variant("(s)", ("org.a11y.Bus",)),
                    "(b)",
                )[0],
                "the accessibility bus launcher owning org.a11y.Bus",
            )
            address = call(
                "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None, "(s)"
            )[0]
        except (WaitTimeout, GLib.Error) as error:
            raise RuntimeError(
                f"the accessibility bus did not come up: {error}\n"
                f"at-spi-bus-launcher said:\n{self.log_of('at-spi-bus-launcher')}"
            ) from None
        finally:
            session.close_sync(None)
        if not address:
            raise RuntimeError("the accessibility bus launcher gave no address")

    def start_window_manager(self):
        """Starts openbox on this desktop and waits until it manages windows.

        Returns its process, for stop_helper; the desktop ends it when it
        stops, at the latest.
        """
        cache = os.path.join(self.folder, "openbox-cache")
        os.makedirs(cache, exist_ok=True)
        process = self._spawn_helper(
            "openbox",
            [_require("openbox"), "--sm-disable"],
            # Its log goes into the desktop's folder, not the user's.
            env={"XDG_CACHE_HOME": cache},
        )

        def managing():
            if process.poll() is not None:
                raise RuntimeError(
                    f"openbox ended (status {process.returncode}); it said:\n"
                    f"{self.log_of('openbox')}"
                )
            # A window manager names itself on the root window once it runs.
            return "window id" in self._output("xprop", "-root", "_NET_SUPPORTING_WM_CHECK")

        wait_for(managing, "openbox managing the screen")
        return process

    def stop_helper(self, process):
        """Ends a process this desktop started, before the desktop stops."""
        _end(process)
        if process in self._helpers:
            self._helpers.remove(process)

    # -- tools a person would use -----------------------------------------

    def _run(self, tool, *args, succeeded=(0,)):
        result = subprocess.run(
            [_require(tool), *args],
            env=dict(os.environ, **self.env),
            stdin=subprocess.DEVNULL,
            capture_output=True,
            timeout=DEFAULT_TIMEOUT,
        )
        if result.returncode not in succeeded:
            raise RuntimeError(
                f"{tool} {' '.join(args)} failed ({result.returncode}): "
                f"{result.stderr.decode(errors='replace').strip()}"
            )
        return result

    def _output(self, tool, *args):
        return self._run(tool, *args).stdout.decode().strip()

    def xdotool(self, *args):
        return self._output("xdotool", *args)

    def setxkbmap(self, layouts):
        self._run("setxkbmap", "-layout", layouts)

    def visible_windows(self, pid, name_pattern):
        """The X windows of a process that are mapped and whose title matches the pattern."""
        try:
            return self.xdotool(
                "search", "--onlyvisible", "--pid", str(pid), "--name", name_pattern
            ).split()
        except RuntimeError:
            return []  # xdotool finds nothing yet

    def window_property(self, window_id, name, xprop_format=None):
        """xprop's line for a property of a window: "NAME = value" where it has one.

        xprop_format tells xprop how to show a property it does not know,
        such as "32c" for a list of numbers.
        """
        # xprop shows only the first part of a long property unless told more.
        form = ["-f", name, xprop_format] if xprop_format else []
        return self._output(
            "xprop", "-id", str(window_id), "-notype", "-len", "10000000", *form, name
        )

    def window_geometry(self, window_id):
        """Where an X window's own area is on the screen: (x, y, width, height)."""
        said = self._output("xwininfo", "-id", str(window_id))
        fields = {}
        for line in said.splitlines():
            name, _, value = line.strip().partition(":")
            fields[name] = value.strip()
        return tuple(
            int(fields[name])
            for name in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")
        )

    def frame_geometry(self, window_id):
        """Where a window is on the screen with the frame a window manager gave it.

        None while the window manager has not framed it yet.
        """
        said = self.window_property(window_id, "_NET_FRAME_EXTENTS")
        if " = " not in said:
            return None
        left, right, top, bottom = (int(v) for v in said.split(" = ", 1)[1].split(","))
        x, y, width, height = self.window_geometry(window_id)
        return (x - left, y - top, width + left + right, height + top + bottom)

    def screenshot(self, window_id, path, crop=None):
        """A picture of the window; crop=(x, y, width, height) keeps that part."""
        area = ["-crop", "{2}x{3}+{0}+{1}".format(*crop), "+repage"] if crop else []
        self._run("import", "-window", str(window_id), *area, path)

    def clearly_different_pixels(self, first, second):
        """How many pixels of two pictures differ by more than a quarter of full scale."""
        # 0: alike, 1: different; the count is on stderr either way.
        result = self._run(
            "compare", "-metric", "AE", "-fuzz", "25%", first, second, "null:", succeeded=(0, 1)
        )
        return int(float(result.stderr.decode().split()[0]))


class EventLog:
    """The accessibility events of some kinds, as a screen reader receives them.

    Start it before the program: a program asks which events anybody listens
    to when it joins the bus, and sends only those.
    """

    def __init__(self, *kinds):
        self._kinds = kinds
        self.events = []
        self._listener = Atspi.EventListener.new(self._heard)
        for kind in kinds:
            self._listener.register(kind)

    def _heard(self, event):
        self.events.append(event)

    def stop(self):
        for kind in self._kinds:
            self._listener.deregister(kind)

    def pump(self):
        """Takes in what has arrived; events come only while the suite's loop runs."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass

    def clear(self):
        self.pump()
        self.events.clear()

    def of(self, kind):
        self.pump()
        return [event for event in self.events if event.type == kind]

    def focused(self):
        """Each control or item reported as getting the focus, in order.

        Needs "object:state-changed:focused" among the kinds listened to.
        """
        return [
            event.source
            for event in self.of("object:state-changed:focused")
            if event.detail1 == 1
        ]

    def last_focused(self, role):
        """Waits until the control or item reported focused last has that role."""

        def probe():
            items = self.focused()
            return items and items[-1].get_role() == role and items[-1]

        return wait_for(probe, f"a {Atspi.role_get_name(role)} reported focused last")


def _signal_group(process, signum):
    # Each helper leads its own process group, which holds whatever it
    # started in turn (the accessibility bus daemon, for one).
    try:
        os.killpg(process.pid, signum)
    except ProcessLookupError:
        pass  # the whole group has ended already


def _end(process, grace=3.0):
    if process.poll() is None:
        _signal_group(process, signal.SIGTERM)
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            _signal_group(process, signal.SIGKILL)
            process.wait()
    else:
        # The leader is gone; its group may not be.
        _signal_group(process, signal.SIGKILL)
    if process.stdout:
        process.stdout.close()


class Program:
    """The program under test, in its own folder, and its window."""

    WINDOW_TITLE = "Видеотека"

    def __init__(self, desktop, binary, folder):
        self.desktop = desktop
        self.binary = binary
        self.folder = folder
        self.process = None
        self.app = None
        self.window = None
        self.window_id = None
        self.log_path = os.path.join(folder, "program.log")

    def start(self):
        self.process = self.desktop.spawn(
            [self.binary],
            self.log_path,
            cwd=self.folder,
            env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1", "QT_QPA_PLATFORM": "xcb"},
        )
        self.app = wait_for(
            self._find_app, f"the program (pid {self.process.pid}) on the accessibility bus"
        )
        # Properties are read live: a cached name or child list could hide
        # exactly the change a test waits for.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_for(self._find_window, f'its window "{self.WINDOW_TITLE}" showing')
        self.window_id = wait_for(self._find_x_window, "its X window mapped")
        self.focus_window()
        wait_for(
            lambda: has_state(self.window, Atspi.StateType.ACTIVE),
            "the window active after focusing it",
        )

    def focus_window(self):
        # Without a window manager nothing gives the window the keyboard, nor
        # gives it back after a box closes; the suite does it instead.
        self.desktop.xdotool("windowfocus", "--sync", self.window_id)

    def focus(self, control, what):
        """Gives a control of the window the keyboard focus, as Tab would."""
        self.focus_window()
        control.grab_focus()
        wait_focused(control, f"{what} focused")

    def open_boxes(self):
        """The message boxes the program shows besides its window."""
        return [
            child
            for child in children(self.app)
            if child.get_role() in (Atspi.Role.ALERT, Atspi.Role.DIALOG)
            and has_state(child, Atspi.StateType.SHOWING)
        ]

    def _find_app(self):
        self._check_running()
        desktop = Atspi.get_desktop(0)
        # The desktop's list of programs is cached and would not show one that
        # joined after the first look.
        desktop.clear_cache()
        for app in children(desktop):
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def _find_window(self):
        self._check_running()
        for child in children(self.app):
            if child.get_name() == self.WINDOW_TITLE:
                if has_state(child, Atspi.StateType.SHOWING):
                    return child
        return None

    def _find_x_window(self):
        for window_id in self.desktop.visible_windows(self.process.pid, "."):
            if self.desktop.xdotool("getwindowname", window_id) == self.WINDOW_TITLE:
                return window_id
        return None

    def _check_running(self):
        if self.process.poll() is not None:
            raise AssertionError(
                f"the program ended (status {self.process.returncode}) while the test waited"
                f" for it\nit said:\n{self.output()}"
            )

    def output(self):
        return _tail(self.log_path)

    def wait_ended(self, timeout=DEFAULT_TIMEOUT):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise WaitTimeout(
                f"the program still runs {timeout:.0f} s after it was told to end"
            ) from None

    def stop(self):
        if self.process is not None:
            _end(self.process)


# -- reading and using the accessible tree ------------------------------------


def describe(node):
    try:
        return f"{node.get_role_name()} {node.get_name()!r}"
    except GLib.Error as error:
        return f"<gone: {error.message}>"


def children(node):
    """The node's children that are still there."""
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def names(nodes):
    return [node.get_name() for node in nodes]


def descendants(node, depth=6):
    for child in children(node):
        yield child
        if depth > 1:
            yield from descendants(child, depth - 1)


def find_all(root, role, name=None, depth=6):
    return [
        node
        for node in descendants(root, depth)
        if node.get_role() == role and (name is None or node.get_name() == name)
    ]


def find(root, role, name, depth=6, timeout=DEFAULT_TIMEOUT):
    """The one node of that role and accessible name under root."""
    role_name = Atspi.role_get_name(role)

    def probe():
        found = find_all(root, role, name, depth)
        if len(found) > 1:
            raise AssertionError(f"{len(found)} nodes are {role_name} {name!r}; expected one")
        return found[0] if found else None

    try:
        return wait_for(probe, f"{role_name} {name!r} under {describe(root)}", timeout)
    except WaitTimeout as error:
        seen = sorted({describe(n) for n in descendants(root, depth)})
        raise WaitTimeout(f"{error}\n  present: {seen}") from None


def extents(node):
    """The node's place relative to its window, as (x, y, width, height)."""
    rect = node.get_extents(Atspi.CoordType.WINDOW)
    return (rect.x, rect.y, rect.width, rect.height)


def text_of(node):
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def do_action(node, action):
    with warnings.catch_warnings():
        # Its successor is hidden by Accessible.get_name in the bindings.
        warnings.simplefilter("ignore", DeprecationWarning)
        names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    if action not in names:
        raise AssertionError(f"{describe(node)} offers no action {action!r}; it offers {names}")
    if not node.do_action(names.index(action)):
        raise AssertionError(f"{describe(node)} refused the action {action!r}")


def has_state(node, state):
    return node.get_state_set().contains(state)


def wait_focused(node, what):
    return wait_for(lambda: has_state(node, Atspi.StateType.FOCUSED), what)


def item_names(items, state=None):
    """The names of a list's items, or of those in that state."""
    return names(
        item
        for item in find_all(items, Atspi.Role.LIST_ITEM, depth=1)
        if state is None or has_state(item, state)
    )


# -- tables ---------------------------------------------------------------------


def row_cells(table, row):
    cells = [table.get_accessible_at(row, col) for col in range(table.get_n_columns())]
    if None in cells:
        raise StillChanging(f"row {row} went away while it was read")
    return cells


def table_rows(table):
    """The texts of the table's rows; the header row is apart."""
    return [names(row_cells(table, row)) for row in range(table.get_n_rows())]


def table_header(table):
    return [table.get_column_description(col) for col in range(table.get_n_columns())]


def table_column_widths(table):
    headers = [table.get_column_header(col) for col in range(table.get_n_columns())]
    if None in headers:
        raise StillChanging("a column header went away while it was read")
    return [extents(header)[2] for header in headers]


# -- relations between controls -------------------------------------------------


def _related(node, relation_type):
    targets = []
    for relation in node.get_relation_set():
        if relation.get_relation_type() == relation_type:
            targets += [relation.get_target(i) for i in range(relation.get_n_targets())]
    return targets


def labelled_by(node):
    """The texts of the labels that name a control."""
    return names(_related(node, Atspi.RelationType.LABELLED_BY))


def labelled_fields(label):
    """The controls a label names."""
    return _related(label, Atspi.RelationType.LABEL_FOR)

#!/usr/bin/python3
"""The Windows installer as its users meet it, under wine, each test in a
fresh prefix on a private X server, as a Russian user (ANSI code page 1251):

    test_installer.py --installer videoteka-<version>-win64.exe --version <version>
                      --zip videoteka-<version>-win64.zip
                      --older-installer videoteka-<older>-win64.exe --older-version <older>
                      --license LICENSE --ui app/Unit1.ui --window-texts window_texts.exe
                      --artifacts FOLDER [unittest options]

- Its licence page shows the program's own licence.
- It installs silently into Program Files exactly the zip's files, with an
  entry in the list of installed programs naming the version and the
  publisher, and a Start menu entry that starts the program in the user's
  own folder: a bare film file name typed there is made in that folder. The
  silent uninstall leaves no file and no registry key of the program's, and
  the user's film file where it was.
- Installed over an older version, it leaves one program: one entry with
  the new version, the new files and none that only the older one shipped,
  and the user's film files as they were.
- For a user whose folder is named in Cyrillic, with a user's and a
  system's PATH of 2000 characters: the Send to menu's two entries, run as
  Explorer runs them, make a CSV table of a film file and a film file of a
  CSV beside it, under a free name when the first is taken, and a message
  box says where, or, in the film tool's own words, why nothing was made;
  the Start menu's command prompt finds the film tool by its name. Neither
  PATH changes by a byte, and the uninstall leaves no entry.
"""

import argparse
import contextlib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_windows_window as window  # noqa: E402
from check_films_tool import record  # noqa: E402
from wine_desktop import end_cleanly_when_stopped, russian_locale, wine_on_private_display  # noqa: E402

ARGS = None

PRODUCT = "Видеотека"
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Videoteka"
PROGRAM_FOLDER = r"C:\Program Files" + "\\" + PRODUCT
FILM_RECORD_SIZE = 68


def ours(text):
    return re.search(r"videoteka|видеотека", text, re.IGNORECASE)


def registry_sections(text):
    """Each key of a regedit export with its string values."""
    sections = {}
    values = None
    for line in text.splitlines():
        if line.startswith("["):
            values = sections.setdefault(line.strip("[]"), {})
            continue
        pair = re.match(r'"([^"]+)"="(.*)"$', line)
        if pair and values is not None:
            values[pair.group(1)] = pair.group(2).replace('\\"', '"').replace("\\\\", "\\")
    return sections


def licence_text(text):
    """A licence's text as a reader sees it, whatever the line ends."""
    return text.replace("\r\n", "\n").strip()


def copyright_holder():
    with open(ARGS.license, encoding="utf-8") as f:
        for line in f:
            found = re.match(r"Copyright \(c\) [0-9]+ (.+)$", line.strip())
            if found:
                return found.group(1)
    raise AssertionError("the licence names no copyright holder")


def zip_files():
    """The portable zip's files, path -> bytes, paths with forward slashes."""
    with zipfile.ZipFile(ARGS.zip) as archive:
        return {info.filename: archive.read(info) for info in archive.infolist() if not info.is_dir()}


def folder_files(folder):
    found = {}
    for root, _, names in os.walk(folder):
        for name in names:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder).replace(os.sep, "/")] = f.read()
    return found


class TInstallerPrefix(unittest.TestCase):
    """A fresh prefix of a Russian user's on a private X server."""

    # The user's name, which names the user's folder; None for wine's own.
    USER = None

    def setUp(self):
        work = tempfile.mkdtemp(prefix="installer-", dir=ARGS.work)
        self.addCleanup(shutil.rmtree, work, ignore_errors=True)
        stack = contextlib.ExitStack()
        self.addCleanup(stack.close)
        # The locale from the prefix's set-up on, so that a Cyrillic user's
        # folder is made under its name.
        locale = os.path.join(work, "locale")
        os.mkdir(locale)
        environment = russian_locale(locale)
        if self.USER:
            environment.update(USER=self.USER, LOGNAME=self.USER)
        display, self.env = stack.enter_context(
            wine_on_private_display(os.path.join(work, "desktop"), environment=environment))
        window.DISPLAY = display
        self.programs = []
        self.addCleanup(self.stop_programs)

    def stop_programs(self):
        for program in self.programs:
            program.stop()

    # -- wine and what it keeps ------------------------------------------------

    def wine(self, *arguments, timeout=300):
        return subprocess.run(["wine", *arguments], env=self.env, capture_output=True, timeout=timeout)

    def drive_c(self, *parts):
        return os.path.join(self.env["WINEPREFIX"], "drive_c", *parts)

    def unix_path(self, windows_path):
        drive, _, rest = windows_path.partition(":\\")
        self.assertEqual(drive.upper(), "C", windows_path)
        return self.drive_c(*rest.split("\\"))

    def expanded(self, text):
        """A text with its %VARIABLES% as the prefix's user has them."""
        return self.wine("cmd", "/c", "echo " + text).stdout.decode("cp1251", errors="replace").strip()

    def registry_text(self):
        """The whole registry as it is now, exported by regedit: the server
        writes its files to disk only now and then."""
        exported = os.path.join(self.env["WINEPREFIX"], "registry-export.reg")
        result = self.wine("regedit", "/E", exported)
        self.assertEqual(result.returncode, 0, "regedit could not export the registry")
        with open(exported, "rb") as f:
            data = f.read()
        os.remove(exported)
        return data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8", errors="replace")

    def registry_has(self, key):
        return self.wine("reg", "query", key).returncode == 0

    def program_entries(self):
        """Every entry of the list of installed programs that names the program."""
        return {key: values for key, values in registry_sections(self.registry_text()).items()
                if "\\Uninstall\\" in key and values.get("DisplayName") == PRODUCT}

    def files_of_ours(self):
        found = []
        for root, dirs, names in os.walk(self.drive_c()):
            found += [os.path.join(root, n) for n in dirs + names if ours(n)]
        return found

    def install(self, installer):
        result = self.wine(installer, "/S")
        self.assertEqual(result.returncode, 0, result.stderr.decode(errors="replace")[-2000:])

    def the_one_entry(self, when):
        entries = self.program_entries()
        print("\nThe list of installed programs %s:" % when, file=sys.stderr)
        for key, values in entries.items():
            print("  [%s]" % key, file=sys.stderr)
            for name in ("DisplayName", "DisplayVersion", "Publisher", "UninstallString", "DisplayIcon"):
                print("    %s = %s" % (name, values.get(name)), file=sys.stderr)
        self.assertEqual(len(entries), 1, "entries naming the program: %s" % list(entries))
        return next(iter(entries.values()))

    def shortcut(self):
        return self.drive_c("ProgramData", "Microsoft", "Windows", "Start Menu", "Programs", PRODUCT,
                            PRODUCT + ".lnk")

    def shortcut_fields(self, link=None):
        """A shortcut, by default the Start menu entry, as Windows reads it
        (lnkinfo), its ANSI strings in the prefix's code page."""
        said = subprocess.run(["lnkinfo", "-c", "windows-1251", link or self.shortcut()], capture_output=True,
                              env=dict(os.environ, LC_ALL="C.UTF-8"), timeout=60)
        self.assertEqual(said.returncode, 0, said.stderr.decode(errors="replace"))
        fields = {}
        for line in said.stdout.decode().splitlines():
            found = re.match(r"\t([A-Za-z ]+?)\t+: (.*)$", line)
            if found:
                fields.setdefault(found.group(1), found.group(2))
        return fields

    def user_folder(self):
        return self.expanded("%USERPROFILE%")

    def controls_shown(self, title):
        """The class and text of each control of the shown windows whose
        title holds title, read by window_texts.exe; None when none is shown."""
        texts = os.path.join(ARGS.work, "window-texts")
        self.wine(ARGS.window_texts, title, "Z:" + texts.replace("/", "\\"), timeout=60)
        if not os.path.exists(texts):
            return None
        with open(texts, "rb") as f:
            controls = [record.split("\x1f", 1) for record in f.read().decode().split("\x1e") if record]
        os.remove(texts)
        return controls

    def uninstall_leaving_nothing(self, folder):
        """The silent uninstall, and then no file and no registry value of
        the program's anywhere. The uninstaller copies itself away and runs
        from the copy, so its own process ends at once: wait until nothing
        of the program is left."""
        self.assertEqual(self.wine(os.path.join(folder, "Uninstall.exe"), "/S").returncode, 0)

        def gone():
            return (not self.files_of_ours() and not self.registry_has(UNINSTALL_KEY)
                    and not ours(self.registry_text()))

        try:
            window.wait_for(gone, 120, "the uninstaller to remove the program")
        except AssertionError:
            pass
        self.assertEqual(self.files_of_ours(), [])
        self.assertFalse(self.registry_has(UNINSTALL_KEY))
        registry = self.registry_text()
        match = ours(registry)
        self.assertIsNone(match, "the registry still names the program: ...%s..." % (
            registry[max(0, match.start() - 300):match.end() + 100] if match else ""))


class InstallerTest(TInstallerPrefix):
    # -- the tests -----------------------------------------------------------------

    def test_licence_page_shows_the_programs_licence(self):
        self.programs.append(window.Program(["wine", ARGS.installer], ARGS.work, self.env))

        def installer_windows():
            # Its title is in the user's language: "Установка Видеотека".
            found = window.xdotool("search", "--onlyvisible", "--name", ".", check=False).split()
            return [int(w) for w in found if PRODUCT in window.xdotool("getwindowname", w, check=False)]

        welcome = window.wait_for(installer_windows, 90, "the installer's window")[0]
        window.wait_painted(welcome)
        # Next, from the keyboard, as a person goes on from the welcome page.
        window.xdotool("windowfocus", "--sync", str(welcome))
        window.xdotool("key", "Return")

        def licence_shown():
            controls = self.controls_shown(PRODUCT)
            return controls and [text for kind, text in controls if kind.startswith("RichEdit")]

        shown = window.wait_for(licence_shown, 90, "the licence page")
        window.screenshot(os.path.join(ARGS.artifacts, "installer-licence.png"))
        with open(ARGS.license, encoding="utf-8") as f:
            self.assertEqual([licence_text(text) for text in shown], [licence_text(f.read())])

    def test_installs_the_zips_files_and_a_start_menu_entry_into_the_users_folder_and_uninstalls_cleanly(self):
        self.assertEqual(self.files_of_ours(), [], "the fresh prefix already has the program")
        self.assertIsNone(ours(self.registry_text()), "the fresh prefix's registry already names the program")

        self.install(ARGS.installer)
        folder = self.unix_path(PROGRAM_FOLDER)
        shipped = zip_files()
        with open(ARGS.license, "rb") as f:
            self.assertEqual(shipped.get("LICENSE.txt"), f.read(), "the zip's licence")
        installed = folder_files(folder)
        self.assertEqual(sorted(installed), sorted([*shipped, "Uninstall.exe"]),
                         "the installed files are the zip's and the uninstaller")
        self.assertEqual([name for name in shipped if installed[name] != shipped[name]], [],
                         "installed files that are not the zip's")

        entry = self.the_one_entry("after installing %s" % ARGS.version)
        self.assertEqual(entry.get("DisplayVersion"), ARGS.version)
        self.assertEqual(entry.get("Publisher"), copyright_holder())
        self.assertEqual(entry.get("UninstallString"), '"%s\\Uninstall.exe"' % PROGRAM_FOLDER)
        self.assertEqual(entry.get("DisplayIcon"), PROGRAM_FOLDER + "\\videoteka.exe")

        # The Start menu entry starts the program in the user's own folder.
        self.assertTrue(os.path.isfile(self.shortcut()), "no Start menu entry")
        fields = self.shortcut_fields()
        self.assertEqual(fields.get("Local path"), PROGRAM_FOLDER + "\\videoteka.exe")
        start_folder = self.expanded(fields.get("Working directory", ""))
        self.assertEqual(start_folder.lower(), self.user_folder().lower(),
                         "the shortcut starts in %r" % fields.get("Working directory"))

        # Started from it, "Создать файл" with a bare name and "Записать в
        # файл" make the file there, not among the program's files.
        # start hands the shortcut to the shell, as a click in the menu
        # does; the program it starts keeps whatever output it is given.
        started = subprocess.run(["wine", "start", "/unix", self.shortcut()], env=self.env, timeout=300,
                                 stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.assertEqual(started.returncode, 0)
        shown = window.wait_for(lambda: window.windows_titled(PRODUCT), 90, "the window started from the menu")[0]
        window.wait_painted(shown)
        # Without a window manager wine's X window is the client area alone.
        place = window.window_geometry(shown)
        self.assertEqual(tuple(place[2:]), window.CLIENT_SIZE)
        driver = window.TWindowDriver(shown, place[:2], window.design_controls(ARGS.ui))
        driver.type_into("Edit6", "films.dat")
        driver.click("Button4")
        driver.click("Button1")
        film_file = os.path.join(self.unix_path(self.user_folder()), "films.dat")
        window.wait_for(lambda: os.path.isfile(film_file) and os.path.getsize(film_file) == FILM_RECORD_SIZE,
                        60, "films.dat written in the user's folder")
        with open(film_file, "rb") as f:
            self.assertEqual(f.read(), bytes(FILM_RECORD_SIZE))
        self.assertFalse(os.path.exists(os.path.join(folder, "films.dat")))
        window.screenshot(os.path.join(ARGS.artifacts, "installed-windows.png"))
        driver.click("Button6")
        window.wait_for(lambda: not window.windows_titled(PRODUCT), 60, "the window closed by Закрыть")

        self.uninstall_leaving_nothing(folder)
        with open(film_file, "rb") as f:
            self.assertEqual(f.read(), bytes(FILM_RECORD_SIZE), "the user's film file after the uninstall")

    def test_a_newer_version_over_an_older_one_leaves_one_program_with_the_newer_files(self):
        self.install(ARGS.older_installer)
        entry = self.the_one_entry("after installing %s" % ARGS.older_version)
        self.assertEqual(entry.get("DisplayVersion"), ARGS.older_version)
        folder = self.unix_path(PROGRAM_FOLDER)
        older = folder_files(folder)
        shipped = zip_files()
        self.assertTrue(set(older) - set(shipped) - {"Uninstall.exe"}, "the older version ships no file of its own")
        self.assertTrue([name for name in shipped if older.get(name) != shipped[name]],
                        "the older version's files are the newer one's")

        # The user's film files: one in the user's folder, and one that the
        # older version's shortcut, which started in the program's folder,
        # may have left there.
        films = os.path.join(self.unix_path(self.user_folder()), "films.dat")
        left = os.path.join(folder, "old-films.dat")
        kept = {films: bytes(range(FILM_RECORD_SIZE)) * 2, left: bytes(FILM_RECORD_SIZE)}
        for path, data in kept.items():
            with open(path, "wb") as f:
                f.write(data)

        self.install(ARGS.installer)
        entry = self.the_one_entry("after installing %s over %s" % (ARGS.version, ARGS.older_version))
        self.assertEqual(entry.get("DisplayVersion"), ARGS.version)
        self.assertEqual(entry.get("Publisher"), copyright_holder())
        now = folder_files(folder)
        self.assertEqual(sorted(set(now) - set(shipped)), ["Uninstall.exe", "old-films.dat"],
                         "files besides the newer version's")
        self.assertEqual(sorted(set(shipped) - set(now)), [], "the newer version's files missing")
        self.assertEqual([name for name in shipped if now[name] != shipped[name]], [],
                         "files that are not the newer version's")
        for path, data in kept.items():
            with open(path, "rb") as f:
                self.assertEqual(f.read(), data, path)
        self.assertEqual(self.expanded(self.shortcut_fields().get("Working directory", "")).lower(),
                         self.user_folder().lower())


SEND_TO_ENTRIES = {"Видеотека — в таблицу CSV.lnk": "export", "Видеотека — в файл фильмов.lnk": "import"}
PROMPT_ENTRY = "Видеотека — командная строка.lnk"
CYRILLIC_USER = "Пользователь"
USER_PATH_KEY = r"HKEY_CURRENT_USER\Environment"
SYSTEM_PATH_KEY = r"HKEY_LOCAL_MACHINE\System\CurrentControlSet\Control\Session Manager\Environment"
FILMS = record("Броненосец", "драма", "СССР", 1925, 75) + record('Say "hi"; ok', "Comedy", "USA", 1999, 95)
# export --excel of FILMS: the byte-order mark, the window's headings, ";".
FILMS_CSV = ("\ufeffНазвание фильма;Жанр;Страна;Год выпуска;Продолжительность(мин.)\r\n"
             "Броненосец;драма;СССР;1925;75\r\n"
             '"Say ""hi""; ok";Comedy;USA;1999;95\r\n').encode()


def long_path(start, length):
    """A PATH of exactly length characters: start, then folders enough."""
    entries = [start]
    number = 0
    while len(";".join(entries)) < length:
        number += 1
        entries.append(r"C:\Инструменты\набор %04d\bin" % number)
    text = ";".join(entries)[:length]
    return text if text[-1] not in " ;\\" else text[:-1] + "x"


def uninstaller_running():
    """Whether an NSIS uninstaller's copy of itself (Un_A.exe) still runs."""
    for pid in os.listdir("/proc"):
        try:
            with open(os.path.join("/proc", pid, "cmdline"), "rb") as f:
                if re.search(rb"Un_[A-Z]\.exe", f.read()):
                    return True
        except OSError:
            pass
    return False


def command_words(arguments):
    """A shortcut's arguments as the words of a command line (quotes taken
    off, backslashes kept), which wine joins back into that command line
    for the program, as CreateProcess is given it when Explorer runs one."""
    lexer = shlex.shlex(arguments, posix=True)
    lexer.whitespace_split = True
    lexer.escape = ""
    return list(lexer)


class ExplorerEntriesTest(TInstallerPrefix):
    USER = CYRILLIC_USER

    def send_to_folder(self):
        return self.drive_c("users", CYRILLIC_USER, "AppData", "Roaming", "Microsoft", "Windows", "SendTo")

    def key_export(self, key):
        """A registry key, exported by regedit: each value's exact bytes."""
        exported = os.path.join(self.env["WINEPREFIX"], "key-export.reg")
        result = self.wine("regedit", "/E", exported, key)
        self.assertEqual(result.returncode, 0, "regedit could not export %s" % key)
        with open(exported, "rb") as f:
            data = f.read()
        os.remove(exported)
        return data

    def path_keys(self):
        return {key: self.key_export(key) for key in (USER_PATH_KEY, SYSTEM_PATH_KEY)}

    def run_as_explorer_does(self, link, file):
        """The Send to entry on a file, as Explorer runs it: the shortcut's
        program with its arguments and the file's full name added last, in
        the shortcut's start folder; then the message box it shows, its text
        as the user reads it, and the program's status once the box is
        closed with Return, as a person closes it."""
        fields = self.shortcut_fields(os.path.join(self.send_to_folder(), link))
        start = self.unix_path(fields["Working directory"])
        program = window.Program(["wine", fields["Local path"], *command_words(fields["Command line arguments"]),
                                  file], start, self.env)
        self.programs.append(program)
        box = window.wait_for(lambda: window.windows_titled(PRODUCT), 90, "the message box of " + link)[0]
        window.wait_painted(box)
        texts = [text for kind, text in window.wait_for(lambda: self.controls_shown(PRODUCT), 60, "its texts")
                 if kind == "Static" and text]
        self.assertEqual(len(texts), 1, texts)
        # It stays until it is read.
        time.sleep(2)
        self.assertIsNone(program.process.poll(), "the box closed by itself")
        window.screenshot(os.path.join(ARGS.artifacts, "send-to-%d.png" % len(self.programs)))
        window.xdotool("windowfocus", "--sync", str(box))
        window.xdotool("key", "Return")
        status = program.process.wait(60)
        print("\n%s on %s, status %d, the box said:\n%s" % (link, file, status, texts[0]), file=sys.stderr)
        return texts[0].replace("\r\n", "\n"), status

    def tool_says(self, *arguments):
        """What the film tool itself says on its standard error, each line
        as the box shows it: without the program's name."""
        said = self.wine(os.path.join(self.unix_path(PROGRAM_FOLDER), "videoteka-films.exe"), *arguments)
        self.assertNotEqual(said.returncode, 0)
        lines = said.stderr.decode().splitlines()
        self.assertTrue(lines and all(line.startswith("videoteka-films: ") for line in lines), lines)
        return "".join("\n" + line[len("videoteka-films: "):] for line in lines)

    def test_send_to_entries_and_the_prompt_for_a_cyrillic_user_leave_every_path_as_it_was(self):
        user = "C:\\users\\" + CYRILLIC_USER
        self.assertEqual(self.user_folder(), user)
        # PATHs longer than NSIS can read or write, Cyrillic and a variable
        # in them: a user's of 2000 characters and the system's made so.
        self.assertEqual(self.wine("reg", "add", USER_PATH_KEY, "/v", "PATH", "/t", "REG_EXPAND_SZ", "/d",
                                   long_path(r"%USERPROFILE%\Мои программы", 2000), "/f").returncode, 0)
        queried = self.wine("reg", "query", SYSTEM_PATH_KEY, "/v", "PATH").stdout.decode("cp1251")
        kind, system = re.search(r"(REG_(?:EXPAND_)?SZ)\s+(.*\S)", queried).groups()
        self.assertEqual(self.wine("reg", "add", SYSTEM_PATH_KEY, "/v", "PATH", "/t", kind, "/d",
                                   long_path(system, 2000), "/f").returncode, 0)
        paths = self.path_keys()
        sent_before = set(os.listdir(self.send_to_folder()))

        # The zip's README says how to add the entries by hand, in a form
        # every Notepad reads.
        readme = zip_files()["README.txt"]
        self.assertTrue(readme.startswith(b"\xef\xbb\xbf") and b"\n" not in readme.replace(b"\r\n", b""))
        for words in ("shell:sendto", "videoteka-films-sendto.exe", " export", " import",
                      *(link[:-len(".lnk")] for link in SEND_TO_ENTRIES)):
            self.assertIn(words, readme.decode("utf-8-sig"))

        self.install(ARGS.installer)
        self.assertEqual(self.path_keys(), paths, "the installer changed a PATH")
        self.assertEqual(set(os.listdir(self.send_to_folder())) - sent_before, set(SEND_TO_ENTRIES))
        for link, command in SEND_TO_ENTRIES.items():
            fields = self.shortcut_fields(os.path.join(self.send_to_folder(), link))
            self.assertEqual(fields.get("Local path"), PROGRAM_FOLDER + "\\videoteka-films-sendto.exe", link)
            self.assertEqual(fields.get("Command line arguments"), command, link)
            self.assertEqual(fields.get("Icon location"), PROGRAM_FOLDER + "\\videoteka.exe", link)

        # A film file in a Cyrillic folder of the Cyrillic user's.
        folder = user + "\\Documents\\Фильмы"
        os.makedirs(self.unix_path(folder))
        films = folder + "\\Мои фильмы.dat"
        with open(self.unix_path(films), "wb") as f:
            f.write(FILMS)

        def made(name, data):
            with open(self.unix_path(folder + "\\" + name), "rb") as f:
                self.assertEqual(f.read(), data, name)

        to_csv, to_films = SEND_TO_ENTRIES
        said = self.run_as_explorer_does(to_csv, films)
        self.assertEqual(said, ("Фильмы записаны в новую таблицу CSV:\n" + folder + "\\Мои фильмы.csv", 0))
        made("Мои фильмы.csv", FILMS_CSV)
        # Again: the table there is kept, and the new one takes a free name.
        said = self.run_as_explorer_does(to_csv, films)
        self.assertEqual(said, ("Фильмы записаны в новую таблицу CSV:\n" + folder + "\\Мои фильмы (2).csv", 0))
        made("Мои фильмы.csv", FILMS_CSV)
        made("Мои фильмы (2).csv", FILMS_CSV)
        # The table back into a film file: the same films, beside the first.
        said = self.run_as_explorer_does(to_films, folder + "\\Мои фильмы.csv")
        self.assertEqual(said, ("Фильмы записаны в новый файл фильмов:\n" + folder + "\\Мои фильмы (2).dat", 0))
        made("Мои фильмы (2).dat", FILMS)
        made("Мои фильмы.dat", FILMS)
        # A film file sent as a table: nothing is made, in the tool's words.
        before = sorted(os.listdir(self.unix_path(folder)))
        said = self.run_as_explorer_does(to_films, films)
        self.assertEqual(sorted(os.listdir(self.unix_path(folder))), before)
        self.assertEqual(said, ("Из " + films + " ничего не создано:" +
                                self.tool_says("import", "-o", folder + "\\Мои фильмы (3).dat", "--", films), 1))

        # The Start menu's command prompt: the tool by its name, with the
        # program's folder before the whole PATH a new prompt has.
        prompt = self.shortcut().replace(PRODUCT + ".lnk", PROMPT_ENTRY)
        fields = self.shortcut_fields(prompt)
        self.assertEqual(self.expanded(fields.get("Working directory", "")), user)
        # Wine gives a new process no more than about a thousand characters
        # of the registry's PATHs (Windows gives them whole); WINEPATH, which
        # wine puts in front of them, gives the prompt a PATH of more than
        # 2000 characters, as a user's PATH of 2000 is on Windows.
        env = dict(self.env, WINEPATH=long_path(r"C:\Инструменты", 2000))
        whole = subprocess.run(["wine", "cmd", "/c", "echo %PATH%"], env=env, capture_output=True,
                               timeout=120).stdout.decode("cp1251").strip()
        self.assertGreater(len(whole), 2000)
        typed = "videoteka-films --version & echo PATH=%PATH%\r\n"
        opened = subprocess.run(["wine", fields["Local path"], *command_words(fields["Command line arguments"])],
                                cwd=self.unix_path(user), env=env, input=typed.encode("cp1251"),
                                capture_output=True, timeout=120)
        # The prompt's own lines are in the ANSI code page, the tool's (to a
        # pipe) in UTF-8: its help as the prompt opens, then its version.
        shown = opened.stdout
        print("\nThe command prompt showed:\n" + shown.decode("cp1251", errors="replace"), file=sys.stderr)
        self.assertIn("videoteka-films КОМАНДА ФАЙЛ".encode(), shown)
        self.assertIn(("videoteka-films " + ARGS.version + "\n").encode(), shown)
        self.assertIn(("PATH=" + PROGRAM_FOLDER + ";" + whole + "\r\n").encode("cp1251"), shown)

        self.uninstall_leaving_nothing(self.unix_path(PROGRAM_FOLDER))
        self.assertEqual(set(os.listdir(self.send_to_folder())), sent_before)
        self.assertEqual(self.path_keys(), paths, "the uninstaller changed a PATH")
        made("Мои фильмы.dat", FILMS)
        made("Мои фильмы.csv", FILMS_CSV)

    def test_the_uninstaller_takes_nothing_off_a_path_it_could_read(self):
        # A PATH short enough for NSIS to read, and naming the folder that
        # the packaging tool's own uninstaller would take off it: this
        # installer put nothing there, so its uninstaller leaves it as it was.
        self.assertEqual(self.wine("reg", "add", USER_PATH_KEY, "/v", "PATH", "/t", "REG_EXPAND_SZ", "/d",
                                   PROGRAM_FOLDER + r"\bin;C:\Инструменты", "/f").returncode, 0)
        paths = self.path_keys()
        self.install(ARGS.installer)
        self.assertEqual(self.wine(os.path.join(self.unix_path(PROGRAM_FOLDER), "Uninstall.exe"), "/S").returncode, 0)
        # It runs from a copy of itself, and would read and write the PATH
        # last of all: wait until that copy has ended.
        window.wait_for(lambda: not self.files_of_ours() and not self.registry_has(UNINSTALL_KEY) and
                        not uninstaller_running(),
                        120, "the uninstaller to remove the program and end")
        self.assertEqual(self.path_keys(), paths, "the uninstaller changed a PATH")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    for option in ("--installer", "--version", "--zip", "--older-installer", "--older-version", "--license",
                   "--ui", "--window-texts", "--artifacts"):
        parser.add_argument(option, required=True)
    ARGS, rest = parser.parse_known_args()
    for name in ("installer", "zip", "older_installer", "license", "ui", "window_texts", "artifacts"):
        setattr(ARGS, name, os.path.abspath(getattr(ARGS, name)))
    os.makedirs(ARGS.artifacts, exist_ok=True)
    ARGS.work = tempfile.mkdtemp(prefix="windows-installer-")
    end_cleanly_when_stopped()
    try:
        program = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2)
    finally:
        shutil.rmtree(ARGS.work, ignore_errors=True)
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()

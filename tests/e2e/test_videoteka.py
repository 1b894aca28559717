#!/usr/bin/python3
"""The built program, used from outside as a person or a screen reader would.

Run by CTest:
    /usr/bin/python3 test_videoteka.py --program PATH --artifacts FOLDER [unittest options]

Every test starts the program afresh in a folder of its own on a private X
server, finds each control by its role and accessible name over AT-SPI,
types with the keyboard (xdotool, with a Russian layout beside the US one) and
presses buttons through their accessible actions. It needs Debian's python3
with python3-gi and gir1.2-atspi-2.0; ./build.sh test installs them.
"""

import argparse
import os
import shutil
import signal
import sys
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktop import (  # noqa: E402
    Atspi,
    Desktop,
    EventLog,
    Program,
    StillChanging,
    children,
    describe,
    do_action,
    extents,
    find,
    find_all,
    has_state,
    item_names,
    labelled_by,
    labelled_fields,
    names,
    row_cells,
    table_column_widths,
    table_header,
    table_rows,
    text_of,
    wait_focused,
    wait_for,
    wait_until_equal,
)
from film_records import FILM_RECORD_SIZE, film_record  # noqa: E402

PROGRAM = None
ARTIFACTS = None
DESKTOP = None

Role = Atspi.Role
State = Atspi.StateType

# The caption of failure boxes: the program file's name up to its first full
# stop, all but the first character in lower case.
APPLICATION_TITLE = "videoteka"

START_HEADER = ["Название фильма", "Жанр", "Страна", "Год выпуска", "Продолжительность(мин.)"]
FILE_HEADER = ["Название фильма", "жанр", "Страна", "Год выпуска", "Продолжительность(мин.)"]
COLUMN_WIDTHS = [120, 80, 80, 100, 150]
TITLES = ["Время ведьм", "Любовь-Морьковь 3", "Амэрикен бой", "Греческая смаковница"]

# Each control of the window: role, accessible name, place and size relative
# to the window, and the text it shows where it shows one. Labels name the
# field they stand beside.
LABELS = [
    # label text, left, top, width, height, the role and name of its field
    ("Название фильма", 40, 198, 129, 19, (Role.COMBO_BOX, None)),
    ("Жанр", 40, 241, 40, 19, (Role.TEXT, "Жанр")),
    ("Страна", 40, 281, 52, 19, (Role.TEXT, "Страна")),
    ("Год выпуска", 40, 323, 90, 19, (Role.TEXT, "Год выпуска")),
    ("Продолжительность", 40, 363, 151, 19, (Role.TEXT, "Продолжительность")),
]
BUTTONS = [
    ("Записать в файл", 117, 456, 95, 25),
    ("Вывести в таблицу", 237, 456, 113, 25),
    ("Удалить запись", 376, 456, 97, 25),
    ("Создать файл", 8, 456, 84, 25),
    ("Закрыть", 504, 496, 169, 25),
    ("Открыть файл", 8, 416, 89, 25),
    ("Удалить файл", 264, 496, 155, 25),
]
FIELDS = [
    # accessible name, left, top, width, height, text at start-up
    ("Жанр", 197, 243, 121, 21, ""),
    ("Страна", 197, 283, 121, 21, ""),
    ("Год выпуска", 197, 325, 121, 21, ""),
    ("Продолжительность", 197, 365, 121, 21, ""),
    ("Имя файла", 117, 418, 121, 21, "Введи имя файла"),
]
PICK_LIST = (197, 200, 201, 21)
TABLE = ("Таблица фильмов", 8, 24, 713, 145)


# -- the tests ----------------------------------------------------------------


class ProgramTest(unittest.TestCase):
    """Starts the program for each test and stops it afterwards."""

    # A test that runs the program under another file name expects another.
    application_title = APPLICATION_TITLE

    def program_file(self):
        return PROGRAM

    def setUp(self):
        self.folder = os.path.join(DESKTOP.folder, self._testMethodName)
        os.mkdir(self.folder)
        self.program = Program(DESKTOP, self.program_file(), self.folder)
        self.addCleanup(self._stop_program)
        self.program.start()
        self.window = self.program.window

    def _stop_program(self):
        if self.program.process is not None and self.program.process.poll() is None:
            # The last state of every test, kept for whoever reads a failure.
            try:
                DESKTOP.screenshot(
                    "root", os.path.join(ARTIFACTS, f"last-{self._testMethodName}.png")
                )
            except Exception as error:  # a missing picture must not hide the result
                print(f"no screenshot: {error}", file=sys.stderr)
        self.program.stop()
        said = self.program.output().strip()
        if said:
            print(f"\n[{self._testMethodName}] the program said:\n{said}", file=sys.stderr)

    # -- finding controls --------------------------------------------------

    def button(self, name):
        return find(self.window, Role.PUSH_BUTTON, name, depth=1)

    def field(self, name):
        return find(self.window, Role.TEXT, name, depth=1)

    def table(self):
        return find(self.window, Role.TABLE, TABLE[0], depth=1)

    def pick_list(self):
        # Its accessible name is the chosen title once there is one, so it is
        # found by the label that names it.
        def probe():
            for combo in find_all(self.window, Role.COMBO_BOX, depth=1):
                if "Название фильма" in labelled_by(combo):
                    return combo
            return None

        return wait_for(probe, 'the pick list labelled "Название фильма"')

    def title_list(self, combo):
        """The pick list's own list of titles, shown or not."""
        return find(combo, Role.LIST, "", depth=1)

    # -- what a person does -------------------------------------------------

    def press(self, name):
        do_action(self.button(name), "Press")

    def focus(self, control, what):
        self.program.focus(control, what)

    def focus_button(self, name):
        self.focus(self.button(name), name)

    def tab_into_table(self):
        # The table takes the focus from the keyboard only: Tab from the
        # button before it.
        self.focus_button("Удалить запись")
        DESKTOP.xdotool("key", "Tab")
        wait_focused(self.table(), "the table focused after Tab")

    def type_into(self, name, text):
        field = self.field(name)
        self.focus(field, f"the field {name!r}")
        DESKTOP.xdotool("key", "ctrl+a", "BackSpace")
        wait_until_equal(lambda: text_of(field), "", f"the field {name!r} emptied")
        DESKTOP.xdotool("type", "--delay", "15", text)
        wait_until_equal(lambda: text_of(field), text, f"the field {name!r} after typing")

    def pick_title(self, title):
        combo = self.pick_list()
        items = self.title_list(combo)
        do_action(combo, "ShowMenu")
        wait_for(lambda: has_state(items, State.SHOWING), "the pick list's items shown")
        offered = item_names(items)
        self.assertIn(title, offered, "the pick list offers that title")

        def current():
            # The item the keyboard is on, which Return takes.
            return item_names(items, State.FOCUSED)

        DESKTOP.xdotool("key", "Home")
        wait_until_equal(current, [offered[0]], "the first title current after Home")
        for position in range(1, offered.index(title) + 1):
            DESKTOP.xdotool("key", "Down")
            wait_until_equal(current, [offered[position]], "the current title after Down")
        DESKTOP.xdotool("key", "Return")
        wait_until_equal(lambda: combo.get_name(), title, "the pick list's chosen title")

    # -- what a person reads --------------------------------------------------

    def rows(self):
        """The film rows of the table as texts (the header row is apart)."""
        return table_rows(self.table())

    def header(self):
        return table_header(self.table())

    def column_widths(self):
        return table_column_widths(self.table())

    def genres(self):
        # Rows added with only a genre typed differ in that column alone.
        return [row[1] for row in self.rows()]

    def selected_rows(self):
        return list(self.table().get_selected_rows())

    def no_box_open(self):
        return not self.program.open_boxes()

    def expect_failure_box(self, message):
        boxes = wait_for(self.program.open_boxes, f"a message box saying {message!r}")
        self.assertEqual(len(boxes), 1, f"one box, not {[describe(b) for b in boxes]}")
        box = boxes[0]
        self.assertEqual(box.get_role(), Role.ALERT, "the box is an alert")
        self.assertEqual(box.get_name(), self.application_title, "the box's caption")
        texts = [text for text in names(find_all(box, Role.LABEL, depth=2)) if text]
        self.assertEqual(texts, [message], "the box's text")
        self.assertEqual(len(find_all(box, Role.IMAGE, depth=2)), 1, "the box shows one icon")
        buttons = find_all(box, Role.PUSH_BUTTON, depth=3)
        self.assertEqual(names(buttons), ["OK"], "the box's buttons")
        do_action(buttons[0], "Press")
        wait_for(self.no_box_open, "the box closed after OK")

    def add_rows_with_genres(self, genres):
        for genre in genres:
            self.type_into("Жанр", genre)
            rows_before = len(self.rows())
            self.press("Вывести в таблицу")
            wait_until_equal(
                lambda: len(self.rows()), rows_before + 1, "rows after Вывести в таблицу"
            )

    def wait_rows(self, expected, what):
        wait_until_equal(self.rows, expected, what)


class StartUp(ProgramTest):
    def test_window_has_its_title_and_size(self):
        self.assertEqual(self.window.get_name(), "Видеотека", "the window's accessible name")
        # A screen reader treats only a frame as the program's own window.
        self.assertEqual(self.window.get_role(), Role.FRAME, "the window's accessible role")
        self.assertEqual(
            DESKTOP.xdotool("getwindowname", self.program.window_id),
            "Видеотека",
            "the X window's title",
        )
        screen = self.window.get_extents(Atspi.CoordType.SCREEN)
        self.assertEqual(
            (screen.x, screen.y, screen.width, screen.height),
            (0, 0, 729, 544),
            "the window's client area on the screen",
        )
        # Nothing but the 19 controls of the description sits in the window.
        self.assertEqual(
            self.window.get_child_count(),
            19,
            f"the window's controls: {[describe(c) for c in children(self.window)]}",
        )

    def test_labels_stand_beside_the_fields_they_name(self):
        for text, left, top, width, height, (field_role, field_name) in LABELS:
            with self.subTest(label=text):
                label = find(self.window, Role.LABEL, text, depth=1)
                x, y, w, h = extents(label)
                self.assertEqual((x, y, h), (left, top, height), "the label's place and height")
                named = labelled_fields(label)
                self.assertEqual(len(named), 1, f"the label names one field, not {named}")
                field = named[0]
                self.assertEqual(field.get_role(), field_role, describe(field))
                if field_name is not None:
                    self.assertEqual(field.get_name(), field_name)
                # The label may grow to fit its text, but never into its field.
                field_left = extents(field)[0]
                self.assertGreaterEqual(w, width, "the label's width")
                self.assertLessEqual(x + w, field_left - 2, "the label ends before its field")

    def test_buttons_fields_pick_list_and_table_are_in_place(self):
        for name, *place in BUTTONS:
            with self.subTest(button=name):
                self.assertEqual(list(extents(self.button(name))), place)
        for name, *place, text in FIELDS:
            with self.subTest(field=name):
                field = self.field(name)
                self.assertEqual(list(extents(field)), place)
                self.assertEqual(text_of(field), text)
                self.assertTrue(has_state(field, State.EDITABLE))
        combo = self.pick_list()
        self.assertEqual(extents(combo), PICK_LIST)
        items = self.title_list(combo)
        self.assertEqual(item_names(items), TITLES)
        self.assertEqual(item_names(items, State.SELECTED), [], "no title is chosen at start-up")
        self.assertEqual(extents(self.table()), TABLE[1:])

    def test_table_shows_its_header_above_one_empty_selected_row(self):
        self.assertEqual(self.header(), START_HEADER)
        self.assertEqual(self.column_widths(), COLUMN_WIDTHS)
        self.assertEqual(self.rows(), [["", "", "", "", ""]])
        self.assertEqual(self.selected_rows(), [0], "film row 1 is the selected row")


class TableCommands(ProgramTest):
    def test_film_typed_in_cyrillic_and_picked_title_go_into_the_table(self):
        self.pick_title("Время ведьм")
        film = ["Время ведьм", "Мистика, ужасы", "Россия", "2022", "95"]
        for name, text in zip(["Жанр", "Страна", "Год выпуска", "Продолжительность"], film[1:]):
            self.type_into(name, text)
        self.press("Вывести в таблицу")
        self.wait_rows([film, [""] * 5], "the table after Вывести в таблицу")
        # The fields keep what was typed.
        for name, text in zip(["Жанр", "Страна", "Год выпуска", "Продолжительность"], film[1:]):
            self.assertEqual(text_of(self.field(name)), text, f"the field {name!r} afterwards")

    def test_delete_record_removes_the_middle_row(self):
        self.add_rows_with_genres(["Драма", "Комедия", "Вестерн"])
        self.assertEqual(self.genres(), ["Драма", "Комедия", "Вестерн", ""])

        # The keyboard way to a row: into the table, then one row down.
        self.tab_into_table()
        DESKTOP.xdotool("key", "Down")
        wait_until_equal(self.selected_rows, [1], "the selected row after Down")

        self.press("Удалить запись")
        wait_until_equal(
            self.genres, ["Драма", "Вестерн", ""], "the genres after deleting the middle row"
        )
        self.assertEqual(self.selected_rows(), [1], "the row now in that place is selected")

    def test_row_selected_by_a_screen_reader_is_the_one_deleted(self):
        # A row selected through the accessibility interface, not by mouse or
        # keyboard, must become the table's current row all the same.
        self.add_rows_with_genres(["Драма", "Комедия", "Вестерн"])
        self.assertTrue(self.table().add_row_selection(1))
        wait_until_equal(self.selected_rows, [1], "the selected row")
        self.press("Удалить запись")
        wait_until_equal(
            self.genres,
            ["Драма", "Вестерн", ""],
            "the genres after deleting the selected row",
            timeout=2,
        )


class ScreenReader(ProgramTest):
    """What a screen reader says, read from the events and interfaces it uses."""

    def setUp(self):
        # Listening must start before the program joins the bus.
        self.log = EventLog(
            "object:state-changed:focused", "object:text-changed:insert", "focus:"
        )
        self.addCleanup(self.log.stop)
        super().setUp()

    def chosen_title(self, combo):
        """The pick list's value as a screen reader reads it: its text."""
        return text_of(combo)

    def test_pick_list_speaks_the_title_chosen_with_the_list_closed(self):
        combo = self.pick_list()
        self.assertEqual(self.chosen_title(combo), "", "no title at start-up")
        self.focus(combo, "the pick list")
        self.log.clear()
        for key, expected in [("Down", TITLES[0]), ("Down", TITLES[1]), ("Down", TITLES[2]),
                              ("Up", TITLES[1])]:
            DESKTOP.xdotool("key", key)
            wait_until_equal(
                lambda: self.chosen_title(combo), expected, f"the pick list's text after {key}"
            )
        # Each new title arrives as text, selected while the control has the
        # focus: a screen reader speaks it as it comes.
        inserted = [e.any_data for e in self.log.of("object:text-changed:insert")]
        self.assertEqual(inserted[-1], TITLES[1], f"the text changes reported: {inserted}")
        self.assertEqual(Atspi.Text.get_n_selections(combo), 1)
        selection = Atspi.Text.get_selection(combo, 0)
        self.assertEqual(
            (selection.start_offset, selection.end_offset), (0, len(TITLES[1])), "the selection"
        )

    def test_pick_list_says_its_title_on_focus_and_the_current_item_of_the_open_list(self):
        self.pick_title(TITLES[2])
        combo = self.pick_list()
        self.assertEqual(self.chosen_title(combo), TITLES[2], "the title chosen in the list")
        self.focus_button("Закрыть")
        DESKTOP.xdotool("key", "shift+Tab")
        wait_focused(combo, "the pick list focused after Shift+Tab")
        self.assertEqual(self.chosen_title(combo), TITLES[2], "its text on getting the focus")

        self.log.clear()
        DESKTOP.xdotool("key", "alt+Down")
        item = self.log.last_focused(Role.LIST_ITEM)
        self.assertEqual(item.get_name(), TITLES[2], "the item reported current in the open list")
        DESKTOP.xdotool("key", "Escape")

    def test_enter_presses_a_focused_button_and_nothing_else(self):
        self.focus_button("Вывести в таблицу")
        DESKTOP.xdotool("key", "Return")
        wait_until_equal(lambda: len(self.rows()), 2, "rows after Return on the button")
        DESKTOP.xdotool("key", "KP_Enter")
        wait_until_equal(lambda: len(self.rows()), 3, "rows after keypad Enter on the button")

        genre, name, combo = self.field("Жанр"), self.field("Имя файла"), self.pick_list()
        for what, focus, probe_key, probe in [
            ("the field Жанр", lambda: self.focus(genre, "Жанр"), "x",
             lambda: text_of(genre).endswith("x")),
            ("the file name's field", lambda: self.focus(name, "Имя файла"), "x",
             lambda: text_of(name).endswith("x")),
            ("the table", self.tab_into_table, "Down", lambda: self.selected_rows() == [1]),
            ("the pick list", lambda: self.focus(combo, "the pick list"), "Down",
             lambda: text_of(combo) == TITLES[0]),
        ]:
            with self.subTest(control=what):
                focus()
                rows = len(self.rows())
                # Keys are handled in order: once the key after the Enters
                # has done its work, so have they.
                DESKTOP.xdotool("key", "Return", "KP_Enter", probe_key)
                wait_for(probe, f"{probe_key} handled after the Enters in {what}")
                self.assertEqual(len(self.rows()), rows, f"rows after Enter in {what}")
                self.assertTrue(self.no_box_open(), f"no box after Enter in {what}")

        # The failure box's own button takes Enter as well.
        self.type_into("Имя файла", "missing.dat")
        self.focus_button("Открыть файл")
        DESKTOP.xdotool("key", "Return")
        wait_for(self.program.open_boxes, "the failure box after Return on Открыть файл")
        DESKTOP.xdotool("key", "Return")
        wait_for(self.no_box_open, "the failure box closed by Return")

    def test_table_says_its_current_row_on_focus_and_keeps_the_column(self):
        self.add_rows_with_genres(["Драма", "Комедия", "Вестерн"])
        table = self.table()
        self.assertTrue(table.add_row_selection(1))
        wait_until_equal(self.selected_rows, [1], "the selected row")

        self.focus_button("Удалить запись")
        unfocused = os.path.join(ARTIFACTS, "table-unfocused.png")
        DESKTOP.screenshot(self.program.window_id, unfocused, crop=TABLE[1:])
        self.log.clear()
        self.tab_into_table()
        cell = self.log.last_focused(Role.TABLE_CELL)
        self.assertEqual(
            table.get_row_at_index(cell.get_index_in_parent()), 1, "the row reported on entering"
        )
        self.assertEqual(cell.get_name(), table.get_accessible_at(1, 0).get_name())
        self.assertEqual(names(row_cells(table, 1)), ["", "Комедия", "", "", ""])
        focused = os.path.join(ARTIFACTS, "table-focused.png")
        DESKTOP.screenshot(self.program.window_id, focused, crop=TABLE[1:])
        cell_width, cell_height = extents(cell)[2:]
        self.assertGreaterEqual(
            DESKTOP.clearly_different_pixels(focused, unfocused),
            2 * (cell_width + cell_height),
            "the table with the keyboard focus looks clearly different from without",
        )

        def current_cell():
            # Qt reports the current cell as focused whether the table has the
            # focus or not; the selected row holds it.
            rows = self.selected_rows()
            if len(rows) != 1:
                raise StillChanging(f"selected rows {rows}")
            cells = row_cells(table, rows[0])
            cols = [col for col, cell in enumerate(cells) if has_state(cell, State.FOCUSED)]
            return (rows[0], cols)

        DESKTOP.xdotool("key", "Right", "Right")
        wait_until_equal(current_cell, (1, [2]), "the current cell after Right Right")
        DESKTOP.xdotool("key", "Down")
        wait_until_equal(current_cell, (2, [2]), "the current cell after Down")
        DESKTOP.xdotool("key", "Up", "Up")
        wait_until_equal(current_cell, (0, [2]), "the current cell after Up Up")
        cell = self.log.last_focused(Role.TABLE_CELL)
        self.assertEqual(cell.get_name(), "", "the cell reported last is in the title column")
        self.assertEqual(table.get_column_at_index(cell.get_index_in_parent()), 2)


    def test_a_command_that_moves_the_current_row_leaves_the_focus_on_its_button(self):
        with open(os.path.join(self.folder, "one.dat"), "wb") as file:
            file.write(film_record("Время ведьм", "Фэнтези", "США", 2011, 95))
        self.type_into("Имя файла", "one.dat")
        self.add_rows_with_genres(["Драма", "Комедия", "Вестерн"])
        table = self.table()
        # The empty last row, chosen as a screen reader chooses a row.
        self.assertTrue(table.add_row_selection(3))
        wait_until_equal(self.selected_rows, [3], "the selected row")

        for name, changed, row_after, next_role in [
            # Deleting the last row moves the current row up to the one before.
            ("Удалить запись", lambda: self.genres() == ["Драма", "Комедия", "Вестерн"], 2,
             Role.TABLE_CELL),
            # A file of one film leaves one film row, which becomes the current one.
            ("Открыть файл", lambda: self.rows() == [FileCommands.FILMS[0]], 0,
             Role.PUSH_BUTTON),
        ]:
            with self.subTest(button=name):
                button = self.button(name)
                self.focus_button(name)
                self.log.clear()
                DESKTOP.xdotool("key", "space")
                wait_for(changed, f"the table after {name}")
                self.assertEqual(self.selected_rows(), [row_after], f"the current row after {name}")
                reported = [
                    (event.type, event.detail1, describe(event.source))
                    for kind in ("object:state-changed:focused", "focus:")
                    for event in self.log.of(kind)
                ]
                self.assertEqual(reported, [], f"focus changes reported after {name}")
                self.assertTrue(has_state(button, State.FOCUSED), f"{name} still focused")
                self.assertFalse(has_state(table, State.FOCUSED), "the table not focused")
                # The keyboard goes on from the button, and the reader with it:
                # into the table at its current row, or to the next button.
                DESKTOP.xdotool("key", "Tab")
                focused = self.log.last_focused(next_role)
                if next_role == Role.TABLE_CELL:
                    row = table.get_row_at_index(focused.get_index_in_parent())
                    self.assertEqual(row, row_after, f"the row said on Tab from {name}")
                else:
                    self.assertEqual(focused.get_name(), "Удалить файл", f"Tab from {name}")


class SecondProgram(Program):
    """A second copy of the program beside the test's own, in the same folder.

    xdotool's search by process also finds the first copy's window, so the
    window is the one whose process is this one.
    """

    def __init__(self, desktop, binary, folder):
        super().__init__(desktop, binary, folder)
        self.log_path = os.path.join(folder, "second-program.log")

    def _find_x_window(self):
        for window_id in self.desktop.visible_windows(self.process.pid, "."):
            if (
                self.desktop.xdotool("getwindowname", window_id) == self.WINDOW_TITLE
                and self.desktop.xdotool("getwindowpid", window_id) == str(self.process.pid)
            ):
                return window_id
        return None


class FileCommands(ProgramTest):
    FILMS = [
        ["Время ведьм", "Фэнтези", "США", "2011", "95"],
        ["Любовь-Морковь3", "Комедия", "Россия", "2011", "-5"],
        # Full-length title, and bytes after each text that belong to no
        # value but are copied with the record all the same.
        ["Греческая смаковница", "Мелодрама", "Греция, Кипр", "2002", "104"],
    ]
    # Another window's film, in a file of its own.
    OTHER_FILM = ["Солярис", "Фантастика", "СССР", "1972", "169"]

    def write_film_file(self, name):
        records = [film_record(*f[:3], int(f[3]), int(f[4])) for f in self.FILMS[:2]]
        records.append(film_record(*self.FILMS[2][:3], 2002, 104, filler=b"\xAA"))
        path = os.path.join(self.folder, name)
        with open(path, "wb") as file:
            file.write(b"".join(records))
        return path, records

    def test_opened_file_shows_its_films_and_written_record_repeats_the_last(self):
        path, records = self.write_film_file("films.dat")
        self.type_into("Имя файла", "films.dat")
        self.press("Открыть файл")
        self.wait_rows(self.FILMS, "the table after Открыть файл")
        self.assertEqual(self.header(), FILE_HEADER)
        self.assertEqual(self.column_widths(), COLUMN_WIDTHS)
        self.assertTrue(self.no_box_open(), "no failure after opening")
        DESKTOP.screenshot(self.program.window_id, os.path.join(ARTIFACTS, "window.png"))

        self.press("Записать в файл")
        expected = b"".join(records) + records[-1]
        wait_until_equal(
            lambda: os.path.getsize(path), len(expected), "the file's size after Записать в файл"
        )
        with open(path, "rb") as file:
            written = file.read()
        end_of_old = len(records) * FILM_RECORD_SIZE
        self.assertEqual(
            written[:end_of_old], b"".join(records), "the records already there are unchanged"
        )
        self.assertEqual(written[end_of_old:].hex(" "), records[-1].hex(" "), "the record written")
        self.assertTrue(self.no_box_open(), "no failure after writing")
        self.assertEqual(self.rows(), self.FILMS, "the table is not changed by writing")

    def test_delete_file_removes_the_named_file(self):
        path, _ = self.write_film_file("old.dat")
        self.type_into("Имя файла", "old.dat")
        self.press("Удалить файл")
        wait_for(lambda: not os.path.exists(path), "old.dat gone after Удалить файл")
        self.assertTrue(self.no_box_open(), "no failure after deleting")
        self.assertEqual(self.rows(), [[""] * 5], "the table is not touched")

    def test_missing_file_is_reported_and_the_window_stays_usable(self):
        # Nothing bound yet: the name alone cannot be opened.
        self.type_into("Имя файла", "missing.dat")
        self.press("Открыть файл")
        self.expect_failure_box("I/O error 102.")

        # A file made by the program and then removed behind its back: opening
        # a missing name falls back to that bound file, which is gone.
        made = os.path.join(self.folder, "made.dat")
        self.type_into("Имя файла", "made.dat")
        self.press("Создать файл")
        wait_for(lambda: os.path.exists(made), "made.dat created by Создать файл")
        self.assertTrue(self.no_box_open(), "no failure after creating")
        os.remove(made)
        self.type_into("Имя файла", "missing.dat")
        self.press("Открыть файл")
        self.expect_failure_box("File not found.")

        self.assertEqual(self.header(), START_HEADER, "a failed opening leaves the table")
        self.assertEqual(self.rows(), [[""] * 5])
        self.type_into("Жанр", "Драма")
        self.press("Вывести в таблицу")
        self.wait_rows([["", "Драма", "", "", ""], [""] * 5], "the table after the boxes")

    def test_a_write_after_another_window_wrote_is_refused(self):
        # Two copies of the program have one film file open; the other
        # writes a film first. This window's record would land over that
        # film: refused. Each window loaded another file before, so that each
        # holds a film of its own to write, and an overwrite would show.
        self.write_film_file("films.dat")
        other_record = film_record(*self.OTHER_FILM[:3], 1972, 169)
        with open(os.path.join(self.folder, "others.dat"), "wb") as file:
            file.write(other_record)
        path = os.path.join(self.folder, "shared.dat")
        open(path, "wb").close()

        self.type_into("Имя файла", "films.dat")
        self.press("Открыть файл")
        self.wait_rows(self.FILMS, "this window's table after Открыть файл")
        self.type_into("Имя файла", "shared.dat")
        self.press("Открыть файл")
        wait_for(lambda: holds_open(self.program, path), "shared.dat open in this window")

        other = SecondProgram(DESKTOP, self.program_file(), self.folder)
        self.addCleanup(other.stop)
        other.start()
        mine = self.program, self.window
        self.program, self.window = other, other.window
        try:
            self.type_into("Имя файла", "others.dat")
            self.press("Открыть файл")
            self.wait_rows([self.OTHER_FILM], "the other window's table after Открыть файл")
            self.type_into("Имя файла", "shared.dat")
            self.press("Открыть файл")
            self.press("Записать в файл")
            wait_until_equal(
                lambda: os.path.getsize(path),
                FILM_RECORD_SIZE,
                "the file's size after the other window wrote",
            )
            self.assertTrue(self.no_box_open(), "no failure in the other window")
        finally:
            self.program, self.window = mine
        with open(path, "rb") as file:
            self.assertEqual(file.read(), other_record, "the other window's film")

        self.press("Записать в файл")
        self.expect_failure_box("File changed by another program.")
        with open(path, "rb") as file:
            self.assertEqual(file.read(), other_record, "the other window's film is kept")
        self.assertEqual(self.rows(), self.FILMS, "the table is not changed")


def holds_open(program, path):
    """Whether the program's process has the file open now."""
    fds = f"/proc/{program.process.pid}/fd"
    for fd in os.listdir(fds):
        try:
            if os.readlink(os.path.join(fds, fd)) == os.path.realpath(path):
                return True
        except OSError:
            pass  # closed meanwhile
    return False


class RenamedProgram(ProgramTest):
    """The same program file under another name gives its boxes another caption."""

    application_title = "Films"

    def program_file(self):
        copy = os.path.join(DESKTOP.folder, f"{self._testMethodName}-bin", "FILMS.backup.exe")
        os.makedirs(os.path.dirname(copy), exist_ok=True)
        shutil.copy2(PROGRAM, copy)
        return copy

    def test_failure_box_is_captioned_with_the_program_files_name(self):
        self.type_into("Имя файла", "missing.dat")
        self.press("Открыть файл")
        self.expect_failure_box("I/O error 102.")


class Shutdown(ProgramTest):
    def test_close_button_ends_the_program_with_status_0(self):
        self.press("Закрыть")
        self.assertEqual(self.program.wait_ended(), 0, "the program's exit status")

    def test_closing_with_a_film_file_open_writes_nothing_more(self):
        path = os.path.join(self.folder, "open.dat")
        record = bytes(range(FILM_RECORD_SIZE))
        with open(path, "wb") as file:
            file.write(record)
        self.type_into("Имя файла", "open.dat")
        self.press("Открыть файл")
        wait_until_equal(lambda: self.header()[1], "жанр", "the header written by loading")
        self.press("Закрыть")
        self.assertEqual(self.program.wait_ended(), 0, "the program's exit status")
        with open(path, "rb") as file:
            self.assertEqual(file.read(), record, "the open file is left as it was")


class DesktopIdentity(ProgramTest):
    """What a desktop reads off the windows to show the icon and find the menu entry."""

    ICON_SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
    # The menu entry as the package installs it.
    DESKTOP_ENTRY = os.path.join(
        os.path.dirname(os.path.abspath(__file__)),
        "..",
        "..",
        "app",
        "desktop",
        "org.videoteka.Videoteka.desktop",
    )

    def icon_of(self, window_id):
        """The window's _NET_WM_ICON: a list of (width, height, ARGB pixels)."""
        # As numbers: width, height, then that many pixels, for each picture.
        said = DESKTOP.window_property(window_id, "_NET_WM_ICON", "32c")
        self.assertIn(" = ", said, "the window has an icon")
        values = [int(v) for v in said.split(" = ", 1)[1].split(",")]
        pictures = []
        while values:
            width, height = values[:2]
            pictures.append((width, height, values[2 : 2 + width * height]))
            values = values[2 + width * height :]
        return pictures

    def test_window_carries_the_icon_and_the_class_of_its_menu_entry(self):
        pictures = self.icon_of(self.program.window_id)
        self.assertEqual(
            sorted((w, h) for w, h, _ in pictures),
            [(s, s) for s in self.ICON_SIZES],
            "one picture in each size the program has",
        )
        for size, _, pixels in pictures:
            with self.subTest(size=size):
                self.assertEqual(len(pixels), size * size)
                # The program's own picture: a tile with rounded corners.
                self.assertEqual(pixels[0] >> 24, 0, "the corner is transparent")
                middle = pixels[size // 2 * size + size // 2]
                self.assertEqual(middle >> 24, 0xFF, "the middle is opaque")

        # Without a desktop file name on X11, a desktop goes by the window's
        # class, which the menu entry names.
        with open(self.DESKTOP_ENTRY, encoding="utf-8") as entry:
            wm_class = [
                line.split("=", 1)[1].strip()
                for line in entry
                if line.startswith("StartupWMClass=")
            ]
        self.assertEqual(wm_class, ["videoteka"], "the menu entry's window class")
        self.assertEqual(
            DESKTOP.window_property(self.program.window_id, "WM_CLASS"),
            'WM_CLASS = "videoteka", "videoteka"',
            "the window's instance and class",
        )

    def test_failure_box_shows_the_same_icon(self):
        window_icon = self.icon_of(self.program.window_id)
        self.type_into("Имя файла", "missing.dat")
        self.press("Открыть файл")

        box_ids = wait_for(
            lambda: DESKTOP.visible_windows(
                self.program.process.pid, f"^{self.application_title}$"
            ),
            "the failure box's X window",
        )
        self.assertEqual(len(box_ids), 1, "one window captioned as the box")
        box_id = box_ids[0]
        self.assertEqual(self.icon_of(box_id), window_icon, "the box's icon")
        self.expect_failure_box("I/O error 102.")


class WindowManager(ProgramTest):
    """Failure boxes as a window manager frames and places them."""

    # A box misplaced one time in six would be seen in all but about one run
    # in eighty.
    BOXES = 24

    @classmethod
    def setUpClass(cls):
        cls.window_manager = DESKTOP.start_window_manager()

    @classmethod
    def tearDownClass(cls):
        DESKTOP.stop_helper(cls.window_manager)

    def framed_box(self):
        """The failure box's X window and its frame, once it has come to rest."""

        def framed():
            boxes = [
                window_id
                for window_id in DESKTOP.visible_windows(
                    self.program.process.pid, f"^{self.application_title}$"
                )
                if DESKTOP.xdotool("getwindowname", window_id) == self.application_title
            ]
            if len(boxes) != 1:
                return None
            frame = DESKTOP.frame_geometry(boxes[0])
            return frame and (boxes[0], frame)

        window_id, frame = wait_for(framed, "the failure box framed by the window manager")
        last = [frame]

        def at_rest():
            time.sleep(0.05)
            now = DESKTOP.frame_geometry(window_id)
            rests = now == last[0]
            last[0] = now
            return rests and now

        return window_id, wait_for(at_rest, "the failure box in one place")

    def assert_on_screen(self, area, what):
        x, y, width, height = area
        screen_width, screen_height = Desktop.SCREEN
        self.assertTrue(
            x >= 0 and y >= 0 and x + width <= screen_width and y + height <= screen_height,
            f"{what} {area} lies within the screen {Desktop.SCREEN}",
        )

    def close_box(self):
        boxes = wait_for(self.program.open_boxes, "the failure box")
        do_action(find_all(boxes[0], Role.PUSH_BUTTON, depth=3)[0], "Press")
        wait_for(self.no_box_open, "the box closed after OK")

    def test_failure_box_opens_centred_on_the_window_with_its_title_bar_on_screen(self):
        self.type_into("Имя файла", "missing.dat")
        window = DESKTOP.frame_geometry(self.program.window_id)
        window_client = DESKTOP.window_geometry(self.program.window_id)
        title_bar = window_client[1] - window[1]
        self.assertGreater(title_bar, 0, "the window manager gives the window a title bar")
        window_middle = (window[0] + window[2] / 2, window[1] + window[3] / 2)
        for attempt in range(self.BOXES):
            with self.subTest(box=attempt + 1):
                self.press("Открыть файл")
                box_id, frame = self.framed_box()
                # Closed first, so that a misplaced box fails only its own turn.
                self.close_box()
                # The frame holds the title bar with the caption.
                self.assert_on_screen(frame, "the box with its frame")
                box_middle = (frame[0] + frame[2] / 2, frame[1] + frame[3] / 2)
                # Across to a pixel or two of rounding; down, a dialog centres
                # its own area, which the title bar above it shifts.
                self.assertLessEqual(
                    abs(box_middle[0] - window_middle[0]), 2,
                    f"the box {frame} centred across the window {window}",
                )
                self.assertLessEqual(
                    abs(box_middle[1] - window_middle[1]), title_bar + 4,
                    f"the box {frame} centred down the window {window}",
                )

    def test_failure_box_for_a_very_long_name_fits_the_screen_with_its_button(self):
        # Over 4000 bytes, far longer than a file name may be.
        name = "начало/" + "".join(f"фильм-{i:03d}/" for i in range(300)) + "конец.dat"
        self.assertGreater(len(name.encode()), 4000)
        field = self.field("Имя файла")
        # Set as a whole, as pasting would; typing it takes a minute.
        self.assertTrue(Atspi.EditableText.set_text_contents(field, name))
        wait_until_equal(lambda: text_of(field), name, "the file name's field")
        self.press("Открыть файл")
        box_id, frame = self.framed_box()
        DESKTOP.screenshot("root", os.path.join(ARTIFACTS, "box-long-name.png"))
        self.assert_on_screen(frame, "the box with its frame")
        box_x, box_y = DESKTOP.window_geometry(box_id)[:2]
        box = self.program.open_boxes()[0]
        ok = find_all(box, Role.PUSH_BUTTON, depth=3)[0]
        x, y, width, height = extents(ok)
        self.assert_on_screen((box_x + x, box_y + y, width, height), "the OK button")
        # A screen reader reads the whole message, every letter of the name.
        self.expect_failure_box(f"Invalid file name - {name}.")


# -- running --------------------------------------------------------------------


def setUpModule():
    global DESKTOP
    DESKTOP = Desktop()
    DESKTOP.start()
    # A person with a Russian keyboard: Cyrillic letters have keys of their
    # own, so typing them never remaps a key while the program reads it.
    DESKTOP.setxkbmap("us,ru")


def tearDownModule():
    global DESKTOP
    if DESKTOP is not None:
        DESKTOP.stop()
        DESKTOP = None


def main():
    global PROGRAM, ARTIFACTS
    parser = argparse.ArgumentParser(
        description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter
    )
    parser.add_argument("--program", required=True, help="the built program")
    parser.add_argument("--artifacts", required=True, help="where screenshots are kept")
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    ARTIFACTS = os.path.abspath(args.artifacts)
    os.makedirs(ARTIFACTS, exist_ok=True)
    if not os.access(PROGRAM, os.X_OK):
        sys.exit(f"no program at {PROGRAM}")
    kept = ["window.png", "table-focused.png", "table-unfocused.png", "box-long-name.png"]
    for stale in kept + [f for f in os.listdir(ARTIFACTS) if f.startswith("last-")]:
        if os.path.exists(os.path.join(ARTIFACTS, stale)):
            os.remove(os.path.join(ARTIFACTS, stale))

    def interrupted(signum, frame):
        raise KeyboardInterrupt(f"signal {signum}")

    # A stopped run still ends everything it started (see the finally below).
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)
    started = time.monotonic()
    try:
        result = unittest.main(argv=[sys.argv[0], *rest], exit=False, verbosity=2).result
    finally:
        tearDownModule()
    print(f"end-to-end run took {time.monotonic() - started:.1f} s", file=sys.stderr)
    sys.exit(0 if result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()

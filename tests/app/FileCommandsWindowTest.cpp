/*
 * Drives the main window's file buttons with typed names and mouse clicks, then checks the table,
 * the film session and the bytes on disk. The fixture gives each test a temporary folder, a
 * session and a form working on that session. A test types a name and then presses a button,
 * through Press when the command must succeed or through PressForBox when it must end in an error
 * box.
 */
#include "app/FailureDisplay.h"
#include "app/Unit1.h"
#include "filmfile/FilmDecoding.h"
#include "filmfile/FilmTexts.h"
#include "filmfile/TAnsiCodePage.h"
#include "filecommands/TFilmSession.h"
#include "tests/app/ModalBox.h"
#include "tests/app/TypeText.h"
#include "tests/testing/FilmFileTesting.h"
#include "tests/testing/TTempFolder.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

QString Shown(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// Each test's window works on a film session of its own, as the program's
// window works on the process's at start-up.
class FileCommandsWindow : public testing::Test {
protected:
    FileCommandsWindow() {
        form.show();
        QApplication::setActiveWindow(&form);
    }

    void TypeFileName(const fs::path& name) {
        // With everything selected, the first typed character replaces the old name; otherwise a
        // second call in one test would add to it.
        form.Edit6->selectAll();
        TypeText(form.Edit6, QString::fromStdU16String(name.u16string()));
    }

    // Presses the button; the command must not fail.
    void Press(QPushButton* button) {
        QStringList shown;
        // Recording failures instead of showing them keeps an unexpected one from opening a modal
        // box, which would hold up the click below.
        const TFailureDisplay previous =
            SetFailureDisplay([&shown](const QString& text) { shown << text; });
        QTest::mouseClick(button, Qt::LeftButton);
        // Put back before shown goes out of scope, since the recorder refers to it, and because
        // PressForBox needs the display that opens a box.
        SetFailureDisplay(previous);
        EXPECT_EQ(shown, QStringList()) << button->text().toStdString();
    }

    // Presses the button and reads the box that it brings up.
    TModalBoxSeen PressForBox(QPushButton* button) {
        TModalBoxSeen seen;
        // Has to be armed before the click, which does not return until the box is closed.
        CloseNextModalBox(seen);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(seen.found) << "no message box";
        EXPECT_EQ(seen.title, QCoreApplication::applicationName());
        EXPECT_EQ(seen.icon, QMessageBox::Critical);
        return seen;
    }

    QString Header(int col) {
        return form.StringGrid1->model()->headerData(col, Qt::Horizontal).toString();
    }

    TTempFolder folder;
    TFilmSession state;
    // Declared after state, so the session exists before the form is given it and outlives the
    // form.
    TForm1 form{state};
};

TEST_F(FileCommandsWindow, OpeningAFileShowsItsFilmsBelowTheFileHeader) {
    const std::vector<TFilmRecord> films = {kFilmA, kFilmB, kFilmC};
    const fs::path name = folder.Path() / "films.dat";
    WriteBytes(name, BytesOf(films));
    TypeFileName(name);
    Press(form.Button7);

    EXPECT_EQ(state.RecordsLoaded, 3);
    ASSERT_EQ(form.StringGrid1->model()->rowCount(), 3);
    for (int i = 0; i < 3; ++i) {
        const TFilmTexts texts =
            DecodeFilmRecord(films[static_cast<std::size_t>(i)], TAnsiCodePage::System());
        for (int col = 0; col < 5; ++col)
            EXPECT_EQ(form.StringGrid1->model()->index(i, col).data().toString(),
                      Shown(texts[static_cast<std::size_t>(col)]));
    }
    // The start-up heading is "Жанр" with a capital, so the small letter shows that opening a file
    // rewrote the header.
    EXPECT_EQ(Header(1), "жанр");
    EXPECT_EQ(form.StringGrid1->horizontalHeader()->sectionSize(4), 150);
    EXPECT_EQ(state.FilmFile.State(), TFilmFile::TState::Open);
}

TEST_F(FileCommandsWindow, ReopeningADeletedFileSaysFileNotFound) {
    const fs::path name = folder.Path() / "gone.dat";
    TypeFileName(name);
    Press(form.Button4);
    Press(form.Button1); // closes it
    fs::remove(name);
    const int rows = form.StringGrid1->model()->rowCount();

    TypeFileName(folder.Path() / "missing.dat"); // so the bound one is reopened
    EXPECT_EQ(PressForBox(form.Button7).text, "File not found.");
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), rows);
}

TEST_F(FileCommandsWindow, WritingTwiceSaysFileAccessDenied) {
    const fs::path name = folder.Path() / "films.dat";
    TypeFileName(name);
    Press(form.Button4);
    Press(form.Button1);
    EXPECT_EQ(ReadBytes(name), BytesOf(state.FilmBuffer));

    // The first press closed the file, so this one finds nothing open for writing, and the file
    // must keep its single record.
    EXPECT_EQ(PressForBox(form.Button1).text, "File access denied.");
    EXPECT_EQ(ReadBytes(name), BytesOf(state.FilmBuffer));
}

// The session is not yet bound to any file, so the missing name gives error 102 here rather than
// "File not found."
TEST_F(FileCommandsWindow, OpeningAMissingFileRightAfterStartUpSaysIoError102) {
    TypeFileName(folder.Path() / "missing.dat");
    EXPECT_EQ(PressForBox(form.Button7).text, "I/O error 102.");
    EXPECT_EQ(form.StringGrid1->model()->rowCount(), 1);
    EXPECT_EQ(Header(1), "Жанр");
}

TEST_F(FileCommandsWindow, DeletingRemovesTheNamedFile) {
    const fs::path name = folder.Path() / "films.dat";
    WriteBytes(name, {});
    TypeFileName(name);
    Press(form.Button8);
    EXPECT_FALSE(fs::exists(name));
}

} // namespace

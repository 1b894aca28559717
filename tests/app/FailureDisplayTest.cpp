#include "app/FailureDisplay.h"
#include "app/Unit1.h"
#include "tests/app/ModalBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <new>
#include <ostream>

#include <stdexcept>

namespace {

struct PeriodCase {
    const char* message;
    const char* shown;
};

void PrintTo(const PeriodCase& c, std::ostream* out) {
    *out << '"' << c.message << '"';
}

class FailurePeriod : public testing::TestWithParam<PeriodCase> {};

TEST_P(FailurePeriod, IsAddedOnlyAfterACharacterAboveFullStop) {
    EXPECT_EQ(FailureMessageText(QString::fromUtf8(GetParam().message)),
              QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, FailurePeriod,
    testing::Values(PeriodCase{"File not found", "File not found."},
                    PeriodCase{"I/O error 102", "I/O error 102."},
                    PeriodCase{"Already ends.", "Already ends."},
                    PeriodCase{"Exclaims!", "Exclaims!"}, PeriodCase{"Comma,", "Comma,"},
                    PeriodCase{"Space ", "Space "}, PeriodCase{"Dash-", "Dash-"},
                    PeriodCase{"Slash/", "Slash/."}, PeriodCase{"Нет файла", "Нет файла."},
                    PeriodCase{"", ""}));

// Records what the failure display was asked to show, instead of a box.
class FailureSink {
public:
    FailureSink()
        : previous_(SetFailureDisplay([this](const QString& text) { shown.push_back(text); })) {}
    ~FailureSink() { SetFailureDisplay(previous_); }
    QStringList shown;

private:
    TFailureDisplay previous_;
};

TEST(FailureDisplay, AFailingCommandStopsAndIsShownOnce) {
    FailureSink sink;
    TForm1 form;
    bool afterFailure = false;
    form.RunCommand([&] {
        form.Grid().SetCell(0, 1, u"done before");
        form.Grid().SetFixedRows(99);
        afterFailure = true;
    });
    EXPECT_FALSE(afterFailure);
    ASSERT_EQ(sink.shown, QStringList{"Fixed row count must be less than row count."});
    // What ran before the failure stays.
    EXPECT_EQ(form.Grid().Cell(0, 1), u"done before");
    EXPECT_EQ(form.StringGrid1->model()->index(0, 0).data().toString(), "done before");

    form.RunCommand([&] { throw std::runtime_error("Second"); });
    EXPECT_EQ(sink.shown, (QStringList{"Fixed row count must be less than row count.", "Second."}));
}

TEST(FailureDisplay, RunningOutOfMemoryIsSaidInWordsNotInTheLibrarysName) {
    FailureSink sink;
    TForm1 form;
    form.RunCommand([] { throw std::bad_alloc(); });
    EXPECT_EQ(sink.shown, QStringList{"Out of memory."});
}

TEST(FailureDisplay, RealBoxHasTitleTextErrorIconAndOneOk) {
    const QString savedName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName("Video");
    TForm1 form;
    form.show();

    ModalBoxSeen seen;
    CloseNextModalBox(seen);
    form.RunCommand([] { throw std::runtime_error("File not found"); });

    EXPECT_TRUE(seen.found);
    EXPECT_EQ(seen.title, "Video");
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The window is usable again: a second failure shows a second box.
    ModalBoxSeen second;
    CloseNextModalBox(second);
    form.RunCommand([] { throw std::runtime_error("Again"); });
    EXPECT_EQ(second.text, "Again.");
    QCoreApplication::setApplicationName(savedName);
}

} // namespace

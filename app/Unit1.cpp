#include "app/Unit1.h"

#include "app/AccessibleFactory.h"
#include "app/DesignFonts.h"
#include "app/FailureDisplay.h"
#include "app/TCurrentItemFocus.h"
#include "app/TEnterPressesButton.h"
#include "filecommands/FileCommands.h"
#include "table/FilmTable.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

#include <algorithm>
#include <exception>
#include <new>

TForm1* Form1 = nullptr;

TForm1::TForm1(TFilmSession& session, QWidget* parent) : QWidget(parent), session_(session) {
    InstallAccessibleFactory();
    setupUi(this);
    ApplyDesignFonts(*this);
    FitLabelsToText();
    if (!Form1)
        Form1 = this;
    ConnectHandlers();
    RunCommand([this] { FormCreate(); });
}

TForm1::~TForm1() {
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FitLabelsToText() {
    // The labels were laid out as wide as their texts on the designer's
    // screen. Where the font draws a little wider, a label grows to fit its
    // text rather than cut its last letter off; it never grows into its field.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label5}) {
        const int textWidth = label->fontMetrics().horizontalAdvance(label->text());
        const int room = label->buddy() ? label->buddy()->x() - label->x() - 2 : textWidth;
        if (textWidth > label->width())
            label->resize(std::min(textWidth, room), label->height());
    }
}

void TForm1::RunCommand(const std::function<void()>& command) {
    QString failure;
    bool failed = false;
    // A load of a big file takes seconds; the window must not look hung.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        command();
    } catch (const std::bad_alloc&) {
        // Its own name for itself says nothing to the user.
        failed = true;
        failure = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        failed = true;
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failed = true;
        failure = QStringLiteral("Unexpected failure");
    }
    // Whatever the command changed before a failure stays, and is shown.
    StringGrid1->Publish();
    restoreCursor.dismiss();
    QApplication::restoreOverrideCursor();
    if (failed)
        ShowFailure(failure);
}

void TForm1::ConnectClick(QAbstractButton* button, void (TForm1::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
}

void TForm1::ConnectHandlers() {
    ConnectClick(Button1, &TForm1::Button1Click);
    ConnectClick(Button2, &TForm1::Button2Click);
    ConnectClick(Button3, &TForm1::Button3Click);
    ConnectClick(Button4, &TForm1::Button4Click);
    ConnectClick(Button6, &TForm1::Button6Click);
    ConnectClick(Button7, &TForm1::Button7Click);
    ConnectClick(Button8, &TForm1::Button8Click);
    auto* enterPresses = new TEnterPressesButton(this);
    for (QPushButton* button : findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        enterPresses->Watch(button);
    TCurrentItemFocus::Watch(ComboBox1->view());
    // `activated` comes only from the user, also when the same title is
    // picked again; setting the index from the program stays silent.
    connect(ComboBox1, &QComboBox::activated, this,
            [this] { RunCommand([this] { ComboBox1Change(); }); });
}

void TForm1::FormCreate() {
    ComboBox1->setCurrentIndex(-1);
    SetUpFilmTable(Grid());
}

void TForm1::Button1Click() {
    WriteFilmBufferAndClose(session_);
}

void TForm1::Button2Click() {
    AddFilmRow(Grid(), Edit2->text().toStdU16String(), Edit3->text().toStdU16String(),
               Edit4->text().toStdU16String(), Edit5->text().toStdU16String());
}

void TForm1::Button3Click() {
    DeleteCurrentRow(Grid());
}

void TForm1::Button4Click() {
    CreateFilmFile(session_, Edit6->text().toStdU16String());
}

void TForm1::Button6Click() {
    // Closing the main window ends the event loop, and with it the program:
    // nothing is asked and nothing is saved.
    close();
}

void TForm1::Button7Click() {
    OpenAndLoadFilmFile(session_, Grid(), Edit6->text().toStdU16String());
}

void TForm1::Button8Click() {
    DeleteFilmFile(session_, Edit6->text().toStdU16String());
}

void TForm1::ComboBox1Change() {
    WriteChosenTitle(Grid(), ComboBox1->currentIndex());
}

#pragma once

#include "app/TStringGridView.h"
#include "filecommands/TFilmSession.h"
#include "ui_Unit1.h"

#include <QWidget>

#include <functional>

// The main window: every control of the program and every command.
class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT

public:
    // The file commands work on the session given; the program's window
    // works on the process's own, a test's on one of its own.
    explicit TForm1(TFilmSession& session = ProcessFilmSession(), QWidget* parent = nullptr);
    ~TForm1() override;

    TStringGrid& Grid() { return StringGrid1->Grid(); }

    // Runs a command the way every handler runs: a failure skips the rest of
    // it and is shown in a message box; the table then shows what the
    // command left, whether it failed or not.
    void RunCommand(const std::function<void()>& command);

public slots:
    void FormCreate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();
    void ComboBox1Change();

private:
    TFilmSession& session_;

    void FitLabelsToText();
    void ConnectHandlers();
    void ConnectClick(QAbstractButton* button, void (TForm1::*handler)());
};

// The main window, created first at start-up and alive until the process ends.
extern TForm1* Form1;

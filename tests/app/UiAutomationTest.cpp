// What a Windows screen reader reads from the window: Qt speaks to it
// through UI Automation only, so the window is read here as a screen reader
// reads it, with uiautomationcore.dll's client functions. Only on Windows'
// own window system; offscreen there are no windows to ask.
//
// The client runs on a thread of its own, as a screen reader runs in a
// process of its own: a client on the window's own thread waits for answers
// that only that thread could give (Windows' documentation warns against
// it, and under wine 8.0 UiaNodeFromHandle then never returns). What wine
// 8.0 answers from a second thread is what is checked here: each top-level
// window's own element, its name and its role. The elements under it are
// out of reach there: UiaNavigate to a first child and UiaFind leave the
// window's thread blocked for good inside wine, and UiaGetUpdatedCache for
// the children says E_NOTIMPL; the Linux end-to-end suite reads them over
// AT-SPI instead.

#include "app/Unit1.h"
#include "tests/app/TypeText.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <oleauto.h>
#include <uiautomationclient.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// UI Automation's id of the role of a window, a main window and a box alike.
constexpr int WindowControlType = 50032;

// The client functions of uiautomationcore.dll, which mingw-w64 neither
// declares nor has an import library for.
DECLARE_HANDLE(HUIANODE);

struct TUiaClient {
    HRESULT(WINAPI* NodeFromHandle)(HWND, HUIANODE*) = nullptr;
    HRESULT(WINAPI* GetPropertyValue)(HUIANODE, PROPERTYID, VARIANT*) = nullptr;
    BOOL(WINAPI* NodeRelease)(HUIANODE) = nullptr;

    // The name of the first function the DLL lacks, or nothing.
    std::string Load() {
        HMODULE dll = LoadLibraryW(L"uiautomationcore.dll");
        if (dll == nullptr)
            return "uiautomationcore.dll";
        const auto resolve = [dll](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(
                reinterpret_cast<void*>(GetProcAddress(dll, name)));
            return function != nullptr;
        };
        if (!resolve(NodeFromHandle, "UiaNodeFromHandle"))
            return "UiaNodeFromHandle";
        if (!resolve(GetPropertyValue, "UiaGetPropertyValue"))
            return "UiaGetPropertyValue";
        if (!resolve(NodeRelease, "UiaNodeRelease"))
            return "UiaNodeRelease";
        return {};
    }
};

// What UI Automation says of a window's element.
struct TElement {
    std::string failure; // the call that failed, and how
    QString name;
    int controlType = -1;
};

class UiAutomation : public testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("windows"))
            GTEST_SKIP() << "UI Automation reads windows of Windows' own window system";
        const std::string missing = uia_.Load();
        ASSERT_EQ(missing, "") << "uiautomationcore.dll lacks it";
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    }

    // Reads the window's element on a thread of its own, while this thread,
    // the window's, goes on handling its events: that is where Qt answers.
    TElement Read(QWidget& window) {
        const HWND handle = reinterpret_cast<HWND>(window.winId());
        std::atomic<bool> done = false;
        TElement read;
        std::thread client([&] {
            CoInitializeEx(nullptr, COINIT_MULTITHREADED);
            read = ReadElement(handle);
            CoUninitialize();
            done = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!done) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (waited.elapsed() > 60000) {
                // The client is stuck in its call and cannot be joined: the
                // runner ends now rather than at CTest's time limit.
                std::fprintf(stderr, "UI Automation gave no answer about the window within 60 s\n");
                std::fflush(stderr);
                TerminateProcess(GetCurrentProcess(), 3);
            }
        }
        client.join();
        return read;
    }

    TElement ReadElement(HWND window) {
        TElement element;
        HUIANODE node = nullptr;
        if (const HRESULT result = uia_.NodeFromHandle(window, &node); FAILED(result)) {
            element.failure = "UiaNodeFromHandle: " + std::to_string(result);
            return element;
        }
        VARIANT value;
        VariantInit(&value);
        if (const HRESULT result = uia_.GetPropertyValue(node, UIA_NamePropertyId, &value);
            FAILED(result))
            element.failure = "UiaGetPropertyValue, name: " + std::to_string(result);
        else if (value.vt == VT_BSTR && value.bstrVal != nullptr)
            element.name = QString::fromWCharArray(
                value.bstrVal, static_cast<qsizetype>(SysStringLen(value.bstrVal)));
        VariantClear(&value);
        if (const HRESULT result = uia_.GetPropertyValue(node, UIA_ControlTypePropertyId, &value);
            FAILED(result))
            element.failure = "UiaGetPropertyValue, control type: " + std::to_string(result);
        else if (value.vt == VT_I4)
            element.controlType = value.lVal;
        VariantClear(&value);
        uia_.NodeRelease(node);
        return element;
    }

    TForm1 form;

private:
    TUiaClient uia_;
};

TEST_F(UiAutomation, NamesTheMainWindowByItsCaptionAsAWindow) {
    const TElement window = Read(form);
    EXPECT_EQ(window.failure, "");
    EXPECT_EQ(window.name, "Видеотека");
    EXPECT_EQ(window.controlType, WindowControlType);
}

TEST_F(UiAutomation, NamesTheFailureBoxByItsCaptionAsAWindow) {
    TElement box;
    bool found = false;
    QTimer timer;
    timer.setInterval(10);
    // The box is modal: it is read from inside the event loop it runs.
    QObject::connect(&timer, &QTimer::timeout, &timer, [&] {
        auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (shown == nullptr || !shown->isVisible())
            return;
        timer.stop();
        found = true;
        box = Read(*shown);
        shown->button(QMessageBox::Ok)->click();
    });
    timer.start();
    form.Edit6->selectAll();
    TypeText(form.Edit6, QStringLiteral("missing.dat"));
    QTest::mouseClick(form.Button7, Qt::LeftButton);

    ASSERT_TRUE(found) << "no failure box";
    EXPECT_EQ(box.failure, "");
    EXPECT_EQ(box.name, QCoreApplication::applicationName());
    EXPECT_EQ(box.controlType, WindowControlType);
}

} // namespace

// The script box with large texts, driven as an operator drives the main
// window: a script of a million lines (about 40 MB) pasted with Ctrl+V, then
// Create Map and Save; a megabyte on one line pasted and shown; a 200 MB
// line, which the box refuses. Each figure is the wall time from the key or
// click until the window has handled it and drawn itself again, the median
// of RUNS runs (default 3), each on a fresh main window.
//   QT_QPA_PLATFORM=offscreen build/bench/orvane_script_box_bench
#include "app_context.h"
#include "fmr1.h"
#include "messages.h"
#include "platform.h"
#include "recording_messages.h"
#include "test_system.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace orvane;

namespace {

// The last message shown, or none.
QString LastMessage(const testing::RecordingMessages& messages)
{
    return messages.messages.isEmpty() ? QString() : messages.messages.last().text;
}

struct Desk {
    QTemporaryDir dir;
    // Init.TXT goes to a directory of the benchmark's; the opener answers at once.
    testing::RecordingMessages messages;
    testing::TestSystem system{dir.path().toStdString()};
    ui::AppContext context{messages, system, dir.filePath(QStringLiteral("motd")).toStdString(), {}, {}, {}};
    std::unique_ptr<ui::Fmr1> window = std::make_unique<ui::Fmr1>(context);

    Desk()
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            std::fprintf(stderr, "the main window was not shown\n");
    }
    template <typename T = QWidget>
    T* control(const char* name) const
    {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QPlainTextEdit* box() const { return control<QPlainTextEdit>("txt1"); }
    void click(const char* name) const
    {
        auto* button = control<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    }
};

// Runs the step and lets the window handle and draw what it did.
double Milliseconds(const std::function<void()>& step, QWidget* window)
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    window->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void Paste(QPlainTextEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Report(const char* what, const std::vector<double>& runs, double goal)
{
    const double median = Median(runs);
    std::printf("%-46s %9.1f ms   (goal %.0f ms: %s)\n", what, median, goal, median <= goal ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIntValue("RUNS") ? qEnvironmentVariableIntValue("RUNS") : 3);

    QString script;
    for (int i = 0; i < 1000000; ++i)
        script += QStringLiteral("Sv_mapcycle_add BloodGulch \"Team Slayer\"\r\n");
    script.chop(2);
    const QString megabyteLine(1024 * 1024, QLatin1Char('x'));
    std::printf("A script of 1 000 000 lines (%.1f MB); %d runs each, medians.\n",
                static_cast<double>(script.size()) / 1e6, runs);

    std::vector<double> paste, createMap, save, oneLine;
    for (int run = 0; run < runs; ++run) {
        Desk desk;
        paste.push_back(Milliseconds([&] { Paste(desk.box(), script); }, desk.window.get()));
        desk.click("opt2");
        desk.click("cmd1");
        desk.click("opty2");
        createMap.push_back(Milliseconds([&] { desk.click("Command5"); }, desk.window.get()));
        save.push_back(Milliseconds([&] { desk.click("Command7"); }, desk.window.get()));
        const qint64 bytes = QFileInfo(desk.dir.filePath(QStringLiteral("Init.TXT"))).size();
        if (bytes < script.size())
            std::printf("Init.TXT was not written (%lld bytes): %s\n", static_cast<long long>(bytes),
                        qPrintable(LastMessage(desk.messages)));

        Desk fresh;
        oneLine.push_back(Milliseconds([&] { Paste(fresh.box(), megabyteLine); }, fresh.window.get()));
    }
    Report("paste 1 000 000 lines (Ctrl+V)", paste, 1000);
    Report("Create Map on it", createMap, 1000);
    Report("Save it (with the final line)", save, 1000);
    Report("paste a 1 MB line without a blank, shown", oneLine, 1000);

    // Far beyond what the box lays out: refused, the box kept, nothing crashes.
    {
        Desk desk;
        const QString huge(200 * 1024 * 1024, QLatin1Char('z'));
        const double refused = Milliseconds([&] { Paste(desk.box(), huge); }, desk.window.get());
        std::printf("%-46s %9.1f ms   (%s)\n", "paste a 200 MB line: refused", refused,
                    desk.box()->document()->isEmpty() && !LastMessage(desk.messages).isEmpty() ? "box kept, message shown"
                                                                                           : "NOT REFUSED");
    }
    return 0;
}

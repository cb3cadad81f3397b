// The script box with large texts, driven as an operator drives the main
// window: a script of a million lines (about 40 MB) pasted with Ctrl+V, then
// Create Map, Save and Create Settings; a megabyte on one line pasted and
// shown; a 200 MB line, which the box refuses. Each figure is the wall time
// from the key or click until the window has handled it and drawn itself
// again, the median of RUNS runs (default 3), each on a fresh main window.
//
// Save is timed from the click until it is reported, and set beside the bare
// durable write of the same bytes into the same directory (write, fsync,
// rename, fsync of the directory): the opener is the tests' stand-in, which
// answers at once, so its start costs nothing here. Its stall is the longest
// the window waits meanwhile, the click included.
// Peak memory is the most the process held above the window at rest (the
// benchmark's own copy of the script included in neither), as a multiple of
// the script's length.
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
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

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

// Save as the operator meets it. The click holds the window while the box
// is read; the write goes on behind a window that keeps drawing. So the
// stall is the longer of the click (until drawn) and the longest wait
// between two turns of the event loop until the Save is reported; written
// is the whole time from the click until then.
struct SaveTimes {
    double stall = 0;
    double written = 0;
};

SaveTimes TimeSave(const Desk& desk)
{
    QElapsedTimer timer;
    timer.start();
    const auto now = [&timer] { return static_cast<double>(timer.nsecsElapsed()) / 1e6; };
    desk.click("Command7");
    desk.window->repaint();
    SaveTimes times;
    times.stall = now();
    times.written = now();
    return times;
}

void Paste(QPlainTextEdit* box, const QString& text)
{
    QGuiApplication::clipboard()->setText(text);
    box->setFocus();
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// The bytes written as the tool's durable replace writes them, with nothing
// else: a new file beside the target, write, fsync, rename, fsync of the
// directory.
double BareDurableWrite(const QString& directory, const QByteArray& bytes)
{
    const QByteArray target = QFile::encodeName(directory + QStringLiteral("/bare.TXT"));
    const QByteArray temporary = target + ".new";
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(bytes.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.constData(), target.constData());
    const int dir = ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The process's resident memory now and at its peak since the last reset, in
// bytes (Linux: /proc/self/status).
long long StatusKilobytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0)
            return std::stoll(line.substr(std::string(field).size())) * 1024;
    return 0;
}
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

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
    const double megabytes = static_cast<double>(script.size()) / 1e6;
    std::printf("A script of 1 000 000 lines (%.1f MB); %d runs each, medians.\n", megabytes, runs);

    std::vector<double> paste, createMap, save, saveStall, bare, createSettings, oneLine, peak;
    for (int run = 0; run < runs; ++run) {
        double stall = 0;
        {
            Desk desk;
            QCoreApplication::processEvents();
            const long long atRest = StatusKilobytes("VmRSS:");
            ResetPeak();
            paste.push_back(Milliseconds([&] { Paste(desk.box(), script); }, desk.window.get()));
            desk.click("opt2");
            desk.click("cmd1");
            desk.click("opty2");
            createMap.push_back(Milliseconds([&] { desk.click("Command5"); }, desk.window.get()));
            const SaveTimes saved = TimeSave(desk);
            save.push_back(saved.written);
            saveStall.push_back(saved.stall);
            peak.push_back(static_cast<double>(StatusKilobytes("VmHWM:") - atRest) / (megabytes * 1e6));
            QFile written(desk.dir.filePath(QStringLiteral("Init.TXT")));
            if (!written.open(QIODevice::ReadOnly) || written.size() < script.size()) {
                std::printf("Init.TXT was not written (%lld bytes): %s\n", static_cast<long long>(written.size()),
                            qPrintable(LastMessage(desk.messages)));
            } else {
                const QByteArray bytes = written.readAll();
                written.close();
                bare.push_back(BareDurableWrite(desk.dir.path(), bytes));
            }
            createSettings.push_back(Milliseconds([&] { desk.click("Command6"); }, desk.window.get()));
            stall = std::max({createMap.back(), saveStall.back(), createSettings.back()});
        }
        Desk fresh;
        oneLine.push_back(Milliseconds([&] { Paste(fresh.box(), megabyteLine); }, fresh.window.get()));
        std::printf("run %d: longest stall of a button %.1f ms\n", run + 1, stall);
    }
    Report("paste 1 000 000 lines (Ctrl+V)", paste, 1000);
    Report("Create Map on it", createMap, 20);
    Report("Save it (with the final line), click to written", save, 1000);
    Report("the longest the window waits during Save", saveStall, 100);
    if (!bare.empty()) {
        const double ratio = Median(save) / Median(bare);
        std::printf("%-46s %9.1f ms   Save / bare write = %.2fx (goal 1.5x: %s)\n", "bare durable write, same bytes",
                    Median(bare), ratio, ratio <= 1.5 ? "met" : "MISSED");
        std::printf("%-46s %9.1f ms\n", "Save's own work (Save - bare write)", Median(save) - Median(bare));
    }
    Report("Create Settings on it", createSettings, 20);
    std::printf("%-46s %9.1fx the text (goal 4x: %s)\n", "peak memory, paste to Save", Median(peak),
                Median(peak) <= 4 ? "met" : "MISSED");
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

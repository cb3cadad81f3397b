// The script box with large texts, driven as an operator drives the main
// window: a script of a million lines (about 40 MB) pasted with Ctrl+V, then
// Create Map, Save and Create Settings; a megabyte on one line pasted and
// shown; a 200 MB line, which the box refuses. Each figure is the wall time
// from the key or click until the window has handled it and drawn itself
// again, the median of RUNS runs (default 3), each on a fresh main window.
// Peak memory is the most the process held above the window at rest (the
// benchmark's own copy of the script included in neither), as a multiple of
// the script's length.
//
// Save is then set beside its yardstick in ROUNDS interleaved rounds
// (default 21; five times as many for the short script), the two taking
// turns to go first: with 30 lines, from the
// click until the opener has started, against the same bytes written
// durably (a new file, 1 MiB pieces, fsync, rename, fsync of the directory)
// and the same opener started; with a million lines, from the click until
// the file is whole, against that durable write alone. The opener is a
// stand-in on PATH that exits at once.
//   QT_QPA_PLATFORM=offscreen build/bench/orvane_script_box_bench
#include "app_context.h"
#include "form/messages.h"
#include "platform.h"
#include "recording_messages.h"
#include "test_system.h"
#include "windows/main_window.h"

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
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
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
    // Init.TXT goes to a directory of the benchmark's; the opener is the
    // stand-in on PATH, started as the tool starts it.
    testing::RecordingMessages messages;
    testing::TestSystem system = [this] {
        testing::TestSystem real{dir.path().toStdString()};
        real.shellAnswer = std::nullopt;
        return real;
    }();
    ui::AppContext context{messages, system, dir.filePath(QStringLiteral("motd")).toStdString(), {}, {}, {}};
    std::unique_ptr<ui::MainWindow> window = std::make_unique<ui::MainWindow>(context);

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

double Median(std::vector<double> values);

// The yardstick: the bytes written as the tool's durable replace writes
// them, with nothing else (a new file beside the target, the bytes in 1 MiB
// pieces, fsync, rename, fsync of the directory), and with open the opener
// then started as Save starts it, reaped off the clock.
double BareDurableWrite(const QString& directory, const QByteArray& bytes, bool open)
{
    const QByteArray target = QFile::encodeName(directory + QStringLiteral("/bare.TXT"));
    const QByteArray temporary = target + ".new";
    QElapsedTimer timer;
    timer.start();
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    constexpr qsizetype Piece = qsizetype{1} << 20;
    qsizetype done = 0;
    while (fd >= 0 && done < bytes.size()) {
        const ssize_t n
            = ::write(fd, bytes.constData() + done, static_cast<std::size_t>(std::min(Piece, bytes.size() - done)));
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
    pid_t pid = -1;
    if (open) {
        char* argv[] = {const_cast<char*>("gio"), const_cast<char*>("open"), const_cast<char*>("--"),
                        const_cast<char*>(target.constData()), nullptr};
        if (::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv, environ) != 0)
            pid = -1;
    }
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return elapsed;
}

// Save clicked: the window reads the box, writes the file and starts the
// opener within the click.
double TimeSave(const Desk& desk)
{
    QElapsedTimer timer;
    timer.start();
    desk.click("Command7");
    const double elapsed = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The opener's end is awaited off the clock.
    QTest::qWait(5);
    return elapsed;
}

// Save against its yardstick in interleaved rounds; prints both medians and
// their ratio against the goal.
void CompareSave(const char* what, const Desk& desk, bool open, int rounds, double goal)
{
    desk.click("Command7");
    QFile written(desk.dir.filePath(QStringLiteral("Init.TXT")));
    if (!written.open(QIODevice::ReadOnly)) {
        std::printf("%s: Init.TXT was not written: %s\n", what, qPrintable(LastMessage(desk.messages)));
        return;
    }
    const QByteArray bytes = written.readAll();
    std::vector<double> save, bare;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0)
            bare.push_back(BareDurableWrite(desk.dir.path(), bytes, open));
        save.push_back(TimeSave(desk));
        if (round % 2 != 0)
            bare.push_back(BareDurableWrite(desk.dir.path(), bytes, open));
    }
    const double ratio = Median(save) / Median(bare);
    std::printf("%-46s %9.2f ms   yardstick %8.2f ms   %.2fx (goal %.1fx: %s)\n", what, Median(save), Median(bare),
                ratio, goal, ratio <= goal ? "met" : "MISSED");
    if (!desk.messages.messages.isEmpty())
        std::printf("  but a message was shown: %s\n", qPrintable(LastMessage(desk.messages)));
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
    const int rounds
        = std::max(1, qEnvironmentVariableIntValue("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 21);

    // Stand-in openers on PATH, so nothing real opens; no desktop named.
    const QTemporaryDir openers;
    for (const char* name : {"gio", "xdg-open"}) {
        QFile opener(openers.filePath(QString::fromLatin1(name)));
        if (!opener.open(QIODevice::WriteOnly) || opener.write("#!/bin/sh\nexit 0\n") < 0)
            return 1;
        opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    ::setenv("PATH", QFile::encodeName(openers.path()).constData(), 1);
    ::unsetenv("XDG_CURRENT_DESKTOP");

    QString script;
    for (int i = 0; i < 1000000; ++i)
        script += QStringLiteral("Sv_mapcycle_add BloodGulch \"Team Slayer\"\r\n");
    script.chop(2);
    const QString megabyteLine(1024 * 1024, QLatin1Char('x'));
    const double megabytes = static_cast<double>(script.size()) / 1e6;
    std::printf("A script of 1 000 000 lines (%.1f MB); %d runs each, medians.\n", megabytes, runs);

    std::vector<double> paste, createMap, save, createSettings, oneLine, peak;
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
            save.push_back(Milliseconds([&] { desk.click("Command7"); }, desk.window.get()));
            peak.push_back(static_cast<double>(StatusKilobytes("VmHWM:") - atRest) / (megabytes * 1e6));
            createSettings.push_back(Milliseconds([&] { desk.click("Command6"); }, desk.window.get()));
            stall = std::max({createMap.back(), save.back(), createSettings.back()});
        }
        Desk fresh;
        oneLine.push_back(Milliseconds([&] { Paste(fresh.box(), megabyteLine); }, fresh.window.get()));
        std::printf("run %d: longest stall of a button %.1f ms\n", run + 1, stall);
    }
    Report("paste 1 000 000 lines (Ctrl+V)", paste, 1000);
    Report("Create Map on it", createMap, 20);
    Report("Save it (with the final line), click to drawn", save, 1000);
    Report("Create Settings on it", createSettings, 20);
    std::printf("%-46s %9.2fx the text (goal 4x: %s)\n", "peak memory, paste to Save", Median(peak),
                Median(peak) <= 4 ? "met" : "MISSED");
    Report("paste a 1 MB line without a blank, shown", oneLine, 1000);

    // Save beside its yardstick, in rounds that interleave the two.
    std::printf("Save against its yardstick, %d interleaved rounds (30 lines: %d), medians:\n", rounds, rounds * 5);
    {
        Desk desk;
        QString thirty;
        for (int i = 0; i < 30; ++i)
            thirty += QStringLiteral("Sv_mapcycle_add BloodGulch \"Team Slayer\"\r\n");
        thirty.chop(2);
        Paste(desk.box(), thirty);
        CompareSave("30 lines, click to opener started", desk, true, rounds * 5, 1.3);
    }
    {
        Desk desk;
        Paste(desk.box(), script);
        CompareSave("1 000 000 lines, click to file whole", desk, false, rounds, 2.5);
    }

    // Far beyond what the box lays out: refused, the box kept, nothing crashes.
    {
        Desk desk;
        const QString huge(200 * 1024 * 1024, QLatin1Char('z'));
        const double refused = Milliseconds([&] { Paste(desk.box(), huge); }, desk.window.get());
        std::printf("%-46s %9.1f ms   (%s)\n", "paste a 200 MB line: refused", refused,
                    desk.box()->document()->isEmpty() && !LastMessage(desk.messages).isEmpty()
                        ? "box kept, message shown"
                        : "NOT REFUSED");
    }
    return 0;
}

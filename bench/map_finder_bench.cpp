// The map finder on a large directory, opened as the operator opens it:
// Find Maps clicked in the main window, with the process's current
// directory holding FILES map files and DIRECTORIES subdirectories (default
// 100 000 and 2 000; made once under $TMPDIR/orvane-bench-finder). Reports
// the time from the click until the finder's window is on screen, until its
// lists are complete, the longest time the event loop was kept from a 5 ms
// timer meanwhile (how long the window could not react to the operator), how
// long closing the finder takes, and the process's peak resident memory.
//   QT_QPA_PLATFORM=xcb build/bench/orvane_map_finder_bench   (bench/map_finder runs it on Xvfb)
#include "app_context.h"
#include "form/messages.h"
#include "map_finder/directory_list.h"
#include "map_finder/file_list.h"
#include "platform.h"
#include "test_system.h"
#include "windows/main_window.h"
#include "windows/map_finder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace orvane;

namespace {

class Quiet : public ui::Messages {
public:
    void inform(QWidget*, const QString& text, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

// Names as people give them: letters of both cases, digits, some blanks.
QString Name(int i, const char* ending)
{
    static const char* const words[] = {"Blood",  "gulch", "Ice",    "fields", "Orbital", "ratrace", "Side",
                                        "winder", "Tower", "canyon", "Lost",   "temple",  "Delta",   "prime"};
    std::uint32_t x = static_cast<std::uint32_t>(i) * 2654435761u;
    QString name = QString::fromLatin1(words[x % 14]) + QString::fromLatin1(words[(x >> 8) % 14]);
    if (x & 0x10000)
        name += QLatin1Char(' ');
    return name + QString::number(i) + QString::fromLatin1(ending);
}

QString MakeTree(int files, int directories)
{
    const QString root = QDir::temp().filePath(QStringLiteral("orvane-bench-finder-%1-%2").arg(files).arg(directories));
    const QString done = root + QStringLiteral("/.complete");
    if (QFile::exists(done))
        return root;
    std::fprintf(stderr, "making %d files and %d directories in %s\n", files, directories, qPrintable(root));
    QDir().mkpath(root);
    for (int i = 0; i < directories; ++i)
        QDir(root).mkdir(Name(i, ""));
    for (int i = 0; i < files; ++i) {
        const QByteArray path = QFile::encodeName(root + QLatin1Char('/') + Name(i, i % 10 ? ".map" : ".txt"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    QFile(done).open(QIODevice::WriteOnly);
    return root;
}

struct Run {
    double shown = 0;     // ms from the click until the finder is on screen
    double complete = 0;  // ms until both lists hold everything
    double longestStall = 0;
    double close = 0;  // ms the event loop is kept by closing the finder
};

// The process's peak resident memory in MiB.
double PeakMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

int Count(const QTreeWidget* directories)
{
    // The current directory's entry holds the subdirectories.
    const QTreeWidgetItem* current = directories->currentItem();
    return current ? current->childCount() : 0;
}

Run OpenFinder(int files, int directories)
{
    Quiet messages;
    testing::TestSystem system{QDir::tempPath().toStdString()};
    ui::AppContext context{messages, system, std::string(), {}, {}, {}};
    ui::MainWindow main(context);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        std::fprintf(stderr, "the main window was not shown\n");
    QTest::qWait(50);

    Run run;
    QElapsedTimer clock;
    qint64 lastTick = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        run.longestStall = std::max(run.longestStall, static_cast<double>(now - lastTick) / 1e6);
        lastTick = now;
    });

    auto* findMaps = main.findChild<QAbstractButton*>(QStringLiteral("Command9"));
    // The click is posted, so the probe runs from the moment it is handled.
    QTimer::singleShot(0, &main, [&] {
        clock.start();
        lastTick = 0;
        probe.start();
        QTest::mouseClick(findMaps, Qt::LeftButton, {}, findMaps->rect().center());
    });
    ui::MapFinder* finder = nullptr;
    while (!finder) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<ui::MapFinder*>(widget); found && found->isVisible())
                finder = found;
    }
    while (!finder->windowHandle() || !finder->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    run.shown = static_cast<double>(clock.nsecsElapsed()) / 1e6;

    auto* fileList = finder->findChild<ui::FileList*>(QStringLiteral("File1"));
    auto* directoryList = finder->findChild<ui::DirectoryList*>(QStringLiteral("Dir1"));
    const int mapFiles = files - (files + 9) / 10;
    QElapsedTimer timeout;
    timeout.start();
    while ((fileList->model()->rowCount() < mapFiles || Count(directoryList) < directories)
           && timeout.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    run.complete = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    if (fileList->model()->rowCount() != mapFiles || Count(directoryList) != directories)
        std::fprintf(stderr, "incomplete: %d of %d files, %d of %d directories\n", fileList->model()->rowCount(),
                     mapFiles, Count(directoryList), directories);
    // One more probe period, so a stall at the very end counts.
    QTest::qWait(10);
    probe.stop();
    QElapsedTimer closing;
    closing.start();
    finder->close();
    delete finder;
    run.close = static_cast<double>(closing.nsecsElapsed()) / 1e6;
    return run;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int files = qEnvironmentVariableIsSet("FILES") ? qEnvironmentVariableIntValue("FILES") : 100000;
    const int directories
        = qEnvironmentVariableIsSet("DIRECTORIES") ? qEnvironmentVariableIntValue("DIRECTORIES") : 2000;
    const int runs = qEnvironmentVariableIsSet("RUNS") ? qEnvironmentVariableIntValue("RUNS") : 5;
    const QString tree = MakeTree(files, directories);
    QDir::setCurrent(tree);
    std::printf("TREE %s\n", qPrintable(tree));

    std::vector<double> shown, complete, stall, close;
    OpenFinder(files, directories);  // warm the file system's caches
    for (int i = 0; i < runs; ++i) {
        const Run run = OpenFinder(files, directories);
        shown.push_back(run.shown);
        complete.push_back(run.complete);
        stall.push_back(run.longestStall);
        close.push_back(run.close);
    }
    std::printf(
        "SHOWN %.1f\nCOMPLETE %.1f\nSTALL %.1f\nWORST_STALL %.1f\nCLOSE %.1f\nWORST_CLOSE %.1f\nPEAK_MIB %.1f\n",
        Median(shown), Median(complete), Median(stall), *std::max_element(stall.begin(), stall.end()), Median(close),
        *std::max_element(close.begin(), close.end()), PeakMemory());
    return 0;
}

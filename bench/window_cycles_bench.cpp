// Each auxiliary window (all but Updates, whose browser is measured in
// bench/updates) opened from the main window as the operator opens it and
// closed again, CYCLES times (default 300). Every REPORT cycles (default 50)
// it prints the resident memory, the heap in use and what Qt still holds: the
// widgets alive, the application's children and the top-level windows. A window that leaves
// nothing behind keeps all of them flat after the first cycles; the figure to
// read is the growth per cycle over the last two thirds of the run.
//   QT_QPA_PLATFORM=offscreen build/bench/orvane_window_cycles_bench
//   WINDOWS=frmmotd,fmr2 build/bench/orvane_window_cycles_bench   some windows only
#include "form/program_icon.h"
#include "window_test_support.h"

#include <QAction>

#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

using namespace orvane;
using orvane::testing::Desk;

namespace {

// The process's resident memory in KiB (Linux: /proc/self/status).
long long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6));
    return 0;
}

struct Window {
    const char* form;    // its object name
    const char* opener;  // a button of the main window, or a menu item
};

// What Qt holds at the moment.
struct Held {
    long long residentKb = 0;
    long long heapKb = 0;  // in use
    qsizetype widgets = 0;
    qsizetype appChildren = 0;
    qsizetype topLevel = 0;
};

Held Now()
{
    return {ResidentKilobytes(), static_cast<long long>(mallinfo2().uordblks / 1024), QApplication::allWidgets().size(),
            qApp->children().size(), QApplication::topLevelWidgets().size()};
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // As the program starts: the fonts it may carry, its icon on every window.
    ui::ProvideFormFonts();
    app.setWindowIcon(ui::ProgramIcon());
    const int cycles = qEnvironmentVariableIntValue("CYCLES") > 0 ? qEnvironmentVariableIntValue("CYCLES") : 300;
    const int report = qEnvironmentVariableIntValue("REPORT") > 0 ? qEnvironmentVariableIntValue("REPORT") : 50;
    const QStringList only = qEnvironmentVariable("WINDOWS").split(u',', Qt::SkipEmptyParts);

    const std::vector<Window> all{{"frmmotd", "Command8"},
                                  {"fmrgametypes", "cmdGametype"},
                                  {"fmrmaps", "Command9"},
                                  {"fmr2", "mnuabout2"},
                                  {"frmcredits", "mnucredits"}};
    std::vector<Window> windows;
    for (const Window& window : all)
        if (only.isEmpty() || only.contains(QString::fromLatin1(window.form)))
            windows.push_back(window);

    Desk desk;
    if (!desk.show()) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    std::printf("%d cycles of opening and closing:", cycles);
    for (const Window& window : windows)
        std::printf(" %s", window.form);
    std::printf("\n%8s %12s %9s %9s %13s %10s\n", "cycle", "resident KiB", "heap KiB", "widgets", "app children",
                "top-level");

    std::vector<Held> held;
    for (int cycle = 0; cycle <= cycles; ++cycle) {
        if (cycle > 0) {
            for (const Window& window : windows) {
                const QString opener = QString::fromLatin1(window.opener);
                const bool opened = opener.startsWith(u"mnu")
                                        ? (desk.window->findChild<QAction*>(opener)->trigger(), true)
                                        : desk.click(opener);
                QWidget* open = testing::OpenWindow(QString::fromLatin1(window.form));
                if (!opened || !open || !QTest::qWaitForWindowExposed(open)) {
                    std::fprintf(stderr, "%s did not open\n", window.form);
                    return 1;
                }
                open->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
            }
        }
        held.push_back(Now());
        if (cycle % report == 0) {
            const Held& h = held.back();
            std::printf("%8d %12lld %9lld %9lld %13lld %10lld\n", cycle, h.residentKb, h.heapKb,
                        static_cast<long long>(h.widgets), static_cast<long long>(h.appChildren),
                        static_cast<long long>(h.topLevel));
        }
    }

    // Per cycle over the first third and over the rest: a leak grows in both.
    const int third = cycles / 3;
    const auto perCycle = [&](int from, int to) {
        return static_cast<double>(held[static_cast<std::size_t>(to)].residentKb
                                   - held[static_cast<std::size_t>(from)].residentKb)
               / (to - from);
    };
    if (third > 0) {
        std::printf("resident memory per cycle: cycles 1-%d %.1f KiB, cycles %d-%d %.1f KiB\n", third,
                    perCycle(0, third), third, cycles, perCycle(third, cycles));
        std::printf("heap in use per cycle, cycles %d-%d: %.2f KiB\n", third, cycles,
                    static_cast<double>(held.back().heapKb - held[static_cast<std::size_t>(third)].heapKb)
                        / (cycles - third));
        std::printf("widgets alive after cycle 1: %lld, after cycle %d: %lld\n",
                    static_cast<long long>(held[1].widgets), cycles, static_cast<long long>(held.back().widgets));
    }
    std::fflush(stdout);
    return 0;
}

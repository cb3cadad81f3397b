// A box holding one long line without a blank, and each operation that
// replaces, appends to or clears it: Create Settings, Create Map, Save, File >
// New and Ctrl+Z in the main window, Open in the Message of the Day window.
// Each figure is the longest the window keeps the operator waiting, from the
// click until it has handled it and drawn itself again (Save: until the Save
// is reported), the median of RUNS runs (default 3), each on a fresh window
// holding a line of each length in SIZES (thousands of characters; default
// 512,1024,2048). The yardstick is pasting the same line into an empty box,
// which lays it out once: an operation that costs time linear in what the box
// holds stays within a few times of it, and doubling the line doubles both.
//   QT_QPA_PLATFORM=offscreen build/bench/orvane_long_line_bench
// The Windows build has it too (bench/long_line runs it under Wine).
#include "window_test_support.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;

namespace {

double Milliseconds(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

// The longest the window waits: the step until drawn, then every turn of the
// event loop until done() holds.
double LongestWait(
    QWidget* window, const std::function<void()>& step, const std::function<bool()>& done = [] { return true; })
{
    QElapsedTimer timer;
    timer.start();
    step();
    QCoreApplication::processEvents();
    window->repaint();
    double longest = Milliseconds(timer);
    for (double last = Milliseconds(timer); !done() && Milliseconds(timer) < 600000;) {
        QCoreApplication::processEvents();
        window->repaint();
        longest = std::max(longest, Milliseconds(timer) - last);
        last = Milliseconds(timer);
    }
    return longest;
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
    return values.empty() ? 0 : values[values.size() / 2];
}

// A main window whose script box holds the line, drawn.
struct Filled {
    Desk desk;
    ui::ScriptBox* box = nullptr;
    double pasted = 0;

    explicit Filled(const QString& line)
    {
        if (!desk.show())
            std::fprintf(stderr, "the main window was not shown\n");
        box = desk.control<ui::ScriptBox>(QStringLiteral("txt1"));
        pasted = LongestWait(desk.window, [&] { Paste(box, line); });
    }
    QWidget* window() const { return desk.window; }
    void click(const char* name) const { testing::Click(desk.control<QAbstractButton>(QString::fromLatin1(name))); }
};

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int runs = std::max(1, qEnvironmentVariableIntValue("RUNS") ? qEnvironmentVariableIntValue("RUNS") : 3);
    std::vector<int> sizes;
    for (const QString& size : qEnvironmentVariable("SIZES", QStringLiteral("512,1024,2048")).split(u','))
        if (size.toInt() > 0)
            sizes.push_back(size.toInt());
    constexpr double Goal = 500;

    std::printf("One line without a blank in the box; the longest the window waits, median of %d runs.\n", runs);
    std::printf("%-34s", "characters");
    for (const int size : sizes)
        std::printf(" %14d", size * 1024);
    std::printf("\n");

    const std::vector<const char*> steps{"paste it (the yardstick)",
                                         "Create Settings",
                                         "Create Map",
                                         "Save",
                                         "File > New",
                                         "Open a short motd after it",
                                         "Ctrl+Z after Create Settings"};
    std::map<std::string, std::map<int, double>> figures;
    for (const int size : sizes) {
        const QString line(size * 1024, QLatin1Char('x'));
        std::map<std::string, std::vector<double>> times;
        for (int run = 0; run < runs; ++run) {
            {
                Filled filled(line);
                times["paste it (the yardstick)"].push_back(filled.pasted);
                times["Create Settings"].push_back(LongestWait(filled.window(), [&] { filled.click("Command6"); }));
                times["Ctrl+Z after Create Settings"].push_back(LongestWait(filled.window(), [&] {
                    filled.box->setFocus();
                    QTest::keyClick(filled.box, Qt::Key_Z, Qt::ControlModifier);
                }));
            }
            {
                Filled filled(line);
                filled.click("opt2");
                times["Create Map"].push_back(LongestWait(filled.window(), [&] { filled.click("Command5"); }));
                if (!filled.desk.messages.messages.isEmpty())
                    std::printf("Create Map told the operator: %s\n",
                                qPrintable(filled.desk.messages.messages.last().text));
            }
            {
                Filled filled(line);
                filled.click("opty2");  // Save adds the final line
                const std::size_t before = filled.desk.system.calls.size();
                const qsizetype told = filled.desk.messages.messages.size();
                times["Save"].push_back(LongestWait(
                    filled.window(), [&] { filled.click("Command7"); },
                    [&] {
                        return filled.desk.system.calls.size() > before || filled.desk.messages.messages.size() > told;
                    }));
                if (filled.desk.messages.messages.size() > told)
                    std::printf("Save told the operator: %s\n", qPrintable(filled.desk.messages.messages.last().text));
            }
            {
                Filled filled(line);
                auto* item = filled.desk.window->findChild<QAction*>(QStringLiteral("mnunew"));
                times["File > New"].push_back(LongestWait(filled.window(), [&] { item->trigger(); }));
            }
            {
                Desk desk;
                if (!desk.show())
                    std::fprintf(stderr, "the main window was not shown\n");
                testing::WriteFile(desk.motdPath(), line.toLatin1());
                desk.click(QStringLiteral("Command8"));
                ui::MotdWindow* motd = desk.motd();
                if (!QTest::qWaitForWindowExposed(motd))
                    std::fprintf(stderr, "the message of the day window was not shown\n");
                auto* open = Control<QPushButton>(motd, "Command2");
                LongestWait(motd, [&] { testing::Click(open); });
                testing::WriteFile(desk.motdPath(), QByteArrayLiteral("Welcome"));
                times["Open a short motd after it"].push_back(LongestWait(motd, [&] { testing::Click(open); }));
                if (Control<ui::ScriptBox>(motd, "txt1")->script() != "Welcome")
                    std::fprintf(stderr, "the short message of the day was not opened\n");
            }
        }
        for (const auto& [step, values] : times)
            figures[step][size] = Median(values);
    }

    bool met = true;
    for (const char* step : steps) {
        std::printf("%-34s", step);
        for (const int size : sizes)
            std::printf(" %11.1f ms", figures[step][size]);
        if (sizes.size() > 1) {
            // Twice the line, twice the time where the cost is linear; four times where it is quadratic.
            const double first = figures[step][sizes.front()];
            const double last = figures[step][sizes.back()];
            std::printf("   x%.1f for x%.0f the line", first > 0 ? last / first : 0,
                        static_cast<double>(sizes.back()) / sizes.front());
        }
        if (step != steps.front()) {
            const double at = figures[step][sizes.back()];
            const double yardstick = figures[steps.front()][sizes.back()];
            std::printf("   %.2fx the paste", yardstick > 0 ? at / yardstick : 0);
            // Undoing gives the long line back, which is laid out again like a paste.
            if (std::string_view(step) != "Ctrl+Z after Create Settings")
                met = met && at <= Goal;
        }
        std::printf("\n");
    }
    std::printf("Goal: each operation but Ctrl+Z on the longest line within %.0f ms: %s\n", Goal,
                met ? "met" : "MISSED");
    std::fflush(stdout);
    return 0;
}

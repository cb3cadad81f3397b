// The main window on a real desktop, driven through the X server as the
// operator's mouse and keyboard drive it (xdotool), on Linux and, built for
// Windows, under Wine: an option button answers anywhere in its box, and the
// keyboard focus comes back to the main window when the Message of the Day
// window closes itself after a Save.
#include "window_test_support.h"

#include "form/messages.h"

#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <map>

using namespace orvane;
using orvane::testing::Control;

namespace {

// The xdotool of the machine the test runs on; under Wine the host's, which
// a Windows program there starts like one of its own.
QString Xdotool()
{
#ifdef Q_OS_WIN
    return QStringLiteral("Z:/usr/bin/xdotool");
#else
    return QStandardPaths::findExecutable(QStringLiteral("xdotool"));
#endif
}

// Runs xdotool. Under Wine it runs on its own: a Windows program there can
// neither wait for a program of the host nor learn its exit code, so what it
// did is judged by what the window shows, as it is here too.
bool RunXdotool(const QStringList& arguments)
{
#ifdef Q_OS_WIN
    if (!QProcess::startDetached(Xdotool(), arguments)) {
        qWarning("xdotool %s did not start", qPrintable(arguments.join(u' ')));
        return false;
    }
#else
    QProcess xdotool;
    xdotool.start(Xdotool(), arguments);
    if (!xdotool.waitForFinished(10000) || xdotool.exitStatus() != QProcess::NormalExit || xdotool.exitCode() != 0) {
        qWarning("xdotool %s: %s %s", qPrintable(arguments.join(u' ')), qPrintable(xdotool.errorString()),
                 xdotool.readAllStandardError().constData());
        return false;
    }
#endif
    return true;
}

// A click of the real pointer at a point of the screen.
bool PointerClick(const QPoint& screen)
{
    return RunXdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(screen.x()),
                       QString::number(screen.y()), QStringLiteral("click"), QStringLiteral("1")});
}

bool KeyPress(const QString& key) { return RunXdotool({QStringLiteral("key"), key}); }

// Answers the first message box with the Return key, as the operator does,
// once the box has the focus: the box runs its own event loop inside the
// click that opened it.
class AnswerFirstBox : public QObject {
public:
    AnswerFirstBox() { qApp->installEventFilter(this); }

    QString title;  // of the box answered; empty until then

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::WindowActivate && title.isEmpty())
            if (auto* box = qobject_cast<QMessageBox*>(watched); box && KeyPress(QStringLiteral("Return")))
                title = box->windowTitle();
        return false;
    }
};

// A box of the form in twips, as the form lays it out: its own copy here,
// so that a control placed wrongly is caught too.
struct Box {
    int left, top, width, height;
};

// Twips to pixels at 100 %: 15 twips a pixel, rounded to the nearest.
int Pixels(int twips) { return (twips + 7) / 15; }

// Where the form puts the frame "MapCycle"; the map options lie inside it.
constexpr Box Frame1{4320, 4200, 6255, 4215};

struct OptionBox {
    const char* name;
    const char* group;  // the options of a group exclude each other
    bool inFrame;
    Box box;
};

// Every option button of the main window.
constexpr OptionBox Options[] = {
    {"optyes2", "Friendly Fire", false, {7320, 2640, 975, 390}},
    {"optno2", "Friendly Fire", false, {8400, 2595, 1455, 450}},
    {"opty2", "Start", false, {960, 6960, 855, 375}},
    {"Option1", "Start", false, {2280, 6960, 1095, 375}},
    {"opt1", "maps", true, {120, 240, 1335, 375}},
    {"opt2", "maps", true, {120, 600, 1335, 195}},
    {"opt3", "maps", true, {120, 840, 1575, 195}},
    {"opt4", "maps", true, {120, 1080, 1335, 195}},
    {"opt5", "maps", true, {120, 1320, 1215, 255}},
    {"opt6", "maps", true, {120, 1560, 1335, 255}},
    {"opt7", "maps", true, {1680, 240, 1455, 315}},
    {"opt8", "maps", true, {1680, 600, 1335, 195}},
    {"opt9", "maps", true, {1680, 840, 1335, 255}},
    {"opt10", "maps", true, {1680, 1080, 1455, 255}},
    {"opt11", "maps", true, {1680, 1320, 1455, 195}},
    {"opt12", "maps", true, {1680, 1560, 1455, 255}},
    {"opt13", "maps", true, {3240, 240, 1215, 255}},
    {"opt14", "maps", true, {3240, 600, 975, 195}},
    {"opt15", "maps", true, {3240, 840, 975, 195}},
    {"opt16", "maps", true, {3240, 1080, 975, 195}},
    {"opt17", "maps", true, {3240, 1320, 1215, 195}},
    {"opt18", "maps", true, {3240, 1560, 1215, 195}},
    {"opt19", "maps", true, {4440, 240, 1455, 255}},
    {"opt20", "maps", true, {4440, 600, 1575, 255}},
};

// Where the operator clicks: two pixels in from the box's right edge,
// half-way down, in the form's pixels.
QPoint NearRightEdge(const OptionBox& option)
{
    const int left = Pixels(option.box.left) + (option.inFrame ? Pixels(Frame1.left) : 0);
    const int top = Pixels(option.box.top) + (option.inFrame ? Pixels(Frame1.top) : 0);
    return {left + Pixels(option.box.width) - 3, top + Pixels(option.box.height) / 2};
}

// The main window with real message boxes (the operator answers them with a
// key), its files in a directory of the test's own.
class RealDesk {
public:
    RealDesk()
    {
        window = new ui::MainWindow(context);
        window->setAttribute(Qt::WA_DeleteOnClose);
    }
    RealDesk(const RealDesk&) = delete;
    RealDesk& operator=(const RealDesk&) = delete;
    ~RealDesk() { testing::CloseAllWindows(); }

    // Shown, in front and active, so that the pointer reaches it.
    bool show() const
    {
        window->show();
        window->raise();
        window->activateWindow();
        return QTest::qWaitForWindowExposed(window) && QTest::qWaitForWindowActive(window);
    }

    // A point of the form (below the menu bar) on the screen.
    QPoint onScreen(const QPoint& formPoint) const { return window->centralWidget()->mapToGlobal(formPoint); }

    QTemporaryDir dir;
    testing::TestSystem system{dir.path().toStdString()};
    ui::Messages boxes;
    ui::AppContext context{boxes,
                           system,
                           dir.filePath(QStringLiteral("motd")).toStdString(),
                           QStringLiteral("help@orvaneded.test"),
                           QStringLiteral("https://orvaneded.test"),
                           QStringLiteral("about:blank")};
    QPointer<ui::MainWindow> window;
};

}  // namespace

class DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY2(QFile::exists(Xdotool()), qPrintable(Xdotool() + QStringLiteral(" is missing"))); }
    void cleanup() { testing::CloseAllWindows(); }

    void optionAnswersAnywhereInItsBox();
#ifndef Q_OS_WIN
    // Under Wine this is the real program's (windows.operator): in a test
    // program there the window manager hands the focus back after a while
    // even where the program itself leaves it nowhere.
    void focusComesBackAfterTheMotdWindowClosesItself();
#endif
};

void DesktopTest::optionAnswersAnywhereInItsBox()
{
    RealDesk desk;
    QVERIFY(desk.show());
    // Each click selects its option and leaves the other groups as they were.
    std::map<QString, QString> expected;
    for (const OptionBox& option : Options) {
        const QPoint point = NearRightEdge(option);
        QVERIFY(PointerClick(desk.onScreen(point)));
        expected[QString::fromLatin1(option.group)] = QString::fromLatin1(option.name);
        QStringList checked;
        for (const auto& [group, name] : expected)
            checked << name;
        checked.sort();
        QTRY_VERIFY2(
            testing::CheckedOptions(desk.window) == checked,
            qPrintable(QStringLiteral("a click at (%1, %2) of the form, near the right edge of %3, "
                                      "left selected: %4")
                           .arg(point.x())
                           .arg(point.y())
                           .arg(QString::fromLatin1(option.name), testing::CheckedOptions(desk.window).join(u' '))));
    }
}

#ifndef Q_OS_WIN
// The window that has the X server's keyboard focus.
QString XFocus()
{
    QProcess xdotool;
    xdotool.start(Xdotool(), {QStringLiteral("getwindowfocus")});
    return xdotool.waitForFinished(10000) ? QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed() : QString();
}

void DesktopTest::focusComesBackAfterTheMotdWindowClosesItself()
{
    RealDesk desk;
    QVERIFY(desk.show());
    auto* setMotd = Control<QPushButton>(desk.window, "Command8");
    QVERIFY(setMotd);
    // Set Motd, 7320, 3120, 2655 x 375 twips, clicked in its middle.
    QVERIFY(PointerClick(desk.onScreen({Pixels(7320) + Pixels(2655) / 2, Pixels(3120) + Pixels(375) / 2})));
    QTRY_VERIFY(testing::OpenWindow<ui::MotdWindow>());
    QPointer<ui::MotdWindow> motd = testing::OpenWindow<ui::MotdWindow>();
    QVERIFY(QTest::qWaitForWindowActive(motd));

    // Save, 3960, 3360, 3015 x 375 twips; then OK in the message box.
    const AnswerFirstBox answer;
    QVERIFY(PointerClick(motd->mapToGlobal(QPoint(Pixels(3960) + Pixels(3015) / 2, Pixels(3360) + Pixels(375) / 2))));
    QTRY_COMPARE(answer.title, QStringLiteral("Saved"));
    QTRY_VERIFY(!motd || !motd->isVisible());

    QTRY_COMPARE(QApplication::focusWidget(), setMotd);
    QVERIFY(QTest::qWaitForWindowActive(desk.window));
    QTRY_COMPARE(XFocus(), QString::number(desk.window->winId()));
    // The next key reaches it: Space presses Set Motd, which opens the
    // window again.
    QVERIFY(KeyPress(QStringLiteral("space")));
    QTRY_VERIFY(testing::OpenWindow<ui::MotdWindow>());
}
#endif

QTEST_MAIN(DesktopTest)
#include "desktop_test.moc"

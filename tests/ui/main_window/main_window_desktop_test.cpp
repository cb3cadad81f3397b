// The main window on a real desktop, driven through the X server as the
// operator's mouse and keyboard drive it (xdotool), on Linux and, built for
// Windows, under Wine: an option button answers anywhere in its box, and the
// keyboard focus comes back to the main window when the Message of the Day
// window closes itself after a Save.
#include "window_test_support.h"

#include "form/messages.h"

#include <QButtonGroup>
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

// Where the operator clicks an option: two pixels in from its box's right
// edge, half-way down, on the screen. The box is the window's own (the
// layout test holds it to the form's).
QPoint NearRightEdge(const QRadioButton* option)
{
    return option->mapToGlobal(QPoint(option->width() - 3, option->height() / 2));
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
    const QList<QRadioButton*> options = desk.window->findChildren<QRadioButton*>();
    QCOMPARE(options.size(), 24);
    std::map<const QButtonGroup*, QString> expected;
    for (const QRadioButton* option : options) {
        QVERIFY2(option->group(), qPrintable(option->objectName()));
        const QPoint point = NearRightEdge(option);
        QVERIFY(PointerClick(point));
        expected[option->group()] = option->objectName();
        QStringList checked;
        for (const auto& [group, name] : expected)
            checked << name;
        checked.sort();
        QTRY_VERIFY2(testing::CheckedOptions(desk.window) == checked,
                     qPrintable(QStringLiteral("a click at (%1, %2) of the screen, near the right edge of %3, "
                                               "left selected: %4")
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(option->objectName(), testing::CheckedOptions(desk.window).join(u' '))));
    }
}

#ifndef Q_OS_WIN
// The middle of a control, on the screen.
QPoint Middle(const QWidget* control)
{
    return control->mapToGlobal(QPoint(control->width() / 2, control->height() / 2));
}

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
    // Set Motd, clicked in its middle.
    QVERIFY(PointerClick(Middle(setMotd)));
    QTRY_VERIFY(testing::OpenWindow<ui::MotdWindow>());
    QPointer<ui::MotdWindow> motd = testing::OpenWindow<ui::MotdWindow>();
    QVERIFY(QTest::qWaitForWindowActive(motd));

    // Save; then OK in the message box.
    const AnswerFirstBox answer;
    auto* save = Control<QPushButton>(motd, "Command1");
    QVERIFY(save);
    QVERIFY(PointerClick(Middle(save)));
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
#include "main_window_desktop_test.moc"

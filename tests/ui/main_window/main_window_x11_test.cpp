// The main window on a real X server with a real window manager (Xvfb and
// openbox): the start-up minimise of the desktop's windows, what the window
// asks of the window manager, and screenshots for a person to look at.
#include "window_test_support.h"

#include "form/messages.h"

#include <QDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;
using orvane::testing::SaveArtifact;

namespace {

// ICCCM WM_STATE values.
constexpr long NormalState = 1;
constexpr long IconicState = 3;

// A connection of the test's own, to look at the windows as any client would.
class XConnection {
public:
    XConnection() : display_(XOpenDisplay(nullptr)) {}
    ~XConnection()
    {
        if (display_)
            XCloseDisplay(display_);
    }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    explicit operator bool() const { return display_ != nullptr; }

    // A 32-bit property as a list of numbers; empty when it is not set.
    std::vector<unsigned long> cardinals(Window window, const char* property, Atom type) const
    {
        std::vector<unsigned long> values;
        const Atom name = XInternAtom(display_, property, False);
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display_, window, name, 0, 4096, False, type, &actualType, &format, &count, &remaining,
                               &data)
                == Success
            && data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        if (data)
            XFree(data);
        return values;
    }

    std::vector<unsigned long> clients() const
    {
        return cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST", XA_WINDOW);
    }

    // The window manager's idea of the active window and of the stacking
    // order, bottom first.
    std::optional<unsigned long> activeWindow() const
    {
        const auto values = cardinals(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        if (values.empty())
            return std::nullopt;
        return values[0];
    }
    // Asks the window manager to iconify the window (ICCCM WM_CHANGE_STATE).
    bool iconify(Window window) const
    {
        const bool sent = XIconifyWindow(display_, window, DefaultScreen(display_)) != 0;
        XFlush(display_);
        return sent;
    }

    // Whether the window manager has maximised the window.
    bool maximised(Window window) const
    {
        const auto states = cardinals(window, "_NET_WM_STATE", XA_ATOM);
        const auto has = [&](const char* name) {
            const Atom atom = XInternAtom(display_, name, False);
            return std::find(states.begin(), states.end(), atom) != states.end();
        };
        return has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ");
    }

    std::optional<unsigned long> topWindow() const
    {
        const auto stacking = cardinals(DefaultRootWindow(display_), "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
        if (stacking.empty())
            return std::nullopt;
        return stacking.back();
    }

    std::optional<long> wmState(Window window) const
    {
        const auto values = cardinals(window, "WM_STATE", XInternAtom(display_, "WM_STATE", False));
        if (values.empty())
            return std::nullopt;
        return static_cast<long>(values[0]);
    }

    // What the window manager draws above the window: its title bar, as on
    // the screen.
    QImage titleBar(const QWidget& window) const
    {
        const auto extents = cardinals(static_cast<Window>(window.winId()), "_NET_FRAME_EXTENTS", XA_CARDINAL);
        if (extents.size() != 4 || extents[2] == 0)
            return {};
        const QPoint client = window.mapToGlobal(QPoint(0, 0));
        const int left = static_cast<int>(extents[0]), right = static_cast<int>(extents[1]);
        const int top = static_cast<int>(extents[2]);
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, client.x() - left, client.y() - top, window.width() + left + right, top)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }

    QString name(Window window) const
    {
        char* text = nullptr;
        QString result;
        if (XFetchName(display_, window, &text) && text)
            result = QString::fromLocal8Bit(text);
        if (text)
            XFree(text);
        return result;
    }

    // The listed client with this title.
    std::optional<Window> clientNamed(const QString& title) const
    {
        for (const unsigned long window : clients())
            if (name(window) == title)
                return window;
        return std::nullopt;
    }

private:
    Display* display_;
};

// An ordinary X client on the desktop: xlogo with a title of its own.
class Xlogo {
public:
    explicit Xlogo(const QString& title) : title_(title)
    {
        process_.start(QStringLiteral("xlogo"), {QStringLiteral("-title"), title});
    }
    ~Xlogo()
    {
        process_.kill();
        process_.waitForFinished();
    }
    Xlogo(const Xlogo&) = delete;
    Xlogo& operator=(const Xlogo&) = delete;

    bool started() { return process_.waitForStarted(); }
    const QString& title() const { return title_; }

private:
    QString title_;
    QProcess process_;
};

}  // namespace

class X11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(x);
    }
    void cleanup() { testing::CloseAllWindows(); }

    void minimiseOnLoad_data();
    void minimiseOnLoad();
    void asksForNoMaximiseBox();
    void shownAgainComesForward_data();
    void shownAgainComesForward();
    void messageBoxTitleShownWhole_data();
    void messageBoxTitleShownWhole();
    void screenshots();

private:
    // The window's title bar once the window manager has framed the window
    // and made it the active one.
    QImage activeTitleBar(QWidget& window) const;
    XConnection x;
};

void X11Test::minimiseOnLoad_data()
{
    QTest::addColumn<bool>("minimise");
    QTest::addColumn<long>("state");
    QTest::newRow("on: the other window is iconified") << true << IconicState;
    QTest::newRow("off: the other window is left alone") << false << NormalState;
}

void X11Test::minimiseOnLoad()
{
    QFETCH(bool, minimise);
    QFETCH(long, state);

    Xlogo logo(QStringLiteral("orvane-test-logo-%1").arg(QString::fromLatin1(QTest::currentDataTag()).left(3)));
    QVERIFY(logo.started());
    // Each wait ends as soon as its condition holds; the time allowed is
    // for a machine busy with other work, where xlogo and the window manager
    // may take many seconds.
    std::optional<Window> other;
    QTRY_VERIFY2_WITH_TIMEOUT((other = x.clientNamed(logo.title())) && x.wmState(*other) == NormalState,
                              "the window manager manages the other window", testing::BusyMachineWait);

    Desk desk(minimise);
    QVERIFY2(desk.show(), "the main window is shown");
    // Once the window manager has mapped the main window, it has also dealt
    // with everything sent before the main window asked to be mapped.
    const Window main = static_cast<Window>(desk.window->winId());
    QTRY_COMPARE_WITH_TIMEOUT(x.wmState(main), std::optional<long>(NormalState), testing::BusyMachineWait);

    QTRY_COMPARE_WITH_TIMEOUT(x.wmState(*other), std::optional<long>(state), testing::BusyMachineWait);
    QVERIFY(desk.window->isVisible());
    QVERIFY(!desk.window->isMinimized());
    QCOMPARE(x.wmState(main), std::optional<long>(NormalState));
}

void X11Test::asksForNoMaximiseBox()
{
    Desk desk;
    QVERIFY(desk.show());
    // Motif hints: flags, functions, decorations. openbox always lets a
    // resizable window be maximised; window managers that honour these
    // hints offer no maximise box.
    const Window main = static_cast<Window>(desk.window->winId());
    const auto hints = x.cardinals(main, "_MOTIF_WM_HINTS", AnyPropertyType);
    QVERIFY(hints.size() >= 3);
    constexpr unsigned long FunctionsGiven = 1, DecorationsGiven = 2;
    constexpr unsigned long Resize = 2, Minimise = 8, Maximise = 16, All = 1;
    constexpr unsigned long MinimiseBox = 32, MaximiseBox = 64;
    QVERIFY(hints[0] & FunctionsGiven);
    QVERIFY(!(hints[1] & All));
    QVERIFY(hints[1] & Resize);
    QVERIFY(hints[1] & Minimise);
    QVERIFY(!(hints[1] & Maximise));
    QVERIFY(hints[0] & DecorationsGiven);
    QVERIFY(hints[2] & MinimiseBox);
    QVERIFY(!(hints[2] & MaximiseBox));
}

void X11Test::shownAgainComesForward_data()
{
    QTest::addColumn<QString>("button");  // or menu item
    QTest::addColumn<QString>("form");
    QTest::addColumn<bool>("minimised");
    const struct {
        const char* button;
        const char* form;
    } windows[] = {{"Command8", "frmmotd"}, {"cmdGametype", "fmrgametypes"}, {"Command9", "fmrmaps"},
                   {"mnuabout2", "fmr2"},   {"mnucredits", "frmcredits"},    {"mnuupdate", "Form1"}};
    for (const auto& window : windows) {
        QTest::addRow("%s behind the main window", window.form)
            << QString::fromLatin1(window.button) << QString::fromLatin1(window.form) << false;
        QTest::addRow("%s minimised", window.form)
            << QString::fromLatin1(window.button) << QString::fromLatin1(window.form) << true;
    }
}

// Showing a window that is open already leaves it as it is, but brings it
// forward, restored if it was minimised, and makes it the active window.
void X11Test::shownAgainComesForward()
{
    QFETCH(QString, button);
    QFETCH(QString, form);
    QFETCH(bool, minimised);

    Desk desk;
    QVERIFY(desk.show());
    const auto show
        = [&] { return button.startsWith(QLatin1String("mnu")) ? desk.chooseMenuItem(button) : desk.click(button); };
    QVERIFY(show());
    QPointer<QWidget> window;
    QTRY_VERIFY((window = testing::OpenWindow(form)));
    QVERIFY(QTest::qWaitForWindowActive(window));
    const Qt::WindowStates before = window->windowState();
    const Window id = static_cast<Window>(window->winId());
    // Qt counts the window active at its focus; the window manager has done
    // with its activation once it says so too. Asked for the main window
    // earlier, it could still be busy giving this one the focus.
    QVERIFY(QTest::qWaitFor([&] { return x.activeWindow() == id; }, 10000));
    // The window manager has done what the window asked for at its first show.
    QTRY_COMPARE_WITH_TIMEOUT(x.maximised(id), bool(before & Qt::WindowMaximized), 10000);

    // The main window in front; the other one behind it or minimised.
    if (minimised) {
        // As the window's minimise box does it: the window manager iconifies it.
        QVERIFY(x.iconify(id));
        QTRY_COMPARE_WITH_TIMEOUT(x.wmState(id), std::optional<long>(IconicState), 10000);
    }
    desk.window->raise();
    desk.window->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == desk.window, 10000);
    const Window main = static_cast<Window>(desk.window->winId());
    // Looked at once each time: QTRY_COMPARE looks once more after the first
    // match and fails if the focus has moved on for an instant meanwhile.
    QVERIFY(QTest::qWaitFor([&] { return x.activeWindow() == main; }, 10000));

    QVERIFY(show());

    QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeWindow(), window.data(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), std::optional<unsigned long>(id), 10000);
    QTRY_COMPARE(x.topWindow(), std::optional<unsigned long>(id));
    QCOMPARE(x.wmState(id), std::optional<long>(NormalState));
    // The same window, in the state it had (a maximised one stays so).
    QCOMPARE(testing::OpenCount(form), 1);
    QCOMPARE(testing::OpenWindow(form), window.data());
    QTRY_COMPARE(window->windowState() & ~Qt::WindowActive, before & ~Qt::WindowActive);
    QTRY_COMPARE(x.maximised(id), bool(before & Qt::WindowMaximized));
}

QImage X11Test::activeTitleBar(QWidget& window) const
{
    const auto id = static_cast<unsigned long>(window.winId());
    window.activateWindow();
    // openbox draws a frame in its active look before it names the window
    // active on the root, and the X server carries out its requests in
    // order: once the name is there, so is the frame, however busy the
    // machine.
    if (!QTest::qWaitFor([&] { return x.activeWindow() == id && !x.titleBar(window).isNull(); },
                         testing::BusyMachineWait))
        return {};
    return x.titleBar(window);
}

namespace {

// The title's letters as the window manager set them in a wide title bar:
// the columns about its middle that differ from the bar's background.
QImage TitleInk(const QImage& bar)
{
    const int from = bar.width() / 4, to = bar.width() * 3 / 4;
    const auto differs = [&](int x, int y) {
        const QRgb a = bar.pixel(x, y), b = bar.pixel(from, y);
        return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 60;
    };
    int first = to, last = from - 1;
    for (int x = from; x < to; ++x)
        for (int y = 0; y < bar.height(); ++y)
            if (differs(x, y)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return last < first ? QImage() : bar.copy(first, 0, last - first + 1, bar.height());
}

// Whether the ink appears somewhere in the bar, pixel for pixel but for the
// smoothing of its edges.
bool Shows(const QImage& bar, const QImage& ink)
{
    if (bar.height() != ink.height())
        return false;
    for (int offset = 0; offset + ink.width() <= bar.width(); ++offset) {
        bool same = true;
        for (int x = 0; x < ink.width() && same; ++x)
            for (int y = 0; y < ink.height() && same; ++y) {
                const QRgb a = bar.pixel(offset + x, y), b = ink.pixel(x, y);
                same = std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                       <= 48;
            }
        if (same)
            return true;
    }
    return false;
}

}  // namespace

void X11Test::messageBoxTitleShownWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::newRow("Saved") << "File Saved!"
                           << "Saved";
    QTest::newRow("Opened") << "File Opened!"
                            << "Opened";
    QTest::newRow("Message") << "You just couldnt resist clicking here on the form"
                             << "Message";
    QTest::newRow("no title of its own") << "For Help,contact help@orvaneded.test" << QString();
}

// The window manager draws a message box's title whole, as in a window wide
// enough for any title: the same letters appear in the box's title bar. The
// box shows its text and title as given.
void X11Test::messageBoxTitleShownWhole()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    const QString shownTitle = title.isEmpty() ? ui::ApplicationTitle() : title;

    QImage wide;
    {
        QDialog reference;
        reference.setWindowTitle(shownTitle);
        reference.setFixedSize(640, 80);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));
        wide = activeTitleBar(reference);
    }
    QVERIFY(!wide.isNull());
    const QImage ink = TitleInk(wide);
    QVERIFY(!ink.isNull());

    QImage bar;
    QString boxText, boxTitle;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || !QTest::qWaitForWindowExposed(box))
            return;
        bar = activeTitleBar(*box);
        boxTitle = box->windowTitle();
        if (auto* message = qobject_cast<QMessageBox*>(box))
            boxText = message->text();
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).section(u' ', 0, 0);
        SaveArtifact(bar, QStringLiteral("message_box_title_%1.png").arg(tag));
        SaveArtifact(box->grab().toImage(), QStringLiteral("message_box_%1.png").arg(tag));
        box->close();
    });
    ui::Messages().inform(nullptr, text, title);

    QCOMPARE(boxText, text);
    QCOMPARE(boxTitle, shownTitle);
    QVERIFY(!bar.isNull());
    QVERIFY2(
        Shows(bar, ink),
        qPrintable(
            QStringLiteral("the title bar, %1 px wide, does not show '%2' whole").arg(bar.width()).arg(shownTitle)));
}

void X11Test::screenshots()
{
    Desk desk;
    QVERIFY(desk.show());
    QString failed;
    for (const auto& [name, text] :
         {std::pair{"txt1a", "Blue Base"}, {"txt2", "secret"}, {"txt4", "16"}, {"txt5", "5"}})
        QVERIFY(desk.type(QString::fromLatin1(name), QString::fromLatin1(text)));
    for (const char* name : {"optyes2", "Command6", "opt2", "cmd1", "Command5", "opty2", "Command8"})
        QVERIFY2(desk.click(QString::fromLatin1(name)), name);
    ui::MotdWindow* motd = desk.motd();
    QVERIFY(motd);
    QVERIFY(QTest::qWaitForWindowExposed(motd));
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("Welcome to Blue Base"));
    const Window main = static_cast<Window>(desk.window->winId());
    QTRY_COMPARE_WITH_TIMEOUT(x.wmState(main), std::optional<long>(NormalState), testing::BusyMachineWait);
    // The frames in their final look: the message of the day's window, the
    // last one opened, is the active one (see activeTitleBar).
    const auto motdId = static_cast<unsigned long>(motd->winId());
    QTRY_COMPARE_WITH_TIMEOUT(x.activeWindow(), std::optional<unsigned long>(motdId), testing::BusyMachineWait);
    // Under a real window manager too, the client area below the menu bar is
    // 10725 x 8565 twips.
    QCOMPARE(desk.window->centralWidget()->size(), QSize(715, 571));

    SaveArtifact(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), QStringLiteral("main_window_screen.png"));
    SaveArtifact(desk.window->grab().toImage(), QStringLiteral("main_window.png"));
    SaveArtifact(motd->grab().toImage(), QStringLiteral("motd_window.png"));
}

QTEST_MAIN(X11Test)
#include "main_window_x11_test.moc"

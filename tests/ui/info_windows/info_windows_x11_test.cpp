// The About, Credits and Updates windows on a real X server with openbox:
// the Updates window maximised by the window manager at every creation, and
// real page loads in Qt WebEngine through the browser module, which the
// test loads from the build tree.
#include "info_fixture.h"
#include "page_server.h"

#include "browser_loader.h"
#include "build_settings.h"
#include "windows/about_window.h"
#include "windows/credits_window.h"
#include "windows/main_window.h"
#include "windows/updates_window.h"

#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::testing;

namespace {

constexpr int PageTimeout = 30000;

// A page of one colour, so that a screenshot shows whether it rendered.
constexpr QRgb PageColour = 0xff3060a0;
const PageServer::Page LocalPage{
    "<!DOCTYPE html><html><head><title>Local updates page</title></head>"
    "<body style='background:#3060a0;color:white'><h1>Served on 127.0.0.1</h1></body></html>",
    {}};

// The messages of one logging category, while it lives.
class CategoryMessages {
public:
    explicit CategoryMessages(const char* category)
    {
        category_ = category;
        count_ = 0;
        previous_ = qInstallMessageHandler(Record);
    }
    CategoryMessages(const CategoryMessages&) = delete;
    CategoryMessages& operator=(const CategoryMessages&) = delete;
    ~CategoryMessages() { qInstallMessageHandler(previous_); }

    int count() const { return count_; }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category && qstrcmp(context.category, category_) == 0)
            ++count_;
        if (previous_)
            previous_(type, context, message);
    }

    static inline const char* category_ = nullptr;
    static inline int count_ = 0;
    static inline QtMessageHandler previous_ = nullptr;
};

bool WebEngineLoaded()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

QString NetWmState(QWidget* window)
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-id"), QString::number(window->winId()), QStringLiteral("_NET_WM_STATE")});
    xprop.waitForFinished(10000);
    return QString::fromLocal8Bit(xprop.readAllStandardOutput());
}

bool MaximisedByWindowManager(QWidget* window)
{
    const QString state = NetWmState(window);
    return state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_VERT"))
           && state.contains(QLatin1String("_NET_WM_STATE_MAXIMIZED_HORZ"));
}

// What the X server shows of a window.
QImage ScreenShot(QWidget* window)
{
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

// Whether the X server shows the window as the window draws itself: once
// it does, its picture is the window's.
bool ShownAsDrawn(QWidget* window)
{
    return QTest::qWaitFor(
        [window] { return ScreenShot(window) == window->grab().toImage().convertToFormat(QImage::Format_RGB32); },
        PageTimeout);
}

// Whether some pixel of the picture is near the colour.
bool HasColour(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(colour)) < 24 && std::abs(qGreen(pixel) - qGreen(colour)) < 24
                && std::abs(qBlue(pixel) - qBlue(colour)) < 24)
                return true;
        }
    return false;
}

// The text as one line in the label's font and colour on the window's
// background, cut to its ink.
QImage OneLine(const QLabel& label, const QString& text, const QColor& background)
{
    const QFontMetrics metrics(label.font());
    QImage line(metrics.horizontalAdvance(text) + 8, metrics.height(), QImage::Format_RGB32);
    line.fill(background);
    {
        QPainter painter(&line);
        painter.setFont(label.font());
        painter.setPen(label.palette().color(label.foregroundRole()));
        painter.drawText(4, metrics.ascent(), text);
    }
    int left = line.width(), right = -1, top = line.height(), bottom = -1;
    for (int y = 0; y < line.height(); ++y)
        for (int x = 0; x < line.width(); ++x)
            if (line.pixel(x, y) != background.rgb()) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return right < left ? QImage() : line.copy(left, top, right - left + 1, bottom - top + 1);
}

// Whether the picture holds the ink somewhere, pixel for pixel.
bool Holds(const QImage& picture, const QImage& ink)
{
    for (int top = 0; top + ink.height() <= picture.height(); ++top)
        for (int left = 0; left + ink.width() <= picture.width(); ++left) {
            bool same = true;
            for (int y = 0; y < ink.height() && same; ++y)
                for (int x = 0; x < ink.width() && same; ++x)
                    same = picture.pixel(left + x, top + y) == ink.pixel(x, y);
            if (same)
                return true;
        }
    return false;
}

}  // namespace

class InfoWindowsX11Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void browserLoadedWithFirstUpdatesWindow();
    void bundledPageByDefault();
    void pageFromAddressOncePerCreation();
    void maximisedAtEveryCreation();
    void aboutKeepsTheAddressWhole_data();
    void aboutKeepsTheAddressWhole();
    void screenshots();

private:
    // The main window, whose menus open the others.
    ui::MainWindow* Main();
    // Chooses Updates and waits for the page.
    ui::UpdatesWindow* OpenUpdates(const QString& title);

    PageServer server_;
    std::unique_ptr<InfoFixture> fixture_;
    QPointer<ui::MainWindow> main_;
};

void InfoWindowsX11Test::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(server_.listening());
    server_.serve("/updates.html", LocalPage);
    browser::SetBrowserModuleFile(QStringLiteral(ORVANE_BROWSER_MODULE));
}

void InfoWindowsX11Test::init() { fixture_ = std::make_unique<InfoFixture>(); }

void InfoWindowsX11Test::cleanup()
{
    CloseAllWindows();
    fixture_.reset();
}

ui::MainWindow* InfoWindowsX11Test::Main()
{
    if (!main_) {
        main_ = new ui::MainWindow(fixture_->context);
        main_->setAttribute(Qt::WA_DeleteOnClose);
        main_->show();
    }
    return main_;
}

ui::UpdatesWindow* InfoWindowsX11Test::OpenUpdates(const QString& title)
{
    Control<QAction>(Main(), "mnuupdate")->trigger();
    ui::UpdatesWindow* updates = OpenWindow<ui::UpdatesWindow>();
    QWidget* view = updates ? Control<QWidget>(updates, "WebBrowser1") : nullptr;
    if (!view || view->metaObject()->indexOfProperty("title") < 0) {
        qWarning("no browser in the Updates window");
        return nullptr;
    }
    QSignalSpy finished(view, SIGNAL(loadFinished(bool)));
    if (!QTest::qWaitFor([&] { return !finished.isEmpty(); }, PageTimeout) || !finished.first().first().toBool()) {
        qWarning("the page did not load");
        return nullptr;
    }
    if (!QTest::qWaitFor([&] { return view->property("title").toString() == title; }, PageTimeout)) {
        qWarning("title %s", qPrintable(view->property("title").toString()));
        return nullptr;
    }
    return updates;
}

void InfoWindowsX11Test::aboutKeepsTheAddressWhole_data()
{
    QTest::addColumn<QString>("website");
    QTest::newRow("the build's") << QStringLiteral(ORVANE_WEBSITE);
    QTest::newRow("short") << QStringLiteral("https://orvaneded.test");
    QTest::newRow("with a path") << QStringLiteral("https://ovd.example/up/");
}

// The About text wraps between words only: the web address is drawn whole
// on one line, as it looks drawn alone.
void InfoWindowsX11Test::aboutKeepsTheAddressWhole()
{
    QFETCH(QString, website);
    ui::AppContext context = fixture_->context;
    context.website = website;
    ui::AboutWindow about(context);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    auto* text = Control<QLabel>(&about, "Label1");
    QVERIFY(text);
    QVERIFY(text->text().contains(QLatin1Char(' ') + website + QLatin1Char(' ')));

    const QImage drawn = about.grab(text->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    SaveArtifact(
        drawn, QStringLiteral("about_text_%1.png").arg(QString::fromLatin1(QTest::currentDataTag()).section(u' ', -1)));
    const QImage address = OneLine(*text, website, about.palette().color(QPalette::Window));
    QVERIFY(!address.isNull());
    QVERIFY2(Holds(drawn, address), qPrintable(website + QStringLiteral(" is not drawn whole on one line")));
    // The word before it too, which starts a line in every case here.
    QVERIFY(Holds(drawn, OneLine(*text, QStringLiteral("Pellwin.Vist"), about.palette().color(QPalette::Window))));
}

// Until the first Updates window the tool runs without Qt WebEngine and
// without an OpenGL share context.
void InfoWindowsX11Test::browserLoadedWithFirstUpdatesWindow()
{
    Control<QAction>(Main(), "mnuabout2")->trigger();
    Control<QAction>(Main(), "mnucredits")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpenWindow<ui::CreditsWindow>()));
    QVERIFY(!WebEngineLoaded());
    QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));

    const QStringList environment = QProcessEnvironment::systemEnvironment().toStringList();
    {
        // Qt WebEngine's report of its configuration stays off the terminal.
        const CategoryMessages report("qt.webenginecontext");
        QVERIFY(OpenUpdates(QStringLiteral("OrvaneDED " ORVANE_VERSION " updates")));
        QCOMPARE(report.count(), 0);
    }
    QVERIFY(WebEngineLoaded());
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
    // What the browser needed from the environment to start is gone again.
    QCOMPARE(QProcessEnvironment::systemEnvironment().toStringList(), environment);
}

// The build's default address is the page inside the program, which
// loads with no network.
void InfoWindowsX11Test::bundledPageByDefault()
{
    const QString address = ui::DefaultContext(fixture_->messages).updatesUrl;
    if (address != QLatin1String("qrc:/updates/index.html"))
        QSKIP("this build names another updates page");
    fixture_->context.updatesUrl = address;
    ui::UpdatesWindow* updates = OpenUpdates(QStringLiteral("OrvaneDED " ORVANE_VERSION " updates"));
    QVERIFY(updates);
    QCOMPARE(Control<QWidget>(updates, "WebBrowser1")->property("url").toUrl(), QUrl(address));
    QVERIFY(fixture_->messages.messages.isEmpty());
}

// Each creation asks for the page once; choosing Updates while the window
// is open does not, and a new window after closing does.
void InfoWindowsX11Test::pageFromAddressOncePerCreation()
{
    fixture_->context.updatesUrl = server_.url(QStringLiteral("/updates.html"));
    const int before = server_.requests("/updates.html");

    const QPointer<ui::UpdatesWindow> first = OpenUpdates(QStringLiteral("Local updates page"));
    QVERIFY(first);
    QCOMPARE(server_.requests("/updates.html"), before + 1);
    // Shown, not only loaded: the X server has the page's colour.
    QTRY_COMPARE_WITH_TIMEOUT(
        QColor(ScreenShot(first).pixel(Control<QWidget>(first, "WebBrowser1")->geometry().center())),
        QColor(PageColour), PageTimeout);

    Control<QAction>(Main(), "mnuupdate")->trigger();
    QCOMPARE(OpenWindow<ui::UpdatesWindow>(), first);
    QTest::qWait(500);  // time for a second request, were one made
    QCOMPARE(server_.requests("/updates.html"), before + 1);

    first->close();
    QTRY_VERIFY(!first);
    QVERIFY(OpenUpdates(QStringLiteral("Local updates page")));
    QCOMPARE(server_.requests("/updates.html"), before + 2);
}

void InfoWindowsX11Test::maximisedAtEveryCreation()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (int creation = 1; creation <= 2; ++creation) {
        Control<QAction>(Main(), "mnuupdate")->trigger();
        const QPointer<ui::UpdatesWindow> updates = OpenWindow<ui::UpdatesWindow>();
        QVERIFY(QTest::qWaitForWindowExposed(updates));
        QTRY_VERIFY(updates->isMaximized());
        QTRY_VERIFY2(MaximisedByWindowManager(updates), qPrintable(NetWmState(updates)));
        QTRY_VERIFY(updates->frameGeometry().width() >= available.width() - 2);
        // The browser keeps its place and size.
        QCOMPARE(Control<QWidget>(updates, "WebBrowser1")->geometry(), QRect(16, 16, 985, 657));

        // Restored, it has its normal size; that is not kept for the next one.
        updates->showNormal();
        QTRY_VERIFY(!MaximisedByWindowManager(updates));
        QTRY_COMPARE(updates->size(), QSize(474, 344));
        QCOMPARE(Control<QWidget>(updates, "WebBrowser1")->geometry(), QRect(16, 16, 985, 657));
        updates->close();
        QTRY_VERIFY(!updates);
    }
}

// For a person to look at: the three windows as the X server shows them.
void InfoWindowsX11Test::screenshots()
{
    // One at a time: the X server's picture of a window shows whatever lies over it.
    Control<QAction>(Main(), "mnuabout2")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpenWindow<ui::AboutWindow>()));
    QVERIFY(ShownAsDrawn(OpenWindow<ui::AboutWindow>()));
    SaveArtifact(ScreenShot(OpenWindow<ui::AboutWindow>()), QStringLiteral("about.png"));
    OpenWindow<ui::AboutWindow>()->close();

    Control<QAction>(Main(), "mnucredits")->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(OpenWindow<ui::CreditsWindow>()));
    QVERIFY(ShownAsDrawn(OpenWindow<ui::CreditsWindow>()));
    SaveArtifact(ScreenShot(OpenWindow<ui::CreditsWindow>()), QStringLiteral("credits.png"));
    OpenWindow<ui::CreditsWindow>()->close();

    ui::UpdatesWindow* updates = OpenUpdates(QStringLiteral("OrvaneDED " ORVANE_VERSION " updates"));
    QVERIFY(updates);
    QTRY_VERIFY(MaximisedByWindowManager(updates));
    // The page's first frame on the X server: its heading's colour, which
    // nothing else in the window has.
    QTRY_VERIFY_WITH_TIMEOUT(HasColour(ScreenShot(updates), 0xffc46f0c), PageTimeout);
    SaveArtifact(updates->screen()->grabWindow(0).toImage(), QStringLiteral("updates.png"));
}

QTEST_MAIN(InfoWindowsX11Test)
#include "info_windows_x11_test.moc"

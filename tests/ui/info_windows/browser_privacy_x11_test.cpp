// The Updates window's browser leaves nothing behind and reaches no local
// file, on a real X server with the real browser module:
// - the test runs with a home and XDG directories of its own, and once an
//   Updates window (the bundled page; a served page that stores a cookie and
//   web storage or fetches over https) has closed, they hold exactly what
//   they held; an operator's own certificate folders stay as they were,
//   neither read nor written (each such home in a run of its own, as the
//   browser notes what is there when it starts);
// - a page, wherever it comes from, cannot read or open a local file;
// - the environment the browser needed to start does not reach the programs
//   the tool starts afterwards (Save's xdg-open and the editor it opens).
#include "page_server.h"
#include "window_test_support.h"
#include "xdg_test_desktop.h"

#include "browser_loader.h"
#include "build_settings.h"
#include "windows/updates_window.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <cstdlib>
#include <map>
#include <memory>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace orvane;
using namespace orvane::testing;

namespace {

constexpr int PageTimeout = 30000;
const QString BundledTitle = QStringLiteral("OrvaneDED " ORVANE_VERSION " updates");

// What an operator's home may hold where Chromium keeps certificates, named
// by ORVANE_TEST_HOME_HOLDS for a run of its own: "" (nothing), "empty pki"
// (an empty ~/.pki) or "database" (~/.pki/nssdb with a database file).
const char* const HomeHolds = "ORVANE_TEST_HOME_HOLDS";
const QByteArray OperatorsDatabase = "the operator's own certificates\n";

// Where programs keep what they keep: a home and the XDG directories, new
// and empty but for the operator's folders asked for, set before the
// application starts.
class FreshHome {
public:
    explicit FreshHome(const QByteArray& holds)
    {
        for (const auto& [variable, name] : Directories) {
            const QString path = root_.filePath(QString::fromLatin1(name));
            QDir().mkpath(path);
            qputenv(variable, QFile::encodeName(path));
        }
        // Qt wants the runtime directory private.
        ::chmod(QFile::encodeName(root_.filePath(QStringLiteral("runtime"))).constData(), 0700);
        if (holds == "empty pki") {
            made_ = ::mkdir(QFile::encodeName(root_.filePath(QStringLiteral("home/.pki"))).constData(), 0750) == 0;
        } else if (holds == "database") {
            // Modes Chromium would not give, and a file with the name of the
            // database NSS would open.
            const QString folder = root_.filePath(QStringLiteral("home/.pki/nssdb"));
            made_ = QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0751) == 0
                    && WriteFile(folder + QStringLiteral("/cert9.db"), OperatorsDatabase)
                    && ::chmod(QFile::encodeName(folder + QStringLiteral("/cert9.db")).constData(), 0604) == 0;
            database_ = folder;
        } else {
            made_ = holds.isEmpty();
        }
    }

    bool ok() const { return root_.isValid() && made_; }
    QString path() const { return root_.path(); }
    // The operator's certificate folder, when the home was made with one.
    QString database() const { return database_; }

    // Every entry below the root with its mode, and with its size and time of
    // change for a file: what was added or changed shows as a new line.
    QStringList listing() const
    {
        QStringList entries;
        QDirIterator it(root_.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QString entry = QDir(root_.path()).relativeFilePath(info.filePath());
            struct stat status {};
            ::lstat(QFile::encodeName(info.filePath()).constData(), &status);
            entry += QStringLiteral(" %1").arg(status.st_mode & 07777, 4, 8, QLatin1Char('0'));
            if (!info.isDir()) {
                entry += QStringLiteral(" %1 bytes, %2")
                             .arg(info.size())
                             .arg(info.lastModified().toString(Qt::ISODateWithMs));
            }
            entries.append(entry);
        }
        entries.sort();
        return entries;
    }

private:
    static constexpr std::pair<const char*, const char*> Directories[] = {
        {"HOME", "home"},          {"XDG_CONFIG_HOME", "config"}, {"XDG_CACHE_HOME", "cache"},
        {"XDG_DATA_HOME", "data"}, {"XDG_STATE_HOME", "state"},   {"XDG_RUNTIME_DIR", "runtime"},
    };
    QTemporaryDir root_;
    bool made_ = false;
    QString database_;
};

// Whatever opens, reads, writes, renames or changes the mode of a folder's
// files, or adds or takes one away. Listing the folder (which opens it)
// does not count; looking at a file's size and time, as the listing does,
// shows nothing.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) : folder_(folder), watch_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        constexpr uint32_t touched = IN_ACCESS | IN_MODIFY | IN_ATTRIB | IN_OPEN | IN_CREATE | IN_DELETE | IN_MOVE
                                     | IN_DELETE_SELF | IN_MOVE_SELF;
        watching_ = watch_ >= 0 && ::inotify_add_watch(watch_, QFile::encodeName(folder).constData(), touched) >= 0;
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    ~FolderWatch()
    {
        if (watch_ >= 0)
            ::close(watch_);
    }

    bool watching() const { return watching_; }

    QStringList events() const
    {
        QStringList seen;
        alignas(inotify_event) char buffer[4096];
        ssize_t length = 0;
        while ((length = ::read(watch_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                const bool listed = event->len == 0 && (event->mask & (IN_OPEN | IN_ACCESS));
                if (!listed)
                    seen.append(QStringLiteral("%1/%2: event 0x%3")
                                    .arg(folder_, QString::fromLocal8Bit(event->len ? event->name : ""))
                                    .arg(event->mask, 0, 16));
            }
        }
        return seen;
    }

private:
    QString folder_;
    int watch_;
    bool watching_ = false;
};

QStringList Added(const QStringList& before, const QStringList& after)
{
    QStringList added;
    for (const QString& entry : after)
        if (!before.contains(entry))
            added.append(entry);
    return added;
}

// Lines of after that are not in before with "+", and of before that are no
// longer in after with "-".
QStringList Changes(const QStringList& before, const QStringList& after)
{
    QStringList changes;
    for (const QString& entry : Added(before, after))
        changes.append(QStringLiteral("+ ") + entry);
    for (const QString& entry : Added(after, before))
        changes.append(QStringLiteral("- ") + entry);
    return changes;
}

QByteArray Resource(const QString& name)
{
    QFile file(name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An https server on 127.0.0.1 with a certificate made for the test (no
// browser trusts it, which is no matter: what Chromium keeps of certificates
// it makes before it judges one), outside the watched home.
class HttpsServer {
public:
    explicit HttpsServer(const QString& folder)
    {
        const QString key = folder + QStringLiteral("/key.pem");
        const QString certificate = folder + QStringLiteral("/certificate.pem");
        QProcess make;
        make.start(QStringLiteral("openssl"),
                   {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                    QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"),
                    QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-keyout"), key,
                    QStringLiteral("-out"), certificate});
        if (!make.waitForFinished(30000) || make.exitCode() != 0)
            return;
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(
            QStringLiteral("python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import http.server, ssl, sys\n"
                            "server = http.server.HTTPServer(('127.0.0.1', 0), http.server.BaseHTTPRequestHandler)\n"
                            "context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)\n"
                            "context.load_cert_chain(sys.argv[1], sys.argv[2])\n"
                            "server.socket = context.wrap_socket(server.socket, server_side=True)\n"
                            "print(server.server_address[1], flush=True)\n"
                            "server.serve_forever()\n"),
             certificate, key});
        if (server_.waitForReadyRead(30000))
            port_ = server_.readLine().trimmed().toInt();
    }
    HttpsServer(const HttpsServer&) = delete;
    HttpsServer& operator=(const HttpsServer&) = delete;
    ~HttpsServer()
    {
        server_.kill();
        server_.waitForFinished();
    }

    bool listening() const { return port_ > 0; }
    QString url() const { return QStringLiteral("https://127.0.0.1:%1/").arg(port_); }

private:
    QProcess server_;
    int port_ = 0;
};

// Variables the browser's start sets; no program the tool starts may see
// one that its own environment did not have.
bool BrowserVariable(const QString& name)
{
    return name.startsWith(QLatin1String("QTWEBENGINE_")) || name.startsWith(QLatin1String("MESA_"))
           || name == QLatin1String("force_s3tc_enable");
}

}  // namespace

class BrowserPrivacyTest : public QObject {
    Q_OBJECT

public:
    explicit BrowserPrivacyTest(const FreshHome& home) : home_(home) {}

private slots:
    void initTestCase();
    void cleanup();

    void nothingKeptOnDisk_data();
    void nothingKeptOnDisk();
    void operatorsFoldersStay_data();
    void operatorsFoldersStay();
    void nextWindowFindsNothing();
    void environmentAsBefore();
    void programsStartedLaterGetNoBrowserVariables();
    void pageReadsNoLocalFile_data();
    void pageReadsNoLocalFile();

private:
    // Opens Updates from the main window's menu, at address, and waits until
    // the page's title is one that done accepts.
    template <typename Done>
    QPointer<ui::UpdatesWindow> OpenUpdates(const QString& address, Done done);
    QPointer<ui::UpdatesWindow> OpenUpdates(const QString& address, const QString& title)
    {
        return OpenUpdates(address, [&title](const QString& now) { return now == title; });
    }
    static QWidget* View(ui::UpdatesWindow* updates) { return Control<QWidget>(updates, "WebBrowser1"); }
    static QString Title(ui::UpdatesWindow* updates) { return View(updates)->property("title").toString(); }

    const FreshHome& home_;
    PageServer server_;
    // The local files the pages try to reach, outside the watched home.
    QTemporaryDir files_;
    HttpsServer https_{files_.path()};
    std::unique_ptr<Desk> desk_;
    QStringList environment_;
    // The home and XDG directories before the first Updates window.
    QStringList start_;
};

void BrowserPrivacyTest::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    QVERIFY(home_.ok());
    QVERIFY(server_.listening());
    QVERIFY(files_.isValid());
    QVERIFY2(https_.listening(), "no https server: it needs openssl and python3");
    QVERIFY(!files_.path().startsWith(home_.path()));
    // Taken before anything of the browser is loaded.
    environment_ = QProcessEnvironment::systemEnvironment().toStringList();
    browser::SetBrowserModuleFile(QStringLiteral(ORVANE_BROWSER_MODULE));

    server_.serve("/stored.html", {Resource(QStringLiteral(":/pages/stored.html")),
                                   "Set-Cookie: orvane=kept; Max-Age=86400; Path=/\r\n"});
    server_.serve("/found.html", {Resource(QStringLiteral(":/pages/found.html")), {}});
    server_.serve("/attempt.html", {Resource(QStringLiteral(":/pages/attempt.html")), {}});
    server_.serve("/plain.html", {"<!DOCTYPE html><title>plain</title><p>A page.</p>", {}});
    server_.serve("/https.html",
                  {QStringLiteral("<!DOCTYPE html><title>https: waiting</title><script>"
                                  "fetch('%1', {mode: 'no-cors'}).then(() => { document.title = 'https: answered'; },"
                                  " () => { document.title = 'https: refused'; });</script>")
                       .arg(https_.url())
                       .toUtf8(),
                   {}});
    QVERIFY(WriteFile(files_.filePath(QStringLiteral("secret.txt")), "secret text"));
    QVERIFY(WriteFile(files_.filePath(QStringLiteral("probe.html")), Resource(QStringLiteral(":/pages/probe.html"))));
    QVERIFY(
        WriteFile(files_.filePath(QStringLiteral("attempt.html")), Resource(QStringLiteral(":/pages/attempt.html"))));
    QImage picture(7, 5, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(files_.filePath(QStringLiteral("probe.png"))));

    desk_ = std::make_unique<Desk>();
    QVERIFY(desk_->show());
    // Once the main window is up: where there is no session bus, the first
    // window's accessibility starts one, which writes below the home.
    start_ = home_.listing();
}

void BrowserPrivacyTest::cleanup()
{
    if (ui::UpdatesWindow* updates = OpenWindow<ui::UpdatesWindow>()) {
        const QPointer<ui::UpdatesWindow> closing = updates;
        updates->close();
        QTRY_VERIFY(!closing);
    }
}

template <typename Done>
QPointer<ui::UpdatesWindow> BrowserPrivacyTest::OpenUpdates(const QString& address, Done done)
{
    desk_->context.updatesUrl = address;
    Control<QAction>(desk_->window.data(), "mnuupdate")->trigger();
    QPointer<ui::UpdatesWindow> updates = OpenWindow<ui::UpdatesWindow>();
    QWidget* view = updates ? View(updates) : nullptr;
    if (!view || view->metaObject()->indexOfProperty("title") < 0) {
        qWarning("no browser in the Updates window");
        return nullptr;
    }
    if (!QTest::qWaitFor([&] { return done(Title(updates)); }, PageTimeout)) {
        qWarning("title %s", qPrintable(Title(updates)));
        return nullptr;
    }
    return updates;
}

void BrowserPrivacyTest::nothingKeptOnDisk_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("title");

    QTest::newRow("bundled page") << QStringLiteral("qrc:/updates/index.html") << BundledTitle;
    // A cookie for a day, and each kind of web storage alone and all together.
    for (const char* keep : {"", "local", "session", "indexedDB", "cache"}) {
        QTest::addRow("served page: a cookie%s%s", *keep ? " and " : " and all web storage", keep)
            << server_.url(QStringLiteral("/stored.html?keep=") + QLatin1String(keep))
            << QStringLiteral("stored: orvane=kept");
    }
    // What the page fetches over https makes the browser look at a
    // certificate; it keeps what it learns in memory.
    QTest::newRow("served page fetching over https")
        << server_.url(QStringLiteral("/https.html")) << QStringLiteral("https: refused");
}

namespace {

// While a window is open Qt WebEngine may have made the empty folders where
// Chromium keeps certificates (it makes them before it looks at one), and
// nothing else.
QStringList WithoutCertificateFolders(QStringList added)
{
    added.removeIf([](const QString& entry) {
        const QString path = entry.section(QLatin1Char(' '), 0, 0);
        return (path == QLatin1String("home/.pki") || path == QLatin1String("home/.pki/nssdb"))
               && !entry.contains(QLatin1String(" bytes, "));
    });
    return added;
}

}  // namespace

// Open, shown for a while and closed: the home holds what it held before the
// first Updates window, to the mode of each folder.
void BrowserPrivacyTest::nothingKeptOnDisk()
{
    QFETCH(QString, address);
    QFETCH(QString, title);

    // Taken before the window, whose browser lists its folder.
    const std::unique_ptr<FolderWatch> database
        = home_.database().isEmpty() ? nullptr : std::make_unique<FolderWatch>(home_.database());
    QVERIFY(!database || database->watching());

    const QStringList before = home_.listing();
    const QPointer<ui::UpdatesWindow> updates = OpenUpdates(address, title);
    QVERIFY(updates);
    // Time to draw and for whatever a browser writes in the background.
    QTest::qWait(2000);
    QStringList added = WithoutCertificateFolders(Added(before, home_.listing()));
    QVERIFY2(added.isEmpty(), qPrintable(QStringLiteral("written while open:\n") + added.join(QLatin1Char('\n'))));

    // Nor are cookies kept in memory beyond their window: the windows of
    // the rows before set one, and this new window came without.
    const QUrl url(address);
    if (url.scheme() == QLatin1String("http"))
        QCOMPARE(server_.cookies(url.path().toUtf8()).last(), QByteArray());

    updates->close();
    QTRY_VERIFY(!updates);
    QTest::qWait(1000);
    const QStringList changes = Changes(start_, home_.listing());
    QVERIFY2(changes.isEmpty(), qPrintable(QStringLiteral("left on closing:\n") + changes.join(QLatin1Char('\n'))));
    if (database) {
        const QStringList touched = database->events();
        QVERIFY2(touched.isEmpty(), qPrintable(touched.join(QLatin1Char('\n'))));
        QCOMPARE(FileBytes(home_.database() + QStringLiteral("/cert9.db")), OperatorsDatabase);
    }
}

// The folders where Chromium keeps certificates, when the operator has them
// before the tool starts: the https row again, in a run of its own with such
// a home.
void BrowserPrivacyTest::operatorsFoldersStay_data()
{
    QTest::addColumn<QByteArray>("holds");

    QTest::newRow("own ~/.pki/nssdb with a database in it") << QByteArray("database");
    QTest::newRow("own empty ~/.pki") << QByteArray("empty pki");
}

void BrowserPrivacyTest::operatorsFoldersStay()
{
    QFETCH(QByteArray, holds);
    if (qEnvironmentVariableIsSet(HomeHolds))
        QSKIP("a run for one home");

    QProcess run;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(HomeHolds), QString::fromLatin1(holds));
    run.setProcessEnvironment(environment);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("nothingKeptOnDisk:served page fetching over https")});
    QVERIFY(run.waitForFinished(150000));
    const QByteArray output = run.readAll();
    const bool passed
        = run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0
          && output.contains("PASS   : BrowserPrivacyTest::nothingKeptOnDisk(served page fetching over https)");
    if (!passed)
        qWarning("the run with that home said:\n%s", output.constData());
    QVERIFY(passed);
}

// A window finds nothing that an earlier one kept in memory: the page that
// looks is of the same origin as the one that stored a cookie and something
// in every kind of web storage in the window closed before.
void BrowserPrivacyTest::nextWindowFindsNothing()
{
    QPointer<ui::UpdatesWindow> first
        = OpenUpdates(server_.url(QStringLiteral("/stored.html")), QStringLiteral("stored: orvane=kept"));
    QVERIFY(first);
    first->close();
    QTRY_VERIFY(!first);
    QVERIFY(OpenUpdates(server_.url(QStringLiteral("/found.html")),
                        [](const QString& title) { return title.startsWith(QLatin1String("found: ")); }));
    QCOMPARE(Title(OpenWindow<ui::UpdatesWindow>()), QStringLiteral("found: nothing"));
    QCOMPARE(server_.cookies("/found.html").last(), QByteArray());
}

// Whatever the browser's start needed from the environment, the tool's
// environment is as it was before the first Updates window.
void BrowserPrivacyTest::environmentAsBefore()
{
    QVERIFY(OpenUpdates(server_.url(QStringLiteral("/plain.html")), QStringLiteral("plain")));
    QCOMPARE(QProcessEnvironment::systemEnvironment().toStringList(), environment_);
}

// Save after Updates: xdg-open and the editor it starts see none of the
// browser's variables (as root: not the disabled sandbox). The browser,
// opened again, still runs.
void BrowserPrivacyTest::programsStartedLaterGetNoBrowserVariables()
{
    QVERIFY(OpenUpdates(server_.url(QStringLiteral("/plain.html")), QStringLiteral("plain")));

    const QTemporaryDir desktop;
    const XdgTestDesktop xdg(desktop.path().toStdString());
    const QString recorder = desktop.filePath(QStringLiteral("record-environment.sh"));
    const QString recording = desktop.filePath(QStringLiteral("environment"));
    QVERIFY(WriteFile(recorder, QStringLiteral("#!/bin/sh\nenv -0 > '%1.part' && printf '%s' \"$1\" > '%1.path' && "
                                               "mv '%1.part' '%1'\n")
                                    .arg(recording)
                                    .toUtf8()));
    QVERIFY(QFile::setPermissions(recorder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(WriteFile(desktop.filePath(QStringLiteral("data/applications/orvane-environment.desktop")),
                      QStringLiteral("[Desktop Entry]\nType=Application\nName=Environment\nExec=%1 %f\n"
                                     "MimeType=text/plain;\n")
                          .arg(recorder)
                          .toUtf8()));
    QVERIFY(WriteFile(desktop.filePath(QStringLiteral("config/mimeapps.list")),
                      "[Default Applications]\ntext/plain=orvane-environment.desktop\n"));

    desk_->system.shellAnswer = std::nullopt;
    QVERIFY(desk_->type(QStringLiteral("txt1a"), QStringLiteral("Blue Base")));
    QVERIFY(desk_->click(QStringLiteral("Command6")));  // Create Settings
    QVERIFY(desk_->click(QStringLiteral("Command7")));  // Save
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(recording), 10000);
    QCOMPARE(FileBytes(recording + QStringLiteral(".path")), desk_->initPath().toUtf8());
    QVERIFY(desk_->messages.messages.isEmpty());

    const QList<QByteArray> received = FileBytes(recording).value_or(QByteArray()).split('\0');
    QStringList leaked;
    for (const QByteArray& entry : received) {
        const QString name = QString::fromLocal8Bit(entry.left(entry.indexOf('=')));
        if (BrowserVariable(name) && !environment_.contains(QString::fromLocal8Bit(entry)))
            leaked.append(QString::fromLocal8Bit(entry));
    }
    QVERIFY2(leaked.isEmpty(), qPrintable(leaked.join(QLatin1Char(' '))));
    QVERIFY(received.size() > 3);

    // A new window starts a new page process, now without those variables.
    cleanup();
    QVERIFY(OpenUpdates(server_.url(QStringLiteral("/plain.html")), QStringLiteral("plain")));
}

void BrowserPrivacyTest::pageReadsNoLocalFile_data()
{
    QTest::addColumn<QUrl>("page");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("target");

    const QList<std::pair<const char*, QUrl>> origins{
        {"served", QUrl(server_.url(QStringLiteral("/attempt.html")))},
        {"bundled in the program", QUrl(QStringLiteral("qrc:/pages/attempt.html"))},
        // A build may name a local updates page: it may show, but read
        // nothing else.
        {"a local file", QUrl::fromLocalFile(files_.filePath(QStringLiteral("attempt.html")))},
    };
    const QList<std::pair<const char*, const char*>> ways{
        {"fetch", "secret.txt"}, {"xhr", "secret.txt"},      {"iframe", "probe.html"},
        {"img", "probe.png"},    {"navigate", "probe.html"},
    };
    for (const auto& [origin, page] : origins) {
        for (const auto& [how, file] : ways) {
            QTest::addRow("%s page, %s", origin, how)
                << page << QString::fromLatin1(how)
                << QUrl::fromLocalFile(files_.filePath(QString::fromLatin1(file))).toString();
        }
    }
}

void BrowserPrivacyTest::pageReadsNoLocalFile()
{
    QFETCH(QUrl, page);
    QFETCH(QString, how);
    QFETCH(QString, target);

    QUrlQuery query;
    query.addQueryItem(QStringLiteral("how"), how);
    query.addQueryItem(QStringLiteral("target"), target);
    page.setQuery(query);
    const QPointer<ui::UpdatesWindow> updates = OpenUpdates(page.toString(), [](const QString& title) {
        return title == QLatin1String("blocked") || title.startsWith(QLatin1String("read"));
    });
    QVERIFY(updates);
    QCOMPARE(Title(updates), QStringLiteral("blocked"));
    QCOMPARE(View(updates)->property("url").toUrl(), page);
}

int main(int argc, char* argv[])
{
    const FreshHome home(qgetenv(HomeHolds));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    BrowserPrivacyTest test(home);
    return QTest::qExec(&test, argc, argv);
}

#include "browser_privacy_x11_test.moc"

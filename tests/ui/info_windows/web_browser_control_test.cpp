// The Updates window's browser on Windows, the system's WebBrowser control,
// as far as Wine goes: run with Wine's MSHTML on but without the Gecko engine
// it draws with, and with Wine's add-on installer off. The control is made
// with the first Updates window and released with every one, the page is
// asked for once per window and served from the program's resources,
// twenty windows leave nothing behind, the area shows the page without the
// control and says why, and no other program's window (an offer to download
// Gecko) ever appears.
#include "info_fixture.h"

#include "browser_module.h"
#include "web_browser_control.h"
#include "web_browser_control_counts.h"
#include "windows/main_window.h"
#include "windows/updates_window.h"

#include <QAction>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include <windows.h>

#include <psapi.h>
#include <tlhelp32.h>

using namespace orvane;
using namespace orvane::testing;

namespace {

const QRect BrowserArea(16, 16, 985, 657);

bool EngineLoaded()
{
    return GetModuleHandleW(L"ieframe.dll") || GetModuleHandleW(L"shdocvw.dll") || GetModuleHandleW(L"mshtml.dll");
}

BOOL CALLBACK CountChildWindow(HWND, LPARAM count)
{
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The process's windows, each top-level one with all that lies in it.
BOOL CALLBACK CountProcessWindow(HWND window, LPARAM count)
{
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) {
        ++*reinterpret_cast<int*>(count);
        EnumChildWindows(window, CountChildWindow, count);
    }
    return TRUE;
}

// The process's open handles: the handle numbers the system knows of, asked
// one by one (Wine's GetProcessHandleCount answers 0).
DWORD OpenHandles()
{
    DWORD count = 0;
    for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            ++count;
    }
    return count;
}

// The process's threads.
int ProcessThreads()
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return -1;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == GetCurrentProcessId())
            ++count;
    CloseHandle(snapshot);
    return count;
}

// The bytes the process's heaps have handed out and not been given back:
// what a leak keeps. The pages a heap has committed are no measure of it: a
// heap keeps freed pages for later, and how many it needed at most depends
// on how the allocations of the system's threads interleaved with ours.
SIZE_T HeapBytesInUse()
{
    std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
    heaps.resize(std::min<std::size_t>(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()), heaps.size()));
    SIZE_T used = 0;
    for (const HANDLE heap : heaps) {
        if (!HeapLock(heap))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heap, &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                used += entry.cbData;
        HeapUnlock(heap);
    }
    return used;
}

// Whether a message is waiting for this thread: one posted or sent to its
// windows (the system's page loads report to a window of theirs), or Qt's
// own posted events, which Qt announces with a posted message.
bool MessageWaiting() { return HIWORD(GetQueueStatus(QS_POSTMESSAGE | QS_SENDMESSAGE)) != 0; }

// Runs this thread's events until the work that closed windows leave for
// later is done: deferred deletes run, every page load ended with its reader
// given back, no message waiting, and no more threads than the given number
// (the system's page loads end the threads they start).
bool Settle(int threads)
{
    return QTest::qWaitFor(
        [threads] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return browser::ControlCounts().pageReaders == 0 && !MessageWaiting() && ProcessThreads() <= threads;
        },
        60000);
}

// What the process holds of the system. (Wine answers 0 for GDI and USER
// objects; the windows are counted instead.)
struct Usage {
    DWORD handles = 0;
    int threads = 0;
    SIZE_T heapBytes = 0;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    int windows = 0;
    SIZE_T committedBytes = 0;
    SIZE_T workingSet = 0;

    static Usage Now()
    {
        Usage usage;
        const HANDLE process = GetCurrentProcess();
        usage.handles = OpenHandles();
        usage.threads = ProcessThreads();
        usage.heapBytes = HeapBytesInUse();
        usage.gdiObjects = GetGuiResources(process, GR_GDIOBJECTS);
        usage.userObjects = GetGuiResources(process, GR_USEROBJECTS);
        EnumWindows(CountProcessWindow, reinterpret_cast<LPARAM>(&usage.windows));
        PROCESS_MEMORY_COUNTERS memory{};
        memory.cb = sizeof(memory);
        if (GetProcessMemoryInfo(process, &memory, sizeof(memory))) {
            usage.committedBytes = memory.PagefileUsage;
            usage.workingSet = memory.WorkingSetSize;
        }
        return usage;
    }

    QString text() const
    {
        return QStringLiteral("%1 handles, %2 GDI and %3 USER objects, %4 windows, %5 threads, %6 KiB in use on the "
                              "heaps, %7 KiB committed, %8 KiB in memory")
            .arg(handles)
            .arg(gdiObjects)
            .arg(userObjects)
            .arg(windows)
            .arg(threads)
            .arg(heapBytes / 1024)
            .arg(committedBytes / 1024)
            .arg(workingSet / 1024);
    }
};

// Watches, from a thread of its own, for windows of other programs (such as
// Wine's offer to download Gecko, which would keep the Updates window
// waiting for an answer), notes their titles and closes them.
class ForeignWindowWatch {
public:
    ForeignWindowWatch()
        : thread_([this] {
              while (!stop_) {
                  EnumWindows(Look, reinterpret_cast<LPARAM>(this));
                  Sleep(100);
              }
          })
    {}
    ForeignWindowWatch(const ForeignWindowWatch&) = delete;
    ForeignWindowWatch& operator=(const ForeignWindowWatch&) = delete;
    ~ForeignWindowWatch()
    {
        stop_ = true;
        thread_.join();
    }

    QStringList seen()
    {
        const std::lock_guard lock(mutex_);
        return seen_;
    }

private:
    static BOOL CALLBACK Look(HWND window, LPARAM self)
    {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        if (process == GetCurrentProcessId() || !IsWindowVisible(window))
            return TRUE;
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 255);
        auto* watch = reinterpret_cast<ForeignWindowWatch*>(self);
        {
            const std::lock_guard lock(watch->mutex_);
            watch->seen_.append(QString::fromWCharArray(title));
        }
        PostMessageW(window, WM_CLOSE, 0, 0);
        return TRUE;
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    QStringList seen_;
    std::thread thread_;
};

}  // namespace

class WebBrowserControlTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void engineLoadedWithFirstUpdatesWindow();
    void controlInPlace();
    void browserArea();
    void navigatesOncePerCreation();
    void twentyWindowsLeaveNothingBehind();

private:
    // Chooses Updates in the main window and waits until it is on screen and
    // the page asked for has been served and its load has ended.
    ui::UpdatesWindow* OpenUpdates();
    void CloseUpdates();

    std::unique_ptr<InfoFixture> fixture_;
    QPointer<ui::MainWindow> main_;
    ForeignWindowWatch watch_;
};

void WebBrowserControlTest::init()
{
    fixture_ = std::make_unique<InfoFixture>();
    main_ = new ui::MainWindow(fixture_->context);
    main_->show();
}

void WebBrowserControlTest::cleanup()
{
    CloseAllWindows();
    fixture_.reset();
    QVERIFY2(watch_.seen().isEmpty(),
             qPrintable(QStringLiteral("other programs' windows: ") + watch_.seen().join(QStringLiteral(", "))));
}

ui::UpdatesWindow* WebBrowserControlTest::OpenUpdates()
{
    Control<QAction>(main_.data(), "mnuupdate")->trigger();
    ui::UpdatesWindow* updates = OpenWindow<ui::UpdatesWindow>();
    if (!updates || !QTest::qWaitForWindowExposed(updates, 60000))
        return nullptr;
    const bool loaded = QTest::qWaitFor(
        [] {
            const browser::WebBrowserControlCounts counts = browser::ControlCounts();
            return counts.pagesServed == counts.navigations && counts.pageReaders == 0;
        },
        60000);
    if (!loaded) {
        const browser::WebBrowserControlCounts counts = browser::ControlCounts();
        qWarning("the page load did not end: %d pages served for %d navigations, %d readers held", counts.pagesServed,
                 counts.navigations, counts.pageReaders);
        return nullptr;
    }
    return updates;
}

void WebBrowserControlTest::CloseUpdates()
{
    const QPointer<ui::UpdatesWindow> updates = OpenWindow<ui::UpdatesWindow>();
    if (!updates)
        return;
    updates->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Until the first Updates window the control's engine is not in the process.
void WebBrowserControlTest::engineLoadedWithFirstUpdatesWindow()
{
    QVERIFY(QTest::qWaitForWindowExposed(main_));
    QVERIFY(!EngineLoaded());
    QCOMPARE(browser::ControlCounts().sites, 0);
    QCOMPARE(browser::ControlCounts().controls, 0);
    QVERIFY(OpenUpdates());
    QVERIFY(EngineLoaded());
    CloseUpdates();
    QCOMPARE(browser::ControlCounts().sites, 0);
    QCOMPARE(browser::ControlCounts().controls, 0);
}

// The module at work below the window: the control in place in its area,
// following the area's size, reading the bundled page from the program's
// resources when told to open it, and given back whole.
void WebBrowserControlTest::controlInPlace()
{
    browser::BrowserModule& module = browser::WebBrowserControlModule();
    QWidget window;
    window.resize(1100, 800);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const Result<QWidget*> view = module.createView(&window);
    QVERIFY2(view, view.reason().c_str());
    QCOMPARE(browser::ControlCounts().controls, 1);
    QCOMPARE(browser::ControlCounts().sites, 1);
    view.value()->setGeometry(BrowserArea);
    view.value()->show();

    const auto area = reinterpret_cast<HWND>(view.value()->winId());
    const HWND control = FindWindowExW(area, nullptr, L"Shell Embedding", nullptr);
    QVERIFY(control);
    RECT areaRect;
    RECT controlRect;
    GetClientRect(area, &areaRect);
    QTRY_VERIFY2((GetClientRect(control, &controlRect), EqualRect(&areaRect, &controlRect)),
                 qPrintable(QStringLiteral("area %1x%2, control %3x%4")
                                .arg(areaRect.right)
                                .arg(areaRect.bottom)
                                .arg(controlRect.right)
                                .arg(controlRect.bottom)));
    QCOMPARE(areaRect.right, BrowserArea.width() * view.value()->devicePixelRatio());

    const int served = browser::ControlCounts().pagesServed;
    const Status asked = module.navigate(view.value(), QUrl(QStringLiteral("qrc:/updates/index.html")));
    qInfo("navigate: %s", asked ? "ok" : asked.reason().c_str());
    QTRY_COMPARE(browser::ControlCounts().pagesServed, served + 1);

    delete view.value();
    QCOMPARE(browser::ControlCounts().controls, 0);
    QCOMPARE(browser::ControlCounts().sites, 0);
}

// The control in the fixed browser area; or, where the system has no HTML
// engine that can show the page, the page in Qt's rich-text view with the
// system's reason at its foot, and the tool goes on.
void WebBrowserControlTest::browserArea()
{
    ui::UpdatesWindow* updates = OpenUpdates();
    QVERIFY(updates);
    QTRY_VERIFY(updates->isMaximized());
    QWidget* area = Control<QWidget>(updates, "WebBrowser1");
    QVERIFY(area);
    QCOMPARE(area->geometry(), BrowserArea);
    SaveArtifact(updates->screen()->grabWindow(0).toImage(), QStringLiteral("updates-wine-mshtml-without-gecko.png"));

    if (auto* foot = area->findChild<QLabel*>(QStringLiteral("notice"))) {
        qInfo("The browser area says: %s", qPrintable(foot->text()));
        const QString notDrawn = OwnPageNotDrawn(area);
        QVERIFY2(notDrawn.isEmpty(), qPrintable(notDrawn));
        QVERIFY2(foot->text().startsWith(
                     QStringLiteral("Shown without the full browser: the system's HTML engine (MSHTML)")),
                 qPrintable(foot->text()));
        // The system's words and the error's number.
        QVERIFY2(foot->text().contains(
                     QRegularExpression(QStringLiteral(": (\\S.* \\(0x[0-9A-F]{8}\\)|error 0x[0-9A-F]{8})\\.$"))),
                 qPrintable(foot->text()));
        QCOMPARE(browser::ControlCounts().sites, 0);
        QCOMPARE(browser::ControlCounts().controls, 0);
    } else {
        QVERIFY(area->testAttribute(Qt::WA_NativeWindow));
        QCOMPARE(browser::ControlCounts().sites, 1);
        QCOMPARE(browser::ControlCounts().controls, 1);
        // The control's own window inside the area.
        QVERIFY(FindWindowExW(reinterpret_cast<HWND>(area->winId()), nullptr, L"Shell Embedding", nullptr));
    }
    QVERIFY(fixture_->messages.messages.isEmpty());

    CloseUpdates();
    QCOMPARE(browser::ControlCounts().sites, 0);
    QCOMPARE(browser::ControlCounts().controls, 0);
    QVERIFY(OpenUpdates());
}

// Once per window: not again while it is open, again for a new one.
void WebBrowserControlTest::navigatesOncePerCreation()
{
    const int before = browser::ControlCounts().navigations;
    ui::UpdatesWindow* updates = OpenUpdates();
    QVERIFY(updates);
    QCOMPARE(browser::ControlCounts().navigations, before + 1);
    Control<QAction>(main_.data(), "mnuupdate")->trigger();
    QCOMPARE(OpenWindow<ui::UpdatesWindow>(), updates);
    // A navigation the second choice asked for would have been started by
    // the time nothing is left waiting.
    QVERIFY(QTest::qWaitFor([] { return !MessageWaiting(); }, 60000));
    QCOMPARE(browser::ControlCounts().navigations, before + 1);
    CloseUpdates();
    QVERIFY(OpenUpdates());
    QCOMPARE(browser::ControlCounts().navigations, before + 2);
    qInfo("pages served from the program's resources so far: %d", browser::ControlCounts().pagesServed);
}

// Every window's control, site and OLE start are given back when it closes:
// twenty more windows leave the process with what it had.
void WebBrowserControlTest::twentyWindowsLeaveNothingBehind()
{
    // The first windows load the engine's libraries and fill their caches.
    for (int i = 0; i < 3; ++i) {
        QVERIFY(OpenUpdates());
        CloseUpdates();
    }
    QVERIFY2(Settle(ProcessThreads()), qPrintable(Usage::Now().text()));
    const Usage before = Usage::Now();
    for (int i = 0; i < 20; ++i) {
        QVERIFY(OpenUpdates());
        CloseUpdates();
        QCOMPARE(browser::ControlCounts().sites, 0);
        QCOMPARE(browser::ControlCounts().controls, 0);
    }
    QVERIFY2(Settle(before.threads), qPrintable(Usage::Now().text()));
    const Usage after = Usage::Now();
    qInfo("before: %s", qPrintable(before.text()));
    qInfo("after 20 Updates windows: %s", qPrintable(after.text()));

    // Each control was given back whole (above), and every page load ended
    // (Settle). Neither threads, handles nor windows may be left over; a few
    // handles may come and go with the system's own work. The heaps keep
    // about 8 KiB more per Updates window under Wine, as much with no control
    // in it at all (Qt's and Wine's own bookkeeping of top-level windows);
    // the bound allows twice that. The committed pages are logged, not
    // judged: how many pages a heap holds depends on how the allocations of
    // all threads interleaved, and under load they once grew by over 1 MiB.
    QCOMPARE(after.windows, before.windows);
    QVERIFY2(after.threads <= before.threads, qPrintable(after.text()));
    QVERIFY2(after.handles <= before.handles + 3, qPrintable(after.text()));
    QVERIFY2(after.gdiObjects <= before.gdiObjects + 2, qPrintable(after.text()));
    QVERIFY2(after.userObjects <= before.userObjects + 2, qPrintable(after.text()));
    QVERIFY2(before.handles > 0 && before.heapBytes > 0, qPrintable(before.text()));
    QVERIFY2(after.heapBytes <= before.heapBytes + 20 * 16 * 1024, qPrintable(after.text()));
    QCOMPARE(browser::ControlCounts().pageReaders, 0);
}

QTEST_MAIN(WebBrowserControlTest)
#include "web_browser_control_test.moc"

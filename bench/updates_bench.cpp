// The Updates window opened again and again in one process, click to page
// painted: the time from choosing Updates until the X server shows the
// page's colour in the browser area. Beside it, a naive Qt WebEngine program
// (the share context set before the application, as Qt asks, a view in a new
// maximised window, the default profile) doing the same.
//   QT_QPA_PLATFORM=xcb build/bench/orvane_updates_bench --tool|--naive [OPENS]
//   (bench/updates runs both, in turns, on Xvfb)
// Prints one line "OPEN n ms" per window; the first includes starting the
// engine.
#include "app_context.h"
#include "browser_loader.h"
#include "form/messages.h"
#include "test_system.h"
#include "windows/main_window.h"
#include "windows/updates_window.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace orvane;

namespace {

const QUrl Page(QStringLiteral("qrc:/bench/page.html"));
const QRect Area(16, 16, 985, 657);
constexpr QRgb PageColour = 0xff3060a0;

class Quiet : public ui::Messages {
public:
    void inform(QWidget*, const QString& text, const QString&) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

// Opens a window with open(), then waits until the screen shows the page's
// colour at the middle of its browser area; returns the milliseconds.
double TimeToPainted(const std::function<QWidget*()>& open)
{
    QElapsedTimer clock;
    clock.start();
    QWidget* window = open();
    const QPoint middle = Area.center();
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        if (!window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed())
            continue;
        const QImage pixel = window->screen()->grabWindow(window->winId(), middle.x(), middle.y(), 1, 1).toImage();
        if (!pixel.isNull() && (pixel.pixel(0, 0) | 0xff000000) == PageColour)
            return static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (clock.elapsed() > 30000) {
            std::fprintf(stderr, "the page was not painted\n");
            return -1;
        }
    }
}

void CloseAndSettle(QWidget* window)
{
    const QPointer<QWidget> closing = window;
    window->close();
    if (!QTest::qWaitFor([&] { return !closing; }, 10000))
        std::fprintf(stderr, "the window did not close\n");
    // The operator does not choose Updates again at once.
    QTest::qWait(1500);
}

int RunTool(int opens)
{
    browser::SetBrowserModuleFile(QStringLiteral(ORVANE_BROWSER_MODULE));
    const QTemporaryDir directory;
    Quiet messages;
    testing::TestSystem system(directory.path().toStdString());
    ui::AppContext context{messages,
                           system,
                           directory.filePath(QStringLiteral("motd")).toStdString(),
                           QStringLiteral("help@orvaneded.test"),
                           QStringLiteral("https://orvaneded.test"),
                           Page.toString()};
    ui::MainWindow main(context);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    QTest::qWait(500);
    for (int i = 1; i <= opens; ++i) {
        QWidget* updates = nullptr;
        const double ms = TimeToPainted([&] {
            main.findChild<QAction*>(QStringLiteral("mnuupdate"))->trigger();
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (qobject_cast<ui::UpdatesWindow*>(widget))
                    updates = widget;
            return updates;
        });
        std::printf("OPEN %d %.1f\n", i, ms);
        std::fflush(stdout);
        CloseAndSettle(updates);
    }
    return 0;
}

int RunNaive(int opens)
{
    QWidget main;
    main.resize(715, 571);
    main.show();
    if (!QTest::qWaitForWindowExposed(&main))
        return 1;
    QTest::qWait(500);
    for (int i = 1; i <= opens; ++i) {
        QWidget* window = nullptr;
        const double ms = TimeToPainted([&] {
            window = new QWidget(nullptr, Qt::Window);
            window->setAttribute(Qt::WA_DeleteOnClose);
            auto* view = new QWebEngineView(window);
            view->setGeometry(Area);
            view->load(Page);
            window->setWindowState(Qt::WindowMaximized);
            window->show();
            return window;
        });
        std::printf("OPEN %d %.1f\n", i, ms);
        std::fflush(stdout);
        CloseAndSettle(window);
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool naive = argc > 1 && std::strcmp(argv[1], "--naive") == 0;
    const int opens = argc > 2 ? std::atoi(argv[2]) : 4;
    if (naive)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(orvane_updates_bench_page);
    return naive ? RunNaive(opens) : RunTool(opens);
}

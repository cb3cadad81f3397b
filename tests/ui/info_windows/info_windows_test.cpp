// The About, Credits and Updates windows on the offscreen platform: their
// layout, the About window's hot spot, the static Credits window and an
// Updates window whose browser module cannot be loaded.
#include "info_fixture.h"

#include "browser_loader.h"
#include "single_window.h"
#include "text_page_view.h"
#include "windows/about_window.h"
#include "windows/credits_window.h"
#include "windows/main_window.h"
#include "windows/updates_window.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

using namespace orvane;
using namespace orvane::testing;

namespace {

// Sends a click where the windowing system would: to the topmost control
// under the point, so the drawing order decides who gets it.
void ClickAt(QWidget* window, QPoint point, Qt::MouseButton button = Qt::LeftButton)
{
    QWidget* target = window->childAt(point);
    if (!target)
        target = window;
    QTest::mouseClick(target, button, {}, target->mapFrom(window, point));
}

QImage Grab(QWidget* window) { return window->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class InfoWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { CloseAllWindows(); }

    void windowsAsLaidOut_data();
    void windowsAsLaidOut();
    void aboutText();
    void aboutPictureUnscaledUnderInvisibleHotSpot();
    void hotSpot_data();
    void hotSpot();
    void creditsBackgroundUnscaledFromTopLeft();
    void creditsIsStatic();
    void singleInstance();
    void textPageReachesNoLocalFile_data();
    void textPageReachesNoLocalFile();
    void ownPageInTheCarriedFace();
#ifdef Q_OS_WIN
    void updatesWithoutHtmlEngine();
#else
    // On Windows the browser is built into the program.
    void updatesWithoutBrowserModule_data();
    void updatesWithoutBrowserModule();
#endif
};

// Window, control (empty for the window's client area), place in pixels
// (15 twips each).
void InfoWindowsTest::windowsAsLaidOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("pixels");

    QTest::newRow("fmr2") << "fmr2"
                          << "" << QRect(0, 0, 405, 336);
    QTest::newRow("fmr2 Label1") << "fmr2"
                                 << "Label1" << QRect(24, 16, 337, 129);
    QTest::newRow("fmr2 Image1") << "fmr2"
                                 << "Image1" << QRect(8, 184, 388, 128);
    QTest::newRow("fmr2 Label2") << "fmr2"
                                 << "Label2" << QRect(272, 176, 113, 81);
    QTest::newRow("frmcredits") << "frmcredits"
                                << "" << QRect(0, 0, 563, 507);
    QTest::newRow("lblcredits") << "frmcredits"
                                << "lblcredits" << QRect(208, 16, 105, 41);
    QTest::newRow("lbl1") << "frmcredits"
                          << "lbl1" << QRect(144, 88, 249, 33);
    QTest::newRow("lbl2") << "frmcredits"
                          << "lbl2" << QRect(192, 168, 145, 25);
    QTest::newRow("lbl4") << "frmcredits"
                          << "lbl4" << QRect(176, 280, 201, 33);
    QTest::newRow("lbl3") << "frmcredits"
                          << "lbl3" << QRect(176, 320, 193, 25);
    QTest::newRow("credits Label1") << "frmcredits"
                                    << "Label1" << QRect(216, 368, 97, 33);
    QTest::newRow("credits Label2") << "frmcredits"
                                    << "Label2" << QRect(216, 416, 97, 33);
    QTest::newRow("Form1 normal") << "Form1"
                                  << "" << QRect(0, 0, 474, 344);
    QTest::newRow("WebBrowser1") << "Form1"
                                 << "WebBrowser1" << QRect(16, 16, 985, 657);
}

void InfoWindowsTest::windowsAsLaidOut()
{
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QRect, pixels);

    InfoFixture fixture;
    browser::SetBrowserModuleFile(fixture.directory.filePath(QStringLiteral("no-browser.so")));
    std::unique_ptr<QWidget> form;
    if (window == QLatin1String("fmr2"))
        form = std::make_unique<ui::AboutWindow>(fixture.context);
    else if (window == QLatin1String("frmcredits"))
        form = std::make_unique<ui::CreditsWindow>();
    else
        form = std::make_unique<ui::UpdatesWindow>(fixture.context);

    QCOMPARE(form->objectName(), window);
    QVERIFY(!form->windowIcon().isNull());
    if (control.isEmpty()) {
        // The Updates window is made maximised; its normal size is what it returns to.
        QCOMPARE(form->size(), pixels.size());
    } else {
        auto* widget = form->findChild<QWidget*>(control);
        QVERIFY2(widget, qPrintable(control));
        QCOMPARE(widget->geometry(), pixels);
    }
}

void InfoWindowsTest::aboutText()
{
    InfoFixture fixture;
    ui::AboutWindow about(fixture.context);
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));
    QCOMPARE(about.palette().color(QPalette::Window), QColor(0xC0, 0xC0, 0xC0));

    QCOMPARE(Control<QLabel>(&about, "Label1")->text(),
             QStringLiteral("This program was created by Pellwin.Vist https://orvaneded.test for more updates"));
    QVERIFY(Control<QLabel>(&about, "Label1")->wordWrap());
    QCOMPARE(Control<QLabel>(&about, "Label1")->font().pointSizeF(), 18.0);
    QCOMPARE(Control<QLabel>(&about, "Label1")->font().family(), testing::FaceFor(QStringLiteral("MS Sans Serif")));
    QCOMPARE(Control<QLabel>(&about, "Label1")->palette().color(QPalette::WindowText),
             about.palette().color(QPalette::HighlightedText));
    // The text fits its label once wrapped.
    QVERIFY(Control<QLabel>(&about, "Label1")->heightForWidth(Control<QLabel>(&about, "Label1")->width())
            <= Control<QLabel>(&about, "Label1")->height());
    QVERIFY(Control<QLabel>(&about, "Label2")->text().isEmpty());
}

// The picture is shown as it is, from the control's top left, and the hot
// spot over its corner leaves it visible.
void InfoWindowsTest::aboutPictureUnscaledUnderInvisibleHotSpot()
{
    InfoFixture fixture;
    ui::AboutWindow about(fixture.context);
    about.show();
    const QImage shot = Grab(&about);
    const QImage picture = QImage(QStringLiteral(":/pictures/about.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(388, 128));
    SaveArtifact(shot, QStringLiteral("about-offscreen.png"));

    const QPoint origin = Control<QLabel>(&about, "Image1")->pos();
    // Corners, the emblem, the name and the spark under the hot spot.
    for (const QPoint p :
         {QPoint(0, 0), QPoint(387, 127), QPoint(64, 64), QPoint(150, 50), QPoint(352, 30), QPoint(300, 10)}) {
        QCOMPARE(QColor(shot.pixel(origin + p)), QColor(picture.pixel(p)));
    }
}

void InfoWindowsTest::hotSpot_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<int>("messages");

    // Window coordinates: the hot spot is 272..384 x 176..256, the picture
    // 8..395 x 184..311.
    QTest::newRow("on the picture's top right") << QPoint(330, 210) << Qt::LeftButton << 3;
    QTest::newRow("hot spot above the picture") << QPoint(300, 179) << Qt::LeftButton << 3;
    QTest::newRow("hot spot's far corner") << QPoint(384, 256) << Qt::LeftButton << 3;
    QTest::newRow("picture, left part") << QPoint(50, 250) << Qt::LeftButton << 0;
    QTest::newRow("picture, just below the hot spot") << QPoint(330, 258) << Qt::LeftButton << 0;
    QTest::newRow("picture, just left of the hot spot") << QPoint(271, 200) << Qt::LeftButton << 0;
    QTest::newRow("picture's right edge beside the hot spot") << QPoint(390, 200) << Qt::LeftButton << 0;
    QTest::newRow("the authorship text") << QPoint(100, 40) << Qt::LeftButton << 0;
    QTest::newRow("the window's grey") << QPoint(5, 330) << Qt::LeftButton << 0;
    QTest::newRow("right button on the hot spot") << QPoint(330, 210) << Qt::RightButton << 0;
}

void InfoWindowsTest::hotSpot()
{
    QFETCH(QPoint, point);
    QFETCH(Qt::MouseButton, button);
    QFETCH(int, messages);

    InfoFixture fixture;
    ui::AboutWindow about(fixture.context);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    for (int i = 0; i < 3; ++i)
        ClickAt(&about, point, button);

    QCOMPARE(fixture.messages.messages.size(), messages);
    for (const RecordedMessage& message : fixture.messages.messages) {
        QCOMPARE(message.text, QStringLiteral("You just couldnt resist clicking here on the form"));
        QCOMPARE(message.title, QStringLiteral("Message"));
        QCOMPARE(message.parent, QStringLiteral("fmr2"));
    }
    QVERIFY(about.isVisible());
}

void InfoWindowsTest::creditsBackgroundUnscaledFromTopLeft()
{
    InfoFixture fixture;
    ui::CreditsWindow credits;
    QCOMPARE(credits.windowTitle(), QStringLiteral("Credits"));
    credits.show();
    const QImage picture = QImage(QStringLiteral(":/pictures/credits.png")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(563, 507));
    SaveArtifact(Grab(&credits), QStringLiteral("credits-offscreen.png"));

    // Made larger, the picture stays where it was and as large as it is.
    credits.resize(700, 600);
    const QImage shot = Grab(&credits);
    for (const QPoint p : {QPoint(0, 0), QPoint(562, 506), QPoint(500, 40), QPoint(430, 380), QPoint(20, 200)})
        QCOMPARE(QColor(shot.pixel(p)), QColor(picture.pixel(p)));
    QCOMPARE(QColor(shot.pixel(650, 550)), credits.palette().color(QPalette::Window));

    const QList<QLabel*> labels = credits.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 7);
    for (const QLabel* label : labels) {
        QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(label->font().family(), testing::FaceFor(QStringLiteral("Trebuchet MS")));
        // The form's size, or smaller where a stand-in's letters need it
        // (the captions test checks them drawn whole).
        const qreal formPoints = label == Control<QLabel>(&credits, "lblcredits") ? 24.0 : 18.0;
        QVERIFY2(label->font().pointSizeF() <= formPoints && label->font().pointSizeF() > formPoints * 0.75,
                 qPrintable(QString::number(label->font().pointSizeF())));
        QVERIFY(!label->autoFillBackground());
    }
    QCOMPARE(Control<QLabel>(&credits, "lbl1")->text(), QStringLiteral("Programmer-Pellwin"));
}

// Clicks, double clicks and keys anywhere change nothing and show nothing.
void InfoWindowsTest::creditsIsStatic()
{
    InfoFixture fixture;
    ui::CreditsWindow credits;
    credits.show();
    QVERIFY(QTest::qWaitForWindowExposed(&credits));
    const QImage before = Grab(&credits);
    const QWidgetList windowsBefore = QApplication::topLevelWidgets();

    QList<QPoint> points{QPoint(10, 10), QPoint(550, 490)};
    for (const QLabel* label : credits.findChildren<QLabel*>())
        points.append(label->geometry().center());
    for (const QPoint point : points) {
        for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton})
            ClickAt(&credits, point, button);
        QWidget* target = credits.childAt(point) ? credits.childAt(point) : &credits;
        QTest::mouseDClick(target, Qt::LeftButton, {}, target->mapFrom(&credits, point));
    }
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_F1, Qt::Key_A})
        QTest::keyClick(&credits, key);

    QVERIFY(fixture.messages.messages.isEmpty());
    QVERIFY(credits.isVisible());
    const QWidgetList windowsAfter = QApplication::topLevelWidgets();
    QCOMPARE(QSet<QWidget*>(windowsAfter.cbegin(), windowsAfter.cend()),
             QSet<QWidget*>(windowsBefore.cbegin(), windowsBefore.cend()));
    QCOMPARE(Grab(&credits), before);
}

// Chosen from the main window's menus while open, a window is left as it
// is; closed, it is gone, and choosing it again makes a new one.
void InfoWindowsTest::singleInstance()
{
    InfoFixture fixture;
    browser::SetBrowserModuleFile(fixture.directory.filePath(QStringLiteral("no-browser.so")));
    ui::MainWindow main(fixture.context);
    main.show();
    auto chooseAll = [&] {
        Control<QAction>(&main, "mnuabout2")->trigger();
        Control<QAction>(&main, "mnucredits")->trigger();
        Control<QAction>(&main, "mnuupdate")->trigger();
    };

    chooseAll();
    const QPointer<ui::AboutWindow> about = OpenWindow<ui::AboutWindow>();
    const QPointer<ui::CreditsWindow> credits = OpenWindow<ui::CreditsWindow>();
    const QPointer<ui::UpdatesWindow> updates = OpenWindow<ui::UpdatesWindow>();
    QVERIFY(about && credits && updates);
    about->move(40, 50);
    Control<QLabel>(credits, "Label1")->setText(QStringLiteral("changed"));
    chooseAll();
    QCOMPARE(OpenWindow<ui::AboutWindow>(), about.data());
    QCOMPARE(OpenWindow<ui::CreditsWindow>(), credits.data());
    QCOMPARE(OpenWindow<ui::UpdatesWindow>(), updates.data());
    QCOMPARE(about->pos(), QPoint(40, 50));
    QCOMPARE(Control<QLabel>(credits, "Label1")->text(), QStringLiteral("changed"));
    QCOMPARE(OpenCount<ui::AboutWindow>(), 1);
    QCOMPARE(OpenCount<ui::CreditsWindow>(), 1);
    QCOMPARE(OpenCount<ui::UpdatesWindow>(), 1);

    about->close();
    credits->close();
    updates->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!about && !credits && !updates);
    chooseAll();
    QVERIFY(OpenWindow<ui::AboutWindow>() && OpenWindow<ui::CreditsWindow>() && OpenWindow<ui::UpdatesWindow>());
    QCOMPARE(Control<QLabel>(OpenWindow<ui::CreditsWindow>(), "Label1")->text(), QStringLiteral("Marl"));
    QCOMPARE(OpenCount<ui::AboutWindow>(), 1);
    QCOMPARE(OpenCount<ui::CreditsWindow>(), 1);
    QCOMPARE(OpenCount<ui::UpdatesWindow>(), 1);
}

void InfoWindowsTest::textPageReachesNoLocalFile_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("link");

    // FILE: a file: address in a directory of local files, PATH: the path
    // itself; the working directory is that directory.
    QTest::newRow("picture, file: address") << R"(<p><img src="FILE/probe.png" width="40" height="40"></p>)" << false;
    QTest::newRow("picture, path") << R"(<p><img src="PATH/probe.png" width="40" height="40"></p>)" << false;
    QTest::newRow("picture, relative name") << R"(<p><img src="probe.png" width="40" height="40"></p>)" << false;
    QTest::newRow("page background, file: address")
        << R"(<table background="FILE/probe.png" width="200" height="100"><tr><td>x</td></tr></table>)" << false;
    QTest::newRow("style sheet, file: address")
        << R"(<link rel="stylesheet" type="text/css" href="FILE/red.css"/><p>styled</p>)" << false;
    QTest::newRow("style sheet, relative name")
        << R"(<link rel="stylesheet" type="text/css" href="red.css"/><p>styled</p>)" << false;
    QTest::newRow("link, file: address") << R"(<p><a href="FILE/probe.html">follow me</a></p>)" << true;
    QTest::newRow("link, relative name") << R"(<p><a href="probe.html">follow me</a></p>)" << true;
    QTest::newRow("link, path") << R"(<p><a href="PATH/probe.html">follow me</a></p>)" << true;
    QTest::newRow("link, web address") << R"(<p><a href="http://127.0.0.1:9/probe.html">follow me</a></p>)" << true;
}

// Whatever a page asks for, the rich-text view reads no local file (a red
// picture, a style sheet that paints the page red and a page that names
// itself lie in reach) and follows no link, clicked or chosen with the keys.
void InfoWindowsTest::textPageReachesNoLocalFile()
{
    QFETCH(QString, body);
    QFETCH(bool, link);

    const QTemporaryDir files;
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QVERIFY(red.save(files.filePath(QStringLiteral("probe.png"))));
    QVERIFY(WriteFile(files.filePath(QStringLiteral("red.css")),
                      "body, p, td { background-color: #ff0000; color: #ff0000 }"));
    QVERIFY(WriteFile(files.filePath(QStringLiteral("probe.html")), "<p style='color:#ff0000'>PROBE PAGE READ</p>"));
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(files.path()));
    const auto back = qScopeGuard([&] { QDir::setCurrent(working); });
    body.replace(QStringLiteral("FILE"), QUrl::fromLocalFile(files.path()).toString());
    body.replace(QStringLiteral("PATH"), files.path());

    browser::TextPageView view;
    view.resize(600, 300);
    view.showHtml(QStringLiteral("<html><body><h1>A page</h1>") + body + QStringLiteral("</body></html>"),
                  QUrl(QStringLiteral("qrc:/updates/index.html")));
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QString text = view.toPlainText();

    if (link) {
        QSignalSpy clicked(&view, &QTextBrowser::anchorClicked);
        QTextCursor cursor = view.document()->find(QStringLiteral("follow me"));
        QVERIFY(!cursor.isNull());
        cursor.setPosition(cursor.selectionStart() + 2);
        const QPoint point = view.cursorRect(cursor).center();
        QVERIFY(!view.anchorAt(point).isEmpty());
        view.setFocus();
        QTest::keyClick(&view, Qt::Key_Tab);
        QTest::keyClick(&view, Qt::Key_Return);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, point);
        // Both reached the link, which went nowhere.
        QCOMPARE(clicked.size(), 2);
        QVERIFY(view.source().isEmpty());
    }
    QTest::qWait(50);
    QCOMPARE(view.toPlainText(), text);
    QVERIFY(!text.contains(QStringLiteral("PROBE")));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int redPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            redPixels += qRed(shot.pixel(x, y)) > 200 && qGreen(shot.pixel(x, y)) < 60 && qBlue(shot.pixel(x, y)) < 60;
    QCOMPARE(redPixels, 0);
}

// The page inside the program, without the full browser, is drawn in the face
// the program carries (beside it on Windows, a dependency of its package on
// Linux) wherever the page names another, a serif fallback never: its
// headings, its bold version, its code and its bullets.
void InfoWindowsTest::ownPageInTheCarriedFace()
{
    const QString carried = QStringLiteral("DejaVu Sans");
    browser::TextPageView view;
    view.resize(985, 600);
    QVERIFY(view.showPage(QUrl(QStringLiteral("qrc:/updates/index.html"))));
    const QTextDocument* page = view.document();
    QStringList others;
    const auto judge = [&](const QTextCharFormat& format, const QString& text) {
        const QFontInfo drawn(format.font().resolve(page->defaultFont()));
        if (drawn.family() != carried)
            others << QStringLiteral("\"%1\" in %2").arg(text, drawn.family());
    };
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        // A list's bullet is drawn in its block's character format.
        judge(block.charFormat(), QStringLiteral("the block ") + block.text().left(20));
        for (auto it = block.begin(); !it.atEnd(); ++it)
            judge(it.fragment().charFormat(), it.fragment().text());
    }
    QVERIFY2(others.isEmpty(), qPrintable(others.join(QStringLiteral(", "))));

    // As drawn: every bullet of the list sits at the same height in its
    // line and at the same place across.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QList<QPoint> bullets;  // the ink's left edge, and its middle below the line's top
    for (QTextBlock block = page->begin(); block.isValid(); block = block.next()) {
        if (!block.textList() || !block.layout() || block.layout()->lineCount() == 0)
            continue;
        const QRectF box = page->documentLayout()->blockBoundingRect(block);
        const QTextLine line = block.layout()->lineAt(0);
        const int top = qRound(box.top() + line.y());
        const int textLeft = qRound(box.left() + line.x());
        QRect ink;
        for (int y = top; y < top + qRound(line.height()) && y < shot.height(); ++y)
            for (int x = 0; x < textLeft - 1; ++x)
                if (qGray(shot.pixel(x, y)) < 128)
                    ink |= QRect(x, y, 1, 1);
        QVERIFY2(!ink.isEmpty(), qPrintable(QStringLiteral("no bullet drawn before ") + block.text().left(20)));
        bullets << QPoint(ink.left(), ink.center().y() - top);
    }
    QVERIFY(bullets.size() >= 2);
    for (const QPoint& bullet : bullets)
        QVERIFY2(qAbs(bullet.x() - bullets.front().x()) <= 1 && qAbs(bullet.y() - bullets.front().y()) <= 1,
                 qPrintable(QStringLiteral("a bullet at %1, %2 in its line, the first at %3, %4")
                                .arg(bullet.x())
                                .arg(bullet.y())
                                .arg(bullets.front().x())
                                .arg(bullets.front().y())));
}

namespace {

// What the area says at its foot, and that it is drawn there: ink inside the
// line's own place at the area's bottom.
QString Foot(QWidget* area)
{
    auto* foot = area->findChild<QLabel*>(QStringLiteral("notice"));
    if (!foot)
        return {};
    const QRect place(foot->mapTo(area, QPoint(0, 0)), foot->size());
    if (place.bottom() < area->height() - 8 || place.height() > 80)
        return QStringLiteral("(not at the foot: %1,%2 %3x%4)")
            .arg(place.x())
            .arg(place.y())
            .arg(place.width())
            .arg(place.height());
    const QImage shot = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int ink = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ink += qGray(shot.pixel(x, y)) < 100;
    return ink > 50 ? foot->text() : QStringLiteral("(not drawn)");
}

// The line at the foot of the Updates window's browser area, once the area
// is seen in its fixed place with the program's own page drawn; else what
// is wrong.
QString OwnPageFoot(ui::UpdatesWindow* updates)
{
    QWidget* area = Control<QWidget>(updates, "WebBrowser1");
    if (!area || area->geometry() != QRect(16, 16, 985, 657) || !area->isVisible())
        return QStringLiteral("(the browser area is not in its place)");
    if (const QString notDrawn = OwnPageNotDrawn(area); !notDrawn.isEmpty())
        return notDrawn;
    return Foot(area);
}

}  // namespace

#ifdef Q_OS_WIN
// Wine, with its MSHTML turned off as these tests have it, has a WebBrowser
// control but no engine to show pages with: the area shows the page in Qt's
// rich-text view and says at its foot why, with the system's reason.
void InfoWindowsTest::updatesWithoutHtmlEngine()
{
    const QString overrides = qEnvironmentVariable("WINEDLLOVERRIDES");
    if (!QRegularExpression(QStringLiteral("(^|[;,])mshtml(,[^=;]*)?=(d)?(;|$)")).match(overrides).hasMatch())
        QSKIP("this system has its HTML engine");

    InfoFixture fixture;
    QPointer<ui::UpdatesWindow> updates;
    ui::ShowSingle(updates, [&] { return new ui::UpdatesWindow(fixture.context); });
    QVERIFY(QTest::qWaitForWindowExposed(updates));
    const QString foot = OwnPageFoot(updates);
    QVERIFY2(
        foot.startsWith(QStringLiteral("Shown without the full browser: the system's HTML engine (MSHTML), which the "
                                       "web browser control shows pages with, could not be started: ")),
        qPrintable(foot));
    // The system's words for it, and the error's number.
    QVERIFY2(QRegularExpression(QStringLiteral(": (\\S.* \\(0x[0-9A-F]{8}\\)|error 0x[0-9A-F]{8})\\.$"))
                 .match(foot)
                 .hasMatch(),
             qPrintable(foot));
    QVERIFY(fixture.messages.messages.isEmpty());
    SaveArtifact(updates->screen()->grabWindow(0).toImage(), QStringLiteral("updates-wine-without-mshtml.png"));

    updates->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::AboutWindow about(fixture.context);
    about.show();
    ClickAt(&about, QPoint(330, 210));
    QCOMPARE(fixture.messages.messages.size(), 1);
}
#else
void InfoWindowsTest::updatesWithoutBrowserModule_data()
{
    QTest::addColumn<QString>("module");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("named");

    const QString bundled = QStringLiteral("qrc:/updates/index.html");
    const QString served = QStringLiteral("http://127.0.0.1:9/orvane/updates.html");
    // As when the executable is copied alone, or the module renamed away:
    // the module it looks for is named with the directory it looked in.
    const QString executableDirectory = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    QTest::newRow("none beside the executable")
        << QString() << bundled << QStringList{QStringLiteral("orvane_browser.so is not in ") + executableDirectory};
    QTest::newRow("no such file") << QStringLiteral("missing/orvane_browser.so") << bundled
                                  << QStringList{QStringLiteral("orvane_browser.so is not in "),
                                                 QStringLiteral("/missing")};
    // A page from elsewhere cannot be shown without the full browser: the
    // program's own is, and the foot names the page it stands in for.
    QTest::newRow("no such file, a served page")
        << QStringLiteral("missing/orvane_browser.so") << served
        << QStringList{QStringLiteral("/missing"),
                       QStringLiteral(". The updates page ") + served + QStringLiteral(" needs the full browser.")};
    QTest::newRow("not a library") << QStringLiteral("orvane_browser.so") << served
                                   << QStringList{QStringLiteral("/orvane_browser.so")};
    // A Qt plugin, but of another kind.
    const QString jpeg = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats/libqjpeg.so");
    if (QFile::exists(jpeg))
        QTest::newRow("another plugin") << jpeg << bundled
                                        << QStringList{jpeg + QStringLiteral(" is not an OrvaneDED browser module")};
}

// The window opens with the program's own page in the fixed browser area,
// drawn by Qt's rich-text view, and a line at its foot naming why the full
// browser is not in use and the package that brings it; no box interrupts,
// and the tool goes on.
void InfoWindowsTest::updatesWithoutBrowserModule()
{
    QFETCH(QString, module);
    QFETCH(QString, address);
    QFETCH(QStringList, named);

    InfoFixture fixture;
    fixture.context.updatesUrl = address;
    QFile notALibrary(fixture.directory.filePath(QStringLiteral("orvane_browser.so")));
    QVERIFY(notALibrary.open(QIODevice::WriteOnly));
    notALibrary.write("not a library\n");
    notALibrary.close();
    browser::SetBrowserModuleFile(module.isEmpty() ? QString()
                                                   : QDir(fixture.directory.path()).absoluteFilePath(module));

    QPointer<ui::UpdatesWindow> updates;
    ui::ShowSingle(updates, [&] { return new ui::UpdatesWindow(fixture.context); });
    QVERIFY(QTest::qWaitForWindowExposed(updates));
    QCOMPARE(updates->windowTitle(), QStringLiteral("OrvaneDED Updates"));
    const QString foot = OwnPageFoot(updates);
    QVERIFY2(foot.startsWith(QStringLiteral("Shown without the full browser, which needs the Debian package "
                                            "libqt6webenginewidgets6: ")),
             qPrintable(foot));
    for (const QString& part : named)
        QVERIFY2(foot.contains(part), qPrintable(foot + QStringLiteral("\nlacks: ") + part));
    QVERIFY(fixture.messages.messages.isEmpty());
    SaveArtifact(Grab(updates), QStringLiteral("updates-without-browser.png"));

    // Closed and opened again it tries once more, and the other windows work.
    updates->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ui::ShowSingle(updates, [&] { return new ui::UpdatesWindow(fixture.context); });
    QVERIFY(OwnPageFoot(updates).startsWith(QStringLiteral("Shown without the full browser")));
    ui::AboutWindow about(fixture.context);
    about.show();
    ClickAt(&about, QPoint(330, 210));
    QCOMPARE(fixture.messages.messages.size(), 1);
}
#endif

QTEST_MAIN(InfoWindowsTest)
#include "info_windows_test.moc"

// The two windows as their forms lay them out: every control's name, kind,
// caption, place in twips (15 to a pixel), font and visibility; the window
// sizes, menus and accessible names; and the colours as drawn. The form's
// table is this test's own copy, and its twips are turned into pixels here,
// so that a fault in the program's table or in its conversion is caught.
#include "window_test_support.h"

#include "form/controls.h"
#include "widgets/single_line_box.h"

#include <QAccessible>
#include <QFontInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <climits>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;

namespace {

// Tries one widget family after another, and the first cast that fits decides what counts as the
// caption. QAbstractButton covers push buttons and option buttons alike. For the text boxes it is
// their contents, so the table's empty caption for them means the box starts blank.
QString Caption(const QWidget* widget)
{
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* frame = qobject_cast<const QGroupBox*>(widget))
        return frame->title();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (auto* box = qobject_cast<const QPlainTextEdit*>(widget))
        return box->toPlainText();
    // Differs from the empty string on purpose: a widget of a kind not handled above then fails
    // the comparison, even where the table expects an empty caption.
    return QStringLiteral("(no caption)");
}

// The mask drops the alpha byte, so opaque and transparent pixels compare alike. The match is
// exact: a pixel one step off in any channel is not grey.
bool IsGrey(QRgb pixel) { return (pixel & 0xFFFFFF) == 0xC0C0C0; }

// Pixels that are white, or nearly so where a glyph's edge is smoothed.
int WhitePixels(const QImage& image, const QRect& area)
{
    int count = 0;
    // QRect's bottom() and right() are the last row and column inside it, hence <= in both loops.
    // An empty area gives 0. The area has to lie within the image, as QImage::pixel has no valid
    // answer for a point outside.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // 0xF0 lets in slightly smoothed pixels but keeps out both the grey (0xC0) and the
            // form's foreground colour (0xE0), so text drawn in that colour would not count as
            // white.
            if (qRed(pixel) >= 0xF0 && qGreen(pixel) >= 0xF0 && qBlue(pixel) >= 0xF0)
                ++count;
        }
    return count;
}

// Twips to whole pixels as the form is shown at 100 %: 15 twips make a
// pixel, and a part of a pixel counts as a pixel from the half up.
int Pixels(int twips)
{
    const int whole = twips / 15;
    // Half of 15 is 7.5, so 8 is the first remainder that rounds up: 22 twips (remainder 7) give 1
    // pixel, 23 give 2. This holds for twips from 0 up; a negative number has a negative remainder
    // and would be cut towards zero.
    return twips % 15 >= 8 ? whole + 1 : whole;
}

// Each of the four numbers is rounded by itself, so the right and bottom edges follow from the
// rounded place and size. For optyes2, {7320, 2640, 975, 390} becomes 488, 176, 65 by 26.
QRect InPixels(const QRect& twips)
{
    return {Pixels(twips.x()), Pixels(twips.y()), Pixels(twips.width()), Pixels(twips.height())};
}

// The widget's box in the ancestor's coordinates, however many parents lie between; pos() alone
// would give the place in the direct parent. mapTo needs the second argument to be a real ancestor
// of the first.
QRect InParent(const QWidget* widget, const QWidget* ancestor)
{
    return {widget->mapTo(ancestor, QPoint(0, 0)), widget->size()};
}

}  // namespace

// Qt Test calls the private slots by name: init and cleanup run around each row of each test, so a
// test may change texts or windows without the next one seeing it. A slot ending in _data supplies
// the rows for the slot of the same name.
class LayoutTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        // Both windows have to be open before any test body, because the tables hold rows for
        // both. The click also changes the main window: lblmotd then reads "Yes", which the layout
        // table expects.
        QVERIFY(desk->click(QStringLiteral("Command8")));  // the Message of the Day window
        QVERIFY(QTest::qWaitForWindowExposed(desk->motd()));
    }
    // Runs after a failed test too. Without it the assignment in init would build the next Desk
    // while the old one still existed.
    void cleanup() { desk.reset(); }

    void controlsAsLaidOut_data();
    void controlsAsLaidOut();
    void windowsAsLaidOut();
    void menus();
    void textBoxes_data();
    void textBoxes();
    void coloursAsDrawn();
#ifdef ORVANE_LAYOUT_DUMP
    void layoutDumpAsPlaced();
#endif

private:
    // Any name other than frmmotd gives the main window, so a mistyped window name in a table ends
    // up there. The cast gives both branches of the conditional a common type; the two window
    // classes have none of their own.
    QWidget* windowNamed(const QString& name) const
    {
        return name == u"frmmotd" ? static_cast<QWidget*>(desk->motd()) : desk->window.data();
    }

    std::unique_ptr<Desk> desk;
};

// One row for each control. The columns must stay in the order in which the row helper streams its
// values, and their types must match those in the QFETCH lines of controlsAsLaidOut.
void LayoutTest::controlsAsLaidOut_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("family");  // empty: the window's default font
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("shown");

    const QString trebuchet = QStringLiteral("Trebuchet MS");
    // The typed parameters matter: a size written as 18 or 0 becomes a qreal here, while an int
    // streamed straight into the qreal column would be refused. The tag, such as "Fmr1.opt7", also
    // carries the control's name to the test, and the window in front keeps it unique, since
    // Label1, txt1, Command1 and Command2 exist in both windows.
    const auto row = [](const char* window, const char* name, const char* kind, const char* caption, const char* parent,
                        QRect twips, const QString& family, qreal points, bool shown = true) {
        QTest::addRow("%s.%s", window, name)
            << QString::fromLatin1(window) << QString::fromLatin1(kind) << QString::fromUtf8(caption)
            << QString::fromLatin1(parent) << twips << family << points << shown;
    };
    // Rows with this empty family give 0 points, which the test ignores in favour of the
    // application font's own size.
    const QString none;

    // The main window; "form" is its client area below the menu bar.
    row("Fmr1", "Label1", "QLabel", "Init File", "form", {1080, 120, 1455, 375}, trebuchet, 18);
    // In pixels 8, 40, 265 by 377, so the box ends before x = 273. The second column starts at
    // 4320 / 15 = 288, and coloursAsDrawn takes a grey sample at x = 280 in the gap between them.
    row("Fmr1", "txt1", "QPlainTextEdit", "", "form", {120, 600, 3975, 5655}, none, 0);
    row("Fmr1", "Label2", "QLabel", "Name", "form", {4320, 120, 855, 375}, trebuchet, 14.25);
    row("Fmr1", "txt1a", "QLineEdit", "", "form", {7320, 120, 2655, 375}, none, 0);
    row("Fmr1", "Label3", "QLabel", "Password", "form", {4320, 600, 1215, 375}, trebuchet, 14.25);
    row("Fmr1", "txt2", "QLineEdit", "", "form", {7320, 600, 2655, 375}, none, 0);
    row("Fmr1", "Label4", "QLabel", "Rcon", "form", {4320, 1080, 855, 375}, trebuchet, 14.25);
    row("Fmr1", "txt3", "QLineEdit", "", "form", {7320, 1080, 2655, 375}, none, 0);
    row("Fmr1", "Label5", "QLabel", "Max Players", "form", {4320, 1560, 1695, 375}, trebuchet, 14.25);
    row("Fmr1", "txt4", "QLineEdit", "", "form", {7320, 1560, 2655, 375}, none, 0);
    row("Fmr1", "Label6", "QLabel", "Mapcycle Timeout", "form", {4320, 2040, 2415, 375}, trebuchet, 14.25);
    row("Fmr1", "txt5", "QLineEdit", "", "form", {7320, 2040, 2655, 375}, none, 0);
    row("Fmr1", "Label9", "QLabel", "Friendly Fire", "form", {4320, 2640, 1695, 375}, trebuchet, 14.25);
    row("Fmr1", "optyes2", "QRadioButton", "Yes", "form", {7320, 2640, 975, 390}, trebuchet, 14.25);
    // Not aligned with optyes2: it starts at 2595 / 15 = 173 against 176 and is 30 pixels high
    // against 26. The numbers are the form's and should not be evened out.
    row("Fmr1", "optno2", "QRadioButton", "No", "form", {8400, 2595, 1455, 450}, trebuchet, 14.25);
    row("Fmr1", "Label7", "QLabel", "MOTD", "form", {4320, 3120, 855, 375}, trebuchet, 14.25);
    row("Fmr1", "Command8", "QPushButton", "Set Motd", "form", {7320, 3120, 2655, 375}, trebuchet, 9.75);
    row("Fmr1", "Command6", "QPushButton", "Create Settings", "form", {6000, 3720, 2055, 495}, trebuchet, 8.25);
    // Set Motd, which opened the second window, has set the flag.
    row("Fmr1", "lblmotd", "QLabel", "Yes", "form", {3000, 3840, 1215, 255}, none, 0, false);
    // Hidden and without text, yet its place and font are compared like those of a visible
    // control.
    row("Fmr1", "lbltype", "QLabel", "", "form", {1680, 2760, 2295, 255}, none, 0, false);
    // In pixels 288, 280, 417 by 281. The rows with Frame1 as parent count from this corner, so
    // moving the frame leaves their numbers as they are.
    row("Fmr1", "Frame1", "QGroupBox", "MapCycle", "form", {4320, 4200, 6255, 4215}, trebuchet, 8.25);
    row("Fmr1", "Label8", "QLabel", "Start Server right away?", "form", {120, 6360, 4215, 495}, trebuchet, 18);
    row("Fmr1", "opty2", "QRadioButton", "Yes", "form", {960, 6960, 855, 375}, trebuchet, 14.25);
    row("Fmr1", "Option1", "QRadioButton", "No", "form", {2280, 6960, 1095, 375}, trebuchet, 14.25);
    // The one row that names a face other than Trebuchet MS; the test passes both names through
    // testing::FaceFor before comparing.
    row("Fmr1", "Command7", "QPushButton", "Save", "form", {240, 7560, 3615, 855}, QStringLiteral("MS Sans Serif"), 18);

    // Inside the frame, placed relative to it.
    row("Fmr1", "opt1", "QRadioButton", "Battle Creek", "Frame1", {120, 240, 1335, 375}, trebuchet, 8.25);
    row("Fmr1", "opt2", "QRadioButton", "Blood Gulch", "Frame1", {120, 600, 1335, 195}, trebuchet, 8.25);
    row("Fmr1", "opt3", "QRadioButton", "Boarding Action", "Frame1", {120, 840, 1575, 195}, trebuchet, 8.25);
    row("Fmr1", "opt4", "QRadioButton", "Chill Out", "Frame1", {120, 1080, 1335, 195}, trebuchet, 8.25);
    row("Fmr1", "opt5", "QRadioButton", "Chiron TL34", "Frame1", {120, 1320, 1215, 255}, trebuchet, 8.25);
    row("Fmr1", "opt6", "QRadioButton", "Damnation", "Frame1", {120, 1560, 1335, 255}, trebuchet, 8.25);
    row("Fmr1", "opt7", "QRadioButton", "Danger Canyon", "Frame1", {1680, 240, 1455, 315}, trebuchet, 8.25);
    row("Fmr1", "opt8", "QRadioButton", "Death Island", "Frame1", {1680, 600, 1335, 195}, trebuchet, 8.25);
    row("Fmr1", "opt9", "QRadioButton", "Derelict", "Frame1", {1680, 840, 1335, 255}, trebuchet, 8.25);
    row("Fmr1", "opt10", "QRadioButton", "Gephyrophobia", "Frame1", {1680, 1080, 1455, 255}, trebuchet, 8.25);
    row("Fmr1", "opt11", "QRadioButton", "Hang 'Em High", "Frame1", {1680, 1320, 1455, 195}, trebuchet, 8.25);
    row("Fmr1", "opt12", "QRadioButton", "Ice Fields", "Frame1", {1680, 1560, 1455, 255}, trebuchet, 8.25);
    row("Fmr1", "opt13", "QRadioButton", "Infinity", "Frame1", {3240, 240, 1215, 255}, trebuchet, 8.25);
    row("Fmr1", "opt14", "QRadioButton", "Longest", "Frame1", {3240, 600, 975, 195}, trebuchet, 8.25);
    row("Fmr1", "opt15", "QRadioButton", "Prisoner", "Frame1", {3240, 840, 975, 195}, trebuchet, 8.25);
    row("Fmr1", "opt16", "QRadioButton", "RatRace", "Frame1", {3240, 1080, 975, 195}, trebuchet, 8.25);
    row("Fmr1", "opt17", "QRadioButton", "SideWinder", "Frame1", {3240, 1320, 1215, 195}, trebuchet, 8.25);
    row("Fmr1", "opt18", "QRadioButton", "Timberland", "Frame1", {3240, 1560, 1215, 195}, trebuchet, 8.25);
    row("Fmr1", "opt19", "QRadioButton", "Wizard", "Frame1", {4440, 240, 1455, 255}, trebuchet, 8.25);
    row("Fmr1", "opt20", "QRadioButton", "Custom Map", "Frame1", {4440, 600, 1575, 255}, trebuchet, 8.25);
    row("Fmr1", "Command9", "QPushButton", "Find Maps", "Frame1", {4560, 960, 1335, 195}, none, 0);
    row("Fmr1", "txtc", "QLineEdit", "", "Frame1", {4440, 1320, 1695, 285}, none, 0);
    row("Fmr1", "cmd1", "QPushButton", "CTF", "Frame1", {240, 2040, 1095, 255}, trebuchet, 8.25);
    row("Fmr1", "cmd2", "QPushButton", "Slayer", "Frame1", {1560, 2040, 1095, 255}, trebuchet, 8.25);
    row("Fmr1", "Command1", "QPushButton", "Team Slayer", "Frame1", {3000, 2040, 1095, 255}, trebuchet, 8.25);
    row("Fmr1", "Command2", "QPushButton", "Race", "Frame1", {4440, 2040, 1095, 255}, trebuchet, 8.25);
    row("Fmr1", "Command3", "QPushButton", "King", "Frame1", {240, 2520, 1095, 255}, trebuchet, 8.25);
    row("Fmr1", "Command4", "QPushButton", "Oddball", "Frame1", {1560, 2520, 1095, 255}, trebuchet, 8.25);
    row("Fmr1", "cmdGametype", "QPushButton", "Submit Gametype", "Frame1", {3000, 2520, 2535, 255}, trebuchet, 8.25);
    row("Fmr1", "txtgametypes", "QLineEdit", "", "Frame1", {1560, 3000, 2535, 285}, none, 0);
    row("Fmr1", "Command5", "QPushButton", "Create Map", "Frame1", {1560, 3600, 2655, 495}, trebuchet, 8.25);

    // The Message of the Day window.
    row("frmmotd", "Label1", "QLabel", "Type Message of the Day here", "frmmotd", {360, 240, 6615, 735}, trebuchet, 24);
    row("frmmotd", "txt1", "QPlainTextEdit", "", "frmmotd", {360, 960, 6615, 2175}, none, 0);
    row("frmmotd", "Command2", "QPushButton", "Open", "frmmotd", {360, 3360, 3015, 375}, none, 0);
    row("frmmotd", "Command1", "QPushButton", "Save", "frmmotd", {3960, 3360, 3015, 375}, none, 0);
}

// Checks one table row against the live widget. The checks for null come first because each
// QVERIFY leaves the function when it fails, which keeps the lines below from using a missing
// window or control.
void LayoutTest::controlsAsLaidOut()
{
    QFETCH(QString, window);
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    QFETCH(QString, family);
    QFETCH(qreal, points);
    QFETCH(bool, shown);

    // Everything after the first dot of the tag: "Fmr1.opt7" gives "opt7".
    const QString name = QString::fromLatin1(QTest::currentDataTag()).section(u'.', 1);
    QWidget* top = windowNamed(window);
    QVERIFY(top);
    auto* control = top->findChild<QWidget*>(name);
    QVERIFY2(control, qPrintable(name));
    // inherits accepts the named class and whatever derives from it, so the windows may use their
    // own subclasses of the Qt widgets.
    QVERIFY2(control->inherits(kind.toLatin1()), control->metaObject()->className());
    QCOMPARE(Caption(control), caption);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    // geometry() is relative to the parent, as the twips are, so controls in the frame need no
    // offset. The parent's name is checked just above, so a right place in a wrong parent does not
    // pass.
    QCOMPARE(control->geometry(), InPixels(twips));
    // The form's font; where its caption would not fit in that, a narrower
    // cut of its face (named after it) or a smaller size.
    const QFont font = control->font();
    // An empty family stands for the application's font, whatever it is on this machine. A named
    // family goes through FaceFor, so the comparison is with the face it gives and not with the
    // name in the table.
    const QString face = family.isEmpty() ? QApplication::font().family() : testing::FaceFor(family);
    const qreal formPoints = family.isEmpty() ? QApplication::font().pointSizeF() : points;
    // The space after the face is needed: "Trebuchet MS Condensed" would count as a cut of
    // "Trebuchet MS", while a different family whose name merely begins with the same letters
    // would not.
    QVERIFY2(font.family() == face || font.family().startsWith(face + u' '), qPrintable(font.family()));
    // A caption may shrink but not grow: for a form size of 8.25, anything from 6 to 8.25 points
    // passes.
    QVERIFY2(font.pointSizeF() <= formPoints && font.pointSizeF() >= 6, qPrintable(QString::number(font.pointSizeF())));
    // Named by the face that is there, a font is that face: Qt has nothing
    // left to look for when it is first drawn.
    if (!family.isEmpty())
        QCOMPARE(QFontInfo(font).family(), font.family());
    // isVisibleTo asks whether the control would show if the window did, so the answer does not
    // depend on the state of the window itself.
    QCOMPARE(control->isVisibleTo(top), shown);
}

void LayoutTest::windowsAsLaidOut()
{
    ui::MainWindow* main = desk->window;
    QCOMPARE(main->windowTitle(), QStringLiteral("Orvane Dedicated Server Ver 1.5"));
    // 10725 x 8565 twips of client area, below the menu bar.
    QCOMPARE(main->centralWidget()->objectName(), QStringLiteral("form"));
    // 10725 / 15 = 715 and 8565 / 15 = 571, the same size coloursAsDrawn expects of its picture.
    QCOMPARE(main->centralWidget()->size(), InPixels({0, 0, 10725, 8565}).size());
    // bottom() is the bar's last row, hence the + 1: a bar 22 pixels high at the top has its
    // bottom at 21, and the form starts at 22.
    QCOMPARE(main->centralWidget()->y(), main->menuBar()->geometry().bottom() + 1);
    const Qt::WindowFlags flags = main->windowFlags();
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowMinimizeButtonHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(main->minimumSize() != main->maximumSize());  // still resizable

    ui::MotdWindow* motd = desk->motd();
    QCOMPARE(motd->windowTitle(), QStringLiteral("Message of the Day"));
    QCOMPARE(motd->size(), QSize(497, 259));  // 7455 x 3885 twips
    QVERIFY(motd->isWindow());
    // A window with a parent would be deleted along with it and kept above it on the screen; this
    // one has to stand on its own.
    QVERIFY(!motd->parentWidget());
}

// Turns each entry of the menu bar into one line of text and compares the whole list, so a
// missing, extra or reordered entry fails as well as a wrong name or caption.
void LayoutTest::menus()
{
    QMenuBar* bar = desk->window->menuBar();
    QStringList seen;
    for (QAction* entry : bar->actions()) {
        // An entry that opens a menu may have no object name of its own, and then the menu's name
        // is used. An entry without either a name or a menu would be a null pointer here.
        // mnuupdate is a plain action, so its line ends after the caption.
        QStringList line{entry->objectName().isEmpty() ? entry->menu()->objectName() : entry->objectName(),
                         entry->text()};
        if (QMenu* menu = entry->menu())
            for (QAction* item : menu->actions())
                line << item->objectName() + QLatin1Char('=') + item->text();
        // The first entry yields "mnufile &File mnunew=New mnusave=Save mnuexit=Exit". The
        // ampersand that marks the access key is kept, so losing it fails too.
        seen << line.join(QLatin1Char(' '));
    }
    QCOMPARE(seen,
             (QStringList{"mnufile &File mnunew=New mnusave=Save mnuexit=Exit",
                          "mnuabout About mnuhelp=Help mnuabout2=About mnucredits=Credits", "mnuupdate Updates"}));
}

// Window and name are separate columns because both windows have a txt1; the tag "motd txt1" only
// tells the two rows apart.
void LayoutTest::textBoxes_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("masked");
    QTest::addColumn<QString>("accessibleName");
    QTest::newRow("txt1") << "Fmr1"
                          << "txt1" << false << "Init File";
    QTest::newRow("txt1a") << "Fmr1"
                           << "txt1a" << false << "Name";
    QTest::newRow("txt2") << "Fmr1"
                          << "txt2" << true << "Password";
    QTest::newRow("txt3") << "Fmr1"
                          << "txt3" << true << "Rcon";
    QTest::newRow("txt4") << "Fmr1"
                          << "txt4" << false << "Max Players";
    QTest::newRow("txt5") << "Fmr1"
                          << "txt5" << false << "Mapcycle Timeout";
    QTest::newRow("txtc") << "Fmr1"
                          << "txtc" << false << "Custom map name";
    QTest::newRow("txtgametypes") << "Fmr1"
                                  << "txtgametypes" << false << "Game type";
    QTest::newRow("motd txt1") << "frmmotd"
                               << "txt1" << false << "Message of the Day";
}

void LayoutTest::textBoxes()
{
    QFETCH(QString, window);
    QFETCH(QString, name);
    QFETCH(bool, masked);
    QFETCH(QString, accessibleName);

    auto* box = windowNamed(window)->findChild<QWidget*>(name);
    QVERIFY(box);
    // The interface belongs to Qt's accessibility cache and must not be deleted here.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), accessibleName);

    // As long a text as Windows' edit box holds goes in whole.
    const QString longText(ui::SingleLineBox::MaxLength, QLatin1Char('x'));
    if (auto* edit = qobject_cast<QLineEdit*>(box)) {
        QCOMPARE(edit->echoMode(), masked ? QLineEdit::Password : QLineEdit::Normal);
        edit->setText(longText);
        // QLineEdit cuts a text longer than its limit without saying so; comparing the lengths is
        // what brings a smaller limit to light.
        QCOMPARE(edit->text().size(), longText.size());
    } else {
        auto* multiLine = qobject_cast<QPlainTextEdit*>(box);
        QVERIFY(multiLine);
        // QPlainTextEdit has no password mode, so a row that asks for masking on a multi-line box
        // is an error in the table.
        QVERIFY(!masked);
        QCOMPARE(multiLine->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        // Wrapped at the box's width and never scrolled sideways.
        multiLine->setPlainText(QStringLiteral("word ").repeated(2000));
        // The 10,000 characters hold no line break, so they stay one block; more than one laid-out
        // line in that block can then come only from wrapping.
        QCOMPARE(multiLine->document()->blockCount(), 1);
        QVERIFY(multiLine->document()->firstBlock().layout()->lineCount() > 1);
        QVERIFY(!multiLine->horizontalScrollBar()->isVisible());
        QVERIFY(!multiLine->verticalScrollBar()->isVisible());
        // The two checks above speak for this one text; the policy is what keeps the vertical bar
        // away for a text of any length.
        QCOMPARE(multiLine->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }
}

void LayoutTest::coloursAsDrawn()
{
    ui::MainWindow* main = desk->window;
    QWidget* form = main->centralWidget();
    // grab draws the form with its children but without the menu bar, so points in the picture are
    // points of the client area.
    const QImage image = form->grab().toImage();
    // The fixed points below rely on one picture pixel for each form pixel. On a display scaled
    // above 100 % the picture would be larger, and the test stops here.
    QCOMPARE(image.size(), QSize(715, 571));

    // The form's grey where no control is: beside the script box, at the
    // right edge, and inside the frame.
    for (const QPoint& empty : {QPoint(280, 300), QPoint(705, 50), QPoint(668, 460)})
        QVERIFY2(IsGrey(image.pixel(empty)), qPrintable(QString::number(image.pixel(empty), 16)));

    // Labels: white text on the grey showing through.
    for (const QLabel* label :
         {Control<QLabel>(main, "Label1"), Control<QLabel>(main, "Label2"), Control<QLabel>(main, "Label8")}) {
        const QRect area = InParent(label, form);
        QVERIFY2(WhitePixels(image, area) > 20, qPrintable(label->objectName()));
        // One pixel in from the label's last corner, where its text does not reach: for Label1, at
        // 72, 8 and 97 by 25, that is the point 167, 31. Grey there shows that the label paints no
        // background of its own.
        QVERIFY2(IsGrey(image.pixel(area.bottomRight() - QPoint(1, 1))), qPrintable(label->objectName()));
    }
    // Option buttons: white captions beside the mark.
    for (const QRadioButton* option : {Control<QRadioButton>(main, "optyes2"), Control<QRadioButton>(main, "opty2"),
                                       Control<QRadioButton>(main, "opt1"), Control<QRadioButton>(main, "opt20")}) {
        QStyleOptionButton style;
        style.initFrom(option);
        // Asks the style where the caption goes, so the mark's own white is not counted. The
        // intersection keeps the area inside the button, and so inside the picture.
        const QRect caption = option->style()
                                  ->subElementRect(QStyle::SE_RadioButtonContents, &style, option)
                                  .intersected(option->rect());
        // mapTo is needed for opt1 and opt20, which sit in the frame: opt1 at 8, 16 in a frame at
        // 288, 280 lies at 296, 296 on the form.
        QVERIFY2(WhitePixels(image, caption.translated(option->mapTo(form, QPoint(0, 0)))) > 5,
                 qPrintable(option->objectName()));
    }
    // The frame's caption is white, set into its top edge.
    const QRect frameCaption = QRect(10, 1, 24, 10).translated(Control<QGroupBox>(main, "Frame1")->pos());
    // The strip covers rows 281 to 290 of the form. opt1, the nearest control below, starts at row
    // 296, so its white caption cannot be counted by mistake.
    QVERIFY(WhitePixels(image, frameCaption) > 5);
    // The form's foreground colour, &H00E0E0E0&.
    QCOMPARE(form->palette().color(QPalette::WindowText), QColor(0xE0, 0xE0, 0xE0));

    const QImage motd = desk->motd()->grab().toImage();
    QVERIFY(IsGrey(motd.pixel(5, 5)));
    // In a window of 497 by 259 this is the point 492, 254, past the right end and below the
    // bottom of the Save button.
    QVERIFY(IsGrey(motd.pixel(motd.width() - 5, motd.height() - 5)));
    QVERIFY(WhitePixels(motd, InParent(Control<QLabel>(desk->motd(), "Label1"), desk->motd())) > 50);
}

#ifdef ORVANE_LAYOUT_DUMP
// What orvane_layout_dump prints, by which the scripts click the program, is
// where the window puts each control, in pixels of the form's client area.
void LayoutTest::layoutDumpAsPlaced()
{
    QProcess dump;
    dump.start(QStringLiteral(ORVANE_LAYOUT_DUMP), QStringList());
    // False as well when the program could not be started, not just when the 30 seconds run out.
    QVERIFY(dump.waitForFinished(30000));
    // Comes before the exit code, which means something only if the program ended normally.
    QCOMPARE(dump.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dump.exitCode(), 0);
    QWidget* form = desk->window->centralWidget();
    QStringList named;
    for (const QByteArray& line : dump.readAllStandardOutput().split('\n')) {
        // The newline at the end of the output leaves an empty last piece after the split.
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        // Stops the test on a malformed line before the fields are indexed. Of the ten, the name
        // (0) and the x, y, width and height (2 to 5) are compared here.
        QCOMPARE(fields.size(), 10);
        const QString name = QString::fromLatin1(fields[0]);
        // findChild looks at descendants, not at the form itself, so the form's own line needs the
        // separate case.
        QWidget* control = name == form->objectName() ? form : form->findChild<QWidget*>(name);
        QVERIFY2(control, qPrintable(name));
        // Controls in the frame are mapped to the form too, unlike in controlsAsLaidOut, where
        // they are compared relative to the frame.
        const QRect placed(control == form ? QPoint(0, 0) : control->mapTo(form, QPoint(0, 0)), control->size());
        const QRect printed(fields[2].toInt(), fields[3].toInt(), fields[4].toInt(), fields[5].toInt());
        QVERIFY2(printed == placed, qPrintable(QStringLiteral("%1 printed at %2,%3 %4x%5, placed at %6,%7 %8x%9")
                                                   .arg(name)
                                                   .arg(printed.x())
                                                   .arg(printed.y())
                                                   .arg(printed.width())
                                                   .arg(printed.height())
                                                   .arg(placed.x())
                                                   .arg(placed.y())
                                                   .arg(placed.width())
                                                   .arg(placed.height())));
        named.append(name);
    }
    // The form and its 56 controls, each once.
    QCOMPARE(named.size(), 57);
    // The count alone would accept one name printed twice in place of another; with the repeats
    // removed that list would have 56 entries and fail below.
    named.removeDuplicates();
    QCOMPARE(named.size(), 57);
}
#endif

// Supplies main(), which creates the QApplication that widgets need before it runs the slots.
QTEST_MAIN(LayoutTest)
#include "main_window_layout_test.moc"

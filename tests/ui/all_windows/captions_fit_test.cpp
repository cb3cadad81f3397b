// Every caption of every window, as drawn: its letters lie inside the
// control (a label's contents, the text beyond an option's mark, a command
// button inside its outer line) with a pixel to spare, and every letter is there:
// the caption drawn in place has the same ink as the same text drawn
// unclipped in the same font, and each of its letters drawn alone has ink
// (a glyph that a font draws with none is lost wherever it is drawn). Like
// controls of the main window look alike: every caption of a set is drawn as
// one font draws it. Judged on the window as drawn, run again at each scale
// a Windows desktop is set to (ORVANE_TEST_SCALE 1.25 and 1.5), with the
// fonts this machine has and the program's own where it has none. The boxes
// the operator types into draw every letter of a script whole, in their
// font, at those scales.
#include "drawn_ink.h"
#include "form/drawn_text.h"
#include "window_test_support.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

using namespace orvane;
using namespace orvane::testing;

namespace {

const char* const Forms[] = {"Fmr1", "frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"};

// The main window's like controls, each set to be drawn in one face and size.
const struct {
    const char* name;
    QStringList members;
} LikeControls[] = {
    {"fields", {"Label2", "Label3", "Label4", "Label5", "Label6", "Label9", "Label7"}},
    {"headings", {"Label1", "Label8"}},
    {"maps", {"opt1",  "opt2",  "opt3",  "opt4",  "opt5",  "opt6",  "opt7",  "opt8",  "opt9",  "opt10",
              "opt11", "opt12", "opt13", "opt14", "opt15", "opt16", "opt17", "opt18", "opt19", "opt20"}},
    {"game types", {"cmd1", "cmd2", "Command1", "Command2", "Command3", "Command4", "cmdGametype"}},
    {"answers", {"optyes2", "optno2", "opty2", "Option1"}},
};

// The members of the main window's set that holds the control; the control
// alone where it is in none.
QStringList SetOf(const QString& control)
{
    for (const auto& set : LikeControls)
        if (set.members.contains(control))
            return set.members;
    return {control};
}

// What Windows' font engine under Wine still draws a pixel out of place on
// a scaled desktop: the control (a window's name, a dot, the control's), the
// scale in percent (0 at any), whether only where the program draws in the
// faces it carries (a prefix with no fonts), and what is seen. Expected to
// fail there, so that every other caption is still judged at that scale.
// None is known today.
struct OutOfPlace {
    const char* caption;
    int percent;
    bool carriedFacesOnly;
    const char* seen;
};
constexpr std::array<OutOfPlace, 0> KnownOutOfPlace{};

// Why the caption is known to be drawn out of place here; null where it is not.
const char* KnownOutOfPlaceHere(const QString& caption)
{
#ifdef Q_OS_WIN
    const int percent = qRound(qApp->devicePixelRatio() * 100);
    const bool carriedOnly = !QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    for (const auto& known : KnownOutOfPlace)
        if (caption == QLatin1String(known.caption) && percent != 100
            && (known.percent == 0 || known.percent == percent) && (!known.carriedFacesOnly || carriedOnly))
            return known.seen;
#else
    Q_UNUSED(caption);
#endif
    return nullptr;
}

// Every captioned control of every window, where its form lays it out: this
// test's own copy, in twips of its parent ("" for the window's client area),
// turned into pixels here. Where the letters must stay is judged from these
// boxes, not from the control's geometry or the style's layout, so that a
// box placed or sized wrongly fails too.
const struct {
    const char* form;
    const char* control;
    const char* parent;
    QRect twips;
} FormBoxes[] = {
    {"Fmr1", "Label1", "", {1080, 120, 1455, 375}},
    {"Fmr1", "Label2", "", {4320, 120, 855, 375}},
    {"Fmr1", "Label3", "", {4320, 600, 1215, 375}},
    {"Fmr1", "Label4", "", {4320, 1080, 855, 375}},
    {"Fmr1", "Label5", "", {4320, 1560, 1695, 375}},
    {"Fmr1", "Label6", "", {4320, 2040, 2415, 375}},
    {"Fmr1", "Label9", "", {4320, 2640, 1695, 375}},
    {"Fmr1", "optyes2", "", {7320, 2640, 975, 390}},
    {"Fmr1", "optno2", "", {8400, 2595, 1455, 450}},
    {"Fmr1", "Label7", "", {4320, 3120, 855, 375}},
    {"Fmr1", "Command8", "", {7320, 3120, 2655, 375}},
    {"Fmr1", "Command6", "", {6000, 3720, 2055, 495}},
    {"Fmr1", "Frame1", "", {4320, 4200, 6255, 4215}},
    {"Fmr1", "opt1", "Frame1", {120, 240, 1335, 375}},
    {"Fmr1", "opt2", "Frame1", {120, 600, 1335, 195}},
    {"Fmr1", "opt3", "Frame1", {120, 840, 1575, 195}},
    {"Fmr1", "opt4", "Frame1", {120, 1080, 1335, 195}},
    {"Fmr1", "opt5", "Frame1", {120, 1320, 1215, 255}},
    {"Fmr1", "opt6", "Frame1", {120, 1560, 1335, 255}},
    {"Fmr1", "opt7", "Frame1", {1680, 240, 1455, 315}},
    {"Fmr1", "opt8", "Frame1", {1680, 600, 1335, 195}},
    {"Fmr1", "opt9", "Frame1", {1680, 840, 1335, 255}},
    {"Fmr1", "opt10", "Frame1", {1680, 1080, 1455, 255}},
    {"Fmr1", "opt11", "Frame1", {1680, 1320, 1455, 195}},
    {"Fmr1", "opt12", "Frame1", {1680, 1560, 1455, 255}},
    {"Fmr1", "opt13", "Frame1", {3240, 240, 1215, 255}},
    {"Fmr1", "opt14", "Frame1", {3240, 600, 975, 195}},
    {"Fmr1", "opt15", "Frame1", {3240, 840, 975, 195}},
    {"Fmr1", "opt16", "Frame1", {3240, 1080, 975, 195}},
    {"Fmr1", "opt17", "Frame1", {3240, 1320, 1215, 195}},
    {"Fmr1", "opt18", "Frame1", {3240, 1560, 1215, 195}},
    {"Fmr1", "opt19", "Frame1", {4440, 240, 1455, 255}},
    {"Fmr1", "opt20", "Frame1", {4440, 600, 1575, 255}},
    {"Fmr1", "Command9", "Frame1", {4560, 960, 1335, 195}},
    {"Fmr1", "cmd1", "Frame1", {240, 2040, 1095, 255}},
    {"Fmr1", "cmd2", "Frame1", {1560, 2040, 1095, 255}},
    {"Fmr1", "Command1", "Frame1", {3000, 2040, 1095, 255}},
    {"Fmr1", "Command2", "Frame1", {4440, 2040, 1095, 255}},
    {"Fmr1", "Command3", "Frame1", {240, 2520, 1095, 255}},
    {"Fmr1", "Command4", "Frame1", {1560, 2520, 1095, 255}},
    {"Fmr1", "cmdGametype", "Frame1", {3000, 2520, 2535, 255}},
    {"Fmr1", "Command5", "Frame1", {1560, 3600, 2655, 495}},
    {"Fmr1", "Label8", "", {120, 6360, 4215, 495}},
    {"Fmr1", "opty2", "", {960, 6960, 855, 375}},
    {"Fmr1", "Option1", "", {2280, 6960, 1095, 375}},
    {"Fmr1", "Command7", "", {240, 7560, 3615, 855}},
    {"frmmotd", "Label1", "", {360, 240, 6615, 735}},
    {"frmmotd", "Command2", "", {360, 3360, 3015, 375}},
    {"frmmotd", "Command1", "", {3960, 3360, 3015, 375}},
    {"fmrgametypes", "Command1", "", {840, 5160, 3015, 375}},
    {"fmrmaps", "Command1", "", {1560, 5400, 1935, 375}},
    {"fmr2", "Label1", "", {360, 240, 5055, 1935}},
    {"frmcredits", "lblcredits", "", {3120, 240, 1575, 615}},
    {"frmcredits", "lbl1", "", {2160, 1320, 3735, 495}},
    {"frmcredits", "lbl2", "", {2880, 2520, 2175, 375}},
    {"frmcredits", "lbl4", "", {2640, 4200, 3015, 495}},
    {"frmcredits", "lbl3", "", {2640, 4800, 2895, 375}},
    {"frmcredits", "Label1", "", {3240, 5520, 1455, 495}},
    {"frmcredits", "Label2", "", {3240, 6240, 1455, 495}},
};

// Twips to whole pixels at 100 %: 15 twips make a pixel, and a part of a
// pixel counts as one from the half up.
int Pixels(int twips)
{
    const int whole = twips / 15;
    return twips % 15 >= 8 ? whole + 1 : whole;
}

// The control's box as its form lays it out, in pixels of the window that
// holds it: below the main window's menu bar, inside its parent. Empty where
// the table has none.
QRect FormBox(const QWidget* control)
{
    const QWidget* window = control->window();
    const QString form = window->objectName();
    QString name = control->objectName();
    QPoint at;
    QSize size;
    for (bool first = true; !name.isEmpty(); first = false) {
        const auto* row = std::find_if(std::begin(FormBoxes), std::end(FormBoxes), [&](const auto& box) {
            return form == QLatin1String(box.form) && name == QLatin1String(box.control);
        });
        if (row == std::end(FormBoxes))
            return {};
        at += QPoint(Pixels(row->twips.x()), Pixels(row->twips.y()));
        if (first)
            size = QSize(Pixels(row->twips.width()), Pixels(row->twips.height()));
        name = QString::fromLatin1(row->parent);
    }
    // The client area: the main window's central widget, else the window.
    const auto* main = qobject_cast<const QMainWindow*>(window);
    const QWidget* client = main ? main->centralWidget() : window;
    return {client->mapTo(window, QPoint(0, 0)) + at, size};
}

// The right edge of an option's round mark as drawn, in its pixels: the
// last column, left of the middle, that differs from the background with the
// caption taken away.
int MarkRight(QAbstractButton* option)
{
    const QString text = option->text();
    option->setText(QString());
    const QImage drawn = option->grab().toImage().convertToFormat(QImage::Format_RGB32);
    option->setText(text);
    const qreal scale = drawn.devicePixelRatio();
    const QRgb background = drawn.pixel(drawn.width() - 1, drawn.height() / 2);
    int right = -1;
    for (int x = 0; x < drawn.width() / 2; ++x)
        for (int y = 0; y < drawn.height(); ++y)
            if (drawn.pixel(x, y) != background)
                right = x;
    return static_cast<int>(std::ceil((right + 1) / scale)) - 1;
}

// A control with a caption, and where its letters must stay.
struct Captioned {
    QWidget* control;
    QString text;
    QRect content;  // in the control's coordinates: its form's box, less what its frame or mark takes
    QPalette::ColorRole pen;
    bool wraps = false;
};

// Where the letters must stay, from the form's box: a label has no frame,
// an option's caption lies beyond its mark as drawn, a command button's
// inside its outer line. (The letters keep a further pixel from that.)
std::optional<Captioned> CaptionedControl(QWidget* control)
{
    const QRect box = FormBox(control);
    // In the control's coordinates, wherever the program put it.
    const QRect inControl = box.translated(-control->mapTo(control->window(), QPoint(0, 0)));
    if (auto* label = qobject_cast<QLabel*>(control); label && !label->text().isEmpty() && label->pixmap().isNull())
        return Captioned{label, ui::DrawnText(label), inControl, QPalette::WindowText, label->wordWrap()};
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty())
        return std::nullopt;
    if (qobject_cast<QRadioButton*>(button)) {
        QRect beyondMark = inControl;
        beyondMark.setLeft(MarkRight(button) + 1);
        return Captioned{button, button->text(), beyondMark, QPalette::WindowText};
    }
    if (qobject_cast<QPushButton*>(button))
        return Captioned{button, button->text(), inControl.adjusted(1, 1, -1, -1), QPalette::ButtonText};
    return std::nullopt;
}

void SetCaption(QWidget* control, const QString& text)
{
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

// A named control that a window shows, and the window's name.
struct Shown {
    QString form;
    QWidget* control;
};

// Every named control that the test's windows show.
QList<Shown> ShownControls()
{
    QList<Shown> shown;
    for (const char* form : Forms)
        if (const QWidget* window = testing::OpenWindow(QString::fromLatin1(form)))
            for (QWidget* control : window->findChildren<QWidget*>())
                if (!control->objectName().isEmpty() && control->isVisibleTo(window))
                    shown.append({QString::fromLatin1(form), control});
    return shown;
}

// The caption drawn alone, in this font (its control's unless given) and its
// control's colours, with space all round.
Ink Unclipped(const Captioned& caption, QRgb background, qreal scale = 1, const QFont* font = nullptr,
              QPoint shift = {})
{
    const auto* label = qobject_cast<const QLabel*>(caption.control);
    return UnclippedInk(caption.text, font ? *font : caption.control->font(),
                        caption.control->palette().color(caption.pen), background,
                        caption.wraps ? label->contentsRect().width() - 2 * label->margin() : 0, scale, shift);
}

}  // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ui::ProvideFormFonts();
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        // Every auxiliary window, opened as the operator opens it.
        for (const char* button : {"Command8", "cmdGametype", "Command9"})
            QVERIFY2(desk->click(QString::fromLatin1(button)), button);
        for (const char* item : {"mnuabout2", "mnucredits", "mnuupdate"})
            QVERIFY2(desk->chooseMenuItem(QString::fromLatin1(item)), item);
        for (const char* form : Forms)
            QTRY_COMPARE(testing::OpenCount(QString::fromLatin1(form)), 1);
        // No focus frame around a caption: it is not the caption's ink.
        if (QWidget* focus = QApplication::focusWidget())
            focus->clearFocus();
    }
    void cleanupTestCase() { desk.reset(); }

    void captionDrawnWhole_data();
    void captionDrawnWhole();
    void likeControlsDrawnAlike_data();
    void likeControlsDrawnAlike();
    void captionNoSmallerThanNeeded();
    void boxLettersDrawnWhole_data();
    void boxLettersDrawnWhole();
    void screenshots();

private:
    std::unique_ptr<Desk> desk;
};

void CaptionsFitTest::captionDrawnWhole_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    int rows = 0;
    for (const auto& [form, control] : ShownControls()) {
        // The Updates window's browser area shows a page and its notice,
        // not captions of the form (the info windows' test reads those).
        const QWidget* browserArea = control->window()->findChild<QWidget*>(QStringLiteral("WebBrowser1"));
        if (control == browserArea || (browserArea && browserArea->isAncestorOf(control)) || !CaptionedControl(control))
            continue;
        QTest::addRow("%s.%s", qPrintable(form), qPrintable(control->objectName())) << form << control->objectName();
        ++rows;
    }
    // Labels, options and buttons: the main window alone has 47.
    QVERIFY2(rows >= 55, qPrintable(QString::number(rows)));
}

// Whether the control's caption, as drawn in the window, is whole: its ink inside the control's content with a pixel to
// spare, and the same ink as the text drawn unclipped in the same font (or in the font given); with what was seen, and
// the background the caption is drawn on.
struct Judged {
    bool whole = false;
    QString report;
    QRgb background = 0;
};

Judged DrawnWhole(QWidget* window, const Captioned& caption, const QFont* font = nullptr)
{
    Judged judged;
    QString& report = judged.report;
    QWidget* widget = caption.control;
    // The window as drawn, and again with this caption taken away, in
    // device pixels: on a desktop scaled to 125 %, five to four pixels.
    QImage with = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SetCaption(widget, QString());
    QImage without = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    SetCaption(widget, caption.text);
    const qreal scale = with.devicePixelRatio();
    with.setDevicePixelRatio(1);
    without.setDevicePixelRatio(1);

    const QRectF logical(widget->mapTo(window, QPoint(0, 0)), widget->size());
    const QRect place = QRectF(logical.topLeft() * scale, logical.size() * scale).toAlignedRect();
    const Ink drawn = InkOf(with, without, place.intersected(with.rect()));
    // A pixel in from the content's edge, in device pixels: a dot counts as
    // inside where most of it is.
    const QRectF inner = QRectF(caption.content.translated(logical.topLeft().toPoint())).adjusted(1, 1, -1, -1);
    const QRect content = QRectF(inner.topLeft() * scale, inner.size() * scale)
                              .adjusted(-0.5, -0.5, 0.5, 0.5)
                              .toAlignedRect()
                              .adjusted(1, 1, -1, -1);
    // The background where the caption's ink begins, without it.
    judged.background = without.pixel(drawn.bounds.isEmpty() ? content.center() : drawn.bounds.topLeft());
    Ink alone = Unclipped(caption, judged.background, scale, font);
    // On a scaled desktop the caption may begin at another fraction of a
    // device pixel than the unclipped drawing: drawn whole, it matches the
    // text begun at one of the fractions a whole pixel of the window falls
    // on (at 125 %, a pixel in each of four; at 150 %, in each of two).
    for (int shift = 1; scale != 1 && shift < 16 && !SameInk(drawn, alone); ++shift)
        alone = Unclipped(caption, judged.background, scale, font, QPoint(shift % 4, shift / 4));
    const QFont& drawnIn = font ? *font : widget->font();
    report = QStringLiteral("\"%1\" in %2 %3pt at %16%: ink %4x%5 at %6,%7 in %8x%9 at %10,%11 (a pixel in from the "
                            "edge); unclipped %12x%13; %14 of its dots missing in place, %15 extra")
                 .arg(caption.text, QFontInfo(drawnIn).family())
                 .arg(drawnIn.pointSizeF())
                 .arg(drawn.bounds.width())
                 .arg(drawn.bounds.height())
                 .arg(drawn.bounds.x() - place.x())
                 .arg(drawn.bounds.y() - place.y())
                 .arg(content.width())
                 .arg(content.height())
                 .arg(content.x() - place.x())
                 .arg(content.y() - place.y())
                 .arg(alone.bounds.width())
                 .arg(alone.bounds.height())
                 .arg(Unmatched(alone, drawn))
                 .arg(Unmatched(drawn, alone))
                 .arg(qRound(scale * 100));
    judged.whole = !drawn.bounds.isEmpty() && content.contains(drawn.bounds) && SameInk(drawn, alone);
    return judged;
}

// How wide a caption's line may be: from where the control sets its text
// to a pixel from its content's far edge (a command button centres it).
qreal LineRoom(const Captioned& caption)
{
    const QRect content = caption.content.adjusted(1, 1, -1, -1);
    if (auto* option = qobject_cast<QRadioButton*>(caption.control)) {
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        const QRect text = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option);
        return content.right() + 1 - std::max(text.left(), content.left());
    }
    if (auto* label = qobject_cast<QLabel*>(caption.control))
        return content.width() - 2 * label->margin();
    return content.width();
}

void CaptionsFitTest::captionDrawnWhole()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QWidget* window = testing::OpenWindow(form);
    QVERIFY(window);
    auto* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QVERIFY2(!FormBox(widget).isEmpty(), "the test's table of the forms' boxes has none for it");
    const std::optional<Captioned> caption = CaptionedControl(widget);
    QVERIFY(caption);

    const Judged judged = DrawnWhole(window, *caption);
    qInfo().noquote() << judged.report;
    if (const char* seen = KnownOutOfPlaceHere(QStringLiteral("%1.%2").arg(form, control)))
        QEXPECT_FAIL("", seen, Abort);
    QVERIFY2(judged.whole, qPrintable(judged.report));
    // A glyph the font draws with no ink is lost in place and unclipped alike.
    // Blanks and format characters (the word joiner) have none by nature.
    for (const QChar c : caption->text)
        if (!c.isSpace() && c.category() != QChar::Other_Format)
            QVERIFY2(!Unclipped({caption->control, QString(c), caption->content, caption->pen}, judged.background,
                                qApp->devicePixelRatio())
                          .bounds.isEmpty(),
                     qPrintable(QStringLiteral("%1 draws no %2").arg(QFontInfo(widget->font()).family(), c)));
}

void CaptionsFitTest::likeControlsDrawnAlike_data()
{
    QTest::addColumn<QStringList>("members");
    for (const auto& set : LikeControls)
        QTest::newRow(set.name) << set.members;
}

// Every caption of a set of like controls, as drawn in the window, is whole
// and has the ink of its text as one font draws it: the letters of one set
// are of one face and one height, whatever each caption alone would allow.
void CaptionsFitTest::likeControlsDrawnAlike()
{
    QFETCH(QStringList, members);
    QWidget* window = testing::OpenWindow(QStringLiteral("Fmr1"));
    QVERIFY(window);
    const QFont font = window->findChild<QWidget*>(members.front())->font();
    QStringList unlike;
    for (const QString& name : members) {
        auto* widget = window->findChild<QWidget*>(name);
        QVERIFY2(widget, qPrintable(name));
        const std::optional<Captioned> caption = CaptionedControl(widget);
        QVERIFY2(caption, qPrintable(name));
        const Judged judged = DrawnWhole(window, *caption, &font);
        qInfo().noquote() << name << judged.report;
        if (!judged.whole && !KnownOutOfPlaceHere(QStringLiteral("Fmr1.%1").arg(name)))
            unlike.append(QStringLiteral("%1: %2").arg(name, judged.report));
    }
    QVERIFY2(unlike.isEmpty(), qPrintable(QStringLiteral("not drawn as %1 %2pt draws them whole:\n%3")
                                              .arg(QFontInfo(font).family())
                                              .arg(font.pointSizeF())
                                              .arg(unlike.join(u'\n'))));
}

// A caption is made smaller only as far as it must be: in the main window,
// every set of captions drawn smaller than the form gives them (a caption in
// no set is a set of one) would not be drawn whole a pixel larger.
void CaptionsFitTest::captionNoSmallerThanNeeded()
{
#ifdef Q_OS_WIN
    // There the letters' bounds that the font engine reports, by which the
    // fitting judges them, may reach beyond their drawn ink: a lowered
    // caption may then look whole a pixel larger.
    QSKIP("the font engine's letter bounds may reach beyond the drawn ink");
#endif
    // On a scaled desktop the letters are measured hinted at their size in
    // device pixels, which may come out a pixel taller than Qt draws them
    // (it enlarges the letters of the unscaled size): a set may be drawn a
    // pixel smaller than it could be, never cut.
    if (qApp->devicePixelRatio() != 1)
        QSKIP("measured at the device size, a set may be a pixel smaller on a scaled desktop");
    QWidget* window = testing::OpenWindow(QStringLiteral("Fmr1"));
    QVERIFY(window);
    // The same form, never shown, so never fitted: the fonts the form gives.
    ui::MainWindow unfitted(desk->context);
    QSet<QString> judgedSets;
    int changed = 0;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        auto* twin = unfitted.findChild<QWidget*>(control->objectName());
        if (control->objectName().isEmpty() || !control->isVisibleTo(window) || !CaptionedControl(control) || !twin
            || control->font().pointSizeF() >= twin->font().pointSizeF())
            continue;
        const QStringList set = SetOf(control->objectName());
        if (judgedSets.contains(set.join(u' ')))
            continue;
        judgedSets.insert(set.join(u' '));
        ++changed;
        // The whole set a pixel larger: at least one of its captions is then
        // not drawn whole. Across, a caption's line must fit, side bearings
        // and all, which leaves no trace in the picture; only up and down do
        // its letters alone decide.
        const QFont fitted = control->font();
        QFont larger = fitted;
        larger.setPixelSize(QFontInfo(fitted).pixelSize() + 1);
        bool oneCut = false;
        QStringList seen;
        for (const QString& name : set) {
            auto* member = window->findChild<QWidget*>(name);
            const std::optional<Captioned> caption = CaptionedControl(member);
            QVERIFY2(caption, qPrintable(name));
            if (QFontMetricsF(larger).horizontalAdvance(caption->text) > LineRoom(*caption)) {
                oneCut = true;
                break;
            }
            member->setFont(larger);
            const Judged judged = DrawnWhole(window, *caption);
            member->setFont(fitted);
            seen.append(judged.report);
            if (!judged.whole) {
                oneCut = true;
                break;
            }
        }
        QVERIFY2(oneCut, qPrintable(QStringLiteral("%1 could be larger:\n%2").arg(set.join(u' '), seen.join(u'\n'))));
    }
    qInfo() << changed << "sets of the main window fitted in a smaller font";
}

void CaptionsFitTest::boxLettersDrawnWhole_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::addColumn<qreal>("scale");
    int boxes = 0;
    for (const auto& [form, box] : ShownControls()) {
        if (!qobject_cast<QLineEdit*>(box) && !qobject_cast<QPlainTextEdit*>(box))
            continue;
        for (const qreal scale : {1.0, 1.25, 1.5})
            QTest::addRow("%s.%s at %d%%", qPrintable(form), qPrintable(box->objectName()), qRound(scale * 100))
                << form << box->objectName() << scale;
        ++boxes;
    }
    // The main window's script box and seven single-line boxes, the message
    // of the day's box, the picker's and the finder's.
    QVERIFY2(boxes >= 11, qPrintable(QString::number(boxes)));
}

// Every letter a script is written in, drawn alone in the box's font: a
// letter the font engine draws cut (Wine's GDI drew Tahoma's f without its
// top, "sv_triendly_tire", and lost most of a j at 150 %) falls short of
// its outline.
void CaptionsFitTest::boxLettersDrawnWhole()
{
    // Drawn alone at each scale by the unscaled run.
    if (qApp->devicePixelRatio() != 1)
        QSKIP("the unscaled run draws the letters at every scale");
    QFETCH(QString, form);
    QFETCH(QString, box);
    QFETCH(qreal, scale);
    const QWidget* control = testing::OpenWindow(form)->findChild<QWidget*>(box);
    QVERIFY(control);
    const QString letters = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+\"./:");
    QString cut;
    for (const QChar c : letters)
        if (const int shortBy = ShortOfOutline(c, control->font(), scale); shortBy > 2)
            cut += QStringLiteral(" %1 by %2").arg(c).arg(shortBy);
    QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 in %2 at %3 px falls short of the outline:%4")
                                           .arg(box, QFontInfo(control->font()).family())
                                           .arg(qRound(QFontInfo(control->font()).pixelSize() * scale))
                                           .arg(cut)));
}

// Every window as drawn, for a person to look at.
void CaptionsFitTest::screenshots()
{
    for (const char* form : Forms) {
        QWidget* window = testing::OpenWindow(QString::fromLatin1(form));
        QVERIFY2(window, form);
        testing::SaveArtifact(window->grab().toImage(),
                              QStringLiteral("captions_%1_%2_at_%3.png")
                                  .arg(QGuiApplication::platformName(), QString::fromLatin1(form))
                                  .arg(qRound(qApp->devicePixelRatio() * 100)));
    }
}

// As QTEST_MAIN, on a desktop scaled as ORVANE_TEST_SCALE says (1.25, 1.5):
// Wine keeps Qt's own QT_SCALE_FACTOR from a Windows program.
int main(int argc, char* argv[])
{
    if (const QByteArray scale = qgetenv("ORVANE_TEST_SCALE"); !scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    CaptionsFitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "captions_fit_test.moc"

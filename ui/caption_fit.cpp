#include "caption_fit.h"

#include "words_label.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QList>
#include <QPalette>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvane::ui {
namespace {

// The first of the families that this machine has; empty when it has none.
QString InstalledFamily(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        for (const QString& name : installed)
            // A family made by more than one foundry is listed once for each, as "Family [Foundry]".
            if (QStringView(name).left(name.indexOf(u" [")).compare(family, Qt::CaseInsensitive) == 0)
                return family;
    return {};
}

// The narrower cut of a face, where the face has one (Liberation Sans Narrow
// is the metric twin of Arial Narrow). Empty when this machine has none.
QString NarrowCutOf(const QString& face)
{
    static constexpr struct {
        const char16_t* face;
        const char16_t* narrow;
    } Cuts[] = {{u"Arial", u"Arial Narrow"},
#ifndef Q_OS_WIN
                // Not on Windows: what Wine lends from the host (see StandInFamilies).
                {u"Liberation Sans", u"Liberation Sans Narrow"},
                {u"Nimbus Sans", u"Nimbus Sans Narrow"},
                {u"DejaVu Sans", u"DejaVu Sans Condensed"}
#endif
    };
    for (const auto& cut : Cuts)
        if (face.compare(QStringView(cut.face), Qt::CaseInsensitive) == 0)
            return InstalledFamily({QString::fromUtf16(cut.narrow)});
    return {};
}

// How far into a pixel row a smoothed edge may reach and leave it a shade.
constexpr qreal Shade = 0.4;

// The smallest size a caption is lowered to.
constexpr qreal SmallestPoints = 6.0;

// Where a caption is set: where the style lays it out (room), and where its
// letters must stay (a pixel inside the control's content: a label's
// contents, an option's beyond its mark, a command button's inside its outer
// line), whether it is centred in the room and whether it wraps.
struct CaptionRoom {
    QString text;
    QRectF room;
    QRectF limits;
    Qt::Alignment alignment;
    bool wraps = false;
};

std::optional<CaptionRoom> RoomOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        const QRectF contents = label->contentsRect();
        const qreal margin = label->margin();
        return CaptionRoom{DrawnText(label), contents.adjusted(margin, margin, -margin, -margin),
                           contents.adjusted(1, 1, -1, -1), label->alignment(), label->wordWrap()};
    }
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty())
        return std::nullopt;
    QStyleOptionButton style;
    style.initFrom(button);
    style.text = button->text();
    if (auto* push = qobject_cast<QPushButton*>(button)) {
        if (push->autoDefault() || push->isDefault())
            style.features |= QStyleOptionButton::AutoDefaultButton;
        const QRectF room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &style, button);
        // The room lies inside the button's outer line; across, a pixel in from it already.
        return CaptionRoom{button->text(), room, room.adjusted(0, 1, 0, -1), Qt::AlignCenter};
    }
    const QRectF room
        = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, button).intersected(button->rect());
    const qreal mark = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, button).right() + 1;
    return CaptionRoom{button->text(), room, QRectF(mark + 1, 1, button->width() - mark - 2, button->height() - 2),
                       Qt::AlignLeft | Qt::AlignVCenter};
}

// What a caption's fit is judged by: its line's measures in one font.
struct Measures {
    qreal advance = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal height = 0;
    qreal capHeight = 0;
};

Measures MeasuresOf(const QFontMetricsF& metrics, const QString& text)
{
    return {metrics.horizontalAdvance(text), metrics.ascent(), metrics.descent(), metrics.height(),
            metrics.capHeight()};
}

// How far a command button's caption is raised from the middle of its line,
// so that its capitals and descenders, not the room above its capitals, are
// centred: a face with much room there (Tahoma) would otherwise set its
// letters low in a low button. Never so far that its tallest letters (an
// ascender, a dot) rise above the highest row they may reach: from the
// baseline of the centred line, a whole pixel, its letters reach as far as
// inkAbove says (asked for only where the line itself would rise above it).
template <typename InkAbove>
int CaptionRaise(qreal ascent, qreal capHeight, qreal baseline, qreal highestRow, InkAbove inkAbove)
{
    const int raise = qRound((ascent - capHeight) / 2);
    if (baseline - raise - ascent >= highestRow - Shade)
        return raise;
    return std::clamp(static_cast<int>(std::floor(baseline - inkAbove() - (highestRow - Shade))), 0, raise);
}

// Whether the caption's letters stay inside their limits, in a font with
// these measures and this ink (asked for only where the line does not fit).
template <typename Ink>
bool FitsMeasured(const CaptionRoom& caption, const Measures& line, Ink ink)
{
    qreal left = caption.room.left();
    if (caption.alignment & Qt::AlignHCenter)
        left += (caption.room.width() - line.advance) / 2;
    if (left < caption.limits.left() || left + line.advance > caption.limits.right())
        return false;
    qreal baseline = caption.room.top() + line.ascent;
    if (caption.alignment & Qt::AlignVCenter)
        baseline += (caption.room.height() - line.height) / 2;
    // Drawn, the baseline falls on a whole pixel; a row that a smoothed
    // edge covers by less than half is no more than a shade.
    baseline = std::round(baseline);
    if (caption.alignment & Qt::AlignHCenter)
        baseline
            -= CaptionRaise(line.ascent, line.capHeight, baseline, caption.limits.top(), [&] { return -ink().top(); });
    const QRectF within = caption.limits.adjusted(0, -Shade, 0, Shade);
    // The letters lie within their line: a line that fits needs no closer look.
    if (baseline - line.ascent >= within.top() && baseline + line.descent <= within.bottom())
        return true;
    const QRectF drawn = ink().translated(left, baseline);
    return drawn.top() >= within.top() && drawn.bottom() <= within.bottom();
}

// A caption's line in one font: its measures, and its letters' ink, looked
// at only where the line alone does not settle whether it fits.
struct Line {
    QFontMetricsF metrics;
    Measures measures;
    std::optional<QRectF> ink;

    Line(const QFont& font, const QString& text) : metrics(font), measures(MeasuresOf(metrics, text)) {}

    const QRectF& inkOf(const QString& text)
    {
        if (!ink)
            ink = metrics.tightBoundingRect(text);
        return *ink;
    }
};

// Whether the caption's letters stay inside their limits in this font. A
// line's descent below letters that have none may fall outside, as on the
// form.
bool Fits(const CaptionRoom& caption, Line& line)
{
    if (caption.wraps) {
        const QRectF block = line.metrics.boundingRect(caption.room, Qt::TextWordWrap | Qt::AlignLeft, caption.text);
        return block.right() <= caption.limits.right()
               && block.bottom() - line.metrics.descent() <= caption.limits.bottom();
    }
    return FitsMeasured(caption, line.measures, [&] { return line.inkOf(caption.text); });
}

bool Fits(const CaptionRoom& caption, const QFont& font)
{
    Line line(font, caption.text);
    return Fits(caption, line);
}

// Hinting sets a line's ascent and descent and its letters' ink on whole
// pixels, so a smaller size's measures are not this size's scaled: where
// the search for a size begins, each is taken this much more favourably.
// (Where it begins decides only how many sizes it measures, not the size.)
constexpr qreal HintingAllowance = 0.5;

// Whether the caption may fit at a size whose measures are this line's
// scaled by k, with the allowance for hinting.
bool MayFitScaled(const CaptionRoom& caption, Line& line, qreal k)
{
    const Measures& m = line.measures;
    const Measures scaled{m.advance * k - HintingAllowance, m.ascent * k - HintingAllowance,
                          m.descent * k - HintingAllowance, m.height * k - 2 * HintingAllowance, m.capHeight * k};
    return FitsMeasured(caption, scaled, [&] {
        const QRectF& ink = line.inkOf(caption.text);
        return QRectF(ink.topLeft() * k, ink.size() * k).adjusted(0, HintingAllowance, 0, -HintingAllowance);
    });
}

// The font the caption is drawn in: the form's where it fits, else a narrower
// cut, else the largest smaller size at which it fits.
QFont FittedFont(const CaptionRoom& caption, const QFont& form)
{
    Line formLine(form, caption.text);
    if (Fits(caption, formLine))
        return form;
    // Every candidate keeps the form's other settings: one that only
    // differs from it in a setting would be a font to load for nothing.
    QFont font = form;
    std::optional<Line> narrowLine;
    if (formLine.measures.advance > caption.limits.width() && !caption.wraps) {
        // The form's own face (a machine that has it uses it) has no narrow
        // cut; a stand-in may have one.
        if (const QString cut = NarrowCutOf(QFontInfo(form).family()); !cut.isEmpty()) {
            QFont narrow = form;
            narrow.setFamilies({cut});
            narrowLine.emplace(narrow, caption.text);
            if (narrowLine->measures.advance >= formLine.measures.advance)
                narrowLine.reset();
            else if (Fits(caption, *narrowLine))
                return narrow;
            else
                font = narrow;
        }
    }
    Line& line = narrowLine ? *narrowLine : formLine;
    // Lowered in quarter points, each size tried is a font to load. The
    // first tried is the largest that this size's measures, scaled, leave
    // possible; from there by real measure: up while the next size fits
    // too, else down until one does.
    constexpr qreal Step = 0.25;
    const qreal points = font.pointSizeF();
    if (points - Step < SmallestPoints)
        return font;
    qreal size = points - Step;
    if (!caption.wraps)
        while (size - Step >= SmallestPoints && !MayFitScaled(caption, line, size / points))
            size -= Step;
    const auto fitsAt = [&](qreal candidate) {
        QFont sized = font;
        sized.setPointSizeF(candidate);
        return Fits(caption, sized);
    };
    if (fitsAt(size)) {
        while (size + Step < points && fitsAt(size + Step))
            size += Step;
    } else {
        while (size - Step >= SmallestPoints) {
            size -= Step;
            if (fitsAt(size))
                break;
        }
    }
    font.setPointSizeF(size);
    return font;
}

// What decides a caption's fitted font: its text, its font and its room.
struct FitKey {
    QString text;
    QFont font;
    QRectF room;
    QRectF limits;
    int layout;

    bool operator==(const FitKey&) const = default;
};

size_t qHash(const FitKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.room.x(), key.room.y(), key.room.width(), key.room.height(),
                      key.limits.x(), key.limits.y(), key.limits.width(), key.limits.height(), key.layout);
}

void FitCaption(QWidget* control)
{
    const std::optional<CaptionRoom> caption = RoomOf(control);
    if (!caption)
        return;
    // The fonts in use stay the same for the process: a caption measured
    // once need not be measured again.
    static QHash<FitKey, QFont> fitted;
    const QFont form = control->font();
    const FitKey key{caption->text, form, caption->room, caption->limits,
                     int(caption->alignment) | int(caption->wraps) << 16};
    auto known = fitted.constFind(key);
    if (known == fitted.cend())
        known = fitted.insert(key, FittedFont(*caption, form));
    if (*known != form)
        control->setFont(*known);
}

// Fits the form's captions as it is first shown: its controls are placed and
// polished then, and its first paint has them fitted.
class FitOnFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            for (QWidget* control : static_cast<QWidget*>(watched)->findChildren<QWidget*>())
                FitCaption(control);
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// The style draws the face of a button, a drop-down list or a scroll bar once
// into Qt's pixmap cache and keeps it under a key that names the identity of
// the palette it was drawn with, and every widget's palette is a copy of its
// own: the faces of a closed window would stay in the cache, never drawn
// again, until it is full (10 MB). Drawn with one palette for each set of
// colours, the controls of every window share their faces. The program has a
// handful of such sets.
template <typename Option>
Option WithSharedPalette(const Option& option)
{
    static QList<QPalette> palettes;
    Option shared = option;
    const auto known = std::find(palettes.cbegin(), palettes.cend(), option.palette);
    if (known != palettes.cend()) {
        shared.palette = *known;
        shared.palette.setCurrentColorGroup(option.palette.currentColorGroup());
    } else if (palettes.size() < 32) {
        palettes.append(option.palette);
    }
    return shared;
}

// The application's style, but a command button's caption has all the room
// inside its outer line: the style's own padding leaves too little in a
// button as low as the form's (13 pixels), and the caption would be cut at
// its top and bottom.
class CaptionInsideFrame : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override
    {
        if (element != SE_PushButtonContents)
            return QProxyStyle::subElementRect(element, option, widget);
        // Inside the button's outer line; the letters keep a pixel from it.
        return option->rect.adjusted(2, 1, -2, -1);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override
    {
        if (const auto* list = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
            const QStyleOptionComboBox shared = WithSharedPalette(*list);
            QProxyStyle::drawComplexControl(control, &shared, painter, widget);
        } else if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
            const QStyleOptionSlider shared = WithSharedPalette(*bar);
            QProxyStyle::drawComplexControl(control, &shared, painter, widget);
        } else {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
        }
    }

    // The caption is set in that room; a style that asks itself for the
    // room, not this, would set it in its own and clip it there.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
        if (element != CE_PushButton || !button) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const QStyleOptionButton face = WithSharedPalette(*button);
        QProxyStyle::drawControl(CE_PushButtonBevel, &face, painter, widget);
        QStyleOptionButton label = *button;
        label.rect = subElementRect(SE_PushButtonContents, button, widget);
        if (widget) {
            const QFontMetricsF metrics(widget->font());
            const qreal baseline
                = std::round(label.rect.top() + metrics.ascent() + (label.rect.height() - metrics.height()) / 2);
            // The letters keep a pixel from the outer line.
            label.rect.translate(0, -CaptionRaise(metrics.ascent(), metrics.capHeight(), baseline, label.rect.top() + 1,
                                                  [&] { return -metrics.tightBoundingRect(button->text).top(); }));
        }
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = QProxyStyle::subElementRect(SE_PushButtonFocusRect, button, widget);
            QProxyStyle::drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

}  // namespace

QStringList StandInFamilies()
{
#ifdef Q_OS_WIN
    // Windows' own Arial, else the face the program carries: a face the
    // system lends from elsewhere (Wine's from the host) may draw a glyph
    // with no ink at the form's small sizes, as Liberation Sans' capital I.
    return {QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")};
#else
    return {QStringLiteral("Arial"), QStringLiteral("Liberation Sans"), QStringLiteral("Nimbus Sans"),
            QStringLiteral("Helvetica"), QStringLiteral("DejaVu Sans")};
#endif
}

QFont FormFont(const QString& family, qreal points)
{
    const QStringList families = QStringList{family} + StandInFamilies();
    QFont font;
    // The face that is there, by its own name: Qt then looks no further, and
    // two designs with one stand-in at one size share one font.
    const QString installed = InstalledFamily(families);
    font.setFamilies(installed.isEmpty() ? families : QStringList{installed});
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    // Captions are the form's own text: no other face need stand by for
    // characters the font lacks, and looking for one costs a start-up.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

QFont Trebuchet(qreal points) { return FormFont(QStringLiteral("Trebuchet MS"), points); }

QFont MsSansSerif(qreal points) { return FormFont(QStringLiteral("MS Sans Serif"), points); }

void ProvideFormFonts()
{
    // A program that carries no faces has none to add; where the form's face
    // or the first stand-in is there, none is needed.
    if (QDir(QStringLiteral(":/fonts")).isEmpty()
        || !InstalledFamily({QStringLiteral("Trebuchet MS"), StandInFamilies().front()}).isEmpty())
        return;
    // The faces the Windows program carries; elsewhere there are none.
    QDirIterator carried(QStringLiteral(":/fonts"), {QStringLiteral("*.ttf")});
    while (carried.hasNext())
        QFontDatabase::addApplicationFont(carried.next());
    // Menus, message boxes and the form's other controls are drawn in the
    // fonts the system names for them: where the face named is missing (the
    // system drew it in a substitute, a serif one on a bare Wine), the
    // stand-in at that size.
    for (const char* kind : {static_cast<const char*>(nullptr), "QMenu", "QMenuBar", "QMessageBox", "QLabel",
                             "QPushButton", "QRadioButton", "QAbstractItemView", "QLineEdit", "QPlainTextEdit",
                             "QTextEdit", "QTipLabel", "QStatusBar", "QHeaderView", "QComboBox"}) {
        const QFont system = kind ? QApplication::font(kind) : QApplication::font();
        if (QFontInfo(system).family().compare(system.family(), Qt::CaseInsensitive) == 0)
            continue;
        QFont standIn = Trebuchet(system.pointSizeF());
        standIn.setStyleStrategy(system.styleStrategy());
        standIn.setWeight(system.weight());
        QApplication::setFont(standIn, kind);
    }
}

namespace {

// One for the process, made from the application's style when first needed.
QStyle* FormControlStyle()
{
    static QStyle* const style = new CaptionInsideFrame(QStyleFactory::create(QApplication::style()->name()));
    return style;
}

}  // namespace

void SetCaptionInsideFrame(QPushButton* button) { button->setStyle(FormControlStyle()); }

void DrawWithSharedFaces(QWidget* control)
{
    if (qobject_cast<QComboBox*>(control))
        control->setStyle(FormControlStyle());
    for (QScrollBar* bar : control->findChildren<QScrollBar*>())
        bar->setStyle(FormControlStyle());
}

void FitCaptionsWhenShown(QWidget* form) { form->installEventFilter(new FitOnFirstShow(form)); }

}  // namespace orvane::ui

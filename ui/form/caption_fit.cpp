#include "form/caption_fit.h"

#include "form/drawn_text.h"
#include "form/form_fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QList>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSet>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace orvane::ui {
namespace {

// How far into a pixel row a smoothed edge may reach and leave it only faintly coloured.
constexpr qreal FaintReach = 0.4;

// The smallest size a caption is lowered to...
constexpr qreal SmallestPoints = 6.0;
// ...unless no size down to it draws the caption whole: then as far as this.
constexpr qreal LastResortPoints = 4.5;

// Where a caption is set: where the style lays it out (area), and where its
// letters must stay (a pixel inside the control's content: a label's
// contents, an option's beyond its mark, a command button's inside its outer
// line), whether it is centred in the area and whether it wraps.
struct CaptionArea {
    QString text;
    QRectF area;
    QRectF limits;
    Qt::Alignment alignment;
    bool wraps = false;
};

std::optional<CaptionArea> CaptionAreaOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        const QRectF contents = label->contentsRect();
        const qreal margin = label->margin();
        return CaptionArea{DrawnText(label), contents.adjusted(margin, margin, -margin, -margin),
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
        const QRectF area = button->style()->subElementRect(QStyle::SE_PushButtonContents, &style, button);
        // The area lies inside the button's outer line; across, a pixel in from it already.
        return CaptionArea{button->text(), area, area.adjusted(0, 1, 0, -1), Qt::AlignCenter};
    }
    const QRectF area
        = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, button).intersected(button->rect());
    const qreal mark = button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, button).right() + 1;
    return CaptionArea{button->text(), area, QRectF(mark + 1, 1, button->width() - mark - 2, button->height() - 2),
                       Qt::AlignLeft | Qt::AlignVCenter};
}

// What a caption's fit is judged by: its line's measures in one font, in
// device pixels; and where the line is set, which Qt reckons by the font's
// measures in the window's pixels, enlarged on a scaled desktop.
struct Measures {
    qreal advance = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal height = 0;
    qreal capHeight = 0;
    qreal placedAscent = 0;
    qreal placedHeight = 0;
    qreal dpr = 1;
};

Measures MeasuresOf(const QFontMetricsF& device, const QFontMetricsF& window, qreal dpr, const QString& text)
{
    return {device.horizontalAdvance(text),
            device.ascent(),
            device.descent(),
            device.height(),
            device.capHeight(),
            window.ascent() * dpr,
            window.height() * dpr,
            dpr};
}

// Where Qt places the baseline of a line set in this area, at the top of
// the area or in its middle.
qreal PlacedBaseline(const QRectF& area, bool centred, const Measures& line)
{
    qreal baseline = area.top() + line.placedAscent;
    if (centred)
        baseline += (area.height() - line.placedHeight) / 2;
    return baseline;
}

// The baseline of a line set in this area, at the top of the area or in its
// middle: drawn, on a whole device pixel, the nearest (Windows' font engine:
// the one at or above it).
qreal Baseline(const QRectF& area, bool centred, const Measures& line)
{
    const qreal baseline = PlacedBaseline(area, centred, line);
#ifdef Q_OS_WIN
    return std::floor(baseline + 1.0 / 128);
#else
    return std::round(baseline);
#endif
}

// Whether a caption is drawn where Qt places its line, not on a whole pixel:
// on a scaled desktop Windows' font engine draws a command button's caption
// at a fraction of a device pixel, its letters enlarged from the unscaled
// size, and they may take a row more than the line's measures say or than
// drawn on a whole pixel.
bool DrawnAtFraction(Qt::Alignment alignment, const Measures& line)
{
#ifdef Q_OS_WIN
    return line.dpr != 1 && (alignment & Qt::AlignHCenter);
#else
    Q_UNUSED(alignment);
    Q_UNUSED(line);
    return false;
#endif
}

// How far below the whole pixel of its baseline a line set in this area, in
// the middle, is drawn.
qreal BelowWholePixel(Qt::Alignment alignment, const QRectF& area, const Measures& line)
{
    return DrawnAtFraction(alignment, line) ? PlacedBaseline(area, true, line) - Baseline(area, true, line) : 0;
}

// The rows of whole device pixels that lie mostly within these limits.
QRectF OnWholeRows(const QRectF& limits)
{
    return QRectF(QPointF(limits.left(), std::floor(limits.top() - 0.5) + 1),
                  QPointF(limits.right(), std::ceil(limits.bottom() + 0.5) - 1));
}

// How far a command button's caption is raised from the middle of its line,
// so that its capitals and descenders, not the space above its capitals, are
// centred: a face with much space there (Tahoma) would otherwise set its
// letters low in a low button. Never so far that its tallest letters (an
// ascender, a dot) rise above the highest row they may reach: from the
// baseline of the centred line, a whole pixel, its letters reach as far as
// inkAbove says (asked for only where the line itself would rise above it).
template <typename InkAbove>
int CaptionRaise(qreal ascent, qreal capHeight, qreal baseline, qreal highestRow, InkAbove inkAbove)
{
    const int raise = qRound((ascent - capHeight) / 2);
    if (baseline - raise - ascent >= highestRow - FaintReach)
        return raise;
    return std::clamp(static_cast<int>(std::floor(baseline - inkAbove() - (highestRow - FaintReach))), 0, raise);
}

// Whether the caption's letters stay inside their limits, in a font with
// these measures and this ink (asked for only where the line does not fit,
// with the line drawn this far below the whole pixel of its baseline).
template <typename Ink>
bool FitsMeasured(const CaptionArea& caption, const Measures& line, Ink ink)
{
    const QRectF limits = OnWholeRows(caption.limits);
    qreal left = caption.area.left();
    if (caption.alignment & Qt::AlignHCenter)
        left += (caption.area.width() - line.advance) / 2;
    if (left < caption.limits.left() || left + line.advance > caption.limits.right())
        return false;
    // A row that a smoothed edge covers by less than half is only faintly coloured.
    qreal baseline = Baseline(caption.area, caption.alignment & Qt::AlignVCenter, line);
    const qreal below = BelowWholePixel(caption.alignment, caption.area, line);
    if (caption.alignment & Qt::AlignHCenter)
        baseline
            -= CaptionRaise(line.ascent, line.capHeight, baseline, limits.top(), [&] { return -ink(below).top(); });
    const QRectF within = limits.adjusted(0, -FaintReach, 0, FaintReach);
    // The letters lie within their line, where they are drawn as it is
    // measured: a line that fits needs no closer look.
    if (!DrawnAtFraction(caption.alignment, line) && baseline - line.ascent >= within.top()
        && baseline + line.descent <= within.bottom())
        return true;
    const QRectF drawn = ink(below).translated(left, baseline);
    return drawn.top() >= within.top() && drawn.bottom() <= within.bottom();
}

QFont OnDevice(const QFont& font, qreal dpr);

#ifdef Q_OS_WIN
// Where the letters of a line are drawn, in device pixels from the start of
// its baseline, set on a whole device pixel: the rows and columns a window
// draws them in, dpr device pixels to a pixel, with every pixel that its
// smoothed edges tint. Windows' font engine reports letters' bounds that may
// fall a row short of what it draws on a scaled desktop (and reach past it
// elsewhere), so the letters are drawn once and looked at, the line this
// far below the whole pixel. Kept for the process: the captions and their
// fonts stay the same.
QRectF DrawnLetters(const QFont& font, qreal dpr, const QString& text, qreal below = 0)
{
    static QHash<QString, QRectF> drawn;
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(font.key()).arg(dpr).arg(below, 0, 'f', 4).arg(text);
    if (const auto known = drawn.constFind(key); known != drawn.cend())
        return *known;
    const QFontMetricsF metrics(font);
    const qreal margin = std::ceil(metrics.height());
    const QSizeF logical(metrics.horizontalAdvance(text) + 2 * margin, 3 * margin);
    QImage image((logical * dpr).toSize() + QSize(1, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDevicePixelRatio(dpr);
    const int baseline = static_cast<int>(std::round(2 * margin * dpr));
    const int start = static_cast<int>(std::round(margin * dpr));
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QPointF(start / dpr, (baseline + below) / dpr), text);
    }
    // A pixel tinted as little as a smoothed edge on a light background
    // still shows against a grey one.
    QRect tinted;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (std::min({qRed(row[x]), qGreen(row[x]), qBlue(row[x])}) < 255 - 24)
                tinted |= QRect(x, y, 1, 1);
    }
    const QRectF letters = tinted.isEmpty()
                               ? QRectF()
                               : QRectF(tinted.x() - start, tinted.y() - baseline, tinted.width(), tinted.height());
    drawn.insert(key, letters);
    return letters;
}
#endif

// Where a line's letters are drawn in this font (as the window has it, at
// dpr device pixels to a pixel, the line this far below the whole pixel of
// its baseline): their bounds in device pixels from the start of the
// baseline's whole pixel.
QRectF LettersOf(const QFont& font, qreal dpr, const QString& text, qreal below = 0)
{
#ifdef Q_OS_WIN
    return DrawnLetters(font, dpr, text, below);
#else
    Q_UNUSED(below);
    return QFontMetricsF(OnDevice(font, dpr)).tightBoundingRect(text);
#endif
}

// A caption's line in one font: its measures, and its letters' ink, looked
// at only where the line alone does not settle whether it fits.
struct Line {
    QFont font;
    qreal dpr;
    QFontMetricsF metrics;
    Measures measures;
    std::optional<QRectF> ink;
    qreal inkBelow = 0;

    // The font as the window has it, drawn dpr device pixels to a pixel.
    Line(const QFont& in, qreal ratio, const QString& text)
        : font(in), dpr(ratio), metrics(OnDevice(in, ratio)),
          measures(MeasuresOf(metrics, QFontMetricsF(in), ratio, text))
    {}

    const QRectF& inkOf(const QString& text, qreal below)
    {
        if (!ink || inkBelow != below) {
            ink = LettersOf(font, dpr, text, below);
            inkBelow = below;
        }
        return *ink;
    }
};

// Whether the caption's letters stay inside their limits in this font. A
// line's descent below letters that have none may fall outside, as on the
// form.
bool Fits(const CaptionArea& caption, Line& line)
{
#ifdef Q_OS_WIN
    // Windows' font engine may draw a letter alone as nothing at a small
    // size (Tahoma's i at 10 pixels): a size that loses one wherever it is
    // drawn does not fit.
    for (const QChar c : caption.text)
        if (!c.isSpace() && c.category() != QChar::Other_Format && DrawnLetters(line.font, line.dpr, c).isEmpty())
            return false;
#endif
    if (caption.wraps) {
        const QRectF block = line.metrics.boundingRect(caption.area, Qt::TextWordWrap | Qt::AlignLeft, caption.text);
        return block.right() <= caption.limits.right()
               && block.bottom() - line.metrics.descent() <= caption.limits.bottom();
    }
    return FitsMeasured(caption, line.measures, [&](qreal below) { return line.inkOf(caption.text, below); });
}

bool Fits(const CaptionArea& caption, const QFont& font, qreal dpr)
{
    Line line(font, dpr, caption.text);
    return Fits(caption, line);
}

// Hinting sets a line's ascent and descent and its letters' ink on whole
// pixels, so a smaller size's measures are not this size's scaled: where
// the search for a size begins, each is taken this much more favourably.
// (Where it begins decides only how many sizes it measures, not the size.)
constexpr qreal HintingAllowance = 0.25;

// Whether the caption may fit at a size whose measures are this line's
// scaled by k, with the allowance for hinting.
bool MayFitScaled(const CaptionArea& caption, Line& line, qreal k)
{
    const Measures& m = line.measures;
    const Measures scaled{m.advance * k - HintingAllowance,
                          m.ascent * k - HintingAllowance,
                          m.descent * k - HintingAllowance,
                          m.height * k - 2 * HintingAllowance,
                          m.capHeight * k,
                          m.placedAscent * k,
                          m.placedHeight * k,
                          m.dpr};
    return FitsMeasured(caption, scaled, [&](qreal below) {
        const QRectF& ink = line.inkOf(caption.text, below);
        return QRectF(ink.topLeft() * k, ink.size() * k).adjusted(0, HintingAllowance, 0, -HintingAllowance);
    });
}

// The font a caption is measured in for a scaled desktop (125 %, 150 %): at
// its size in device pixels. Qt draws there the letters hinted at the
// unscaled size, enlarged, which cover no more rows than these (at times a
// row fewer): a caption that fits in it is drawn whole.
QFont OnDevice(const QFont& font, qreal dpr)
{
    if (dpr == 1)
        return font;
    QFont device = font;
    device.setPointSizeF(font.pointSizeF() * dpr);
    return device;
}

// The caption's area and limits in device pixels.
CaptionArea OnDevice(CaptionArea caption, qreal dpr)
{
    const auto scaled = [dpr](const QRectF& r) { return QRectF(r.topLeft() * dpr, r.size() * dpr); };
    caption.area = scaled(caption.area);
    caption.limits = scaled(caption.limits);
    return caption;
}

// The points of a whole number of pixels: the font engines are made for
// whole pixel sizes, so a size between two draws as the nearer of them.
qreal PointsOfPixels(int pixels, qreal dpi) { return pixels * 72.0 / dpi; }

// The font a set of like captions is drawn in, all in one: the form's where
// every one fits, else a narrower cut at the same size, else the largest
// smaller size at which every one fits. The captions' areas are in device
// pixels, dpr to a pixel.
QFont FittedFont(const QList<CaptionArea>& set, const QFont& form, qreal dpi, qreal dpr)
{
    std::vector<Line> formLines;
    formLines.reserve(set.size());
    bool allFit = true;
    bool tooWide = false;
    bool wraps = false;
    for (const CaptionArea& caption : set) {
        Line& line = formLines.emplace_back(form, dpr, caption.text);
        allFit = allFit && Fits(caption, line);
        tooWide = tooWide || line.measures.advance > caption.limits.width();
        wraps = wraps || caption.wraps;
    }
    if (allFit)
        return form;
    // Every candidate keeps the form's other settings: one that only
    // differs from it in a setting would be a font to load for nothing.
    QFont font = form;
    std::vector<Line>* lines = &formLines;
    std::vector<Line> narrowLines;
    if (tooWide && !wraps) {
        // The form's own face (a machine that has it uses it) has no narrow
        // cut; a stand-in may have one.
        if (const QString cut = NarrowCutOf(QFontInfo(form).family()); !cut.isEmpty()) {
            QFont narrow = form;
            narrow.setFamilies({cut});
            narrowLines.reserve(set.size());
            bool narrower = true;
            bool narrowFits = true;
            for (qsizetype i = 0; i < set.size(); ++i) {
                Line& line = narrowLines.emplace_back(narrow, dpr, set[i].text);
                narrower = narrower && line.measures.advance < formLines[i].measures.advance;
                narrowFits = narrowFits && narrower && Fits(set[i], line);
            }
            if (narrower && narrowFits)
                return narrow;
            if (narrower) {
                font = narrow;
                lines = &narrowLines;
            }
        }
    }
    // Lowered a pixel at a time, each size tried is a font to load. The
    // first tried is the largest that every caption's measures, scaled,
    // leave possible; from there by real measure: up while the next size
    // fits all too, else down until one does.
    const qreal points = font.pointSizeF();
    const int pixels = qRound(points * dpi / 72.0);
    const int smallest = static_cast<int>(std::ceil(SmallestPoints * dpi / 72.0 - 0.001));
    const int lastResort = static_cast<int>(std::ceil(LastResortPoints * dpi / 72.0 - 0.001));
    if (pixels - 1 < smallest)
        return font;
    int size = pixels - 1;
    if (!wraps)
        for (qsizetype i = 0; i < set.size(); ++i)
            while (size - 1 >= smallest && !MayFitScaled(set[i], (*lines)[i], qreal(size) / pixels))
                --size;
    const auto allFitAt = [&](int candidate) {
        QFont sized = font;
        sized.setPointSizeF(PointsOfPixels(candidate, dpi));
        for (const CaptionArea& caption : set)
            if (!Fits(caption, sized, dpr))
                return false;
        return true;
    };
    bool fits = allFitAt(size);
    if (fits) {
        while (size + 1 < pixels && allFitAt(size + 1))
            ++size;
    } else {
        while (!fits && size - 1 >= smallest)
            fits = allFitAt(--size);
        // Where no size down to the smallest draws every caption whole (a
        // low command button on a scaled desktop), a smaller one that does,
        // rather than letters cut; where none does, the smallest.
        for (int lower = size - 1; !fits && lower >= lastResort; --lower)
            if (allFitAt(lower)) {
                size = lower;
                fits = true;
            }
    }
    font.setPointSizeF(PointsOfPixels(size, dpi));
    return font;
}

// What decides a caption's fitted font: its text, its font, its area and
// the scale of the screen.
struct FitKey {
    QString text;
    QFont font;
    QRectF area;
    QRectF limits;
    int layout;
    qreal dpr;

    bool operator==(const FitKey&) const = default;
};

size_t qHash(const FitKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.font, key.area.x(), key.area.y(), key.area.width(), key.area.height(),
                      key.limits.x(), key.limits.y(), key.limits.width(), key.limits.height(), key.layout, key.dpr);
}

// The lines a wrapped caption is broken into in this font at this width,
// as a label breaks them: where each begins.
QList<int> LineStarts(const QFont& font, qreal width, const QString& text)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        starts.append(line.textStart());
    }
    layout.endLayout();
    return starts;
}

// How many whole pixels of the window a left-aligned label's lines must be
// set in so that no first letter reaches into the pixel its letters keep
// from the label's edge (0 where none is needed), whether or not they still
// fit there. The caption's area and limits as key has them, in the window's
// pixels.
int IndentWanted(const FitKey& key, const QFont& font, qreal dpr)
{
    const QFontMetricsF metrics(OnDevice(font, dpr));
    const bool wraps = key.layout >> 16;
    // The first letter of each line: for a wrapped caption, as the window breaks it.
    const QList<int> starts = wraps ? LineStarts(font, key.area.width(), key.text) : QList<int>{0};
    qreal bearing = 0;
    for (qsizetype l = 0; l < starts.size(); ++l) {
        const qsizetype end = l + 1 < starts.size() ? starts[l + 1] : key.text.size();
        const QString line = key.text.mid(starts[l], end - starts[l]);
        const QRectF letters = metrics.tightBoundingRect(line);
        if (!letters.isEmpty())
            bearing = l == 0 ? letters.left() : std::min(bearing, letters.left());
    }
    const qreal begins = key.area.left() * dpr;
    const qreal first = std::round(key.limits.left() * dpr) - FaintReach;
    // Set in by whole pixels of the window, a line may begin at another
    // fraction of a device pixel.
    for (int indent = 0; indent <= 4; ++indent) {
#ifdef Q_OS_WIN
        // Windows' font engine sets a line on the whole pixel at or left of
        // where it begins, and at a scaled size may smooth a letter's edge a
        // pixel beyond the bounds it reports.
        const qreal reaches = std::floor(begins + indent * dpr) + bearing - 1;
#else
        const qreal reaches = begins + indent * dpr + bearing;
#endif
        if (reaches >= first)
            return indent;
    }
    return 0;
}

// The caption a key stands for, in the window's pixels.
CaptionArea CaptionOf(const FitKey& key)
{
    return {key.text, key.area, key.limits, Qt::Alignment(key.layout & 0xffff), bool(key.layout >> 16)};
}

// The caption's area set in as a label sets its lines in by its indent: at
// the side it is aligned to, and at its top where it is aligned there.
CaptionArea Indented(CaptionArea caption, int indent)
{
    caption.area.adjust(indent, (caption.alignment & Qt::AlignTop) ? indent : 0, 0, 0);
    return caption;
}

// Whether the caption, set in this far, still fits as the fitting judges
// it and, wrapped, breaks into the same lines. In the window's pixels, as
// key has it.
bool FitsIndented(const FitKey& key, const QFont& font, qreal dpr, int indent)
{
    const bool wraps = key.layout >> 16;
    const CaptionArea caption = CaptionOf(key);
    if (!wraps)
        return Fits(OnDevice(Indented(caption, indent), dpr), font, dpr);
    const QFontMetricsF metrics(OnDevice(font, dpr));
    // Wrapped: the same lines at the narrower width, in the window and as
    // measured, and the block still inside the limits as the fitting judged it.
    const CaptionArea device = OnDevice(caption, dpr);
    const QRectF narrower = device.area.adjusted(indent * dpr, indent * dpr, 0, 0);
    const QRectF block = metrics.boundingRect(narrower, Qt::TextWordWrap | Qt::AlignLeft, key.text);
    const bool same
        = LineStarts(font, key.area.width() - indent, key.text) == LineStarts(font, key.area.width(), key.text)
          && LineStarts(OnDevice(font, dpr), narrower.width(), key.text)
                 == LineStarts(OnDevice(font, dpr), device.area.width(), key.text);
    const bool inside
        = block.right() <= device.limits.right() && block.bottom() - metrics.descent() <= device.limits.bottom();
    return same && inside;
}

// The application's style, but a label draws its lines whole where they
// are taller than its contents (a large face in a low label): a letter set
// in from the label's edge may still reach left of where its line begins,
// and the label would cut it there. The label's own area still bounds them.
class LabelLinesWhole : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole textRole) const override
    {
        QProxyStyle::drawItemText(painter, rect, flags | Qt::TextDontClip, palette, enabled, text, textRole);
    }
};

// One for the process, made from the application's style when first needed.
QStyle* LabelStyle()
{
    static QStyle* const style = new LabelLinesWhole(QStyleFactory::create(QApplication::style()->name()));
    return style;
}

// Whether the control is a label whose lines begin at its left edge.
bool LeftAlignedLabel(QWidget* control)
{
    auto* label = qobject_cast<QLabel*>(control);
    return label && !(label->alignment() & (Qt::AlignHCenter | Qt::AlignRight));
}

// Fits a set of like controls into one font; a control alone is a set of one.
void FitSet(const QList<QWidget*>& controls)
{
    QList<QWidget*> captioned;
    QList<CaptionArea> set;
    QList<FitKey> keys;
    const qreal dpr = controls.isEmpty() ? 1 : controls.front()->devicePixelRatioF();
    for (QWidget* control : controls) {
        std::optional<CaptionArea> caption = CaptionAreaOf(control);
        if (!caption)
            continue;
        // Where the window has it: on a scaled desktop a control may begin
        // at a fraction of a device pixel, and its caption's rows are the
        // window's.
        const QPointF at = control->mapTo(control->window(), QPoint(0, 0));
        caption->area.translate(at);
        caption->limits.translate(at);
        captioned.append(control);
        set.append(*caption);
        keys.append({caption->text, control->font(), caption->area, caption->limits,
                     int(caption->alignment) | int(caption->wraps) << 16, dpr});
    }
    if (set.isEmpty())
        return;
    // Like controls share the form's font and screen; the first one's
    // stand for all.
    QWidget* first = captioned.front();
    const QFont form = first->font();
    // The fonts in use stay the same for the process: a set measured once
    // need not be measured again.
    static QHash<QList<FitKey>, QFont> fitted;
    auto known = fitted.constFind(keys);
    if (known == fitted.cend()) {
        for (CaptionArea& caption : set)
            caption = OnDevice(caption, dpr);
        known = fitted.insert(keys, FittedFont(set, form, first->logicalDpiY(), dpr));
    }
    for (QWidget* control : captioned)
        if (*known != control->font())
            control->setFont(*known);
    // On a scaled desktop a line set at a label's left edge may begin at a
    // fraction of a device pixel, and its first letter reach left of where
    // the line begins: the label then sets its lines further in, by whole
    // pixels of the window, where they still fit.
    if (dpr == 1)
        return;
    for (qsizetype i = 0; i < captioned.size(); ++i) {
        if (!LeftAlignedLabel(captioned[i]))
            continue;
        if (const int indent = IndentWanted(keys[i], *known, dpr);
            indent > 0 && FitsIndented(keys[i], *known, dpr, indent)) {
            auto* label = static_cast<QLabel*>(captioned[i]);
            label->setIndent(indent);
            // Its first letter still reaches left of where the line begins.
            label->setStyle(LabelStyle());
        }
    }
}

// Fits the form's captions as it is first shown: its controls are placed and
// polished then, and its first paint has them fitted. The sets of like
// controls are fitted set by set, every other caption alone.
class FitOnFirstShow : public QObject {
public:
    using QObject::QObject;

    std::vector<QList<QPointer<QWidget>>> sets;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            QSet<QWidget*> inSets;
            for (const QList<QPointer<QWidget>>& members : sets) {
                QList<QWidget*> set;
                for (QWidget* member : members)
                    if (member) {
                        set.append(member);
                        inSets.insert(member);
                    }
                FitSet(set);
            }
            for (QWidget* control : static_cast<QWidget*>(watched)->findChildren<QWidget*>())
                if (!inSets.contains(control))
                    FitSet({control});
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

// The application's style, but a command button's caption has all the space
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

    // An option's caption begins 4 pixels after its mark, not the style's 6:
    // the form's narrowest option boxes ("Danger Canyon", "Chiron TL34")
    // were laid out with no more space to spare than that.
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        if (metric == PM_RadioButtonLabelSpacing)
            return 4;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // The caption is set in that area; a style that asks itself for the
    // area, not this, would set it in its own and clip it there.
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
        painter->save();
        if (widget) {
            // Raised as the caption was fitted: in device pixels, by the
            // font's measures there (on a scaled desktop a pixel of the
            // window is more than one, and the measures are not the unscaled
            // ones enlarged).
            const qreal dpr = widget->devicePixelRatioF();
            const QFontMetricsF metrics(OnDevice(widget->font(), dpr));
            // In the window's device pixels, as the caption was fitted.
            const QPointF at = widget->mapTo(widget->window(), QPoint(0, 0));
            const QRectF area((label.rect.topLeft() + at) * dpr, QSizeF(label.rect.size()) * dpr);
            const Measures measures = MeasuresOf(metrics, QFontMetricsF(widget->font()), dpr, button->text);
            const qreal baseline = Baseline(area, true, measures);
            // The letters keep a pixel from the outer line.
            const int raise = CaptionRaise(metrics.ascent(), metrics.capHeight(), baseline,
                                           std::floor(area.top() + dpr - 0.5) + 1, [&] {
                                               return -LettersOf(widget->font(), dpr, button->text,
                                                                 BelowWholePixel(Qt::AlignCenter, area, measures))
                                                           .top();
                                           });
            painter->translate(0, -raise / dpr);
        }
        QProxyStyle::drawControl(CE_PushButtonLabel, &label, painter, widget);
        painter->restore();
        if (button->state & State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(*button);
            focus.rect = QProxyStyle::subElementRect(SE_PushButtonFocusRect, button, widget);
            QProxyStyle::drawPrimitive(PE_FrameFocusRect, &focus, painter, widget);
        }
    }
};

}  // namespace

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

void SetCaptionBesideMark(QRadioButton* option) { option->setStyle(FormControlStyle()); }

void FitCaptionsWhenShown(QWidget* form) { form->installEventFilter(new FitOnFirstShow(form)); }

void DrawAlike(QWidget* form, const QList<QList<QWidget*>>& sets)
{
    for (QObject* child : form->children())
        if (auto* fit = dynamic_cast<FitOnFirstShow*>(child)) {
            for (const QList<QWidget*>& set : sets)
                fit->sets.emplace_back(set.cbegin(), set.cend());
            return;
        }
}

}  // namespace orvane::ui

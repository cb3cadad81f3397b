// Reading text from what a window drew: the ink of a text is where two
// pictures of one area differ, one with the text and one without, and two
// inks are the same text drawn alike when every dot of each has one of the
// other's beside it. A glyph lost, cut at its top or drawn in another face
// shows as dots without a match.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPoint>
#include <QRect>
#include <QSizeF>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace orvane::testing {

// A pixel is ink where it differs from what is there without the text by
// more than the faint edge of a smoothed glyph.
inline bool Differs(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 24;
}

// The ink of a text: where two pictures of one area differ.
struct Ink {
    QRect bounds;              // in the pictures' coordinates
    std::vector<QPoint> dots;  // relative to bounds' top left
};

inline Ink InkOf(const QImage& with, const QImage& without, const QRect& area)
{
    Ink ink;
    std::vector<QPoint> all;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (Differs(with.pixel(x, y), without.pixel(x, y))) {
                all.emplace_back(x, y);
                ink.bounds |= QRect(x, y, 1, 1);
            }
    for (const QPoint& dot : all)
        ink.dots.push_back(dot - ink.bounds.topLeft());
    return ink;
}

// The dots of one ink that have none of the other's within a pixel.
inline int Unmatched(const Ink& from, const Ink& in)
{
    QImage marks(in.bounds.size() + QSize(2, 2), QImage::Format_Mono);
    marks.fill(0);
    for (const QPoint& dot : in.dots)
        marks.setPixel(dot + QPoint(1, 1), 1);
    int unmatched = 0;
    for (const QPoint& dot : from.dots) {
        bool near = false;
        for (int dy = 0; dy <= 2 && !near; ++dy)
            for (int dx = 0; dx <= 2 && !near; ++dx) {
                const QPoint at = dot + QPoint(dx, dy);
                near = at.x() < marks.width() && at.y() < marks.height() && marks.pixelIndex(at) == 1;
            }
        unmatched += near ? 0 : 1;
    }
    return unmatched;
}

// Whether two inks are one text drawn alike: the same size within a pixel
// and no more than a couple of dots apart.
inline bool SameInk(const Ink& a, const Ink& b)
{
    return std::abs(a.bounds.width() - b.bounds.width()) <= 1 && std::abs(a.bounds.height() - b.bounds.height()) <= 1
           && Unmatched(a, b) <= 2 && Unmatched(b, a) <= 2;
}

// The text drawn alone in this font and colour on the background, with space
// all round; wrapped at the width when one is given, else on one line; at
// this many device pixels to a pixel, as a desktop scaled to 125 % draws it.
// Shifted, the text begins that many pixels further in: on a scaled desktop
// a pixel of the window falls at a fraction of a device pixel, and a font
// engine that sets each letter on a whole device pixel spaces the letters
// by where the line begins.
inline Ink UnclippedInk(const QString& text, const QFont& font, const QColor& pen, QRgb background, int wrapWidth = 0,
                        qreal scale = 1, QPoint shift = {})
{
    const QFontMetrics metrics(font);
    const int margin = metrics.height();
    const int width = wrapWidth > 0 ? wrapWidth : metrics.horizontalAdvance(text);
    const QSize size(width + 2 * margin + shift.x(),
                     metrics.height() * (wrapWidth > 0 ? 8 : 1) + 2 * margin + shift.y());
    QImage plain((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    plain.fill(background);
    QImage drawn = plain;
    drawn.setDevicePixelRatio(scale);
    QPainter painter(&drawn);
    painter.setFont(font);
    painter.setPen(pen);
    // Not clipped to the box: a line taller than its box (the box is the
    // font's height in whole pixels) would lose the edges of its letters.
    painter.drawText(QRect(margin + shift.x(), margin + shift.y(), width, size.height() - 2 * margin - shift.y()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | (wrapWidth > 0 ? Qt::TextWordWrap : 0), text);
    painter.end();
    drawn.setDevicePixelRatio(1);
    return InkOf(drawn, plain, plain.rect());
}

// How a letter drawn alone in the font, at this many device pixels to a
// pixel, falls short of the box its outline fills: the most by which its
// ink is narrower or lower. A letter the font engine draws cut (an ascender
// without its top) or with no ink at all falls short by much; hinting may
// snap a bar in by a pixel at each end (Tahoma's T at 8 points).
inline int ShortOfOutline(QChar letter, const QFont& font, qreal scale = 1)
{
    const QFontMetrics metrics(font);
    const QSize canvas = QSize(4 * metrics.maxWidth(), 3 * metrics.height()) * scale;
    const QPoint origin(canvas.width() / 4, canvas.height() * 2 / 3);
    QImage plain(canvas, QImage::Format_RGB32);
    plain.fill(Qt::white);
    QImage drawn = plain;
    QImage outline = plain;
    QPainter painter(&drawn);
    painter.scale(scale, scale);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(origin) / scale, QString(letter));
    painter.end();
    QPainterPath path;
    path.addText(QPointF(origin) / scale, font, QString(letter));
    painter.begin(&outline);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    painter.fillPath(path, Qt::black);
    painter.end();
    // The outline's box where it covers at least half a pixel: hinting may
    // snap a fainter edge away.
    QRect outlineBox;
    for (int y = 0; y < outline.height(); ++y)
        for (int x = 0; x < outline.width(); ++x)
            if (qGray(outline.pixel(x, y)) < 128)
                outlineBox |= QRect(x, y, 1, 1);
    const QRect drawnBox = InkOf(drawn, plain, plain.rect()).bounds;
    return std::max({0, outlineBox.width() - drawnBox.width(), outlineBox.height() - drawnBox.height()});
}

}  // namespace orvane::testing

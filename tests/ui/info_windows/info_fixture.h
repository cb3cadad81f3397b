// What the About, Credits and Updates tests share: a context with recorded
// messages whose files live in a temporary directory.
#pragma once

#include "window_test_support.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QWidget>

#include <cstdlib>

namespace orvane::testing {

struct InfoFixture {
    QTemporaryDir directory;
    RecordingMessages messages;
    TestSystem system{directory.path().toStdString()};
    ui::AppContext context = TestContext(messages, system, directory, QStringLiteral("qrc:/updates/index.html"));
};

// Whether the program's own updates page is drawn in the browser area, seen
// in what the area draws: its heading's ink (the page gives it the colour
// #c46f0c, which nothing else in the window has) near the top, the size of a
// line of large text, and its words in the page. Empty when it is, else what
// was found.
inline QString OwnPageNotDrawn(QWidget* area)
{
    const auto* page = area->findChild<QTextBrowser*>(QStringLiteral("page"));
    if (!page)
        return QStringLiteral("no rich-text page in the area");
    if (!page->toPlainText().contains(QStringLiteral("OrvaneDED updates")))
        return QStringLiteral("the page's words: ") + page->toPlainText().left(200);
    const QImage shot = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QRect ink;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (std::abs(qRed(pixel) - 0xc4) < 48 && std::abs(qGreen(pixel) - 0x6f) < 48
                && std::abs(qBlue(pixel) - 0x0c) < 48)
                ink |= QRect(x, y, 1, 1);
        }
    }
    if (ink.isEmpty() || ink.top() > 80 || ink.width() < 120 || ink.height() < 10 || ink.height() > 40)
        return QStringLiteral("the heading's ink: %1,%2 %3x%4")
            .arg(ink.x())
            .arg(ink.y())
            .arg(ink.width())
            .arg(ink.height());
    return {};
}

}  // namespace orvane::testing

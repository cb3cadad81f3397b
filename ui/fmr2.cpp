#include "fmr2.h"

#include "controls.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace orvane::ui {
namespace {

// The text with a word joiner (U+2060) between any two characters of a
// word, so that it breaks between words only: the line breaker would break a
// web address after "https://".
QString BetweenWordsOnly(const QString& text)
{
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && !text[i - 1].isSpace() && !text[i].isSpace() && !text[i].isLowSurrogate())
            joined += QChar(0x2060);
        joined += text[i];
    }
    return joined;
}

// The label's own drawing, but wrapped between words only. Its text stays
// as it is, for the reader and for the clipboard.
void PaintBetweenWords(QLabel* label)
{
    QPainter painter(label);
    painter.setPen(label->palette().color(label->foregroundRole()));
    painter.drawText(label->contentsRect(), static_cast<int>(label->alignment()) | Qt::TextWordWrap,
                     BetweenWordsOnly(label->text()));
}

}  // namespace

fmr2::fmr2(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "fmr2", QStringLiteral("About"), 6075, 5040);

    // Created bottom first, so each later control lies above the earlier.
    // &H8000000E& is the system's highlighted-text colour.
    Label1 = AddLabel(this, "Label1",
                      QStringLiteral("This program was created by Pellwin.Vist ") + context_.website +
                          QStringLiteral(" for more updates"),
                      QRect(360, 240, 5055, 1935), MsSansSerif(18), palette().color(QPalette::HighlightedText));
    Label1->setWordWrap(true);
    Label1->installEventFilter(this);

    Image1 = Place(new QLabel(this), "Image1", QRect(120, 2760, 5820, 1920));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/about.jpg")));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);

    Label2 = AddLabel(this, "Label2", QString(), QRect(4080, 2640, 1695, 1215), font(), White);
    Label2->installEventFilter(this);
}

bool fmr2::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label1 && event->type() == QEvent::Paint) {
        PaintBetweenWords(Label1);
        return true;
    }
    // A click is a left press and release on the hot spot, as the form knew it.
    if (watched == Label2 && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton && Label2->rect().contains(mouse->position().toPoint())) {
            context_.messages.inform(this, QStringLiteral("You just couldnt resist clicking here on the form"),
                                     QStringLiteral("Message"));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace orvane::ui

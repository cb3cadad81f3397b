#include "windows/about_window.h"

#include "form/controls.h"
#include "widgets/words_label.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>

namespace orvane::ui {

AboutWindow::AboutWindow(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "fmr2", QStringLiteral("About"), 6075, 5040);

    // Created bottom first, so each later control lies above the earlier.
    // &H8000000E& is the system's highlighted-text colour.
    // Wrapped between words only, so that the web address stays whole.
    Label1
        = AddLabel(new WordsLabel(QStringLiteral("This program was created by Pellwin.Vist ") + context_.website
                                      + QStringLiteral(" for more updates"),
                                  this),
                   "Label1", QRect(360, 240, 5055, 1935), MsSansSerif(18), palette().color(QPalette::HighlightedText));
    Label1->setWordWrap(true);

    Image1 = Place(new QLabel(this), "Image1", QRect(120, 2760, 5820, 1920));
    Image1->setPixmap(QPixmap(QStringLiteral(":/pictures/about.png")));
    // What the picture shows, for a reader that cannot see it.
    NameForReaders(Image1, QStringLiteral("OrvaneDED: Init scripts for Orvane servers"));
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image1->setScaledContents(false);

    Label2 = AddLabel(this, "Label2", QString(), QRect(4080, 2640, 1695, 1215), font(), White);
    Label2->installEventFilter(this);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    // A click is a left press and release on the hot spot.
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

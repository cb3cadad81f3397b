#include "form/messages.h"

#include "build_settings.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include <algorithm>

namespace orvane::ui {
namespace {

// How wide a window must be for the window manager to show its title whole:
// the title in a bold cut of the application's font (title bars are set in
// bold at about the size of the text, a little smaller on most window
// managers), and beside it the icon, the minimise, maximise and close boxes
// and the frame's borders, each about as wide as the title bar is high.
int WidthForTitle(const QWidget& window, const QString& title)
{
    QFont font = QApplication::font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    const int titleBar = std::max(window.style()->pixelMetric(QStyle::PM_TitleBarHeight), metrics.height() + 8);
    constexpr int BoxesAndBorders = 5;
    return metrics.horizontalAdvance(title) + BoxesAndBorders * titleBar;
}

// A message box lays itself out to its text alone; an empty item as wide as
// its title needs, across the row of its button, makes it no narrower than
// that and no taller. The box keeps its width limit (a title too long for
// any screen is shortened by the window manager).
void WidenToTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid || grid->rowCount() == 0)
        return;
    grid->addItem(new QSpacerItem(WidthForTitle(box, box.windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount() - 1, 0, 1, grid->columnCount());
}

}  // namespace

QString ApplicationTitle() { return QStringLiteral(ORVANE_APP_TITLE); }

void Messages::inform(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Information, title.isEmpty() ? ApplicationTitle() : title, text, QMessageBox::Ok,
                    parent);
    // A message names files and folders as they are: a name holding "<b>" or
    // "<!--" must read as those characters, not as markup.
    box.setTextFormat(Qt::PlainText);
    WidenToTitle(box);
    box.exec();
}

}  // namespace orvane::ui

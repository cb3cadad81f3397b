#include "windows/credits_window.h"

#include "form/controls.h"

#include <QLabel>
#include <QPainter>

namespace orvane::ui {

CreditsWindow::CreditsWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), background_(QStringLiteral(":/pictures/credits.png"))
{
    // The picture is the background; the grey shows only beyond it.
    SetUpForm(this, "frmcredits", QStringLiteral("Credits"), 8445, 7605);

    const QFont font = Trebuchet(18);
    lblcredits
        = AddLabel(this, "lblcredits", QStringLiteral("Credits"), QRect(3120, 240, 1575, 615), Trebuchet(24), White);
    lbl1 = AddLabel(this, "lbl1", QStringLiteral("Programmer-Pellwin"), QRect(2160, 1320, 3735, 495), font, White);
    lbl2 = AddLabel(this, "lbl2", QStringLiteral("Beta Testers"), QRect(2880, 2520, 2175, 375), font, White);
    lbl4 = AddLabel(this, "lbl4", QStringLiteral("Tester-Quill"), QRect(2640, 4200, 3015, 495), font, White);
    lbl3 = AddLabel(this, "lbl3", QStringLiteral("Tester-Fennick"), QRect(2640, 4800, 2895, 375), font, White);
    Label1 = AddLabel(this, "Label1", QStringLiteral("Marl"), QRect(3240, 5520, 1455, 495), font, White);
    Label2 = AddLabel(this, "Label2", QStringLiteral("Tansy"), QRect(3240, 6240, 1455, 495), font, White);
}

void CreditsWindow::paintEvent(QPaintEvent*)
{
    // Unscaled from the top left; a larger window shows its plain
    // background beyond the picture.
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

}  // namespace orvane::ui

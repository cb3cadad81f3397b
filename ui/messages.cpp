#include "messages.h"

#include "build_settings.h"

#include <QMessageBox>

namespace orvane::ui {

QString ApplicationTitle()
{
    return QStringLiteral(ORVANE_APP_TITLE);
}

void Messages::inform(QWidget* parent, const QString& text, const QString& title)
{
    QMessageBox box(QMessageBox::Information, title.isEmpty() ? ApplicationTitle() : title, text,
                    QMessageBox::Ok, parent);
    box.exec();
}

}  // namespace orvane::ui

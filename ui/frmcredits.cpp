#include "frmcredits.h"

namespace orvane::ui {

frmcredits::frmcredits(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("frmcredits"));
}

}  // namespace orvane::ui

#include "frmmotd.h"

namespace orvane::ui {

frmmotd::frmmotd(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("frmmotd"));
}

}  // namespace orvane::ui

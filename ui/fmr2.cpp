#include "fmr2.h"

namespace orvane::ui {

fmr2::fmr2(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("fmr2"));
}

}  // namespace orvane::ui

#include "fmrgametypes.h"

#include "fmr1.h"

namespace orvane::ui {

fmrgametypes::fmrgametypes(AppContext& context, Fmr1* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), main_(mainWindow)
{
    setObjectName(QStringLiteral("fmrgametypes"));
}

}  // namespace orvane::ui

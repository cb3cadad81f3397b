/*
 * Constructs a widget that Qt::Window makes a separate window even with a parent.
 */
#include "fmrmaps.h"

#include "fmr1.h"

namespace orvane::ui {

fmrmaps::fmrmaps(AppContext& context, Fmr1* mainWindow, QWidget* parent)
    : QWidget(parent, Qt::Window), context_(context), main_(mainWindow)
{
    setObjectName(QStringLiteral("fmrmaps"));
}

}  // namespace orvane::ui

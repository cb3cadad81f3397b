/*
 * Sets up a QMainWindow: hands the parent to Qt for ownership, stores the context and gives the
 * window its name and title.
 */
#include "fmr1.h"

#include "form1.h"
#include "fmr2.h"
#include "fmrgametypes.h"
#include "fmrmaps.h"
#include "frmcredits.h"
#include "frmmotd.h"

namespace orvane::ui {

Fmr1::Fmr1(AppContext& context, QWidget* parent) : QMainWindow(parent), context_(context)
{
    setObjectName(QStringLiteral("Fmr1"));
    setWindowTitle(QStringLiteral("Orvane Dedicated Server Ver 1.5"));
}

Fmr1::~Fmr1() = default;

}  // namespace orvane::ui

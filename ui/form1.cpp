#include "form1.h"

namespace orvane::ui {

Form1::Form1(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    setObjectName(QStringLiteral("Form1"));
}

}  // namespace orvane::ui

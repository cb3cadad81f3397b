#include "form/drawn_text.h"

#include <QLabel>
#include <QVariant>

namespace orvane::ui {

QString DrawnText(const QLabel* label)
{
    const QVariant drawn = label->property("drawnText");
    return drawn.isValid() ? drawn.toString() : label->text();
}

}  // namespace orvane::ui

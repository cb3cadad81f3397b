#include "form/program_icon.h"

namespace orvane::ui {

QIcon ProgramIcon()
{
    // Small sizes only: the X server gets the icon in every size it has.
    QIcon icon;
    for (const int size : {16, 32, 48, 64})
        icon.addFile(QStringLiteral(":/icons/orvaneded-%1.png").arg(size), QSize(size, size));
    return icon;
}

}  // namespace orvane::ui

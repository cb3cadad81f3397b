#include "form/line_breaks.h"

#include <algorithm>

namespace orvane::ui {

QString FirstLine(const QString& text)
{
    return text.left(std::find_if(text.cbegin(), text.cend(), IsLineBreak) - text.cbegin());
}

QString VisibleName(const QString& name)
{
    QString visible = name;
    for (QChar& c : visible) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (IsLineBreak(c))
            c = QChar(char16_t(0x2424));
        else if (code >= 0x80 && code < 0xA0)
            c = QChar(char16_t(0xFFFD));
    }
    return visible;
}

}  // namespace orvane::ui

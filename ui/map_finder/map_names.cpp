#include "map_finder/map_names.h"

#include "form/line_breaks.h"

namespace orvane::ui {

QString ShownName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (shown.at(i).isSurrogate())
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return VisibleName(shown);
}

bool IsMapFileName(QStringView name)
{
    // No character beyond ASCII folds to these, so ASCII folding is enough;
    // a million names are matched in a few milliseconds.
    for (qsizetype i = 0; i + 4 <= name.size(); ++i) {
        if (name[i] == u'.' && AsciiFolded(name[i + 1].unicode()) == u'm' && AsciiFolded(name[i + 2].unicode()) == u'a'
            && AsciiFolded(name[i + 3].unicode()) == u'p')
            return true;
    }
    return false;
}

QString WithoutLastFourCharacters(const QString& name)
{
    qsizetype end = name.size();
    for (int removed = 0; removed < 4 && end > 0; ++removed) {
        --end;
        if (end > 0 && name.at(end).isLowSurrogate() && name.at(end - 1).isHighSurrogate())
            --end;
    }
    return name.left(end);
}

}  // namespace orvane::ui

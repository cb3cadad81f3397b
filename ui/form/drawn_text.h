// The text a label draws, which fitting its caption must measure: most
// labels draw their text; one that draws other characters (a WordsLabel,
// widgets/words_label.h) gives them as its drawnText property.
#pragma once

#include <QString>

class QLabel;

namespace orvane::ui {

QString DrawnText(const QLabel* label);

}  // namespace orvane::ui

// A label that wraps its text between words only: Qt's line breaker would
// break a web address after "https://". Its text() stays the text itself,
// for screen readers and the clipboard; drawnText() is what it draws, and
// what fitting its caption must measure.
#pragma once

#include <QLabel>

namespace orvane::ui {

class WordsLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

    // The text with a word joiner (U+2060) between any two characters of a word.
    QString drawnText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The text a label draws: a WordsLabel's drawn text, any other label's text.
QString DrawnText(const QLabel* label);

}  // namespace orvane::ui

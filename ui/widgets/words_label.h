// A label that wraps its text between words only: Qt's line breaker would
// break a web address after "https://". Its text() stays the text itself,
// for screen readers and the clipboard; drawnText() is what it draws, and
// what fitting its caption must measure (form/drawn_text.h reads it by its
// property).
#pragma once

#include <QLabel>

namespace orvane::ui {

class WordsLabel : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QString drawnText READ drawnText)

public:
    using QLabel::QLabel;

    // The text with a word joiner (U+2060) between any two characters of a word.
    QString drawnText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::ui

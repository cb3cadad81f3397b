// The form's frame round a group of controls.
#pragma once

#include <QGroupBox>

namespace orvane::ui {

// An etched line round the controls with the caption set into its top edge,
// on the same grey as the form. (The style's own group box fills its inside
// with another colour and puts the caption above the line.)
class FormFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace orvane::ui

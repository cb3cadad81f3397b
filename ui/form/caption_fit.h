// The fitting of every caption into its control, and the style that sets
// captions where the fitting measured them.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QRadioButton;
class QWidget;

namespace orvane::ui {

// Gives a command button's caption all the space inside its frame; its face
// is drawn as every window's buttons share theirs.
void SetCaptionInsideFrame(QPushButton* button);
// Draws a drop-down list and the scroll bars of the control so that every
// window shares their faces, as the buttons' are: the pictures the style
// keeps of them then outlive no window.
void DrawWithSharedFaces(QWidget* control);

// Sets an option button's caption as close to its mark as the form's narrow
// option boxes need.
void SetCaptionBesideMark(QRadioButton* option);

// Makes every caption of the form (labels, option buttons, command buttons)
// fit its control, once, as the form is first shown: the form's font where
// the caption fits in it; else a narrower cut of the font at the same size;
// else the size lowered until it fits. Each result is kept for the process,
// so a window opened again fits without measuring.
void FitCaptionsWhenShown(QWidget* form);

// Controls that look alike on the form are drawn alike: each set in one face
// and one size, the largest in which every caption of the set fits its
// control, chosen as for a caption alone. For a form set up to fit its
// captions; a control in no set is fitted alone.
void DrawAlike(QWidget* form, const QList<QList<QWidget*>>& sets);

}  // namespace orvane::ui

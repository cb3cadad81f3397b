// The form's fonts and the fitting of every caption into its control.
#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QPushButton;
class QRadioButton;
class QWidget;

namespace orvane::ui {

// The faces that stand in, in this order, where the form's own is missing:
// metric twins of the face the captions were laid out for.
QStringList StandInFamilies();

// The form's font in points: the family where this machine has it, else the
// first stand-in it has, named by its own family.
QFont FormFont(const QString& family, qreal points);
QFont Trebuchet(qreal points);
QFont MsSansSerif(qreal points);

// Where this machine has neither the form's faces nor a stand-in (a bare
// Wine prefix, a stripped Windows), the stand-ins the program carries are
// added for this process, and the application's font is replaced when its
// face is missing too; elsewhere nothing changes. Called once, after the
// QApplication is made.
void ProvideFormFonts();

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

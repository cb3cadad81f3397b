// The form's faces: the stand-ins where the form's own is missing, the
// narrower cut of a face, and the faces the Windows program carries.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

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

// The narrower cut of a face, where this machine has one (Liberation Sans
// Narrow is the metric twin of Arial Narrow); empty where it has none.
QString NarrowCutOf(const QString& face);

}  // namespace orvane::ui

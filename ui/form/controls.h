// The few ways the windows make their controls: each control is named after
// its place on the form (objectName, so tests and accessibility find it) and
// placed in twips.
#pragma once

#include "form/form_fonts.h"
#include "form/line_breaks.h"
#include "form/twips.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <string_view>

class QWidget;
class QLabel;
class QPushButton;
class QRadioButton;
class QAbstractItemView;

namespace orvane::ui {

// The core's UTF-8 text as Qt's.
QString Text(std::string_view utf8);

// The form colours, from the platform's 0x00BBGGRR values.
inline const QColor FormGrey{0xC0, 0xC0, 0xC0};  // &H00C0C0C0&
inline const QColor White{0xFF, 0xFF, 0xFF};     // &H00FFFFFF&

// A plain background colour for a window or a frame.
void SetBackground(QWidget* widget, const QColor& colour);

// What every form starts with: its name, caption, the program icon, the
// form's grey and its size in twips; its captions are fitted as it is first
// shown. To a screen reader every form is a frame named by its caption.
void SetUpForm(QWidget* form, const char* name, const QString& caption, int widthTwips, int heightTwips);

// Gives the object (a control, a menu, a menu item) its name on the form.
template <typename Object>
Object* Named(Object* object, const char* name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// What a screen reader calls a control: its caption where it has one (the
// helpers below name theirs); a box or a list has none and is named by the
// label beside it, or where none is beside it by what it holds.
void NameForReaders(QWidget* control, const QString& name);

// Names the widget and places it in twips; returns it for chaining.
template <typename Widget>
Widget* Place(Widget* widget, const char* name, const QRect& twipsRect)
{
    Named(widget, name);
    widget->setGeometry(TwipsRect(twipsRect.x(), twipsRect.y(), twipsRect.width(), twipsRect.height()));
    return widget;
}

// A label with a transparent background and coloured text.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& twips, const QFont& font,
                 const QColor& colour);
// The same for a label of a kind of its own, made with its caption and parent.
QLabel* AddLabel(QLabel* label, const char* name, const QRect& twips, const QFont& font, const QColor& colour);
QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QRect& twips);
// In a list with nothing selected, the first Down or Up selects the first
// entry, as in a Windows list box (the view would move on from the entry it
// keeps as current without showing it).
void SelectFirstOnFirstArrow(QAbstractItemView* list);

// The font, asking that its letters be drawn whole. Qt draws text on Windows
// through GDI, or through DirectWrite where the font asks for no more than
// vertical hinting; Wine's GDI draws letters of some faces cut or not at all
// (Tahoma's f without its top at 8 points, its j at 9 points scaled to
// 150 %), where DirectWrite draws them whole. Elsewhere it is the font as it is.
QFont WithLettersWhole(const QFont& font);
// The control's text drawn so, in the face and size it has otherwise: for the
// text an operator types and the lists; the captions are fitted and judged
// as the system draws them.
void DrawLettersWhole(QWidget* control);
// An option button with white text on the form's grey.
QRadioButton* AddOption(QWidget* parent, const char* name, const QString& caption, const QRect& twips);
// To a screen reader, the option is labelled by the question it answers.
void AnswersQuestion(QRadioButton* option, QLabel* question);

}  // namespace orvane::ui

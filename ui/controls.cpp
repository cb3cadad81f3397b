#include "controls.h"

#include "program_icon.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

namespace orvane::ui {
namespace {

QFont Family(const QString& family, qreal points)
{
    QFont font;
    // Metric stand-ins first: the form's captions were fitted to these widths.
    font.setFamilies({family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

}  // namespace

QString Text(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont Trebuchet(qreal points)
{
    return Family(QStringLiteral("Trebuchet MS"), points);
}

QFont MsSansSerif(qreal points)
{
    return Family(QStringLiteral("MS Sans Serif"), points);
}

void SetUpForm(QWidget* form, const char* name, const QString& caption, int widthTwips, int heightTwips)
{
    Named(form, name);
    form->setWindowTitle(caption);
    form->setWindowIcon(ProgramIcon());
    SetBackground(form, FormGrey);
    form->resize(TwipsSize(widthTwips, heightTwips));
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& twips,
                 const QFont& font, const QColor& colour)
{
    auto* label = Place(new QLabel(caption, parent), name, twips);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QRect& twips)
{
    auto* button = Place(new QPushButton(caption, parent), name, twips);
    button->setAccessibleName(caption);
    return button;
}

QLineEdit* AddLineEdit(QWidget* parent, const char* name, const QRect& twips)
{
    auto* edit = Place(new QLineEdit(parent), name, twips);
    edit->setMaxLength(std::numeric_limits<int>::max());
    return edit;
}

QRadioButton* AddOption(QWidget* parent, const char* name, const QString& caption, const QRect& twips)
{
    auto* option = Place(new QRadioButton(caption, parent), name, twips);
    option->setAccessibleName(caption);
    QPalette palette = option->palette();
    palette.setColor(QPalette::WindowText, White);
    palette.setColor(QPalette::ButtonText, White);
    palette.setColor(QPalette::Window, FormGrey);
    palette.setColor(QPalette::Button, FormGrey);
    option->setPalette(palette);
    option->setAutoFillBackground(true);
    return option;
}

}  // namespace orvane::ui

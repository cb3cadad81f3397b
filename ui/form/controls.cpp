#include "form/controls.h"

#include "form/caption_fit.h"
#include "form/program_icon.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace orvane::ui {
namespace {

// Selects the first entry on the first Down or Up while none is selected.
class FirstEntryOnArrow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* list = static_cast<QAbstractItemView*>(watched);
        if ((key->key() != Qt::Key_Down && key->key() != Qt::Key_Up)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !list->model() || !list->selectionModel()
            || list->selectionModel()->hasSelection())
            return false;
        const QModelIndex first = list->model()->index(0, 0, list->rootIndex());
        if (!first.isValid())
            return false;
        list->setCurrentIndex(first);
        list->selectionModel()->select(first, QItemSelectionModel::ClearAndSelect);
        list->scrollTo(first);
        return true;
    }
};

// An option button that answers the mouse anywhere in its box, as a Windows
// option button does; Qt's answers only on its mark and caption, which may be
// far narrower than the box the form gives it. To a screen reader it is
// labelled by the question it answers, where it has one.
class OptionButton : public QRadioButton {
    Q_OBJECT

public:
    using QRadioButton::QRadioButton;

    QPointer<QLabel> question;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// What a reader is told of an option button: what Qt tells of one (its
// name, checked or not, toggled by its action), and that the question's
// label labels it, so that "Yes" is heard as the answer to that question.
class AccessibleOption : public QAccessibleWidget {
public:
    explicit AccessibleOption(OptionButton* option) : QAccessibleWidget(option, QAccessible::RadioButton) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (option()->isEnabled())
            names.prepend(toggleAction());
        return names;
    }

    void doAction(const QString& action) override
    {
        if (action == toggleAction() || action == pressAction()) {
            if (option()->isEnabled())
                option()->click();
            return;
        }
        QAccessibleWidget::doAction(action);
    }

    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        auto found = QAccessibleWidget::relations(match);
        if ((match & QAccessible::Label) && option()->question)
            if (QAccessibleInterface* label = QAccessible::queryAccessibleInterface(option()->question.data()))
                found.append({label, QAccessible::Label});
        return found;
    }

private:
    OptionButton* option() const { return static_cast<OptionButton*>(widget()); }
};

QAccessibleInterface* OptionForReaders(const QString& className, QObject* object)
{
    if (className != QLatin1String("orvane::ui::OptionButton"))
        return nullptr;
    return new AccessibleOption(static_cast<OptionButton*>(object));
}

// A form made of a plain widget is a frame to the reader, as a main window
// and a dialog are of themselves; Qt would make it a client area (a filler
// on the accessibility bus).
QAccessibleInterface* FormAsFrame(const QString& className, QObject* object)
{
    // Asked about every object a reader meets, some of them of other
    // libraries and half made: only the class name is looked at first.
    if (!className.startsWith(QLatin1String("orvane::ui::")))
        return nullptr;
    auto* form = qobject_cast<QWidget*>(object);
    if (!form || !form->isWindow() || className != QLatin1String(form->metaObject()->className())
        || qobject_cast<QMainWindow*>(form) || qobject_cast<QDialog*>(form))
        return nullptr;
    return new QAccessibleWidget(form, QAccessible::Window);
}

}  // namespace

QFont WithLettersWhole(const QFont& font)
{
#ifdef Q_OS_WIN
    QFont whole = font;
    whole.setHintingPreference(QFont::PreferVerticalHinting);
    return whole;
#else
    return font;
#endif
}

void DrawLettersWhole(QWidget* control)
{
#ifdef Q_OS_WIN
    // A font that sets nothing else, so the face and size still come from
    // the window.
    control->setFont(WithLettersWhole(QFont()));
#else
    Q_UNUSED(control);
#endif
}

void SelectFirstOnFirstArrow(QAbstractItemView* list) { list->installEventFilter(new FirstEntryOnArrow(list)); }

QString Text(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

void SetUpForm(QWidget* form, const char* name, const QString& caption, int widthTwips, int heightTwips)
{
    Named(form, name);
    form->setWindowTitle(caption);
    // Once for the program, with its first form.
    [[maybe_unused]] static const bool framesForReaders = (QAccessible::installFactory(FormAsFrame), true);
    // A window takes the program's icon from the application when the
    // program has set it there; decoding it again for every window would
    // only cost time.
    if (QGuiApplication::windowIcon().isNull())
        form->setWindowIcon(ProgramIcon());
    SetBackground(form, FormGrey);
    form->resize(TwipsSize(widthTwips, heightTwips));
    FitCaptionsWhenShown(form);
}

void SetBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void NameForReaders(QWidget* control, const QString& name) { control->setAccessibleName(name); }

QLabel* AddLabel(QWidget* parent, const char* name, const QString& caption, const QRect& twips, const QFont& font,
                 const QColor& colour)
{
    return AddLabel(new QLabel(caption, parent), name, twips, font, colour);
}

QLabel* AddLabel(QLabel* label, const char* name, const QRect& twips, const QFont& font, const QColor& colour)
{
    Place(label, name, twips);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAutoFillBackground(false);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A pixel between the caption's letters and the label's edge: a letter
    // set against it may lose its outer column to smoothing.
    label->setMargin(1);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const QString& caption, const QRect& twips)
{
    auto* button = Place(new QPushButton(caption, parent), name, twips);
    NameForReaders(button, caption);
    SetCaptionInsideFrame(button);
    // Enter presses the button that has the focus, as on Windows.
    button->setAutoDefault(true);
    return button;
}

QRadioButton* AddOption(QWidget* parent, const char* name, const QString& caption, const QRect& twips)
{
    // Once for the program, with its first option button.
    [[maybe_unused]] static const bool optionsForReaders = (QAccessible::installFactory(OptionForReaders), true);
    auto* option = Place(new OptionButton(caption, parent), name, twips);
    NameForReaders(option, caption);
    SetCaptionBesideMark(option);
    QPalette palette = option->palette();
    palette.setColor(QPalette::WindowText, White);
    palette.setColor(QPalette::ButtonText, White);
    palette.setColor(QPalette::Window, FormGrey);
    palette.setColor(QPalette::Button, FormGrey);
    option->setPalette(palette);
    option->setAutoFillBackground(true);
    return option;
}

void AnswersQuestion(QRadioButton* option, QLabel* question)
{
    if (auto* ours = qobject_cast<OptionButton*>(option))
        ours->question = question;
}

}  // namespace orvane::ui

#include "controls.moc"

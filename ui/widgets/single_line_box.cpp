#include "widgets/single_line_box.h"

#include "form/controls.h"
#include "form/line_breaks.h"
#include "form/messages.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QValidator>

#include <algorithm>

namespace orvane::ui {
namespace {

// Keeps a single-line box on one line. The box holds no break before an
// edit, so whatever break there is now came with the text just inserted,
// which ends at the cursor: what follows its first break is dropped, the
// rest of the box kept.
class FirstLineOnly : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& text, int& cursor) const override
    {
        const qsizetype firstBreak = std::find_if(text.cbegin(), text.cend(), IsLineBreak) - text.cbegin();
        if (firstBreak == text.size())
            return Acceptable;
        const qsizetype insertedEnd = std::max<qsizetype>(cursor, firstBreak);
        qsizetype keptTail = insertedEnd;
        // A break after the cursor (the box was given one by the program) goes with its line too.
        if (std::find_if(text.cbegin() + insertedEnd, text.cend(), IsLineBreak) != text.cend())
            keptTail = text.size();
        text = text.left(firstBreak) + text.mid(keptTail);
        cursor = static_cast<int>(firstBreak);
        return Acceptable;
    }
};

}  // namespace

SingleLineBox::SingleLineBox(QWidget* parent) : QLineEdit(parent)
{
    DrawLettersWhole(this);
    setMaxLength(MaxLength);
    setValidator(new FirstLineOnly(this));
}

std::optional<QString> SingleLineBox::cutBy(const QString& pasted) const
{
    if (isReadOnly())
        return std::nullopt;
    const auto line
        = static_cast<qsizetype>(std::find_if(pasted.cbegin(), pasted.cend(), IsLineBreak) - pasted.cbegin());
    const qsizetype space = std::max<qsizetype>(0, maxLength() - (text().size() - selectedText().size()));
    if (line <= space)
        return std::nullopt;
    const QLocale locale;
    const QString kept = space == 0 ? QStringLiteral("Nothing was pasted.")
                                    : QStringLiteral("Only its first %1 were pasted.").arg(locale.toString(space));
    return QStringLiteral("The pasted text is %1 characters long; this box holds at most %2 characters. %3")
        .arg(locale.toString(line), locale.toString(maxLength()), kept);
}

// Each way text is pasted: QLineEdit inserts it and cuts it to the box's
// length; the operator is told once it is in.
void SingleLineBox::keyPressEvent(QKeyEvent* event)
{
    const std::optional<QString> message
        = event->matches(QKeySequence::Paste) ? cutBy(QGuiApplication::clipboard()->text()) : std::nullopt;
    QLineEdit::keyPressEvent(event);
    if (message)
        emit cut(*message);
}

void SingleLineBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the system has one.
    const std::optional<QString> message
        = event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
              ? cutBy(QGuiApplication::clipboard()->text(QClipboard::Selection))
              : std::nullopt;
    QLineEdit::mouseReleaseEvent(event);
    if (message)
        emit cut(*message);
}

void SingleLineBox::dropEvent(QDropEvent* event)
{
    const std::optional<QString> message
        = event->source() != this && event->mimeData() ? cutBy(event->mimeData()->text()) : std::nullopt;
    QLineEdit::dropEvent(event);
    if (message)
        emit cut(*message);
}

void SingleLineBox::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    // Its Paste pastes the clipboard into the box as it is while the menu is
    // open; the item is known by its caption (the shortcut follows a tab).
    if (const std::optional<QString> message = cutBy(QGuiApplication::clipboard()->text()))
        for (QAction* action : menu->actions())
            if (action->text().section(u'\t', 0, 0) == QLineEdit::tr("&Paste"))
                connect(action, &QAction::triggered, this, [this, message] { emit cut(*message); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

SingleLineBox* AddLineEdit(QWidget* parent, const char* name, const QRect& twips)
{
    return Place(new SingleLineBox(parent), name, twips);
}

void ReportCutPastes(QWidget* window, Messages& messages)
{
    for (SingleLineBox* box : window->findChildren<SingleLineBox*>())
        QObject::connect(box, &SingleLineBox::cut, window,
                         [window, &messages](const QString& message) { messages.inform(window, message); });
}

}  // namespace orvane::ui

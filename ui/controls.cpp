#include "controls.h"

#include "program_icon.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace orvane::ui {
namespace {

// The first of the families that this machine has; empty when it has none.
QString InstalledFamily(const QStringList& families)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : families)
        for (const QString& name : installed)
            // A family made by more than one foundry is listed once for each, as "Family [Foundry]".
            if (QStringView(name).left(name.indexOf(u" [")).compare(family, Qt::CaseInsensitive) == 0)
                return family;
    return {};
}

QFont Family(const QString& family, qreal points)
{
    // Metric stand-ins after the form's own: its captions were fitted to these widths.
    const QStringList families{family, QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                               QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")};
    QFont font;
    // The face that is there, by its own name: Qt then looks no further, and
    // two designs with one stand-in at one size share one font.
    const QString installed = InstalledFamily(families);
    font.setFamilies(installed.isEmpty() ? families : QStringList{installed});
    font.setPointSizeF(points);
    font.setStyleHint(QFont::SansSerif);
    // Captions are the form's own text: no other face need stand by for
    // characters the font lacks, and looking for one costs a start-up.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The narrower cut of a face, where the face has one (Liberation Sans Narrow
// is the metric twin of Arial Narrow). Empty when this machine has none.
QString NarrowCutOf(const QString& face)
{
    static constexpr struct {
        const char16_t* face;
        const char16_t* narrow;
    } Cuts[] = {{u"Liberation Sans", u"Liberation Sans Narrow"},
                {u"Arial", u"Arial Narrow"},
                {u"Nimbus Sans", u"Nimbus Sans Narrow"},
                {u"DejaVu Sans", u"DejaVu Sans Condensed"}};
    for (const auto& cut : Cuts)
        if (face.compare(QStringView(cut.face), Qt::CaseInsensitive) == 0)
            return InstalledFamily({QString::fromUtf16(cut.narrow)});
    return {};
}

// The smallest size a caption is lowered to.
constexpr qreal SmallestPoints = 6.0;

// Where a caption is set: the room inside the control, whether it is centred
// vertically in it, and whether it wraps.
struct CaptionRoom {
    QString text;
    QRectF room;          // where the style sets the caption
    bool centred = false;
    bool wraps = false;
    qreal inkTop = 0;     // how far up and down its letters may reach:
    qreal inkBottom = 0;  // a button's border, not its padding
};

std::optional<CaptionRoom> RoomOf(QWidget* control)
{
    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        const QRectF room = label->contentsRect();
        return CaptionRoom{label->text(), room, bool(label->alignment() & Qt::AlignVCenter), label->wordWrap(),
                           room.top(), room.bottom()};
    }
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        if (button->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton style;
        style.initFrom(button);
        style.text = button->text();
        auto* push = qobject_cast<QPushButton*>(button);
        if (push && (push->autoDefault() || push->isDefault()))
            style.features |= QStyleOptionButton::AutoDefaultButton;
        if (!push) {
            const QRectF room =
                button->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, button).intersected(button->rect());
            return CaptionRoom{button->text(), room, true, false, room.top(), room.bottom()};
        }
        // Set in the button's contents; its letters may cover the padding
        // and the default-button ring, not the frame.
        const QRectF room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &style, button);
        const qreal frame = std::min<qreal>(button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &style, button),
                                            room.top());
        return CaptionRoom{button->text(), room, true, false, frame, button->height() - frame};
    }
    return std::nullopt;
}

// Whether the caption's letters stay inside the room in this font. A line's
// descent below letters that have none may fall outside, as on the form.
bool Fits(const CaptionRoom& caption, const QFont& font)
{
    const QFontMetricsF metrics(font);
    // Most rooms are roomy: the widest letter of the font, as many times
    // as the caption has characters, and a whole line fit without laying
    // out the caption at all.
    if (static_cast<qreal>(caption.text.size()) * metrics.maxWidth() <= caption.room.width()
        && metrics.height() <= caption.room.height())
        return true;
    if (caption.wraps) {
        const QRectF block = metrics.boundingRect(caption.room, Qt::TextWordWrap | Qt::AlignLeft, caption.text);
        return block.width() <= caption.room.width() && block.height() - metrics.descent() <= caption.room.height();
    }
    if (metrics.horizontalAdvance(caption.text) > caption.room.width())
        return false;
    // A whole line fits: so do its letters. Only a tight room needs the ink.
    if (metrics.height() <= caption.room.height())
        return true;
    const QRectF ink = metrics.tightBoundingRect(caption.text);
    const qreal baseline = caption.room.top() + (caption.centred ? (caption.room.height() - metrics.height()) / 2 : 0)
                           + metrics.ascent();
    return baseline + ink.top() >= caption.inkTop && baseline + ink.bottom() <= caption.inkBottom;
}

void FitCaption(QWidget* control)
{
    const std::optional<CaptionRoom> caption = RoomOf(control);
    const QFont form = control->font();
    if (!caption || Fits(*caption, form))
        return;
    // Every candidate keeps the form's other settings: one that only
    // differs from it in a setting would be a font to load for nothing.
    QFont font = form;
    const qreal formAdvance = QFontMetricsF(form).horizontalAdvance(caption->text);
    if (formAdvance > caption->room.width() && !caption->wraps) {
        // The form's own face (a machine that has it uses it) has no narrow
        // cut; a stand-in may have one.
        if (const QString cut = NarrowCutOf(QFontInfo(form).family()); !cut.isEmpty()) {
            QFont narrow = form;
            narrow.setFamilies({cut});
            if (QFontMetricsF(narrow).horizontalAdvance(caption->text) < formAdvance)
                font = narrow;
        }
    }
    if (!Fits(*caption, font)) {
        // A first guess from how far the caption overflows, then down in
        // quarter points: each size tried is a font to load.
        const QFontMetricsF metrics(font);
        qreal scale = 1;
        if (const qreal advance = metrics.horizontalAdvance(caption->text); advance > caption->room.width())
            scale = caption->room.width() / advance;
        const qreal reach = caption->inkBottom - caption->inkTop;
        if (const qreal ink = metrics.tightBoundingRect(caption->text).height(); ink > reach)
            scale = std::min(scale, reach / ink);
        const qreal points = font.pointSizeF();
        font.setPointSizeF(std::max(SmallestPoints, std::min(points - 0.25, std::floor(points * scale * 4) / 4)));
        while (!Fits(*caption, font) && font.pointSizeF() - 0.25 >= SmallestPoints)
            font.setPointSizeF(font.pointSizeF() - 0.25);
    }
    if (font.family() != form.family())
        control->setProperty(FormFamily, form.family());
    if (font.pointSizeF() != form.pointSizeF())
        control->setProperty(FormPointSize, form.pointSizeF());
    control->setFont(font);
}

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
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || !list->model()
            || !list->selectionModel() || list->selectionModel()->hasSelection())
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

bool IsLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n':
    case u'\r':
    case u'\v':
    case u'\f':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

QString FirstLine(const QString& text)
{
    return text.left(std::find_if(text.cbegin(), text.cend(), IsLineBreak) - text.cbegin());
}

QString VisibleName(const QString& name)
{
    QString visible = name;
    for (QChar& c : visible) {
        const char16_t code = c.unicode();
        if (code < 0x20)
            c = QChar(char16_t(0x2400 + code));
        else if (code == 0x7F)
            c = QChar(char16_t(0x2421));
        else if (code == 0x85 || code == 0x2028 || code == 0x2029)
            c = QChar(char16_t(0x2424));
        else if (code >= 0x80 && code < 0xA0)
            c = QChar(char16_t(0xFFFD));
    }
    return visible;
}

void SelectFirstOnFirstArrow(QAbstractItemView* list)
{
    list->installEventFilter(new FirstEntryOnArrow(list));
}

void FitCaptions(QWidget* form)
{
    for (QWidget* control : form->findChildren<QWidget*>())
        FitCaption(control);
}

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
    // Once for the program, with its first form.
    [[maybe_unused]] static const bool framesForReaders = (QAccessible::installFactory(FormAsFrame), true);
    // A window takes the program's icon from the application when the
    // program has set it there; decoding it again for every window would
    // only cost time.
    if (QGuiApplication::windowIcon().isNull())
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

void NameForReaders(QWidget* control, const QString& name)
{
    control->setAccessibleName(name);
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
    NameForReaders(button, caption);
    // Enter presses the button that has the focus, as on Windows.
    button->setAutoDefault(true);
    return button;
}

QLineEdit* AddLineEdit(QWidget* parent, const char* name, const QRect& twips)
{
    auto* edit = Place(new QLineEdit(parent), name, twips);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new FirstLineOnly(edit));
    return edit;
}

QRadioButton* AddOption(QWidget* parent, const char* name, const QString& caption, const QRect& twips)
{
    auto* option = Place(new QRadioButton(caption, parent), name, twips);
    NameForReaders(option, caption);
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

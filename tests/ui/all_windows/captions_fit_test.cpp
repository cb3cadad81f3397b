// Every caption of every window fits its control: the label's, the option
// button's beside its mark and the command button's inside its frame, as the
// style in use lays them out, with the fonts this machine has. Where the
// form's fonts are missing the stand-ins must not clip a letter.
#include "window_test_support.h"

#include "fmr2.h"
#include "fmrgametypes.h"
#include "fmrmaps.h"
#include "form1.h"
#include "frmcredits.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <memory>

using namespace orvane;
using orvane::testing::Desk;

namespace {

// How much room a control gives its caption and how much the caption takes,
// in pixels. Height is the ink of the caption's letters as the control
// places them: a line's empty descent below letters that have none may fall
// outside, as it does on the form, and a command button's letters may cover
// its padding and default-button ring, not its frame.
struct Fit {
    QRectF room;
    QRectF ink;      // where the letters are drawn
    qreal advance;   // the caption's width, as the text layout advances
    QString family;  // the face actually used
    qreal points;
    qreal inkTop = 0;
    qreal inkBottom = 0;

    bool fits() const
    {
        return advance <= room.width() + 0.01 && ink.top() >= inkTop - 0.01 && ink.bottom() <= inkBottom + 0.01;
    }
};

// The caption's ink, set on one line in room with the alignment given.
QRectF InkOfLine(const QFontMetricsF& metrics, const QString& text, const QRectF& room, Qt::Alignment alignment)
{
    const qreal lineTop = alignment & Qt::AlignVCenter ? room.top() + (room.height() - metrics.height()) / 2
                                                       : room.top();
    const QRectF tight = metrics.tightBoundingRect(text);
    return tight.translated(room.left(), lineTop + metrics.ascent());
}

QString Caption(const QWidget* control)
{
    if (auto* frame = qobject_cast<const QGroupBox*>(control))
        return frame->title();
    return control->property("text").toString();
}

std::optional<Fit> Measure(QWidget* control)
{
    const QFontMetricsF metrics(control->font());
    const QFontInfo used(control->font());
    Fit fit{{}, {}, 0, used.family(), used.pointSizeF()};

    if (auto* label = qobject_cast<QLabel*>(control)) {
        if (label->text().isEmpty() || !label->pixmap().isNull())
            return std::nullopt;
        fit.room = label->contentsRect();
        fit.inkTop = fit.room.top();
        fit.inkBottom = fit.room.bottom();
        if (label->wordWrap()) {
            // Wrapped at the label's width: each word on a line, all lines inside.
            const QRectF block = metrics.boundingRect(fit.room, Qt::TextWordWrap | label->alignment(), label->text());
            fit.advance = block.width();
            fit.ink = QRectF(fit.room.topLeft(), QSizeF(block.width(), block.height() - metrics.descent()));
        } else {
            fit.advance = metrics.horizontalAdvance(label->text());
            fit.ink = InkOfLine(metrics, label->text(), fit.room, label->alignment());
        }
        return fit;
    }
    if (auto* option = qobject_cast<QRadioButton*>(control)) {
        // The text beside the round mark, after the style's spacing.
        QStyleOptionButton style;
        style.initFrom(option);
        style.text = option->text();
        fit.room = option->style()->subElementRect(QStyle::SE_RadioButtonContents, &style, option)
                       .intersected(option->rect());
        fit.inkTop = fit.room.top();
        fit.inkBottom = fit.room.bottom();
        fit.advance = metrics.horizontalAdvance(option->text());
        fit.ink = InkOfLine(metrics, option->text(), fit.room, Qt::AlignVCenter);
        return fit;
    }
    if (auto* button = qobject_cast<QPushButton*>(control)) {
        // The text inside the button's frame (and its default-button ring).
        QStyleOptionButton style;
        style.initFrom(button);
        style.text = button->text();
        if (button->autoDefault())
            style.features |= QStyleOptionButton::AutoDefaultButton;
        fit.room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &style, button);
        fit.advance = metrics.horizontalAdvance(button->text());
        fit.ink = InkOfLine(metrics, button->text(), fit.room, Qt::AlignVCenter);
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &style, button);
        fit.inkTop = std::min<qreal>(frame, fit.room.top());
        fit.inkBottom = button->height() - fit.inkTop;
        return fit;
    }
    if (auto* frame = qobject_cast<QGroupBox*>(control)) {
        // The frame's caption is set into its top edge, 120 twips in.
        fit.room = QRectF(8, 0, frame->width() - 16, metrics.height());
        fit.inkTop = fit.room.top();
        fit.inkBottom = fit.room.bottom();
        fit.advance = metrics.horizontalAdvance(frame->title()) + 4;
        fit.ink = InkOfLine(metrics, frame->title(), fit.room, Qt::AlignTop);
        return fit;
    }
    return std::nullopt;
}

}  // namespace

class CaptionsFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        // Every auxiliary window, opened as the operator opens it.
        for (const char* button : {"Command8", "cmdGametype", "Command9"})
            QVERIFY2(desk->click(QString::fromLatin1(button)), button);
        for (const char* item : {"mnuabout2", "mnucredits", "mnuupdate"})
            QVERIFY2(desk->chooseMenuItem(QString::fromLatin1(item)), item);
        for (const char* form : {"Fmr1", "frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"})
            QTRY_COMPARE(testing::OpenCount(QString::fromLatin1(form)), 1);
    }
    void cleanupTestCase() { desk.reset(); }

    void captionFitsItsControl_data();
    void captionFitsItsControl();
    void screenshots();

private:
    static QWidget* Form(const QString& name)
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->objectName() == name && widget->isVisible())
                return widget;
        return nullptr;
    }

    std::unique_ptr<Desk> desk;
};

void CaptionsFitTest::captionFitsItsControl_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    int rows = 0;
    for (const char* form : {"Fmr1", "frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"}) {
        QWidget* window = Form(QString::fromLatin1(form));
        QVERIFY2(window, form);
        for (QWidget* control : window->findChildren<QWidget*>()) {
            if (control->objectName().isEmpty() || !control->isVisibleTo(window) || !Measure(control))
                continue;
            QTest::addRow("%s.%s", form, qPrintable(control->objectName()))
                << QString::fromLatin1(form) << control->objectName();
            ++rows;
        }
    }
    // Labels, options, buttons and the frame: the main window alone has 49.
    QVERIFY2(rows >= 60, qPrintable(QString::number(rows)));
}

void CaptionsFitTest::captionFitsItsControl()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QWidget* window = Form(form);
    QVERIFY(window);
    QWidget* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    const std::optional<Fit> fit = Measure(widget);
    QVERIFY(fit);
    const QString report = QStringLiteral("%1 in %2 %3pt: caption %4 wide, ink %5..%6; room %7 wide, letters within %8..%9")
                               .arg(Caption(widget), fit->family)
                               .arg(fit->points)
                               .arg(fit->advance, 0, 'f', 1)
                               .arg(fit->ink.top(), 0, 'f', 1)
                               .arg(fit->ink.bottom(), 0, 'f', 1)
                               .arg(fit->room.width(), 0, 'f', 1)
                               .arg(fit->inkTop, 0, 'f', 1)
                               .arg(fit->inkBottom, 0, 'f', 1);
    qInfo().noquote() << report;
    QVERIFY2(fit->fits(), qPrintable(report));
}

// Every window as drawn, for a person to look at.
void CaptionsFitTest::screenshots()
{
    for (const char* form : {"Fmr1", "frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"}) {
        QWidget* window = Form(QString::fromLatin1(form));
        QVERIFY2(window, form);
        testing::SaveArtifact(window->grab().toImage(), QStringLiteral("captions_%1_%2.png")
                                                             .arg(QGuiApplication::platformName(), QString::fromLatin1(form)));
    }
}

QTEST_MAIN(CaptionsFitTest)
#include "captions_fit_test.moc"

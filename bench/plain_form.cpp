// The second yardstick of the start-up benchmark: the main form's controls,
// from the table the tool builds them from (the same kinds, counts, captions
// and sizes), built the plain way: default fonts and palette, no icon,
// nothing else. What OrvaneDED needs beyond this is what the tool itself
// adds to a form.
// With --form-fonts the captions take the form's fonts (Trebuchet MS in four
// sizes, MS Sans Serif 18, or the face that stands in for them, named as the
// machine has it) and nothing else changes: what the form's fonts cost alone.
#include "form/twips.h"
#include "windows/main_window_layout.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

// Read by the font helpers at the moment they are called, so main sets it before it builds the
// first control.
bool formFonts = false;

// With --form-fonts, the form's font in points; else the default font.
void InFont(QWidget* widget, const char* family, qreal points)
{
    if (!formFonts)
        return;
    QStringList installed;
    for (const QString& name : QFontDatabase::families())
        installed.append(name.section(QStringLiteral(" ["), 0, 0));
    // Its own copy of the stand-ins: the yardstick uses none of the tool's font code.
    for (const char* candidate : {family, "Arial", "Liberation Sans", "Nimbus Sans", "Helvetica", "DejaVu Sans"}) {
        if (installed.contains(QLatin1String(candidate), Qt::CaseInsensitive)) {
            QFont font(QString::fromLatin1(candidate));
            font.setPointSizeF(points);
            font.setStyleStrategy(QFont::NoFontMerging);
            widget->setFont(font);
            break;
        }
    }
}

// With --form-fonts, the application's font, kept inside the frame.
void InDefaultFont(QWidget* widget)
{
    if (formFonts) {
        QFont font = QApplication::font();
        font.setResolveMask(QFont::AllPropertiesResolved);
        widget->setFont(font);
    }
}

// The plain widget of the row's kind.
QWidget* Plain(const orvane::ui::ControlLayout& row)
{
    using orvane::ui::ControlKind;
    const std::string_view utf8 = orvane::ui::CaptionOf(row);
    const QString caption = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    switch (row.kind) {
    case ControlKind::Label: return new QLabel(caption);
    case ControlKind::ScriptBox: return new QPlainTextEdit;
    case ControlKind::LineEdit: return new QLineEdit;
    case ControlKind::Password: {
        auto* edit = new QLineEdit;
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    case ControlKind::Option:
    case ControlKind::MapOption: return new QRadioButton(caption);
    case ControlKind::Button:
    case ControlKind::GameTypeButton: return new QPushButton(caption);
    case ControlKind::Frame: return new QGroupBox(caption);
    case ControlKind::Value: {
        auto* value = new QLabel;
        value->hide();
        return value;
    }
    }
    return nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    formFonts = argc > 1 && std::strcmp(argv[1], "--form-fonts") == 0;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Orvane Dedicated Server Ver 1.5"));
    auto* form = new QWidget;
    window.setCentralWidget(form);

    QHash<QLatin1String, QWidget*> parents{{QLatin1String(orvane::ui::MainFormName), form}};
    for (const orvane::ui::ControlLayout& row : orvane::ui::MainWindowLayout()) {
        QWidget* widget = Plain(row);
        widget->setParent(parents.value(QLatin1String(row.parent)));
        widget->setGeometry(orvane::ui::TwipsRect(row.twips.left, row.twips.top, row.twips.width, row.twips.height));
        switch (row.face) {
        case orvane::ui::Face::Inherited: break;
        case orvane::ui::Face::Application: InDefaultFont(widget); break;
        case orvane::ui::Face::Trebuchet: InFont(widget, "Trebuchet MS", row.points); break;
        case orvane::ui::Face::MsSansSerif: InFont(widget, "MS Sans Serif", row.points); break;
        }
        parents.insert(QLatin1String(row.name), widget);
    }

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char* item : {"New", "Save", "Exit"})
        file->addAction(QString::fromLatin1(item));
    QMenu* about = window.menuBar()->addMenu(QStringLiteral("About"));
    for (const char* item : {"Help", "About", "Credits"})
        about->addAction(QString::fromLatin1(item));
    window.menuBar()->addAction(QStringLiteral("Updates"));

    const QSize size = orvane::ui::TwipsSize(orvane::ui::MainFormWidthTwips, orvane::ui::MainFormHeightTwips);
    window.resize(size + QSize(0, window.menuBar()->sizeHint().height()));
    window.show();
    return app.exec();
}

// The second yardstick of the start-up benchmark: the main form's controls,
// the same kinds, counts, captions and sizes, built the plain way: default
// fonts and palette, no icon, nothing else. What OrvaneDED needs beyond this
// is what the tool itself adds to a form.
// With --form-fonts the captions take the form's fonts (Trebuchet MS in four
// sizes, MS Sans Serif 18, or the face that stands in for them, named as the
// machine has it) and nothing else changes: what the form's fonts cost alone.
#include "form/twips.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <cstring>

namespace {

template <typename Widget>
Widget* Add(QWidget* parent, QRect twips, Widget* widget)
{
    widget->setParent(parent);
    widget->setGeometry(orvane::ui::TwipsRect(twips.x(), twips.y(), twips.width(), twips.height()));
    return widget;
}

bool formFonts = false;

// With --form-fonts, the form's font in points; else the default font.
template <typename Widget>
Widget* InFont(Widget* widget, const char* family, qreal points)
{
    if (!formFonts)
        return widget;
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
    return widget;
}

template <typename Widget>
Widget* InTrebuchet(Widget* widget, qreal points)
{
    return InFont(widget, "Trebuchet MS", points);
}

// With --form-fonts, the application's font, kept inside the frame.
template <typename Widget>
Widget* InDefaultFont(Widget* widget)
{
    if (formFonts) {
        QFont font = QApplication::font();
        font.setResolveMask(QFont::AllPropertiesResolved);
        widget->setFont(font);
    }
    return widget;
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

    InTrebuchet(Add(form, {1080, 120, 1455, 375}, new QLabel(QStringLiteral("Init File"))), 18);
    Add(form, {120, 600, 3975, 5655}, new QPlainTextEdit);
    const struct {
        const char* caption;
        int top;
        int labelWidth;
        bool masked;
    } fields[] = {{"Name", 120, 855, false},         {"Password", 600, 1215, true},
                  {"Rcon", 1080, 855, true},         {"Max Players", 1560, 1695, false},
                  {"Mapcycle Timeout", 2040, 2415, false}};
    for (const auto& field : fields) {
        InTrebuchet(Add(form, {4320, field.top, field.labelWidth, 375}, new QLabel(QString::fromLatin1(field.caption))),
                    14.25);
        auto* edit = Add(form, {7320, field.top, 2655, 375}, new QLineEdit);
        if (field.masked)
            edit->setEchoMode(QLineEdit::Password);
    }
    InTrebuchet(Add(form, {4320, 2640, 1695, 375}, new QLabel(QStringLiteral("Friendly Fire"))), 14.25);
    InTrebuchet(Add(form, {7320, 2640, 975, 390}, new QRadioButton(QStringLiteral("Yes"))), 14.25);
    InTrebuchet(Add(form, {8400, 2595, 1455, 450}, new QRadioButton(QStringLiteral("No"))), 14.25);
    InTrebuchet(Add(form, {4320, 3120, 855, 375}, new QLabel(QStringLiteral("MOTD"))), 14.25);
    InTrebuchet(Add(form, {7320, 3120, 2655, 375}, new QPushButton(QStringLiteral("Set Motd"))), 9.75);
    InTrebuchet(Add(form, {6000, 3720, 2055, 495}, new QPushButton(QStringLiteral("Create Settings"))), 8.25);
    Add(form, {3000, 3840, 1215, 255}, new QLabel)->hide();
    Add(form, {1680, 2760, 2295, 255}, new QLabel)->hide();

    auto* frame = InTrebuchet(Add(form, {4320, 4200, 6255, 4215}, new QGroupBox(QStringLiteral("MapCycle"))), 8.25);
    const struct {
        const char* caption;
        QRect twips;
    } maps[] = {{"Battle Creek", {120, 240, 1335, 375}},   {"Blood Gulch", {120, 600, 1335, 195}},
                {"Boarding Action", {120, 840, 1575, 195}}, {"Chill Out", {120, 1080, 1335, 195}},
                {"Chiron TL34", {120, 1320, 1215, 255}},    {"Damnation", {120, 1560, 1335, 255}},
                {"Danger Canyon", {1680, 240, 1455, 315}},  {"Death Island", {1680, 600, 1335, 195}},
                {"Derelict", {1680, 840, 1335, 255}},       {"Gephyrophobia", {1680, 1080, 1455, 255}},
                {"Hang 'Em High", {1680, 1320, 1455, 195}}, {"Ice Fields", {1680, 1560, 1455, 255}},
                {"Infinity", {3240, 240, 1215, 255}},       {"Longest", {3240, 600, 975, 195}},
                {"Prisoner", {3240, 840, 975, 195}},        {"RatRace", {3240, 1080, 975, 195}},
                {"SideWinder", {3240, 1320, 1215, 195}},    {"Timberland", {3240, 1560, 1215, 195}},
                {"Wizard", {4440, 240, 1455, 255}},         {"Custom Map", {4440, 600, 1575, 255}}};
    for (const auto& map : maps)
        Add(frame, map.twips, new QRadioButton(QString::fromLatin1(map.caption)));
    InDefaultFont(Add(frame, {4560, 960, 1335, 195}, new QPushButton(QStringLiteral("Find Maps"))));
    InDefaultFont(Add(frame, {4440, 1320, 1695, 285}, new QLineEdit));
    const struct {
        const char* caption;
        QRect twips;
    } buttons[] = {{"CTF", {240, 2040, 1095, 255}},    {"Slayer", {1560, 2040, 1095, 255}},
                   {"Team Slayer", {3000, 2040, 1095, 255}}, {"Race", {4440, 2040, 1095, 255}},
                   {"King", {240, 2520, 1095, 255}},   {"Oddball", {1560, 2520, 1095, 255}},
                   {"Submit Gametype", {3000, 2520, 2535, 255}}};
    for (const auto& button : buttons)
        Add(frame, button.twips, new QPushButton(QString::fromLatin1(button.caption)));
    InDefaultFont(Add(frame, {1560, 3000, 2535, 285}, new QLineEdit));
    Add(frame, {1560, 3600, 2655, 495}, new QPushButton(QStringLiteral("Create Map")));

    InTrebuchet(Add(form, {120, 6360, 4215, 495}, new QLabel(QStringLiteral("Start Server right away?"))), 18);
    InTrebuchet(Add(form, {960, 6960, 855, 375}, new QRadioButton(QStringLiteral("Yes"))), 14.25);
    InTrebuchet(Add(form, {2280, 6960, 1095, 375}, new QRadioButton(QStringLiteral("No"))), 14.25);
    InFont(Add(form, {240, 7560, 3615, 855}, new QPushButton(QStringLiteral("Save"))), "MS Sans Serif", 18);

    QMenu* file = window.menuBar()->addMenu(QStringLiteral("&File"));
    for (const char* item : {"New", "Save", "Exit"})
        file->addAction(QString::fromLatin1(item));
    QMenu* about = window.menuBar()->addMenu(QStringLiteral("About"));
    for (const char* item : {"Help", "About", "Credits"})
        about->addAction(QString::fromLatin1(item));
    window.menuBar()->addAction(QStringLiteral("Updates"));

    window.resize(715, 571 + window.menuBar()->sizeHint().height());
    window.show();
    return app.exec();
}

// An operator at the real main window, on Qt's offscreen platform: typing
// and pasting into the fields and the script box (markup, quotes, characters
// of the code page and one beyond it, lines of up to the box's limit),
// choosing maps, game types and answers, choosing a map file in the finder
// from a folder of generated names, Create Map, Create Settings, New and
// Save, in any order. A model of the form's rules of its own follows each
// step: the script is the settings block, the map lines and what was pasted,
// joined by CR LF; after each step the box holds it, and each Save writes
// exactly its bytes in Windows-1252, or, when a character has no byte there,
// writes nothing and names the character.
#include "fuzz_check.h"

#include "app_context.h"
#include "desktop.h"
#include "form/messages.h"
#include "platform.h"
#include "widgets/script_box.h"
#include "windows/main_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <fuzzer/FuzzedDataProvider.h>

#include <iterator>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orvane;

// The real files, in a folder of the run's own; the shell always opens them.
class FolderSystem : public platform::System {
public:
    explicit FolderSystem(std::string folder) : folder_(std::move(folder)) {}
    Result<std::string> ExecutableDirectory() const override { return folder_; }
    platform::OpenVerdict OpenWithAssociatedApplication(const std::string&, platform::WindowHandle) const override
    {
        return platform::OpenVerdict(42);
    }

private:
    std::string folder_;
};

// Message boxes, recorded instead of shown.
class RecordedMessages : public ui::Messages {
public:
    void inform(QWidget*, const QString& text, const QString&) override { texts.push_back(text.toStdString()); }
    std::vector<std::string> texts;
};

QApplication& Application()
{
    static int argc = 1;
    static char name[] = "operator_fuzz";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform says this of every window it shows.
        static const QtMessageHandler previous
            = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
                  if (!message.contains(QLatin1String("propagateSizeHints")))
                      previous(type, context, message);
              });
        return new QApplication(argc, argv);
    }();
    return *app;
}

// ---- The model: the form's rules, written out here ---------------------------

const char* const MapLines[] = {
    "BeaverCreek", "BloodGulch", "BoardingAction", "ChillOut",   "Chiron",    "Damnation", "DangerCanyon",
    "DeathIsland", "Derelict",   "Gephyrophobia",  "HangemHigh", "IceFields", "Infinity",  "Longest",
    "Prisoner",    "RatRace",    "Sidewinder",     "Timberland", "Wizard",
};
const char* const QuickButtons[] = {"cmd1", "cmd2", "Command1", "Command2", "Command3", "Command4"};
const char* const QuickTypes[] = {"CTF", "Slayer", "\"Team Slayer\"", "Race", "King", "Oddball"};
const char* const Fields[] = {"txt1a", "txt2", "txt3", "txt4", "txt5"};

struct Model {
    std::string script;
    std::string fields[5];  // name, password, rcon, max players, timeout
    int map = 0;            // 1..19 the built-in maps, 20 Custom Map
    std::string custom;
    std::string gameType;
    int friendlyFire = 0;  // 1 Yes, 2 No
    int start = 0;         // 1 Yes, 2 No

    void append(const std::string& line) { script += "\r\n" + line; }

    // Create Settings; true when the name asks for its message.
    bool createSettings()
    {
        script = "Sv_name \"" + fields[0] + "\"";
        append("Sv_password \"" + fields[1] + "\"");
        append("Sv_rcon_password \"" + fields[2] + "\"");
        append("sv_maxplayers " + fields[3]);
        append("sv_mapcycle_timeout " + fields[4]);
        append("sv_public true");
        append("sv_log_enabled 1");
        append("sv_log_echo_chat 1");
        if (friendlyFire == 1)
            append("sv_friendly_fire 3");
        if (friendlyFire == 2)
            append("sv_friendly_fire 1");
        return fields[0] == "Pellwin" || fields[0] == "pellwin";
    }

    void createMap()
    {
        if (map >= 1 && map <= 19)
            append(std::string("Sv_mapcycle_add ") + MapLines[map - 1] + " " + gameType);
        if (map == 20) {
            append("Sv_mapcycle_add " + custom + " " + gameType);
            custom.clear();
        }
    }
};

// Windows-1252 for the characters the input is made of; nothing for one it
// lacks.
std::optional<std::string> InCodePage(const std::string& utf8)
{
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            ++i;
        } else if (utf8.compare(i, 2, "\xC3\xA9") == 0) {  // é
            bytes += '\xE9';
            i += 2;
        } else if (utf8.compare(i, 3, "\xE2\x82\xAC") == 0) {  // €
            bytes += '\x80';
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// ---- What the operator types --------------------------------------------------

// Pieces of text: markup that a rich-text guess would swallow, quotes,
// blanks, the code page's own characters and one (U+4E2D) it lacks.
const char* const Pieces[]
    = {"a",        "Base",         " ",  "\"",      "<b>",     "<!--",         "&lt;", "<img src=x>",
       "\xC3\xA9", "\xE2\x82\xAC", "16", "Pellwin", "pellwin", "\xE4\xB8\xAD", "'",    "/"};

std::string Words(FuzzedDataProvider& data, bool forName)
{
    std::string text;
    const int count = data.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < count; ++i) {
        std::string piece = data.PickValueInArray(Pieces);
        if (forName && piece == "/")
            continue;
        text += piece;
    }
    return text;
}

// A line of one character over and over, up to the longest the box shows.
std::string LongLine(FuzzedDataProvider& data)
{
    const int power = data.ConsumeIntegralInRange(4, 20);
    const auto length
        = data.ConsumeIntegralInRange<std::size_t>(std::size_t{1} << (power - 1), std::size_t{1} << power);
    return std::string(length, data.PickValueInArray({'x', ' ', '"'}));
}

// ---- Driving the window -----------------------------------------------------

template <typename Widget = QWidget>
Widget* Control(const QObject* window, const char* name)
{
    Widget* widget = window->findChild<Widget*>(QString::fromLatin1(name));
    FUZZ_CHECK(widget != nullptr);
    return widget;
}

// Where the operator clicks: an option on its round mark (it answers only
// there and on its caption, which may be narrower than the control), any
// other button in its middle.
void Click(QAbstractButton* button)
{
    FUZZ_CHECK(button->isVisible() && button->isEnabled());
    QPoint point = button->rect().center();
    if (auto* option = qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton style;
        style.initFrom(option);
        point = option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, point);
}

// Pastes at the end of a box, as the operator does with Ctrl+End, Ctrl+V.
void PasteAtEnd(QWidget* box, const std::string& text)
{
    QApplication::clipboard()->setText(QString::fromStdString(text));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Chooses the named map file in the finder, which lists the current folder,
// and submits it.
void ChooseMapFile(ui::MainWindow* window, const QString& folder, const std::string& name)
{
    // Only while it opens: a failure's input is kept in the current folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(folder);
    Click(Control<QAbstractButton>(window, "Command9"));
    QWidget* finder = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("fmrmaps") && widget->isVisible())
            finder = widget;
    FUZZ_CHECK(finder != nullptr);
    auto* files = Control<QListView>(finder, "File1");
    const QString wanted = QString::fromStdString(name);
    QModelIndex found;
    FUZZ_CHECK(QTest::qWaitFor([&] {
        for (int row = 0; row < files->model()->rowCount(); ++row)
            if (files->model()->index(row, 0).data().toString() == wanted)
                found = files->model()->index(row, 0);
        return found.isValid();
    }));
    QDir::setCurrent(previous);
    files->scrollTo(found);
    QTest::mouseClick(files->viewport(), Qt::LeftButton, Qt::NoModifier, files->visualRect(found).center());
    Click(Control<QAbstractButton>(finder, "Command1"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    Application();
    FuzzedDataProvider data(bytes, size);
    QTemporaryDir folder;
    FUZZ_CHECK(folder.isValid());
    const std::string initPath = QDir(folder.path()).filePath(QStringLiteral("Init.TXT")).toStdString();

    // The map files the finder shows, in the folder it opens at.
    std::vector<std::string> mapFiles;
    const QString maps = folder.filePath(QStringLiteral("maps"));
    QDir().mkpath(maps);
    for (int i = data.ConsumeIntegralInRange(0, 3); i > 0; --i) {
        const std::string name = Words(data, true) + (data.ConsumeBool() ? ".map" : ".map.bak");
        QFile file(QDir(maps).filePath(QString::fromStdString(name)));
        if (file.open(QIODevice::WriteOnly))
            mapFiles.push_back(name);
    }

    FolderSystem system(folder.path().toStdString());
    RecordedMessages messages;
    ui::AppContext context{messages,
                           system,
                           QDir(folder.path()).filePath(QStringLiteral("motd")).toStdString(),
                           QStringLiteral("help@orvaneded.test"),
                           QStringLiteral("https://orvaneded.test"),
                           QStringLiteral("about:blank"),
                           desktop::NoDesktop()};
    QPointer<ui::MainWindow> window = new ui::MainWindow(context);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    FUZZ_CHECK(QTest::qWaitForWindowExposed(window));
    auto* box = Control<ui::ScriptBox>(window, "txt1");

    Model model;
    std::optional<std::string> onDisk;
    for (int step = data.ConsumeIntegralInRange(1, 40); step > 0 && data.remaining_bytes() > 0; --step) {
        const std::size_t messagesBefore = messages.texts.size();
        switch (data.ConsumeIntegralInRange(0, 11)) {
        case 0: {  // a field, typed or pasted
            const int field = data.ConsumeIntegralInRange(0, 4);
            const std::string text = Words(data, false);
            if (model.fields[field].size() + text.size() > 30000)
                break;
            PasteAtEnd(Control(window, Fields[field]), text);
            model.fields[field] += text;
            break;
        }
        case 1: {  // lines pasted at the end of the script box
            std::string text;
            std::string lines;
            for (int i = data.ConsumeIntegralInRange(1, 3); i > 0; --i) {
                // A long line now and then: each keeps the window busy a while.
                const std::string line = data.ConsumeIntegralInRange(0, 7) != 0 ? Words(data, false) : LongLine(data);
                text += (text.empty() && !data.ConsumeBool() ? "" : "\n") + line;
            }
            // Within the longest line the box shows.
            const std::size_t lastLine = model.script.size() - (model.script.rfind('\n') + 1);
            const std::size_t firstLine = std::min(text.find('\n'), text.size());
            if (lastLine + firstLine > ui::ScriptBox::LongestLine / 2)
                break;
            PasteAtEnd(box, text);
            for (const char c : text)
                if (c == '\n')
                    lines += "\r\n";
                else
                    lines += c;
            model.script += lines;
            break;
        }
        case 2: {  // a map
            // Custom Map, whose box the finder and typing fill, as often as the rest.
            const int map = data.ConsumeBool() ? 20 : data.ConsumeIntegralInRange(1, 19);
            Click(Control<QAbstractButton>(window, ("opt" + std::to_string(map)).c_str()));
            model.map = map;
            break;
        }
        case 3: {  // a quick game type
            const int type = data.ConsumeIntegralInRange(0, 5);
            Click(Control<QAbstractButton>(window, QuickButtons[type]));
            model.gameType = QuickTypes[type];
            break;
        }
        case 4: {  // the custom map's name, typed
            const std::string text = Words(data, false);
            PasteAtEnd(Control(window, "txtc"), text);
            model.custom += text;
            break;
        }
        case 5:
            if (!mapFiles.empty()) {  // a map file chosen in the finder
                const std::string name = mapFiles[data.ConsumeIntegralInRange<std::size_t>(0, mapFiles.size() - 1)];
                ChooseMapFile(window, maps, name);
                const QString shown = QString::fromStdString(name);
                model.custom = shown.left(shown.size() - 4).toStdString();
            }
            break;
        case 6:
            Click(Control<QAbstractButton>(window, "Command5"));
            model.createMap();
            break;
        case 7:
            Click(Control<QAbstractButton>(window, "Command6"));
            if (model.createSettings())
                FUZZ_CHECK(messages.texts.size() == messagesBefore + 1
                           && messages.texts.back() == "You typed that name why?");
            break;
        case 8: {
            const bool yes = data.ConsumeBool();
            Click(Control<QAbstractButton>(window, yes ? "optyes2" : "optno2"));
            model.friendlyFire = yes ? 1 : 2;
            break;
        }
        case 9: {
            const bool yes = data.ConsumeBool();
            Click(Control<QAbstractButton>(window, yes ? "opty2" : "Option1"));
            model.start = yes ? 1 : 2;
            break;
        }
        case 10:  // New: the boxes empty, the choices stay
            Control<QAction>(window, "mnunew")->trigger();
            model.script.clear();
            model.custom.clear();
            for (std::string& field : model.fields)
                field.clear();
            break;
        default: {  // Save, from the button or the menu
            if (data.ConsumeBool())
                Click(Control<QAbstractButton>(window, "Command7"));
            else
                Control<QAction>(window, "mnusave")->trigger();
            if (model.start == 1)
                model.append("sv_mapcycle_begin");
            QFile file(QString::fromStdString(initPath));
            const std::optional<std::string> now
                = file.open(QIODevice::ReadOnly) ? std::optional(file.readAll().toStdString()) : std::nullopt;
            if (const std::optional<std::string> expected = InCodePage(model.script)) {
                FUZZ_CHECK(now == expected);
                FUZZ_CHECK(messages.texts.size() == messagesBefore);
                onDisk = now;
            } else {
                // Nothing written, and the character named.
                FUZZ_CHECK(now == onDisk);
                FUZZ_CHECK(messages.texts.size() == messagesBefore + 1
                           && messages.texts.back().find("U+4E2D") != std::string::npos);
            }
            break;
        }
        }
        FUZZ_CHECK(window && box->script() == model.script);
        for (std::size_t i = 0; i < std::size(Fields); ++i)
            FUZZ_CHECK(Control<QLineEdit>(window, Fields[i])->text().toStdString() == model.fields[i]);
        FUZZ_CHECK(Control<QLineEdit>(window, "txtc")->text().toStdString() == model.custom);
    }

    QList<QPointer<QWidget>> open;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget())
            open.append(widget);
    for (const auto& widget : open)
        delete widget.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

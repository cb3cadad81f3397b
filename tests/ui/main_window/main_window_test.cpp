// The main window driven as an operator drives it: typing into the fields,
// clicking options and buttons, choosing menu items; then the script box and
// the bytes of Init.TXT.
#include "script_lines.h"
#include "window_test_support.h"
#ifndef Q_OS_WIN
#include "child_process.h"
#include "xdg_test_desktop.h"
#endif

#include "form/messages.h"
#include "windows/about_window.h"
#include "windows/credits_window.h"
#include "windows/game_type_picker.h"
#include "windows/map_finder.h"
#include "windows/updates_window.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTimer>

#include <cstdlib>
#include <map>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;
using orvane::testing::FileBytes;
using orvane::testing::OpenCount;
using orvane::testing::WriteFile;

namespace {

// The lines come back joined by CRLF with none after the last, so a leading "" stands for a script
// that begins with a line break. The testing:: qualifier is needed, as a plain Lines would find
// this function itself.
QByteArray Lines(std::initializer_list<std::string_view> lines)
{
    return QByteArray::fromStdString(testing::Lines(lines));
}

// The settings block of a blank form: lines 1 to 8.
const QByteArray BlankSettings
    = Lines({"Sv_name \"\"", "Sv_password \"\"", "Sv_rcon_password \"\"", "sv_maxplayers ", "sv_mapcycle_timeout ",
             "sv_public true", "sv_log_enabled 1", "sv_log_echo_chat 1"});

// Takes the bytes over one for one, so a comparison sees carriage returns and the bytes of
// non-ASCII characters. QCOMPARE then has the same type on both sides.
QByteArray Bytes(const std::string& text) { return QByteArray::fromStdString(text); }

// Runs the operator's steps: "click NAME", "type NAME text…", "key NAME Return",
// "menu NAME" (an item of the menu bar), "close NAME" (a top-level window).
bool Run(Desk& desk, const QStringList& steps, QString& failed)
{
    // The steps run in the order given and stop at the first one that can't be done. That step is
    // handed back in failed for the test's message.
    for (const QString& step : steps) {
        // A step is cut at its first two blanks and no further: "type txt1a Blue Base" gives the
        // verb "type", the name "txt1a" and the text "Blue Base". Blanks later in the text, one at
        // its end included, are typed as they stand.
        const qsizetype firstBlank = step.indexOf(u' ');
        const QString verb = step.left(firstBlank);
        const QString rest = step.mid(firstBlank + 1);
        const qsizetype secondBlank = rest.indexOf(u' ');
        // Without a second blank the whole rest is the name and the text is empty, as in "click
        // Command6".
        const QString name = secondBlank < 0 ? rest : rest.left(secondBlank);
        const QString text = secondBlank < 0 ? QString() : rest.mid(secondBlank + 1);
        bool done = false;
        if (verb == u"click") {
            done = desk.click(name);
        } else if (verb == u"type") {
            done = desk.type(name, text);
        } else if (verb == u"key" && text == u"Return") {
            // Return is the one key this verb knows. Another key, like an unknown verb, matches no
            // branch, leaves done false and is reported as a failed step.
            if (QWidget* box = desk.control(name)) {
                // The key is sent straight to the named control, whichever control has the focus.
                QTest::keyClick(box, Qt::Key_Return);
                done = true;
            }
        } else if (verb == u"menu") {
            done = desk.chooseMenuItem(name);
        } else if (verb == u"close") {
            // Closed, and gone: a window that closes is destroyed.
            QPointer<QWidget> window;
            // A hidden window of the same name is passed over, so a match is one the operator
            // could close.
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (widget->objectName() == name && widget->isVisible())
                    window = widget;
            // Destruction may come after close() returns, so the wait runs the event loop until
            // the QPointer turns null. The step fails if no window was found, if the window
            // refuses to close, or if it outlives the wait.
            done = window && window->close() && QTest::qWaitFor([&] { return !window; });
        }
        if (!done) {
            failed = step;
            return false;
        }
    }
    return true;
}


}  // namespace

// Each test or data row builds its own Desk, acts on it by control names and then reads what the
// desk recorded: the message boxes, the calls to open a file, the desktop calls and the files
// written. A slot ending in _data fills the rows for the slot of the same name without that
// ending.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, failed ones too. Windows
    // left open by a failed check would otherwise be counted by the next test's OpenCount.
    void cleanup() { testing::CloseAllWindows(); }

    void typicalUse();
    void operatorSteps_data();
    void operatorSteps();
    void nameMessageWhileLinesOneToEightShow_data();
    void nameMessageWhileLinesOneToEightShow();
    void saveButtonAndFileSaveAreOneOperation();
    void writeFailureNamesThePathAndOpensNothing();
    void shellFailureIsReported();
    void realXdgOpen_data();
    void realXdgOpen();
    void scriptBoxShowsLineBreaks();
    void helpNamesTheSupportAddress();
    void desktopMinimisedOnceBeforeTheFirstShow();
    void focusAndTabOrder();
    void auxiliaryWindowsAreSingleTopLevelWindows_data();
    void auxiliaryWindowsAreSingleTopLevelWindows();
    void motdWindowShownAgainIsLeftAsItIs();
    void exitLeavesOtherWindowsOpenUntilTheLastCloses();
};

// The Overview's typical use, steps 1 to 4 and 6.
void MainWindowTest::typicalUse()
{
    Desk desk;
    QVERIFY(desk.show());

    // (1) An empty script and no option selected.
    QCOMPARE(desk.script(), std::string());
    // No option may be preselected, since a selected answer adds its own line to the script.
    for (QRadioButton* option : desk.window->findChildren<QRadioButton*>())
        QVERIFY2(!option->isChecked(), qPrintable(option->objectName()));

    // (2) The fields, Friendly Fire Yes, and a message of the day.
    QVERIFY(desk.type(QStringLiteral("txt1a"), QStringLiteral("Blue Base")));
    QVERIFY(desk.type(QStringLiteral("txt2"), QStringLiteral("open sesame")));
    // The quote inside the password is there on purpose: it has to reach the script as typed,
    // giving Sv_rcon_password "r"con" with no escape.
    QVERIFY(desk.type(QStringLiteral("txt3"), QStringLiteral("r\"con")));
    QVERIFY(desk.type(QStringLiteral("txt4"), QStringLiteral("16")));
    QVERIFY(desk.type(QStringLiteral("txt5"), QStringLiteral("5")));
    QVERIFY(desk.click(QStringLiteral("optyes2")));
    QVERIFY(desk.click(QStringLiteral("Command8")));
    // A QPointer, because the window is destroyed during this test; it turns null then, where a
    // plain pointer would dangle.
    QPointer<ui::MotdWindow> motd = desk.motd();
    QVERIFY(motd);
    QVERIFY(QTest::qWaitForWindowExposed(motd));
    QVERIFY(!motd->parentWidget());
    QCOMPARE(motd->windowTitle(), QStringLiteral("Message of the Day"));
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("Welcome to Blue Base"));
    QVERIFY(testing::Click(Control<QPushButton>(motd, "Command1")));
    // The file ends with a line break that was not typed.
    QCOMPARE(FileBytes(desk.motdPath()), QByteArray("Welcome to Blue Base\r\n"));
    QCOMPARE(desk.messages.messages.size(), 1);
    QCOMPARE(desk.messages.messages[0].text, QStringLiteral("File Saved!"));
    QCOMPARE(desk.messages.messages[0].title, QStringLiteral("Saved"));
    QCOMPARE(desk.messages.messages[0].parent, QStringLiteral("frmmotd"));
    // The save also closes the window, but its destruction may need the event loop, hence the
    // retry.
    QTRY_VERIFY(!motd);

    // (3) Ten lines.
    QVERIFY(desk.click(QStringLiteral("Command6")));
    // Eight lines are there in any case. The ninth comes from Friendly Fire, where Yes is written
    // as 3, and the tenth from the click on Command8.
    const QByteArray settings
        = Lines({"Sv_name \"Blue Base\"", "Sv_password \"open sesame\"", "Sv_rcon_password \"r\"con\"",
                 "sv_maxplayers 16", "sv_mapcycle_timeout 5", "sv_public true", "sv_log_enabled 1",
                 "sv_log_echo_chat 1", "sv_friendly_fire 3", "sv_modt c:/motd"});
    QCOMPARE(Bytes(desk.script()), settings);

    // (4) Blood Gulch with CTF.
    QVERIFY(desk.click(QStringLiteral("opt2")));
    QVERIFY(desk.click(QStringLiteral("cmd1")));
    QVERIFY(desk.click(QStringLiteral("Command5")));
    // A map line is added behind a line break of its own, so the settings above it stay untouched.
    QCOMPARE(Bytes(desk.script()), settings + "\r\nSv_mapcycle_add BloodGulch CTF");

    // (6) Start right away, Save: written beside the executable and opened.
    QVERIFY(desk.click(QStringLiteral("opty2")));
    QVERIFY(desk.click(QStringLiteral("Command7")));
    // Save puts the final line into the script box as well as the file, so both must equal the
    // same bytes.
    const QByteArray expected = settings + "\r\nSv_mapcycle_add BloodGulch CTF\r\nsv_mapcycle_begin";
    QCOMPARE(desk.initFile(), expected);
    QCOMPARE(Bytes(desk.script()), expected);
    QCOMPARE(desk.system.calls.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(desk.system.calls[0].path), desk.initPath());
    // The call to open the file must carry the main window's native handle as its owner.
    QCOMPARE(desk.system.calls[0].owner, static_cast<platform::WindowHandle>(desk.window->winId()));
    QCOMPARE(desk.messages.messages.size(), 1);  // nothing said on success
}

// Each row gives the steps, the script box's bytes after them and whether Init.TXT must exist.
// With saved false the test demands that there is no file at all, which differs from an empty one.
void MainWindowTest::operatorSteps_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("saved");

    QTest::newRow("at start Create Settings gives eight lines")
        << QStringList{"click Command6"} << BlankSettings << false;
    QTest::newRow("at start Create Map changes nothing") << QStringList{"click Command5"} << QByteArray() << false;
    // No Start Server answer is selected, so Save adds nothing. The file must still be written,
    // with no bytes in it.
    QTest::newRow("at start Save adds no final line") << QStringList{"click Command7"} << QByteArray() << true;
    // The two Returns leave an empty line between the typed ones, and the blank at the end of the
    // last line must survive the save.
    QTest::newRow("a script typed by hand is saved unchanged")
        << QStringList{"type txt1 Sv_name \"by hand\"", "key txt1 Return", "key txt1 Return",
                       "type txt1 sv_public true ", "click Command7"}
        << Lines({"Sv_name \"by hand\"", "", "sv_public true "}) << true;
    // The answers are given before the script exists. Create Settings then writes the friendly
    // fire line, Create Map adds the map line and Save the final line, so the result follows the
    // order of those three buttons.
    QTest::newRow("answers of the three groups are kept")
        << QStringList{"click optyes2",  "click opty2",    "click opt2",    "click cmd1",
                       "click Command6", "click Command5", "click Command7"}
        << BlankSettings + "\r\nsv_friendly_fire 3\r\nSv_mapcycle_add BloodGulch CTF\r\nsv_mapcycle_begin" << true;
    // optno2 turns the friendly fire value from 3 to 1. Option1 takes the place of opty2, so Save
    // adds no sv_mapcycle_begin.
    QTest::newRow("No replaces Yes within its group")
        << QStringList{"click optyes2", "click opty2",    "click optno2",
                       "click Option1", "click Command6", "click Command7"}
        << BlankSettings + "\r\nsv_friendly_fire 1" << true;
    // The first Save leaves its line in the box and the second adds to that text. Both lines begin
    // with a line break, so the script starts with an empty line.
    QTest::newRow("Save with Yes twice adds the final line twice")
        << QStringList{"click opty2", "click Command7", "click Command7"}
        << QByteArray("\r\nsv_mapcycle_begin\r\nsv_mapcycle_begin") << true;
    // Create Settings replaces the whole box instead of adding to it, so the map line made before
    // it is lost.
    QTest::newRow("Create Settings drops the map lines")
        << QStringList{"click opt2", "click Command5", "click Command6"} << BlankSettings << false;
    // New empties the script, and what follows shows what it left alone: Create Map still knows
    // BloodGulch and CTF, and Save still knows the Yes. Friendly Fire doesn't show here because
    // Create Settings isn't clicked again.
    QTest::newRow("New keeps map, answers and game type")
        << QStringList{"type txt1a Blue Base", "click optyes2", "click opt2",     "click cmd1",    "click opty2",
                       "click Command6",       "menu mnunew",   "click Command5", "click Command7"}
        << QByteArray("\r\nSv_mapcycle_add BloodGulch CTF\r\nsv_mapcycle_begin") << true;
    // Create Settings after New shows every field blank again and no sv_modt line, while the
    // Friendly Fire answer still gives its 3.
    QTest::newRow("New empties the fields and clears the motd flag")
        << QStringList{"type txt1a Blue Base", "type txt2 pw",   "type txt3 rc",  "type txt4 16", "type txt5 5",
                       "click optyes2",        "click Command8", "close frmmotd", "menu mnunew",  "click Command6"}
        << BlankSettings + "\r\nsv_friendly_fire 3" << false;
    // The click on Command8 is what makes the sv_modt line due, whether or not a message is saved.
    QTest::newRow("Set Motd, closed without saving, still gives the motd line")
        << QStringList{"click Command8", "close frmmotd", "click Command6"} << BlankSettings + "\r\nsv_modt c:/motd"
        << false;
    QTest::newRow("after New the motd line needs Set Motd again")
        << QStringList{"click Command8", "close frmmotd", "menu mnunew",
                       "click Command8", "close frmmotd", "click Command6"}
        << BlankSettings + "\r\nsv_modt c:/motd" << false;
    // The map stays selected throughout, and each button changes just the game type for the next
    // line. "Team Slayer" contains a blank and is the one written in quotes.
    QTest::newRow("the six quick game types")
        << QStringList{"click opt19",    "click cmd1",     "click Command5", "click cmd2",     "click Command5",
                       "click Command1", "click Command5", "click Command2", "click Command5", "click Command3",
                       "click Command5", "click Command4", "click Command5"}
        << Lines({"", "Sv_mapcycle_add Wizard CTF", "Sv_mapcycle_add Wizard Slayer",
                  "Sv_mapcycle_add Wizard \"Team Slayer\"", "Sv_mapcycle_add Wizard Race",
                  "Sv_mapcycle_add Wizard King", "Sv_mapcycle_add Wizard Oddball"})
        << false;
    // With no game type button clicked yet, the line ends in the blank that follows the map name.
    // After cmd2 it is Slayer, whatever was typed into the box before or after.
    QTest::newRow("typing into the game type box has no effect")
        << QStringList{"type txtgametypes Team King",   "click opt1",    "click Command5", "click cmd2",
                       "type txtgametypes Classic CTF", "click Command5"}
        << Lines({"", "Sv_mapcycle_add BeaverCreek ", "Sv_mapcycle_add BeaverCreek Slayer"}) << false;
    // The second click finds the box already empty, so its line has two blanks in a row: one
    // before the missing map name and one after it.
    QTest::newRow("a custom map empties its box after its line")
        << QStringList{"click opt20", "type txtc Lost Temple", "click Command3", "click Command5", "click Command5"}
        << Lines({"", "Sv_mapcycle_add Lost Temple King", "Sv_mapcycle_add  King"}) << false;
    // opt17 writes its own map and doesn't read the custom box. The typed name is still there when
    // opt20 is selected later.
    QTest::newRow("a built-in map leaves the custom box alone")
        << QStringList{"type txtc Lost Temple", "click opt17", "click Command5", "click opt20", "click Command5"}
        << Lines({"", "Sv_mapcycle_add Sidewinder ", "Sv_mapcycle_add Lost Temple "}) << false;
}

// Runs one row against a fresh desk, so no row depends on what another typed or selected.
void MainWindowTest::operatorSteps()
{
    QFETCH(QStringList, steps);
    QFETCH(QByteArray, script);
    QFETCH(bool, saved);

    Desk desk;
    QVERIFY(desk.show());
    QString failed;
    QVERIFY2(Run(desk, steps, failed), qPrintable(QStringLiteral("could not: ") + failed));

    QCOMPARE(Bytes(desk.script()), script);
    // One expected value serves both the box and the file because the rows are plain ASCII. Other
    // characters have different bytes in the two, as scriptBoxShowsLineBreaks shows.
    if (saved)
        QCOMPARE(desk.initFile(), script);
    else
        QVERIFY(!desk.initFile());
    // None of these steps may bring up a message, a successful Save included.
    QCOMPARE(desk.messages.messages.size(), 0);
}

// The name has to match one of two spellings exactly. Another case or a blank at the end is enough
// to keep the message away.
void MainWindowTest::nameMessageWhileLinesOneToEightShow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("due");
    QTest::newRow("Pellwin") << QStringLiteral("Pellwin") << true;
    QTest::newRow("pellwin") << QStringLiteral("pellwin") << true;
    QTest::newRow("in capitals") << QStringLiteral("PELLWIN") << false;
    QTest::newRow("with a blank after it") << QStringLiteral("Pellwin ") << false;
}

void MainWindowTest::nameMessageWhileLinesOneToEightShow()
{
    QFETCH(QString, name);
    QFETCH(bool, due);

    Desk desk;
    QVERIFY(desk.show());
    QVERIFY(desk.type(QStringLiteral("txt1a"), name));
    // This answer and the next click make two more lines due, so that there is something still
    // missing while the message shows.
    QVERIFY(desk.click(QStringLiteral("optno2")));
    QVERIFY(desk.click(QStringLiteral("Command8")));
    QVERIFY(desk.motd()->close());
    // Old text in the box shows that Create Settings has already replaced it by the time of the
    // message.
    QVERIFY(desk.type(QStringLiteral("txt1"), QStringLiteral("old text")));
    std::optional<std::string> shownWithMessage;
    // Takes a copy of the script at the moment the message is shown. It must be set before the
    // click on Command6, which brings the message up.
    desk.messages.onShow = [&](const testing::RecordedMessage&) { shownWithMessage = desk.script(); };

    QVERIFY(desk.click(QStringLiteral("Command6")));

    const QByteArray firstLine = "Sv_name \"" + name.toUtf8() + "\"";
    const QByteArray linesOneToEight = firstLine + BlankSettings.mid(BlankSettings.indexOf("\r\n"));
    // The remaining two lines must follow whether or not a message came in between.
    QCOMPARE(Bytes(desk.script()), linesOneToEight + "\r\nsv_friendly_fire 1\r\nsv_modt c:/motd");
    if (!due) {
        QCOMPARE(desk.messages.messages.size(), 0);
        return;
    }
    QCOMPARE(desk.messages.messages.size(), 1);
    QCOMPARE(desk.messages.messages[0].text, QStringLiteral("You typed that name why?"));
    QCOMPARE(desk.messages.messages[0].title, QStringLiteral("Message"));
    QCOMPARE(desk.messages.messages[0].parent, QStringLiteral("Fmr1"));
    // If the handler never ran, "(nothing)" stands in and the comparison fails with a readable
    // value.
    QCOMPARE(Bytes(shownWithMessage.value_or("(nothing)")), linesOneToEight);
}

// Runs the same session twice, once saving with the button and once with the menu item, and
// demands equal results. Each session saves twice, so the repeated final line and the count of
// open calls are compared too.
void MainWindowTest::saveButtonAndFileSaveAreOneOperation()
{
    struct Result {
        QByteArray script;
        std::optional<QByteArray> file;
        std::size_t shellCalls = 0;
        qsizetype messages = 0;
    };
    // The lambda returns a value, so QVERIFY, which leaves with a bare return, can't be used in
    // it. A failed step gives an empty Result instead, which the checks below don't accept.
    const auto saveTwice = [](const QString& save) {
        Desk desk;
        if (!desk.show())
            return Result{};
        QString failed;
        if (!Run(desk,
                 {"type txt1a Blue Base", "click Command6", "click opt5", "click cmd2", "click Command5", "click opty2",
                  save, save},
                 failed))
            return Result{};
        return Result{Bytes(desk.script()), desk.initFile(), desk.system.calls.size(), desk.messages.messages.size()};
    };
    const Result button = saveTwice(QStringLiteral("click Command7"));
    const Result menu = saveTwice(QStringLiteral("menu mnusave"));

    // The button's result is checked against fixed text first. The menu's is then compared with
    // it, so two sessions that are wrong in the same way don't pass.
    QVERIFY(button.script.endsWith("\r\nSv_mapcycle_add Chiron Slayer\r\nsv_mapcycle_begin\r\nsv_mapcycle_begin"));
    QCOMPARE(button.file, button.script);
    QCOMPARE(button.shellCalls, std::size_t{2});
    QCOMPARE(menu.script, button.script);
    QCOMPARE(menu.file, button.file);
    QCOMPARE(menu.shellCalls, button.shellCalls);
    QCOMPARE(menu.messages, 0);
}

void MainWindowTest::writeFailureNamesThePathAndOpensNothing()
{
    Desk desk;
    QVERIFY(desk.show());
    // The executable's "directory" is a regular file: nothing can go into it.
    QVERIFY(QDir(desk.exeDir).removeRecursively());
    // The path the program wants as a directory is now taken by a file, so creating Init.TXT under
    // it must fail.
    QVERIFY(WriteFile(desk.exeDir, "not a directory"));
    QString failed;
    QVERIFY2(Run(desk, {"click Command6", "click opty2", "click Command7"}, failed), qPrintable(failed));

    QCOMPARE(desk.messages.messages.size(), 1);
    const testing::RecordedMessage& message = desk.messages.messages[0];
    // Just the quoted path is looked for; the words around it are left open.
    QVERIFY2(message.text.contains(QLatin1Char('\'') + desk.initPath() + QLatin1Char('\'')), qPrintable(message.text));
    QCOMPARE(message.title, ui::ApplicationTitle());
    // The final line stays in the script box although the write failed.
    QCOMPARE(Bytes(desk.script()), BlankSettings + "\r\nsv_mapcycle_begin");
    QVERIFY(desk.system.calls.empty());
    // The file standing in the way must be left as it was.
    QCOMPARE(FileBytes(desk.exeDir), QByteArray("not a directory"));
}

// The write succeeds and the opening fails: the file must be there all the same, and the one
// message speaks of the start.
void MainWindowTest::shellFailureIsReported()
{
    Desk desk;
    QVERIFY(desk.show());
    // ShellExecute reports success with a value above 32, so 31 is a failure.
    desk.system.shellAnswer = 31;  // no application for the file
    QVERIFY(desk.type(QStringLiteral("txt1"), QStringLiteral("sv_public true")));
    QVERIFY(desk.click(QStringLiteral("Command7")));

    QCOMPARE(desk.initFile(), QByteArray("sv_public true"));
    QCOMPARE(desk.messages.messages.size(), 1);
    QCOMPARE(desk.messages.messages[0].text, QStringLiteral("Failed to start '%1'").arg(desk.initPath()));
    QCOMPARE(desk.messages.messages[0].title, ui::ApplicationTitle());
    QCOMPARE(desk.messages.messages[0].parent, QStringLiteral("Fmr1"));
}

// What the test's xdg desktop opens plain text with.
enum class Application {
    None,          // no handler: xdg-open fails
    Opens,         // records the path and exits
    RunsOn,        // records the path and runs until released
    FailsWhenTold  // records the path, runs until released, then fails
};
// Lets the enum travel through addColumn and QFETCH. It has to stand at global scope, before the
// first use of the type in a column.
Q_DECLARE_METATYPE(Application)

void MainWindowTest::realXdgOpen_data()
{
    // saves is the number of clicks on Save. Each opener that fails is reported on its own, so two
    // failing Saves give two messages.
    QTest::addColumn<Application>("application");
    QTest::addColumn<int>("saves");
    QTest::addColumn<int>("failures");  // "Failed to start" messages

    QTest::newRow("the default handler opens it") << Application::Opens << 1 << 0;
    QTest::newRow("no handler") << Application::None << 1 << 1;
    QTest::newRow("the application keeps running") << Application::RunsOn << 1 << 0;
    QTest::newRow("the opener fails while the window works on") << Application::FailsWhenTold << 1 << 1;
    QTest::newRow("two Saves, no handler") << Application::None << 2 << 2;
    QTest::newRow("two Saves, both openers fail later") << Application::FailsWhenTold << 2 << 2;
}

// Save through the real xdg-open. The generic xdg-open exits only when the
// application it started does, so its verdict is awaited while the window
// goes on working: a timer keeps firing and typing reaches the fields. An
// opener that fails while the window works on is reported; one still running
// at the deadline counts as started.
void MainWindowTest::realXdgOpen()
{
    QFETCH(Application, application);
    QFETCH(int, saves);
    QFETCH(int, failures);
#ifdef Q_OS_WIN
    Q_UNUSED(application);
    Q_UNUSED(saves);
    Q_UNUSED(failures);
    QSKIP("xdg-open is Linux's; the real ShellExecuteA is tested with the packaged program (windows.operator)");
#else
    // Declared before the test desktop and so destroyed after it, as that desktop is set up inside
    // this directory.
    const QTemporaryDir home;
    const testing::XdgTestDesktop xdg(home.path().toStdString(), testing::XdgTestDesktop::Session::GenericXdgOpen);
    if (application == Application::Opens)
        xdg.installRecorder();
    else if (application != Application::None)
        xdg.installRecorder(xdg.runUntilReleased(application == Application::FailsWhenTold ? 1 : 0));
    const bool runs = application == Application::RunsOn || application == Application::FailsWhenTold;
    // The recorder writes this file once the application runs, so its existence tells the test
    // that the application has started.
    const QString recording = QString::fromStdString(xdg.recording());

    Desk desk;
    // With no fixed answer set, Save goes to the real opener instead of getting a recorded reply.
    desk.system.shellAnswer = std::nullopt;
    QVERIFY(desk.show());
    QString failed;
    QVERIFY2(Run(desk, {"type txt1a Blue Base", "click Command6"}, failed), qPrintable(failed));

    // The operator's side while the verdict is awaited: once the application
    // runs, a key typed into Max Players and, for an opener that is to fail,
    // the word that makes it fail.
    int ticks = 0;
    int ticksWhileRunning = 0;
    bool typed = false;
    QTimer operatorSide;
    operatorSide.setInterval(20);
    connect(&operatorSide, &QTimer::timeout, [&] {
        ++ticks;
        // Nothing is typed before the application has recorded its path, and nothing is typed
        // twice.
        if (!runs || !QFile::exists(recording) || typed)
            return;
        ++ticksWhileRunning;
        // The first two ticks after the recording appears are just counted; the key goes in on the
        // third. So the event loop has been seen turning several times with the application
        // running.
        if (ticksWhileRunning < 3)
            return;
        QTest::keyClick(desk.control(QStringLiteral("txt4")), Qt::Key_7);
        typed = true;
        // An application that is to run on isn't released here. It has to be still running when
        // the deadline passes and is released at the end of the test.
        if (application == Application::FailsWhenTold)
            xdg.release();
    });
    operatorSide.start();

    for (int save = 0; save < saves; ++save) {
        if (save > 0) {
            // The second Save while the first one's application still runs.
            if (runs)
                QTRY_VERIFY(QFile::exists(recording));
            // With the old recording gone, a new one can only mean that the second application
            // runs. The two resets below make the timer count and type afresh for it.
            QFile::remove(recording);
            typed = false;
            ticksWhileRunning = 0;
        }
        QVERIFY(desk.click(QStringLiteral("Command7")));
    }
    // replace() changes the array it is called on, so it works on a copy of the constant. The 7
    // typed into Max Players must not show up in the saved file.
    QCOMPARE(desk.initFile(), QByteArray(BlankSettings).replace("Sv_name \"\"", "Sv_name \"Blue Base\""));

    // The failures arrive later through the event loop, so the test waits for them for up to ten
    // seconds.
    if (failures > 0)
        QTRY_COMPARE_WITH_TIMEOUT(desk.messages.messages.size(), failures, 10000);
    // Past the deadline nothing more is said.
    QTest::qWait(static_cast<int>(platform::OpenVerdict::Deadline.count()) + 300);
    QCOMPARE(desk.messages.messages.size(), failures);
    for (const testing::RecordedMessage& message : desk.messages.messages) {
        QCOMPARE(message.text, QStringLiteral("Failed to start '%1'").arg(desk.initPath()));
        QCOMPARE(message.title, ui::ApplicationTitle());
        QCOMPARE(message.parent, QStringLiteral("Fmr1"));
    }
    if (application != Application::None)
        QCOMPARE(FileBytes(recording), desk.initPath().toUtf8());
    if (runs) {
        QVERIFY(typed);
        // Exactly one 7: the key reached the field while the opener's verdict was awaited.
        QCOMPARE(Control<QLineEdit>(desk.window.data(), "txt4")->text(), QStringLiteral("7"));
        xdg.release();
        // An opener that outlived its deadline is still reaped once it ends.
        QTRY_VERIFY_WITH_TIMEOUT(testing::ChildProcesses().empty(), 10000);
    }
    // Shows that the timer fired at all, also in the rows where it has nothing to type.
    QVERIFY(ticks > 0);
#endif
}

// The box keeps its text as separate lines without carriage returns, while script() and the file
// use CRLF between them.
void MainWindowTest::scriptBoxShowsLineBreaks()
{
    Desk desk;
    QVERIFY(desk.show());
    QVERIFY(desk.click(QStringLiteral("opt2")));
    QVERIFY(desk.click(QStringLiteral("Command5")));
    // An empty first line, then the map line, each a line of the box.
    const QTextDocument* document = Control<QPlainTextEdit>(desk.window.data(), "txt1")->document();
    QCOMPARE(document->blockCount(), 2);
    QCOMPARE(document->firstBlock().text(), QString());
    QCOMPARE(document->lastBlock().text(), QStringLiteral("Sv_mapcycle_add BloodGulch "));
    QVERIFY(!Control<QPlainTextEdit>(desk.window.data(), "txt1")->toPlainText().contains(QLatin1Char('\r')));

    // What the operator types goes through as typed, a no-break space too.
    QTest::keyClick(Control<QPlainTextEdit>(desk.window.data(), "txt1"), Qt::Key_End, Qt::ControlModifier);
    // The cursor is at the end of the text, so Return opens a third line there and the typed text
    // goes into it.
    QTest::keyClick(Control<QPlainTextEdit>(desk.window.data(), "txt1"), Qt::Key_Return);
    testing::TypeInto(Control<QPlainTextEdit>(desk.window.data(), "txt1"), QString::fromUtf8("caf\u00e9\u00a0bar"));
    // script() gives UTF-8, so the accented letter and the no-break space take two bytes each.
    // Qt's toPlainText() would turn the no-break space into an ordinary blank, so this checks that
    // it is kept.
    QCOMPARE(desk.script(), std::string("\r\nSv_mapcycle_add BloodGulch \r\ncaf\u00e9\u00a0bar"));
    QVERIFY(desk.click(QStringLiteral("Command7")));
    // The file has one byte for each character: e9 for the accented letter and a0 for the no-break
    // space. The literal is split before "bar" because b and a are hex digits and would be read as
    // part of the \xa0 escape.
    QCOMPARE(desk.initFile(), QByteArray("\r\nSv_mapcycle_add BloodGulch \r\ncaf\xe9\xa0"
                                         "bar"));
}

// The load step reaches the desktop before the window is first shown, and
// never again for the same window.
void MainWindowTest::desktopMinimisedOnceBeforeTheFirstShow()
{
    Desk desk;
    // Building the desk and its window must not touch the desktop yet.
    QCOMPARE(desk.desktop.minimiseCalls, 0);
    QVERIFY(desk.show());
    QCOMPARE(desk.desktop.minimiseCalls, 1);
    // Hiding and showing, then minimising and restoring, are the ways the same window is shown
    // again here; the count must stay at one through both.
    desk.window->hide();
    QVERIFY(desk.show());
    desk.window->showMinimized();
    desk.window->showNormal();
    QCOMPARE(desk.desktop.minimiseCalls, 1);
}

// The menu item brings up one message, owned by the main window.
void MainWindowTest::helpNamesTheSupportAddress()
{
    Desk desk;
    QVERIFY(desk.show());
    QVERIFY(desk.chooseMenuItem(QStringLiteral("mnuhelp")));
    QCOMPARE(desk.messages.messages.size(), 1);
    QCOMPARE(desk.messages.messages[0].text, QStringLiteral("For Help,contact help@orvaneded.test"));
    QCOMPARE(desk.messages.messages[0].title, QStringLiteral("Help"));
    QCOMPARE(desk.messages.messages[0].parent, QStringLiteral("Fmr1"));
}

// Checks the order in three ways: the focus chain itself, a full round with Tab while nothing is
// selected, and a shorter walk after two answers are given.
void MainWindowTest::focusAndTabOrder()
{
    Desk desk;
    QVERIFY(desk.show());
    // The application has a focus widget only while one of its windows is active, so the checks
    // have to wait for that.
    desk.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.window));
    QCOMPARE(QApplication::focusWidget(), Control<QPlainTextEdit>(desk.window.data(), "txt1"));

    // The order of the form: every control that can take the focus.
    QStringList order{"txt1", "txt1a", "txt2", "txt3", "txt4", "txt5"};
    for (int i = 1; i <= 19; ++i)
        order << QStringLiteral("opt%1").arg(i);
    order << "cmd1"
          << "cmd2";
    for (int i = 1; i <= 7; ++i)
        order << QStringLiteral("Command%1").arg(i);
    order << "txtc"
          << "opt20"
          << "txtgametypes"
          << "cmdGametype"
          << "opty2"
          << "optyes2"
          << "optno2"
          << "Command8"
          << "Option1"
          << "Command9";
    QStringList chain;
    QWidget* widget = Control<QPlainTextEdit>(desk.window.data(), "txt1");
    // The chain is a ring, so the walk starts at txt1 and ends on coming back to it. Testing at
    // the end of the loop lets txt1 itself be counted once.
    do {
        // Leaves out the widgets in the chain that a click can't give the focus, as they are no
        // part of the form's order.
        if (widget->focusPolicy() & Qt::ClickFocus)
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != Control<QPlainTextEdit>(desk.window.data(), "txt1"));
    QCOMPARE(chain, order);

    // With the Tab key a group of option buttons is one stop: its selected
    // option, or the first one reached while none is. Nothing is selected
    // yet, so the first of each group is visited and the rest passed over.
    QStringList expected = order;
    // The groups' first options stay in the list: optyes2, opty2 and opt1. Of the 44 controls 21
    // go, here and in the loop below, which leaves 23 stops.
    for (const char* passedOver : {"optno2", "Option1", "opt20"})
        expected.removeOne(QString::fromLatin1(passedOver));
    for (int i = 2; i <= 19; ++i)
        expected.removeOne(QStringLiteral("opt%1").arg(i));
    // One more Tab after the last control must come round to the start, so txt1 stands at both
    // ends of the list.
    expected << "txt1";
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The first Tab leaves the script box, so the test also fails if that box takes the key as
        // text.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // If the focus is lost, an empty name is recorded and the comparison shows where.
        visited << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
    }
    QCOMPARE(visited, expected);

    // With an answer given, Tab stops at that answer.
    QVERIFY(desk.click(QStringLiteral("opt20")));
    QVERIFY(desk.click(QStringLiteral("optno2")));
    // The two clicks may have moved the focus, so the walk gets a fixed starting point.
    Control<QLineEdit>(desk.window.data(), "txtc")->setFocus(Qt::TabFocusReason);
    QStringList fromCustomBox{"txtc"};
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        fromCustomBox << QApplication::focusWidget()->objectName();
    }
    // opt20 and optno2 are reached as the selected options of their groups. The Start Server group
    // has no answer yet, so its first option, opty2, is the stop.
    QCOMPARE(fromCustomBox,
             (QStringList{"txtc", "opt20", "txtgametypes", "cmdGametype", "opty2", "optno2", "Command8"}));
}

// Each row pairs the step that opens a window with that window's object name.
void MainWindowTest::auxiliaryWindowsAreSingleTopLevelWindows_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("window");
    QTest::newRow("Set Motd") << QStringLiteral("click Command8") << QStringLiteral("frmmotd");
    QTest::newRow("Submit Gametype") << QStringLiteral("click cmdGametype") << QStringLiteral("fmrgametypes");
    QTest::newRow("Find Maps") << QStringLiteral("click Command9") << QStringLiteral("fmrmaps");
    QTest::newRow("About > About") << QStringLiteral("menu mnuabout2") << QStringLiteral("fmr2");
    QTest::newRow("About > Credits") << QStringLiteral("menu mnucredits") << QStringLiteral("frmcredits");
    QTest::newRow("Updates") << QStringLiteral("menu mnuupdate") << QStringLiteral("Form1");
}

// Takes each window through its life: opened once, asked for again while open, closed, and opened
// anew.
void MainWindowTest::auxiliaryWindowsAreSingleTopLevelWindows()
{
    QFETCH(QString, step);
    QFETCH(QString, window);

    Desk desk;
    QVERIFY(desk.show());
    QString failed;
    QVERIFY2(Run(desk, {step}, failed), qPrintable(failed));
    QCOMPARE(OpenCount(window), 1);
    QPointer<QWidget> first;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == window)
            first = widget;
    // Without a parent the window is independent of the main window, which is what lets one stay
    // open after Exit.
    QVERIFY(!first->parentWidget());
    QVERIFY(first->isWindow());

    QVERIFY2(Run(desk, {step}, failed), qPrintable(failed));
    QCOMPARE(OpenCount(window), 1);
    // The pointer was taken before the second request. That it still holds shows that the open
    // window was kept and not replaced by another.
    QVERIFY(first && first->isVisible());

    // Closed, it is gone; shown again, it is a new window.
    QVERIFY(first->close());
    // The step must not run again before the old window is gone, or the count below could include
    // it.
    QTRY_VERIFY(!first);
    QVERIFY2(Run(desk, {step}, failed), qPrintable(failed));
    QCOMPARE(OpenCount(window), 1);
}

// Unlike the test above, this one has unsaved text in the window, which must survive a second
// click on Set Motd.
void MainWindowTest::motdWindowShownAgainIsLeftAsItIs()
{
    Desk desk;
    QVERIFY(desk.show());
    QVERIFY(desk.click(QStringLiteral("Command8")));
    QPointer<ui::MotdWindow> motd = desk.motd();
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("half a message"));
    QVERIFY(desk.click(QStringLiteral("Command8")));
    QCOMPARE(desk.motd(), motd.data());
    // The text has no line break at its end here, since nothing has been saved.
    QCOMPARE(Control<ui::ScriptBox>(motd, "txt1")->script(), std::string("half a message"));
    QCOMPARE(OpenCount(QStringLiteral("frmmotd")), 1);
}

void MainWindowTest::exitLeavesOtherWindowsOpenUntilTheLastCloses()
{
    Desk desk;
    QVERIFY(desk.show());
    QVERIFY(desk.click(QStringLiteral("Command8")));
    QPointer<ui::MotdWindow> motd = desk.motd();
    QVERIFY(QTest::qWaitForWindowExposed(motd));

    // In the program's own event loop: Exit closes the main window only, and
    // the loop ends when the message of the day window closes as well.
    bool motdOpenAfterExit = false;
    // With no delay the action waits for exec() to start the loop, so Exit is chosen from inside
    // it.
    QTimer::singleShot(0, desk.window, [&] { desk.chooseMenuItem(QStringLiteral("mnuexit")); });
    // 200 ms leave time for the main window to be destroyed. With motd as the context object, Qt
    // drops the call if that window is already gone.
    QTimer::singleShot(200, motd, [&] {
        // The main window's pointer must be null while the other window is still visible. Closing
        // that one next leaves no window open, which ends the loop.
        motdOpenAfterExit = !desk.window && motd->isVisible();
        motd->close();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the loop doesn't end by itself, it is left with code 1 after ten seconds, so the test
    // fails instead of hanging.
    connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    watchdog.start(10000);

    // 0 is the code of a loop that ended with its last window; the watchdog's 1 fails here.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(motdOpenAfterExit);
    QVERIFY(!desk.window);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

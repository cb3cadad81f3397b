// What an operator does with the keyboard and the clipboard in every window:
// text pasted into a single-line box keeps its first line only, a paste
// longer than the box holds is cut with one message saying so, Enter
// presses the button that has the focus, and the first arrow key in a list
// with nothing selected selects the first entry.
#include "picker_fixture.h"

#include "form/controls.h"
#include "form/line_breaks.h"
#include "script_lines.h"
#include "widgets/single_line_box.h"
#include "windows/game_type_picker.h"
#include "windows/map_finder.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>

#include <memory>

using namespace orvane;
using namespace orvane::testing;
using orvane::ui::FirstLine;

namespace {

// Opens the window that holds the control, as the operator does: the main
// window is open already; "fmrgametypes" and "fmrmaps" through their buttons.
QWidget* OpenForm(Desk& desk, const QString& form)
{
    // The desk already shows this window after init(), so no button is pressed for it.
    if (form == u"Fmr1")
        return desk.window;
    // A form name not listed here falls through to Command9, the button for "fmrmaps", so a new
    // window needs its own case.
    const QString button = form == u"frmmotd"        ? QStringLiteral("Command8")
                           : form == u"fmrgametypes" ? QStringLiteral("cmdGametype")
                                                     : QStringLiteral("Command9");
    // Failure comes back as a null pointer because QVERIFY ends with a bare return and cannot be
    // used in a function with a result. The tests put QVERIFY on the pointer themselves.
    if (!desk.click(button))
        return nullptr;
    QWidget* window = OpenWindow(form);
    // The null check has to come first. The wait is there because a window that has been created
    // is not necessarily on screen yet, and the focus and the keys need it there.
    return window && QTest::qWaitForWindowExposed(window) ? window : nullptr;
}

// Gives the control the keyboard focus as Tab does, in its active window.
bool Focus(QWidget* control)
{
    // activateWindow() is a request that the window system may answer later, so the focus is set
    // after the wait has seen the window become active.
    QWidget* window = control->window();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    // The reason matters: a QLineEdit that gets the focus by Tab selects its whole text, so what
    // is typed or pasted next replaces it.
    control->setFocus(Qt::TabFocusReason);
    // setFocus() reports nothing. A control that is disabled, or that hands its focus to another
    // widget, shows up here as false.
    return QApplication::focusWidget() == control;
}

}  // namespace

// Qt Test runs the private slots as tests; a slot whose name ends in _data fills the table for the
// test of the same name. init() and cleanup() run around each row of a table, so a row starts with
// its own desk, with its own script and messages. The clipboard belongs to the application and
// outlives a row, which is why the paste tests set it themselves.
class OperatorInputTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        // The tree comes before the next statement, whose path lies inside it. Its map files
        // supply the entries that the finder rows of the arrow key test expect.
        MakeMapTree(desk->path(QStringLiteral("tree")));
        cwd = std::make_unique<CurrentDirectory>(desk->path(QStringLiteral("tree/maps")));
    }
    void cleanup()
    {
        // reset() on a null pointer does nothing, so this also holds when init() stopped before
        // both members were set.
        desk.reset();
        cwd.reset();
    }

    void pasteKeepsTheFirstLine_data();
    void pasteKeepsTheFirstLine();
    void pastedNamesMakeNoLinesOfTheirOwn();
    void longPasteIsCutWithAMessage_data();
    void longPasteIsCutWithAMessage();
    void contextMenuPasteIsCutWithAMessage();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void firstArrowSelectsTheFirstEntry_data();
    void firstArrowSelectsTheFirstEntry();

private:
    std::unique_ptr<Desk> desk;
    std::unique_ptr<CurrentDirectory> cwd;
};

// Each "before" text needs one '|', since its index becomes the cursor position. "after" is the
// box's text straight after the paste, before the test types its extra key.
void OperatorInputTest::pasteKeepsTheFirstLine_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");  // the box's text, the cursor at '|'
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("after");

    const QString twoLines = QStringLiteral("first\r\nsecond");
    // The field goes into the row's name, so a failure says which box it was.
    for (const char* field : {"txt1a", "txt2", "txt3", "txt4", "txt5", "txtc"})
        QTest::addRow("Fmr1.%s", field) << "Fmr1" << field << "|" << twoLines << "first";
    QTest::newRow("fmrgametypes.txt1") << "fmrgametypes"
                                       << "txt1"
                                       << "|" << twoLines << "first";
    QTest::newRow("fmrmaps.txtfilename") << "fmrmaps"
                                         << "txtfilename"
                                         << "|" << twoLines << "first";

    QTest::newRow("a bare LF") << "Fmr1"
                               << "txt1a"
                               << "|"
                               << "a\nb"
                               << "a";
    QTest::newRow("a bare CR") << "Fmr1"
                               << "txt1a"
                               << "|"
                               << "a\rb"
                               << "a";
    QTest::newRow("three lines") << "Fmr1"
                                 << "txt1a"
                                 << "|"
                                 << "a\nb\nc"
                                 << "a";
    // The break at the end goes without leaving a space or other character in its place.
    QTest::newRow("a trailing line break") << "Fmr1"
                                           << "txt4"
                                           << "|"
                                           << "16\r\n"
                                           << "16";
    // The first line is empty here, so the paste inserts nothing and "later" is not moved up into
    // the box.
    QTest::newRow("a leading line break") << "Fmr1"
                                          << "txt1a"
                                          << "|"
                                          << "\r\nlater"
                                          << "";
    QTest::newRow("a Unicode line separator") << "Fmr1"
                                              << "txt1a"
                                              << "|" << QString::fromUtf8("a\u2028b") << "a";
    QTest::newRow("a paragraph separator") << "Fmr1"
                                           << "txt1a"
                                           << "|" << QString::fromUtf8("a\u2029b") << "a";
    // The cursor stands at 4 in "Blue Base". "sky" goes in there and the text behind the cursor
    // stays, giving "Bluesky Base"; the z typed next lands at 4 + 3 = 7, giving "Blueskyz Base".
    QTest::newRow("into the middle, the rest kept") << "Fmr1"
                                                    << "txt1a"
                                                    << "Blue| Base"
                                                    << "sky\nsv_public false"
                                                    << "Bluesky Base";
    // A tab does not count as a line break and comes through unchanged.
    QTest::newRow("no line break: as pasted") << "Fmr1"
                                              << "txt2"
                                              << "|"
                                              << "pass\tword"
                                              << "pass\tword";
    // This and the next row hold noncharacters that Qt's text documents use as frame marks. They
    // end the line just as a line feed does.
    QTest::newRow("U+FDD0, a frame's start to Qt") << "Fmr1"
                                                   << "txt1a"
                                                   << "|" << QString::fromUtf8("a\uFDD0b") << "a";
    QTest::newRow("U+FDD1, a frame's end to Qt") << "Fmr1"
                                                 << "txt3"
                                                 << "|" << QString::fromUtf8("a\uFDD1b") << "a";
    QTest::newRow("NEL") << "Fmr1"
                         << "txtc"
                         << "|" << QString::fromUtf8("a\u0085b") << "a";
    QTest::newRow("VT and FF") << "fmrmaps"
                               << "txtfilename"
                               << "|"
                               << "a\vb\fc"
                               << "a";
}

// A real paste: the clipboard holds the text, the operator presses Ctrl+V.
void OperatorInputTest::pasteKeepsTheFirstLine()
{
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, clipboard);
    QFETCH(QString, after);

    QWidget* window = OpenForm(*desk, form);
    QVERIFY(window);
    auto* box = window->findChild<QLineEdit*>(field);
    QVERIFY(box);
    QVERIFY(Focus(box));
    // Nothing before the marker changes when it is taken out, so its index in "before" is also the
    // cursor position in the box.
    const qsizetype cursor = before.indexOf(u'|');
    TypeInto(box, QString(before).remove(u'|'));
    // This follows the typing, which moves the cursor itself.
    box->setCursorPosition(static_cast<int>(cursor));
    QGuiApplication::clipboard()->setText(clipboard);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(box->text(), after);
    // Typing goes on after what was pasted.
    QTest::keyClick(box, Qt::Key_Z);
    // FirstLine() gives just the length of what went in; the expected text is spelled out in the
    // table, so the comparison above does not lean on it. A cursor left at the end of the box or
    // at the start of the paste would fail here.
    QCOMPARE(box->text(), QString(after).insert(cursor + FirstLine(clipboard).size(), u'z'));
}

// The script gains no line from what was pasted into the fields.
void OperatorInputTest::pastedNamesMakeNoLinesOfTheirOwn()
{
    // Focus() leaves the old text of a box selected, so the paste replaces it and the box ends up
    // holding "x" alone.
    for (const char* field : {"txt1a", "txt2", "txt3", "txt4", "txt5"}) {
        auto* box = desk->control<QLineEdit>(QString::fromLatin1(field));
        QVERIFY(Focus(box));
        // The second line is written as a script command, so if it got through it would show up as
        // a further line in the script.
        QGuiApplication::clipboard()->setText(QStringLiteral("x\r\nsv_rcon_password \"owned\""));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
    QVERIFY(desk->click(QStringLiteral("Command6")));
    // The whole script is compared, so one extra line fails the test. The first five lines come
    // from the five boxes, and the last three from settings this test leaves alone.
    QCOMPARE(desk->script(),
             Lines({"Sv_name \"x\"", "Sv_password \"x\"", "Sv_rcon_password \"x\"", "sv_maxplayers x",
                    "sv_mapcycle_timeout x", "sv_public true", "sv_log_enabled 1", "sv_log_echo_chat 1"}));
}

void OperatorInputTest::longPasteIsCutWithAMessage_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");  // typed first, the cursor at its end; "*" selects it all
    QTest::addColumn<int>("pasted");      // characters on the clipboard's first line
    QTest::addColumn<QString>("rest");    // what follows them on the clipboard
    QTest::addColumn<int>("kept");        // of the pasted characters
    QTest::addColumn<bool>("told");

    // The rows are built from the box's own limit, so they follow it when it changes. The rows
    // with a million characters need it to stay below that.
    const int most = ui::SingleLineBox::MaxLength;
    for (const char* field : {"txt1a", "txt2", "txt3", "txt4", "txt5", "txtc"})
        QTest::addRow("Fmr1.%s", field) << "Fmr1" << field << "" << 1'000'000 << "" << most << true;
    QTest::newRow("fmrgametypes.txt1") << "fmrgametypes"
                                       << "txt1"
                                       << "" << 1'000'000 << "" << most << true;
    QTest::newRow("fmrmaps.txtfilename") << "fmrmaps"
                                         << "txtfilename"
                                         << "" << 1'000'000 << "" << most << true;

    // The paste alone would fit, but "name" already takes 4 places, so 4 characters are cut and
    // the message is due.
    QTest::newRow("after what the box holds") << "Fmr1"
                                              << "txt1a"
                                              << "name" << most << "" << most - 4 << true;
    // The paste replaces the selected "name", so the full limit is free and nothing is cut.
    QTest::newRow("over a selection, which frees space") << "Fmr1"
                                                         << "txt1a"
                                                         << "name*" << most << "" << most << false;
    // Dropping the later lines does not count as a cut: the first line fits exactly, so no message
    // comes.
    QTest::newRow("a first line that just fits, then more lines") << "Fmr1"
                                                                  << "txt3"
                                                                  << "" << most << "\nsv_public false" << most << false;
    // One character too many. The message must give the length of the first line, most + 1, and
    // not that of the whole clipboard, most + 3.
    QTest::newRow("a long first line, then more lines") << "Fmr1"
                                                        << "txt3"
                                                        << "" << most + 1 << "\nx" << most << true;
}

// Ctrl+V of a long text: the box keeps what it holds, the first characters
// of the paste up to its limit, and says once what was cut.
void OperatorInputTest::longPasteIsCutWithAMessage()
{
    QFETCH(QString, form);
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(int, pasted);
    QFETCH(QString, rest);
    QFETCH(int, kept);
    QFETCH(bool, told);

    QWidget* window = OpenForm(*desk, form);
    QVERIFY(window);
    auto* box = window->findChild<QLineEdit*>(field);
    QVERIFY(box);
    QVERIFY(Focus(box));
    const bool selectAll = before.endsWith(u'*');
    const QString typed = selectAll ? before.chopped(1) : before;
    TypeInto(box, typed);
    if (selectAll)
        box->selectAll();
    // Numbered in tens, so that where the cut fell can be read off the box.
    QString first;
    first.reserve(pasted);
    // Characters 0 to 9 are '0', 10 to 19 are '1', and 100 starts again at '0'. A paste that kept
    // the wrong end or skipped a part would differ from first.left(kept) in most places.
    for (int i = 0; i < pasted; ++i)
        first.append(QChar(u'0' + (i / 10) % 10));
    QGuiApplication::clipboard()->setText(first + rest);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

    QCOMPARE(box->text(), (selectAll ? QString() : typed) + first.left(kept));
    // The desk is new for this row, so the count covers this paste alone; two messages for one
    // paste would fail as well.
    QCOMPARE(desk->messages.messages.size(), told ? 1 : 0);
    if (told) {
        const QString text = desk->messages.messages[0].text;
        // The numbers are looked for as the default locale writes them, with its group separators,
        // so the message has to format them the same way.
        QVERIFY2(text.contains(QLocale().toString(pasted)), qPrintable(text));
        QVERIFY2(text.contains(QLocale().toString(ui::SingleLineBox::MaxLength)), qPrintable(text));
        QCOMPARE(desk->messages.messages[0].parent, form);
    }
    // The box goes on taking keys.
    QTest::keyClick(box, Qt::Key_Backspace);
    // One character goes, which shows that a full box still takes keys and that the paste is not
    // left selected. For "name" that is 4 + (most - 4) - 1 = most - 1.
    QCOMPARE(box->text().size(), (selectAll ? 0 : typed.size()) + kept - 1);
}

// The box's context menu pastes the same way, and says so the same way.
void OperatorInputTest::contextMenuPasteIsCutWithAMessage()
{
    auto* box = desk->control<QLineEdit>(QStringLiteral("txt1a"));
    QVERIFY(Focus(box));
    QGuiApplication::clipboard()->setText(QString(100'000, u'p'));
    // The event is built by hand and carries the same point twice, in the box's coordinates and in
    // the screen's, where the menu opens.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), box->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(box, &event);
    QMenu* menu = nullptr;
    // The menu may come up after sendEvent() has returned, so this retries until a popup is there.
    // The inner parentheses mark the assignment as intended.
    QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
    QAction* paste = nullptr;
    // The action is found by its English text. The '&' marks the shortcut letter and is removed
    // first; startsWith() allows for a key name after the word.
    for (QAction* action : menu->actions())
        if (action->text().remove(u'&').startsWith(u"Paste"))
            paste = action;
    QVERIFY(paste);
    // The action is triggered before the menu closes, since closing may delete the menu along with
    // its actions.
    paste->trigger();
    menu->close();
    QCOMPARE(box->text(), QString(ui::SingleLineBox::MaxLength, u'p'));
    QCOMPARE(desk->messages.messages.size(), 1);
}

void OperatorInputTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // An initializer_list does not own its elements. They live as long as this array because it is
    // initialised in place; copies of these structs kept elsewhere would point at dead elements.
    const struct {
        const char* form;
        std::initializer_list<const char*> buttons;
    } forms[] = {
        {"Fmr1",
         {"Command8", "Command6", "Command9", "cmd1", "cmd2", "Command1", "Command2", "Command3", "Command4",
          "cmdGametype", "Command5", "Command7"}},
        {"frmmotd", {"Command2", "Command1"}},
        {"fmrgametypes", {"Command1"}},
        {"fmrmaps", {"Command1"}},
    };
    // Button names such as Command1 occur on several forms, so the row's name carries both. Each
    // button gets two rows, as Return and the keypad's Enter are different keys to Qt.
    for (const auto& form : forms)
        for (const char* button : form.buttons) {
            QTest::addRow("%s.%s Return", form.form, button) << form.form << button << int(Qt::Key_Return);
            QTest::addRow("%s.%s Enter", form.form, button) << form.form << button << int(Qt::Key_Enter);
        }
}

void OperatorInputTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, form);
    QFETCH(QString, button);
    QFETCH(int, key);

    QWidget* window = OpenForm(*desk, form);
    QVERIFY(window);
    auto* target = window->findChild<QPushButton*>(button);
    QVERIFY(target);
    QVERIFY(Focus(target));
    // The spy is connected before the key is sent and keeps its own count, which can still be read
    // if the press closes the window.
    QSignalSpy clicked(target, &QPushButton::clicked);
    // A real keypad Enter arrives with this modifier, so a handler that accepts Enter without
    // modifiers alone would fail here.
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key), modifiers);
    // Exactly one: a press handled both by the button and by its window would count two.
    QCOMPARE(clicked.count(), 1);
}

// An empty "box" means that the list has no text box to check, and "shown" is then unused.
void OperatorInputTest::firstArrowSelectsTheFirstEntry_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("box");  // the box the selection shows in
    QTest::addColumn<QString>("shown");

    QTest::newRow("picker, Down") << "fmrgametypes"
                                  << "List1" << int(Qt::Key_Down) << "txt1"
                                  << "CTF";
    // Up selects the first entry too, although there is nothing above it to move to.
    QTest::newRow("picker, Up") << "fmrgametypes"
                                << "List1" << int(Qt::Key_Up) << "txt1"
                                << "CTF";
    // The map files sort as .map, alpha.map, BIG.MAP, ...
    QTest::newRow("finder's files, Down") << "fmrmaps"
                                          << "File1" << int(Qt::Key_Down) << "txtfilename"
                                          << "";
    // The first file is named .map, with nothing before the extension, so the box is expected to
    // become empty.
    QTest::newRow("finder's files, Up") << "fmrmaps"
                                        << "File1" << int(Qt::Key_Up) << "txtfilename"
                                        << "";
    // The directory list selects its current directory; with that cleared,
    // the first entry is the root.
    QTest::newRow("finder's directories, Down") << "fmrmaps"
                                                << "Dir1" << int(Qt::Key_Down) << ""
                                                << "";
}

void OperatorInputTest::firstArrowSelectsTheFirstEntry()
{
    QFETCH(QString, form);
    QFETCH(QString, list);
    QFETCH(int, key);
    QFETCH(QString, box);
    QFETCH(QString, shown);

    QWidget* window = OpenForm(*desk, form);
    QVERIFY(window);
    // The base class of the item views is enough here, and it lets one test drive both the lists
    // and the directory tree.
    auto* view = window->findChild<QAbstractItemView*>(list);
    QVERIFY(view);
    // This clears the selection but leaves the current item as it was. The directory list
    // therefore still stands on its current directory, and the key must select the root all the
    // same.
    view->clearSelection();
    QVERIFY(!view->selectionModel()->hasSelection());
    // The placeholder tells a box that was emptied by the selection from one that was not touched,
    // which matters in the rows that expect "".
    if (!box.isEmpty())
        window->findChild<QLineEdit*>(box)->setText(QStringLiteral("before"));
    // A Qt item view without a current item makes the first one current when it gets the focus,
    // without selecting it. A plain Down would then go on to the second entry, which is the case
    // this test guards.
    QVERIFY(Focus(view));

    QTest::keyClick(view, static_cast<Qt::Key>(key));

    const QModelIndexList selected = view->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().row(), 0);
    // Row 0 is also the first child of a branch in a tree; having no parent is what makes this the
    // top entry.
    QVERIFY(!selected.first().parent().isValid());
    if (!box.isEmpty())
        QCOMPARE(window->findChild<QLineEdit*>(box)->text(), shown);

    // The next Down goes on to the second entry.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(view->selectionModel()->selectedIndexes().size(), 1);
    const QModelIndex second = view->selectionModel()->selectedIndexes().first();
    // In a flat list the second entry is row 1. In the directory tree it can be the root's first
    // child, which is row 0 again but with the root as its parent.
    QVERIFY(second.row() == 1 || second.parent() == selected.first());
}

QTEST_MAIN(OperatorInputTest)
#include "operator_input_test.moc"

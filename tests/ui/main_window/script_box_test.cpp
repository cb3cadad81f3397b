// The script box as the operations leave it: showing its newest line, each
// operation one step that Ctrl+Z undoes, CR LF in and out whatever the line
// breaks typed or pasted, and lines too long for the box refused whole with a
// message instead of freezing or crashing the window.
#include "window_test_support.h"

#include "script_lines.h"
#include "widgets/script_box.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;
using orvane::testing::Lines;

namespace {

// A script of many map lines, as a paste brings it.
std::string MapCycle(int lines)
{
    std::string script;
    for (int i = 0; i < lines; ++i)
        script += (i ? "\r\n" : "") + std::string("Sv_mapcycle_add Map") + std::to_string(i) + " CTF";
    return script;
}

QString Paste(QPlainTextEdit* box, const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    return box->toPlainText();
}

// Whether the box shows the end of its text: its last line is in view.
bool ShowsNewestLine(QPlainTextEdit* box)
{
    QTextCursor end(box->document());
    end.movePosition(QTextCursor::End);
    return box->viewport()->rect().contains(box->cursorRect(end));
}

// Whether the box lays its text out at word boundaries while it holds a run
// without a blank far longer than a line: that layout searches the run to its
// end for every line it makes, so it takes time that grows with the square of
// the run (minutes for a megabyte). The document's layout signals each time it
// lays the text out; every signal is looked at, whatever the machine's speed.
class WordWrapWatch : public QObject {
public:
    explicit WordWrapWatch(QPlainTextEdit* box) : box_(box)
    {
        QAbstractTextDocumentLayout* layout = box->document()->documentLayout();
        connect(layout, &QAbstractTextDocumentLayout::update, this, &WordWrapWatch::look);
        connect(layout, &QAbstractTextDocumentLayout::updateBlock, this, &WordWrapWatch::look);
        connect(layout, &QAbstractTextDocumentLayout::documentSizeChanged, this, &WordWrapWatch::look);
    }

    int layouts = 0;       // how often the text was laid out
    int atWordBounds = 0;  // of which at word boundaries with the long run in it

private:
    void look()
    {
        ++layouts;
        const QTextOption::WrapMode mode = box_->document()->defaultTextOption().wrapMode();
        if (mode != QTextOption::WordWrap && mode != QTextOption::WrapAtWordBoundaryOrAnywhere)
            return;
        qsizetype run = 0;
        for (const QChar c : box_->document()->toPlainText()) {
            run = c.isSpace() ? 0 : run + 1;
            if (run > 10000) {
                ++atWordBounds;
                return;
            }
        }
    }

    QPlainTextEdit* box_;
};

}  // namespace

class ScriptBoxTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        box = Control<ui::ScriptBox>(desk->window.data(), "txt1");
        QVERIFY(box);
        box->setFocus();
    }
    void cleanup() { desk.reset(); }

    void operationShowsNewestLineAndUndoesInOneStep_data();
    void operationShowsNewestLineAndUndoesInOneStep();
    void lineBreaksReadBackAsCrLf_data();
    void lineBreaksReadBackAsCrLf();
    void everyCharacterReadsBackAsPasted();
    void longLines_data();
    void longLines();
    void lineTooLongForTheBoxIsRefused_data();
    void lineTooLongForTheBoxIsRefused();
    void longSavesAreDoneWithinTheClick();
    void aRefusedCharacterDeepInALongScriptIsNamedByItsLine();
    void longLineReplacedWithoutLayingItOutAgain_data();
    void longLineReplacedWithoutLayingItOutAgain();
    void lineAsLongAsTheBoxShowsTakesLinesAfterIt_data();
    void lineAsLongAsTheBoxShowsTakesLinesAfterIt();

private:
    std::unique_ptr<Desk> desk;
    ui::ScriptBox* box = nullptr;
};

void ScriptBoxTest::operationShowsNewestLineAndUndoesInOneStep_data()
{
    QTest::addColumn<QString>("name");        // typed into Name first
    QTest::addColumn<QStringList>("clicks");  // before the operation: its settings
    QTest::addColumn<QString>("operation");   // a button, or a menu item
    QTest::addColumn<QString>("newestLine");

    QTest::newRow("Create Map") << "" << QStringList{"opt2", "cmd1"} << "Command5"
                                << "Sv_mapcycle_add BloodGulch CTF";
    QTest::newRow("Create Settings, the map cycle replaced") << "" << QStringList{"optno2"} << "Command6"
                                                             << "sv_friendly_fire 1";
    // Shown in two parts, around the name message; undone as one.
    QTest::newRow("Create Settings with the name message") << "Pellwin" << QStringList{"optno2"} << "Command6"
                                                           << "sv_friendly_fire 1";
    QTest::newRow("Save adding the final line") << "" << QStringList{"opty2"} << "Command7"
                                                << "sv_mapcycle_begin";
    QTest::newRow("New") << "" << QStringList{} << "mnunew"
                         << "";
}

// Sixty lines fill the box past its bottom; the operation's newest line is
// in view afterwards, and one Ctrl+Z gives back the script from before.
void ScriptBoxTest::operationShowsNewestLineAndUndoesInOneStep()
{
    QFETCH(QString, name);
    QFETCH(QStringList, clicks);
    QFETCH(QString, operation);
    QFETCH(QString, newestLine);

    const std::string before = MapCycle(60);
    Paste(box, before);
    QCOMPARE(desk->script(), before);
    box->moveCursor(QTextCursor::Start);
    QVERIFY(!ShowsNewestLine(box));
    for (const QString& control : clicks)
        QVERIFY2(desk->click(control), qPrintable(control));
    QVERIFY(desk->type(QStringLiteral("txt1a"), name));

    QVERIFY(operation.startsWith(u"mnu") ? desk->chooseMenuItem(operation) : desk->click(operation));
    QCOMPARE(desk->messages.messages.size(), name.isEmpty() ? 0 : 1);

    const std::string after = desk->script();
    QVERIFY(after != before);
    QCOMPARE(QString::fromStdString(after).section(QStringLiteral("\r\n"), -1), newestLine);
    QVERIFY(ShowsNewestLine(box));

    box->setFocus();
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(desk->script(), before);
    QTest::keyClick(box, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(desk->script(), after);
}

void ScriptBoxTest::lineBreaksReadBackAsCrLf_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<std::string>("text");  // pasted; unused when typed
    QTest::addColumn<std::string>("script");

    QTest::newRow("Shift+Enter typed") << "typed" << std::string() << std::string("a\r\nb");
    QTest::newRow("CR LF pasted") << "pasted" << std::string("a\r\nb\r\n") << std::string("a\r\nb\r\n");
    QTest::newRow("a lone LF and CR") << "pasted" << std::string("a\nb\rc") << std::string("a\r\nb\r\nc");
    QTest::newRow("a line separator") << "pasted" << std::string("a\u2028b") << std::string("a\r\nb");
    // Every other line break of the tool's too: Qt's document would keep VT,
    // FF and NEL inside the line and make U+FDD0 and U+FDD1 block breaks.
    QTest::newRow("VT, FF, NEL, PS") << "pasted" << std::string("a\vb\fc\u0085d\u2029e")
                                     << std::string("a\r\nb\r\nc\r\nd\r\ne");
    QTest::newRow("U+FDD0 and U+FDD1") << "pasted" << std::string("a\uFDD0b\uFDD1c") << std::string("a\r\nb\r\nc");
    // So many lines are held in blocks of a hundred, joined by line separators.
    QTest::newRow("1 500 lines") << "pasted" << MapCycle(1500) << MapCycle(1500);
    QTest::newRow("1 500 empty lines") << "pasted" << std::string(1500 * 2, '\n') << [] {
        std::string s;
        for (int i = 0; i < 3000; ++i)
            s += "\r\n";
        return s;
    }();
}

void ScriptBoxTest::lineBreaksReadBackAsCrLf()
{
    QFETCH(QString, how);
    QFETCH(std::string, text);
    QFETCH(std::string, script);

    if (how == u"typed") {
        QTest::keyClick(box, Qt::Key_A);
        // Qt's text boxes take Shift+Enter as a line break within the line.
        QTest::keyClick(box, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClick(box, Qt::Key_B);
        QVERIFY(box->toPlainText().contains(QChar(u'\n')));
    } else {
        Paste(box, text);
    }
    QCOMPARE(desk->script(), script);
    QVERIFY(desk->click(QStringLiteral("Command7")));
    QCOMPARE(desk->initFile(), QByteArray::fromStdString(script));
    // Create Map appends to it as to any script.
    QVERIFY(desk->click(QStringLiteral("opt19")));
    QVERIFY(desk->click(QStringLiteral("Command5")));
    QCOMPARE(desk->script(), script + "\r\nSv_mapcycle_add Wizard ");
}

// Runs of ASCII of every length up to past two groups of sixteen, each
// ending in a character of another UTF-8 length or in a line break, read
// back as Qt's own conversion gives them.
void ScriptBoxTest::everyCharacterReadsBackAsPasted()
{
    const QString ends[] = {QStringLiteral("\u00e9"), QStringLiteral("\u20ac"), QStringLiteral("\U0001F5FA"),
                            QString(QChar::LineSeparator), QStringLiteral("\r\n")};
    QString pasted;
    for (int run = 0; run <= 40; ++run)
        for (const QString& end : ends)
            pasted += QString(run, QLatin1Char(static_cast<char>('a' + run % 26))) + end;
    // So many lines make blocks of many lines, whose own line separators
    // read back as CR LF too.
    for (int line = 0; line < 1200; ++line)
        pasted += QStringLiteral("Sv_mapcycle_add Caf\u00e9 \U0001F5FA%1\r\n").arg(line);
    QGuiApplication::clipboard()->setText(pasted);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);

    QString expected = pasted;
    expected.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    QCOMPARE(desk->script(), expected.toStdString());
}

void ScriptBoxTest::longLines_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("blanks");
    QTest::newRow("a line of 1 MB without a blank") << 1 << false;
    QTest::newRow("a line of 1 MB with blanks") << 1 << true;
}

// A megabyte on one line is shown, wrapped at the box's width, and read
// back as it was; the box goes on working.
void ScriptBoxTest::longLines()
{
    QFETCH(int, length);
    QFETCH(bool, blanks);
    std::string line(static_cast<std::size_t>(length) * 1024 * 1024, 'x');
    if (blanks)
        for (std::size_t i = 30; i < line.size(); i += 31)
            line[i] = ' ';
    Paste(box, "sv_public true\r\n" + line);
    QCOMPARE(desk->script(), "sv_public true\r\n" + line);
    QTest::qWait(0);  // drawn
    const QTextBlock last = box->document()->lastBlock();
    QVERIFY(last.layout()->lineCount() > 1);
    QVERIFY(ShowsNewestLine(box));
    QVERIFY(desk->click(QStringLiteral("opt19")));
    QVERIFY(desk->click(QStringLiteral("Command5")));
    QCOMPARE(desk->script(), "sv_public true\r\n" + line + "\r\nSv_mapcycle_add Wizard ");
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(desk->script(), "sv_public true\r\n" + line);
}

void ScriptBoxTest::lineTooLongForTheBoxIsRefused_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("pasted") << "paste";
    QTest::newRow("the message of the day opened") << "motd";
}

// One character more than the box shows: the box keeps its text, the
// operator is told, nothing is lost.
void ScriptBoxTest::lineTooLongForTheBoxIsRefused()
{
    QFETCH(QString, how);
    const std::string kept = Lines({"Sv_name \"kept\"", "sv_public true"});
    Paste(box, kept);
    const std::string tooLong(static_cast<std::size_t>(ui::ScriptBox::LongestLine) + 1, 'y');
    ui::ScriptBox* target = box;

    if (how == u"paste") {
        Paste(box, "x\r\n" + tooLong + "\r\nz");
    } else {
        QVERIFY(testing::WriteFile(desk->motdPath(), QByteArray::fromStdString(tooLong + "\r\n")));
        QVERIFY(desk->click(QStringLiteral("Command8")));
        target = Control<ui::ScriptBox>(desk->motd(), "txt1");
        Paste(target, kept);
        QVERIFY(testing::Click(Control<QPushButton>(desk->motd(), "Command2")));
    }

    QCOMPARE(target->script(), kept);
    QCOMPARE(desk->messages.messages.size(), 1);
    const QString text = desk->messages.messages[0].text;
    QVERIFY2(text.contains(QLocale().toString(ui::ScriptBox::LongestLine)), qPrintable(text));
    // The line's own length: the one character too many.
    const QRegularExpressionMatch length
        = QRegularExpression(QStringLiteral("is ([0-9,. \u00a0]+) characters long")).match(text);
    QVERIFY2(length.hasMatch(), qPrintable(text));
    QVERIFY(QLocale().toLongLong(length.captured(1)) > ui::ScriptBox::LongestLine);
}


// A long script's Save is done within its click: the file holds the box's
// script byte for byte (pieces of many lines, characters beyond ASCII among
// them) and is handed to the opener before the click returns, and a close
// asked for meanwhile comes only after it.
void ScriptBoxTest::longSavesAreDoneWithinTheClick()
{
    std::string script;
    QByteArray expected;
    for (int i = 0; i < 150000; ++i) {  // about 5 MB
        const std::string line = (i ? "\r\n" : "") + std::string("Sv_mapcycle_add Map") + std::to_string(i) + " \"Caf";
        script += line + "\xC3\xA9\"";
        expected += QByteArray::fromStdString(line) + "\xE9\"";
    }
    Paste(box, script);
    QVERIFY(desk->click(QStringLiteral("opty2")));
    const QByteArray start = "\r\nsv_mapcycle_begin";

    QVERIFY(desk->click(QStringLiteral("Command7")));
    QCOMPARE(desk->initFile(), expected + start);
    QCOMPARE(desk->system.calls.size(), std::size_t{1});
    QCOMPARE(QString::fromStdString(desk->system.calls[0].path), desk->initPath());

    QMetaObject::invokeMethod(
        desk->window.data(), [window = desk->window] { window->close(); }, Qt::QueuedConnection);
    QVERIFY(desk->click(QStringLiteral("Command7")));
    QCOMPARE(desk->initFile(), expected + start + start);
    QCOMPARE(desk->system.calls.size(), std::size_t{2});
    QVERIFY(desk->messages.messages.isEmpty());
    QTRY_VERIFY(!desk->window);
}

// A character the code page lacks, many pieces into the box's script: the
// message names its own line, and the old file stays.
void ScriptBoxTest::aRefusedCharacterDeepInALongScriptIsNamedByItsLine()
{
    std::string script = MapCycle(150000);  // about 4 MB
    const std::string refused = "\r\nSv_name \"\xE4\xB8\xAD\"";
    script.insert(script.find("\r\nSv_mapcycle_add Map120000 "), refused);  // line 120001
    QVERIFY(testing::WriteFile(desk->initPath(), "previous"));
    Paste(box, script);
    QVERIFY(desk->click(QStringLiteral("Command7")));
    QCOMPARE(desk->initFile(), QByteArray("previous"));
    QCOMPARE(desk->messages.messages.size(), 1);
    const QString text = desk->messages.messages[0].text;
    QVERIFY2(text.contains(QStringLiteral("line 120001 holds the character U+4E2D")), qPrintable(text));
    QVERIFY(desk->system.calls.empty());
}

void ScriptBoxTest::longLineReplacedWithoutLayingItOutAgain_data()
{
    QTest::addColumn<QString>("before");     // what the box holds before the long line
    QTest::addColumn<QString>("operation");  // a button, a menu item, or the message of the day's Open
    QTest::addColumn<QString>("after");      // the script after it; "line" stands for the long line
    QTest::addColumn<bool>("wordWrap");      // whether the box wraps at word boundaries after it

    const QString settings = QString::fromStdString(
        Lines({"Sv_name \"\"", "Sv_password \"\"", "Sv_rcon_password \"\"", "sv_maxplayers ", "sv_mapcycle_timeout ",
               "sv_public true", "sv_log_enabled 1", "sv_log_echo_chat 1"}));
    for (const QString& before : {QString(), QStringLiteral("sv_public true\r\n")}) {
        const QString held = before.isEmpty() ? QStringLiteral("one line: ") : QStringLiteral("a short line, then: ");
        QTest::newRow(qPrintable(held + "Create Settings")) << before << "Command6" << settings << true;
        QTest::newRow(qPrintable(held + "File > New")) << before << "mnunew"
                                                       << "" << true;
        QTest::newRow(qPrintable(held + "Create Map"))
            << before << "Command5" << before + "line\r\nSv_mapcycle_add BloodGulch CTF" << false;
        QTest::newRow(qPrintable(held + "Save"))
            << before << "Command7" << before + "line\r\nsv_mapcycle_begin" << false;
        QTest::newRow(qPrintable(held + "the message of the day opened")) << before << "motd"
                                                                          << "Welcome" << true;
    }
}

// With a line of 100 000 characters without a blank in the box, an operation
// that replaces, clears or appends to it never has the box lay that line out
// at word boundaries (which took the window minutes at two million): the box
// wraps at word boundaries again only once the long line is gone. Ctrl+Z gives
// the line back, wrapped anywhere.
void ScriptBoxTest::longLineReplacedWithoutLayingItOutAgain()
{
    QFETCH(QString, before);
    QFETCH(QString, operation);
    QFETCH(QString, after);
    QFETCH(bool, wordWrap);
    const QString line(100000, u'x');
    const std::string held = (before + line).toStdString();

    ui::ScriptBox* target = box;
    if (operation == u"motd") {
        QVERIFY(testing::WriteFile(desk->motdPath(), QByteArray::fromStdString(held)));
        QVERIFY(desk->click(QStringLiteral("Command8")));
        target = Control<ui::ScriptBox>(desk->motd(), "txt1");
        QVERIFY(target);
        QVERIFY(testing::Click(Control<QPushButton>(desk->motd(), "Command2")));
        QVERIFY(testing::WriteFile(desk->motdPath(), QByteArrayLiteral("Welcome")));
    } else {
        Paste(box, held);
    }
    QCOMPARE(target->script(), held);
    QTest::qWait(0);  // drawn
    QCOMPARE(target->wordWrapMode(), QTextOption::WrapAnywhere);

    WordWrapWatch watch(target);
    if (operation == u"motd") {
        QVERIFY(testing::Click(Control<QPushButton>(desk->motd(), "Command2")));
    } else {
        for (const char* setting : {"opt2", "cmd1", "opty2"})
            QVERIFY(desk->click(QString::fromLatin1(setting)));
        QVERIFY(operation.startsWith(u"mnu") ? desk->chooseMenuItem(operation) : desk->click(operation));
    }
    QTest::qWait(0);  // drawn
    QCOMPARE(QString::fromStdString(target->script()), QString(after).replace(QStringLiteral("line"), line));
    QVERIFY(watch.layouts > 0);
    QCOMPARE(watch.atWordBounds, 0);
    QCOMPARE(target->wordWrapMode() != QTextOption::WrapAnywhere, wordWrap);

    target->setFocus();
    QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
    QTest::qWait(0);
    QCOMPARE(target->script(), held);
    QCOMPARE(watch.atWordBounds, 0);
}

void ScriptBoxTest::lineAsLongAsTheBoxShowsTakesLinesAfterIt_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<std::string>("added");
    QTest::newRow("Create Map") << "Command5" << std::string("\r\nSv_mapcycle_add BloodGulch CTF");
    QTest::newRow("Save") << "Command7" << std::string("\r\nsv_mapcycle_begin");
}

// A line of the longest length the box shows takes an operation's new line
// after it: no line becomes longer, so nothing is refused.
void ScriptBoxTest::lineAsLongAsTheBoxShowsTakesLinesAfterIt()
{
    QFETCH(QString, operation);
    QFETCH(std::string, added);
    const std::string line(static_cast<std::size_t>(ui::ScriptBox::LongestLine), 'x');
    Paste(box, line);
    QCOMPARE(desk->script(), line);
    for (const char* setting : {"opt2", "cmd1", "opty2"})
        QVERIFY(desk->click(QString::fromLatin1(setting)));

    QVERIFY(desk->click(operation));
    QCOMPARE(desk->messages.messages.size(), 0);
    QCOMPARE(desk->script(), line + added);
}

QTEST_MAIN(ScriptBoxTest)
#include "script_box_test.moc"

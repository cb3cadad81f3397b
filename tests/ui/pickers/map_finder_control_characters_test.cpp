// File and directory names are the business of whoever can name files in a
// folder the operator browses (custom maps are downloaded). The finder shows
// their control characters as visible symbols and hands none of them on, so
// a name with a line break never becomes a server command of its own: finder,
// Submit, Custom Map, a game type, Create Map and Save on real files and
// folders with such names, down to the bytes of Init.TXT.
#include "map_finder/directory_list.h"
#include "map_finder/file_list.h"
#include "picker_fixture.h"
#include "widgets/script_box.h"
#include "windows/main_window.h"
#include "windows/map_finder.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::testing;

namespace {

// Every character that ends a line somewhere on the way to Init.TXT: in Qt's
// text document (LF, CR, PS, LS, U+FDD0 and U+FDD1, the last two taken for a
// frame's start and end) or for a reader of the file (VT, FF, NEL); each
// with the symbol the finder shows for it.
const struct {
    const char* name;
    const char16_t* characters;
    const char16_t* symbols;
} LineBreaks[] = {
    {"LF", u"\n", u"\u240A"},         {"CR", u"\r", u"\u240D"},     {"CR LF", u"\r\n", u"\u240D\u240A"},
    {"VT", u"\v", u"\u240B"},         {"FF", u"\f", u"\u240C"},     {"NEL", u"\u0085", u"\u2424"},
    {"LS", u"\u2028", u"\u2424"},     {"PS", u"\u2029", u"\u2424"}, {"U+FDD0", u"\uFDD0", u"\u2424"},
    {"U+FDD1", u"\uFDD1", u"\u2424"},
};

// A name that would put the rcon password on a line of its own.
QString Hostile(const char16_t* lineBreak, const QString& ending = {})
{
    const QString separator = QString::fromUtf16(lineBreak);
    return QStringLiteral("evil") + separator + QStringLiteral("sv_rcon_password pwned") + separator
           + QStringLiteral("x") + ending;
}

}  // namespace

class ControlCharactersTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        QVERIFY(QDir().mkpath(desk->path(QStringLiteral("maps"))));
        cwd = std::make_unique<CurrentDirectory>(desk->path(QStringLiteral("maps")));
    }
    void cleanup()
    {
        desk.reset();
        cwd.reset();
    }

    void fileNameGoesOnAsOneLine_data();
    void fileNameGoesOnAsOneLine();
    void folderNameGoesOnAsOneLine_data();
    void folderNameGoesOnAsOneLine();

private:
    // Submit, a game type, Create Map and Save with what the finder handed
    // on: the box shows three lines, and Init.TXT gains none of the name's.
    void createMapAndSave(const QString& handedOn, const QString& symbol);

    std::unique_ptr<Desk> desk;
    std::unique_ptr<CurrentDirectory> cwd;
};

void ControlCharactersTest::fileNameGoesOnAsOneLine_data()
{
    QTest::addColumn<QString>("file");      // as the file system has it
    QTest::addColumn<QString>("listed");    // as the finder shows it
    QTest::addColumn<QString>("handedOn");  // into the name box and the custom map box
    QTest::addColumn<QString>("symbol");    // the first the code page cannot hold

    for (const auto& lineBreak : LineBreaks)
        QTest::addRow("%s", lineBreak.name)
            << Hostile(lineBreak.characters, QStringLiteral(".map"))
            << Hostile(lineBreak.symbols, QStringLiteral(".map")) << Hostile(lineBreak.symbols)
            << QString::fromUtf16(lineBreak.symbols).left(1);
    QTest::newRow("a tab and an escape") << QStringLiteral("a\tb\x1b[2J.map")
                                         << QString::fromUtf8("a\u2409b\u241B[2J.map")
                                         << QString::fromUtf8("a\u2409b\u241B[2J") << QString::fromUtf8("\u2409");
    QTest::newRow("delete") << QStringLiteral("del\x7f.map") << QString::fromUtf8("del\u2421.map")
                            << QString::fromUtf8("del\u2421") << QString::fromUtf8("\u2421");
    QTest::newRow("control characters in the ending")
        << QStringLiteral("end.map\n\t") << QString::fromUtf8("end.map\u240A\u2409") << QStringLiteral("end.m")
        << QString();
}

void ControlCharactersTest::fileNameGoesOnAsOneLine()
{
    QFETCH(QString, file);
    QFETCH(QString, listed);
    QFETCH(QString, handedOn);
    QFETCH(QString, symbol);
    MakeFile(desk->path(QStringLiteral("maps/")) + file);
    QVERIFY2(QFile::exists(desk->path(QStringLiteral("maps/")) + file), "the file system takes the name");

    // Custom Map, Find Maps, the file clicked, Submit.
    QVERIFY(desk->click(QStringLiteral("opt20")));
    QVERIFY(desk->click(QStringLiteral("Command9")));
    auto* finder = OpenWindow<ui::MapFinder>();
    QVERIFY(finder);
    auto* files = Control<ui::FileList>(finder, "File1");
    QCOMPARE(ListRows(files), QStringList{listed});
    ClickListItem(files, listed);
    QCOMPARE(Control<QLineEdit>(finder, "txtfilename")->text(), handedOn);
    QVERIFY(Click(Control<QPushButton>(finder, "Command1")));
    createMapAndSave(handedOn, symbol);
}

void ControlCharactersTest::folderNameGoesOnAsOneLine_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("symbol");
    for (const auto& lineBreak : LineBreaks)
        QTest::addRow("%s", lineBreak.name) << Hostile(lineBreak.characters) << Hostile(lineBreak.symbols)
                                            << QString::fromUtf16(lineBreak.symbols).left(1);
}

// Submit with a folder chosen and no file hands on the folder's path.
void ControlCharactersTest::folderNameGoesOnAsOneLine()
{
    QFETCH(QString, folder);
    QFETCH(QString, shown);
    QFETCH(QString, symbol);
    QVERIFY(QDir().mkpath(desk->path(QStringLiteral("maps/")) + folder));

    QVERIFY(desk->click(QStringLiteral("opt20")));
    QVERIFY(desk->click(QStringLiteral("Command9")));
    auto* finder = OpenWindow<ui::MapFinder>();
    QVERIFY(finder);
    DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), shown);
    QCOMPARE(Control<ui::DirectoryList>(finder, "Dir1")->path(),
             QDir::toNativeSeparators(desk->path(QStringLiteral("maps/")) + folder));
    const QString handedOn = QDir::toNativeSeparators(desk->path(QStringLiteral("maps/")) + shown);
    QCOMPARE(Control<QLineEdit>(finder, "txtfilename")->text(), handedOn);
    QVERIFY(Click(Control<QPushButton>(finder, "Command1")));
    createMapAndSave(handedOn, symbol);
}

void ControlCharactersTest::createMapAndSave(const QString& handedOn, const QString& symbol)
{
    QCOMPARE(desk->control<QLineEdit>(QStringLiteral("txtc"))->text(), handedOn);
    const QByteArray old = "Sv_name \"before\"";
    QVERIFY(WriteFile(desk->initPath(), old));

    QVERIFY(desk->click(QStringLiteral("cmd1")));
    QVERIFY(desk->click(QStringLiteral("Command5")));
    QVERIFY(desk->click(QStringLiteral("opty2")));
    QVERIFY(desk->click(QStringLiteral("Command7")));

    // The box shows the three lines of the script, the name on one of them.
    const std::string line = "Sv_mapcycle_add " + handedOn.toStdString() + " CTF";
    QCOMPARE(desk->script(), "\r\n" + line + "\r\nsv_mapcycle_begin");
    QCOMPARE(desk->control<ui::ScriptBox>(QStringLiteral("txt1"))->document()->blockCount(), 3);

    // Save: a symbol the code page cannot hold stops the write with a message
    // naming it, and the old file stays; a name without one is written on
    // its one line.
    const std::optional<QByteArray> written = desk->initFile();
    QVERIFY(written);
    if (symbol.isEmpty()) {
        QCOMPARE(desk->messages.messages.size(), 0);
        QCOMPARE(*written, QByteArray::fromStdString("\r\n" + line + "\r\nsv_mapcycle_begin"));
    } else {
        QCOMPARE(*written, old);
        QCOMPARE(desk->messages.messages.size(), 1);
        const QString named = QStringLiteral("U+%1").arg(symbol.at(0).unicode(), 4, 16, QLatin1Char('0')).toUpper();
        QVERIFY2(desk->messages.messages[0].text.contains(named), qPrintable(desk->messages.messages[0].text));
    }
}

QTEST_MAIN(ControlCharactersTest)
#include "map_finder_control_characters_test.moc"

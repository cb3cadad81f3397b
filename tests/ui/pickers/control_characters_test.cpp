// File and directory names are the business of whoever can name files in a
// folder the operator browses. The finder shows their control characters as
// visible symbols and hands none of them on, so a name with a line break
// never becomes a server command of its own: finder, Create Map and Save on
// real files with such names.
#include "controls.h"
#include "file_lists.h"
#include "fmr1.h"
#include "fmrmaps.h"
#include "picker_fixture.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::testing;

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
    void directoryPathGoesOnAsOneLine();

private:
    std::unique_ptr<Desk> desk;
    std::unique_ptr<CurrentDirectory> cwd;
};

void ControlCharactersTest::fileNameGoesOnAsOneLine_data()
{
    QTest::addColumn<QString>("file");     // as the file system has it
    QTest::addColumn<QString>("listed");   // as the finder shows it
    QTest::addColumn<QString>("handedOn"); // into the name box and the custom map box

    QTest::newRow("line feeds") << QStringLiteral("bg\nsv_rcon_password \"owned\"\nx.map")
                                << QString::fromUtf8("bg\u240Asv_rcon_password \"owned\"\u240Ax.map")
                                << QString::fromUtf8("bg\u240Asv_rcon_password \"owned\"\u240Ax");
    QTest::newRow("CR LF") << QStringLiteral("bg\r\nsv_public false.map")
                           << QString::fromUtf8("bg\u240D\u240Asv_public false.map")
                           << QString::fromUtf8("bg\u240D\u240Asv_public false");
    QTest::newRow("a tab and an escape") << QStringLiteral("a\tb\x1b[2J.map") << QString::fromUtf8("a\u2409b\u241B[2J.map")
                                         << QString::fromUtf8("a\u2409b\u241B[2J");
    QTest::newRow("delete") << QStringLiteral("del\x7f.map") << QString::fromUtf8("del\u2421.map")
                            << QString::fromUtf8("del\u2421");
    QTest::newRow("control characters in the ending") << QStringLiteral("end.map\n\t")
                                                      << QString::fromUtf8("end.map\u240A\u2409") << QStringLiteral("end.m");
}

void ControlCharactersTest::fileNameGoesOnAsOneLine()
{
    QFETCH(QString, file);
    QFETCH(QString, listed);
    QFETCH(QString, handedOn);
    MakeFile(desk->path(QStringLiteral("maps/")) + file);
    QVERIFY2(QFile::exists(desk->path(QStringLiteral("maps/")) + file), "the file system takes the name");

    // Custom Map, Find Maps, the file clicked, Submit.
    QVERIFY(desk->click(QStringLiteral("opt20")));
    QVERIFY(desk->click(QStringLiteral("Command9")));
    auto* finder = OpenWindow<ui::fmrmaps>();
    QVERIFY(finder);
    auto* files = Control<ui::FileList>(finder, "File1");
    QCOMPARE(ListRows(files), QStringList{listed});
    ClickListItem(files, listed);
    QCOMPARE(Control<QLineEdit>(finder, "txtfilename")->text(), handedOn);
    QVERIFY(Click(Control<QPushButton>(finder, "Command1")));
    QCOMPARE(desk->control<QLineEdit>(QStringLiteral("txtc"))->text(), handedOn);

    // Create Map: one line, the name on it as shown.
    QVERIFY(desk->click(QStringLiteral("Command5")));
    const std::string line = "Sv_mapcycle_add " + handedOn.toStdString() + " ";
    QCOMPARE(desk->script(), "\r\n" + line);

    // Save: the script's lines are the ones shown; a symbol the code page
    // cannot hold stops the write with a message naming it, and nothing of
    // the name reaches Init.TXT as a line of its own.
    QVERIFY(desk->click(QStringLiteral("opty2")));
    QVERIFY(desk->click(QStringLiteral("Command7")));
    QCOMPARE(desk->script(), "\r\n" + line + "\r\nsv_mapcycle_begin");
    const std::optional<QByteArray> written = desk->initFile();
    if (written) {
        QCOMPARE(written->count('\n'), 2);
    } else {
        QCOMPARE(desk->messages.messages.size(), 1);
        QVERIFY2(desk->messages.messages[0].text.contains(QStringLiteral("U+24")),
                 qPrintable(desk->messages.messages[0].text));
    }
}

void ControlCharactersTest::directoryPathGoesOnAsOneLine()
{
    const QString name = QStringLiteral("maps\nsv_rcon_password \"owned\"");
    QVERIFY(QDir().mkpath(desk->path(QStringLiteral("maps/")) + name));
    QVERIFY(desk->click(QStringLiteral("Command9")));
    auto* finder = OpenWindow<ui::fmrmaps>();
    QVERIFY(finder);
    const QString shown = ui::VisibleName(name);
    QCOMPARE(shown, QString::fromUtf8("maps\u240Asv_rcon_password \"owned\""));
    DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), shown);
    QCOMPARE(Control<ui::DirectoryList>(finder, "Dir1")->path(),
             QDir::toNativeSeparators(desk->path(QStringLiteral("maps/")) + name));
    const QString handedOn = QDir::toNativeSeparators(desk->path(QStringLiteral("maps/")) + shown);
    QCOMPARE(Control<QLineEdit>(finder, "txtfilename")->text(), handedOn);
    QVERIFY(Click(Control<QPushButton>(finder, "Command1")));
    QCOMPARE(desk->control<QLineEdit>(QStringLiteral("txtc"))->text(), handedOn);
}

QTEST_MAIN(ControlCharactersTest)
#include "control_characters_test.moc"

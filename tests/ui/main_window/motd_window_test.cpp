// The Message of the Day window, opened with Set Motd as the operator does:
// Save and Open on a real file, and what the operator is told when either
// cannot be done.
#include "window_test_support.h"

#include "form/messages.h"

#include <QPushButton>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;
using orvane::testing::FileBytes;
using orvane::testing::WriteFile;

// Drives the message window through its own buttons and keys, then checks the result in three
// places: the bytes on disk, the text left in the box, and the messages the desk recorded. Each
// test gets its window from openWindow(), types into txt1 and clicks Command1 to save or Command2
// to open. A successful save closes the window, so a test that goes on must open another; an open,
// or a save that fails, leaves it up. All tests share the desk member, which is replaced around
// every test and data row, so message counts start from zero.
class MotdWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each data row as well as each plain test. If the desk cannot be
    // shown, the failed check here keeps the test body from running.
    void init()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
    }
    void cleanup() { desk.reset(); }

    void eachSaveAndOpenAddsOneLineEnd();
    void savedTextAsFileBytes_data();
    void savedTextAsFileBytes();
    void openingAnEmptyFileEmptiesTheBox();
    void openFailureKeepsTheBox_data();
    void openFailureKeepsTheBox();
    void saveFailureKeepsTheWindowOpen_data();
    void saveFailureKeepsTheWindowOpen();
    void focusAndTabOrder();

private:
    // Set Motd, and the window it opens.
    ui::MotdWindow* openWindow()
    {
        // The checks run left to right, so the exposure wait is reached only with a window to wait
        // for. Any failure comes back as null, which callers must check before using the result.
        if (!desk->click(QStringLiteral("Command8")) || !desk->motd() || !QTest::qWaitForWindowExposed(desk->motd()))
            return nullptr;
        return desk->motd();
    }

    std::unique_ptr<Desk> desk;
};

void MotdWindowTest::eachSaveAndOpenAddsOneLineEnd()
{
    // A QPointer turns null when the window is destroyed, which is how the loop below sees that
    // Save has closed it.
    QPointer<ui::MotdWindow> motd = openWindow();
    QVERIFY(motd);
    QCOMPARE(Control<ui::ScriptBox>(motd, "txt1")->script(), std::string());
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("Double XP tonight"));

    QByteArray expected = "Double XP tonight";
    for (int cycle = 1; cycle <= 3; ++cycle) {
        // Save appends a line end even when the text already ends in one, and Open brings the
        // whole file back into the box. The 17 typed characters therefore make a file of 19, 21
        // and then 23 bytes.
        expected += "\r\n";
        QVERIFY(testing::Click(Control<QPushButton>(motd, "Command1")));  // Save: written, then the window closes
        QCOMPARE(FileBytes(desk->motdPath()), expected);
        QCOMPARE(desk->messages.messages.last().text, QStringLiteral("File Saved!"));
        QCOMPARE(desk->messages.messages.last().title, QStringLiteral("Saved"));
        // Waits for the old window to be gone before asking for the next, so that the empty box
        // checked below belongs to a new one.
        QTRY_VERIFY(!motd);

        motd = openWindow();  // a new window, with an empty box
        QVERIFY(motd);
        QCOMPARE(Control<ui::ScriptBox>(motd, "txt1")->script(), std::string());
        QVERIFY(testing::Click(Control<QPushButton>(motd, "Command2")));  // Open: the window stays
        QCOMPARE(QByteArray::fromStdString(Control<ui::ScriptBox>(motd, "txt1")->script()), expected);
        QCOMPARE(desk->messages.messages.last().text, QStringLiteral("File Opened!"));
        QCOMPARE(desk->messages.messages.last().title, QStringLiteral("Opened"));
        QCOMPARE(desk->messages.messages.last().parent, QStringLiteral("frmmotd"));
        // Lets the event loop run once, so that a close queued by Open would take effect before
        // the window is checked.
        QTest::qWait(0);
        QVERIFY(motd && motd->isVisible());
    }
    // Three cycles with one message for Save and one for Open in each.
    QCOMPARE(desk->messages.messages.size(), 6);
}

void MotdWindowTest::savedTextAsFileBytes_data()
{
    QTest::addColumn<QStringList>("lines");  // typed with Return between them
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("an empty box") << QStringList{""} << QByteArray("\r\n");
    QTest::newRow("two lines") << QStringList{"Welcome", "No camping"} << QByteArray("Welcome\r\nNo camping\r\n");
    QTest::newRow("an empty first line") << QStringList{"", "Welcome"} << QByteArray("\r\nWelcome\r\n");
    // Each of the two accented or special characters must take one byte in the file: é is E9
    // there, not the two bytes C3 A9 of UTF-8.
    QTest::newRow("in the code page") << QStringList{QString::fromUtf8("Caf\u00e9 \u00bd price")}
                                      << QByteArray("Caf\xe9 \xbd price\r\n");
}

void MotdWindowTest::savedTextAsFileBytes()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, file);
    QPointer<ui::MotdWindow> motd = openWindow();
    QVERIFY(motd);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Return goes between lines only, so two lines need one key press and the final line end
        // in the expected file can come only from Save.
        if (i > 0)
            QTest::keyClick(Control<QPlainTextEdit>(motd, "txt1"), Qt::Key_Return);
        testing::TypeInto(Control<QPlainTextEdit>(motd, "txt1"), lines[i]);
    }
    QVERIFY(testing::Click(Control<QPushButton>(motd, "Command1")));
    QCOMPARE(FileBytes(desk->motdPath()), file);
    QTRY_VERIFY(!motd);

    // Read back, it is the same text with the line end that Save added.
    motd = openWindow();
    QVERIFY(motd);
    QVERIFY(testing::Click(Control<QPushButton>(motd, "Command2")));
    // The box gives its script as UTF-8 whatever the file's encoding, so the bytes compared here
    // differ from those on disk for the code page row.
    QCOMPARE(QByteArray::fromStdString(Control<ui::ScriptBox>(motd, "txt1")->script()),
             lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

void MotdWindowTest::openingAnEmptyFileEmptiesTheBox()
{
    // An empty file is a successful open, unlike a missing one: the draft is replaced by nothing
    // and the usual message appears.
    QVERIFY(WriteFile(desk->motdPath(), QByteArray()));
    ui::MotdWindow* motd = openWindow();
    QVERIFY(motd);
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("draft"));
    QVERIFY(testing::Click(Control<QPushButton>(motd, "Command2")));
    QCOMPARE(Control<QPlainTextEdit>(motd, "txt1")->toPlainText(), QString());
    QCOMPARE(desk->messages.messages.size(), 1);
    QCOMPARE(desk->messages.messages[0].text, QStringLiteral("File Opened!"));
}

void MotdWindowTest::openFailureKeepsTheBox_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("no such file") << QStringLiteral("missing");
    QTest::newRow("a directory, which cannot be read as a file") << QStringLiteral("directory");
}

void MotdWindowTest::openFailureKeepsTheBox()
{
    QFETCH(QString, what);
    // The "missing" row prepares nothing and relies on the new desk having no file at this path.
    if (what == u"directory")
        QVERIFY(QDir().mkpath(desk->motdPath()));
    ui::MotdWindow* motd = openWindow();
    QVERIFY(motd);
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("draft"));
    QTest::keyClick(Control<QPlainTextEdit>(motd, "txt1"), Qt::Key_Return);
    QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("kept"));

    QVERIFY(testing::Click(Control<QPushButton>(motd, "Command2")));
    QCOMPARE(desk->messages.messages.size(), 1);
    const testing::RecordedMessage& message = desk->messages.messages[0];
    QVERIFY2(message.text.contains(QLatin1Char('\'') + desk->motdPath() + QLatin1Char('\'')), qPrintable(message.text));
    QCOMPARE(message.title, ui::ApplicationTitle());
    QCOMPARE(message.parent, QStringLiteral("frmmotd"));
    // The Return typed above reads as CR LF in the script. Both lines must survive, which shows
    // that the failed open did not clear the box first.
    QCOMPARE(Control<ui::ScriptBox>(motd, "txt1")->script(), std::string("draft\r\nkept"));
    QVERIFY(motd->isVisible());
}

void MotdWindowTest::saveFailureKeepsTheWindowOpen_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("typed");
    QTest::newRow("a directory in the file's place") << QStringLiteral("directory") << QStringLiteral("Welcome");
    QTest::newRow("no directory to hold the file") << QStringLiteral("no parent") << QStringLiteral("Welcome");
    // Here the path can be written and the text alone makes the save fail, so this row can also
    // check that the existing file is left untouched.
    QTest::newRow("a character the code page lacks")
        << QStringLiteral("old file") << QString::fromUtf8("Welcome \u4e2d");
}

void MotdWindowTest::saveFailureKeepsTheWindowOpen()
{
    QFETCH(QString, what);
    QFETCH(QString, typed);
    if (what == u"directory")
        QVERIFY(QDir().mkpath(desk->motdPath()));
    if (what == u"no parent")
        desk->context.motdPath = desk->dir.filePath(QStringLiteral("absent/motd")).toStdString();
    if (what == u"old file")
        QVERIFY(WriteFile(desk->motdPath(), "old message\r\n"));
    // Taken after the rows have made their changes, so that the "no parent" row looks for the
    // altered path in the message.
    const QString path = QString::fromStdString(desk->context.motdPath);

    QPointer<ui::MotdWindow> motd = openWindow();
    QVERIFY(motd);
    testing::TypeInto(Control<QPlainTextEdit>(motd, "txt1"), typed);
    QVERIFY(testing::Click(Control<QPushButton>(motd, "Command1")));

    QCOMPARE(desk->messages.messages.size(), 1);
    const testing::RecordedMessage& message = desk->messages.messages[0];
    QVERIFY2(message.text.contains(QLatin1Char('\'') + path + QLatin1Char('\'')), qPrintable(message.text));
    QCOMPARE(message.title, ui::ApplicationTitle());
    // A close queued by the failed save would happen here, and the QPointer keeps the next check
    // valid even if the window were destroyed.
    QTest::qWait(0);
    QVERIFY(motd && motd->isVisible());
    QCOMPARE(Control<QPlainTextEdit>(motd, "txt1")->toPlainText(), typed);
    if (what == u"old file")
        QCOMPARE(FileBytes(path), QByteArray("old message\r\n"));
}

void MotdWindowTest::focusAndTabOrder()
{
    ui::MotdWindow* motd = openWindow();
    QVERIFY(motd);
    // The application has a focus widget only while one of its windows is active, and the lines
    // below dereference it without a check.
    motd->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(motd));
    // Starts with the widget focused on opening; three Tabs then add the two buttons and the
    // return to txt1. This also shows that Tab leaves the text box instead of being typed into it.
    QStringList visited{QApplication::focusWidget()->objectName()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"txt1", "Command1", "Command2", "txt1"}));
}

QTEST_MAIN(MotdWindowTest)
#include "motd_window_test.moc"

// The picker and the finder as the main window opens them: one of each,
// harmless once the main window is gone, and the whole typical session from
// an empty form to the bytes of Init.TXT.
#include "map_finder/directory_list.h"
#include "map_finder/drive_list.h"
#include "map_finder/drives.h"
#include "map_finder/file_list.h"
#include "picker_fixture.h"
#include "windows/game_type_picker.h"
#include "windows/main_window.h"
#include "windows/map_finder.h"
#include "windows/motd_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::testing;

// Drives the main window, the game type picker, the map finder and the message window through
// their real controls and checks what passes between them. Each test starts from its own Desk, a
// map tree built under it and a current directory set to that tree, so the finder can be walked by
// plain names such as "maps". Controls are looked up by object name and clicked or typed into; the
// results are read back from other windows' boxes and, in the last test, from the written files
// and the calls and messages the Desk recorded.
class TypicalUseTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Desk> fixture_;
    std::unique_ptr<CurrentDirectory> cwd_;
    // A plain copy of the fixture's window pointer, valid from init until the window is destroyed.
    // It isn't nulled when that happens, so a test that ends the main window has to clear it.
    ui::MainWindow* main_ = nullptr;

private slots:
    // Qt Test runs this before each test function and again before each data row. A QVERIFY that
    // fails here skips the test itself.
    void init()
    {
        fixture_ = std::make_unique<Desk>();
        QVERIFY(fixture_->show());
        MakeMapTree(fixture_->path(QStringLiteral("tree")));
        // Comes after MakeMapTree because changing to a directory that doesn't exist fails, and
        // CurrentDirectory ignores the result. It also has to precede the finder's opening, as the
        // tests expect "maps" among its first entries.
        cwd_ = std::make_unique<CurrentDirectory>(fixture_->path(QStringLiteral("tree")));
        main_ = fixture_->window;
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }
    void cleanup()
    {
        fixture_.reset();
        // Has to be released before the next init. Otherwise the new CurrentDirectory would record
        // the old tree as the previous directory, and the assignment would then destroy the old
        // object, which would set the original directory back over the new tree.
        cwd_.reset();
    }

    void eachPickerOpensOnceAndIsLeftAsItIs()
    {
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmdGametype")));
        // A QPointer turns null if the window is destroyed, so the comparisons after the second
        // click can't pass on a stale address.
        QPointer<ui::GameTypePicker> picker = OpenWindow<ui::GameTypePicker>();
        QVERIFY(picker);
        // Marks this window: a picker rebuilt or reset by the second click would no longer hold
        // "typed".
        Control<QLineEdit>(picker, "txt1")->setText(QStringLiteral("typed"));
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmdGametype")));
        QCOMPARE(OpenWindow<ui::GameTypePicker>(), picker.data());
        // The identity check alone would miss a second picker opened beside the first; the count
        // catches it.
        QCOMPARE(OpenCount<ui::GameTypePicker>(), 1);
        QCOMPARE(Control<QLineEdit>(picker, "txt1")->text(), QStringLiteral("typed"));
        QCOMPARE(Control<QListWidget>(picker, "List1")->count(), 38);  // not filled twice

        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command9")));
        QPointer<ui::MapFinder> finder = OpenWindow<ui::MapFinder>();
        QVERIFY(finder);
        // Moves the finder off its starting state, directory and file both, so that a reset by the
        // second click would show in the two checks at the end.
        DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), QStringLiteral("maps"));
        ClickListItem(Control<ui::FileList>(finder, "File1"), QStringLiteral("bloodgulch.map"));
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command9")));
        QCOMPARE(OpenWindow<ui::MapFinder>(), finder.data());
        QCOMPARE(OpenCount<ui::MapFinder>(), 1);
        QCOMPARE(Control<ui::DirectoryList>(finder, "Dir1")->path(),
                 QDir::toNativeSeparators(fixture_->path(QStringLiteral("tree/maps"))));
        // The box holds the name without its extension: clicking bloodgulch.map gives
        // "bloodgulch".
        QCOMPARE(Control<QLineEdit>(finder, "txtfilename")->text(), QStringLiteral("bloodgulch"));
    }

    void finderSubmitCopiesTheBoxIntoTheCustomMapBox()
    {
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command9")));
        ui::MapFinder* finder = OpenWindow<ui::MapFinder>();
        QVERIFY(finder);

        // Nothing chosen yet: the empty box empties the custom map box.
        Control<QLineEdit>(main_, "txtc")->setText(QStringLiteral("old name"));
        // Submit copies even an empty box, so "old name" is wiped out and not kept.
        QVERIFY(testing::Click(Control<QPushButton>(finder, "Command1")));
        QCOMPARE(Control<QLineEdit>(main_, "txtc")->text(), QString());

        // A directory change and Submit copy the directory's path.
        DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), QStringLiteral("maps"));
        QVERIFY(testing::Click(Control<QPushButton>(finder, "Command1")));
        QCOMPARE(Control<QLineEdit>(main_, "txtc")->text(),
                 QDir::toNativeSeparators(fixture_->path(QStringLiteral("tree/maps"))));

        // A drive change leaves the drive's text, not the directory's path.
        const QString customRoot = fixture_->path(QStringLiteral("tree/maps/custom"));
        const QString customText = ui::DriveText(customRoot, QStringLiteral("CUSTOM"));
        // Replaces the drives with two known ones, so the result doesn't depend on the machine.
        // Index 0 is "/", index 1 is the tree's maps/custom directory posing as a drive.
        Control<ui::DriveList>(finder, "Drive1")
            ->setDrives({{QStringLiteral("/"), QStringLiteral("/")}, {customRoot, customText}});
        // The finder stands in tree/maps, which isn't below tree/maps/custom, so entry 1 is not
        // its drive. Choosing index 1 next is therefore a real change of drive.
        Control<ui::DriveList>(finder, "Drive1")->showDriveOf(Control<ui::DirectoryList>(finder, "Dir1")->path());
        Control<ui::DriveList>(finder, "Drive1")->setCurrentIndex(1);
        QCOMPARE(Control<ui::DirectoryList>(finder, "Dir1")->path(), QDir::toNativeSeparators(customRoot));
        QVERIFY(testing::Click(Control<QPushButton>(finder, "Command1")));
        // The directory list has moved to customRoot, yet the submitted text is the drive's own,
        // label included.
        QCOMPARE(Control<QLineEdit>(main_, "txtc")->text(), customText);

        // What the operator types over it is what goes.
        Control<QLineEdit>(finder, "txtfilename")->setText(QStringLiteral("edited by hand"));
        QTest::mouseClick(Control<QPushButton>(finder, "Command1"), Qt::LeftButton);
        QCOMPARE(Control<QLineEdit>(main_, "txtc")->text(), QStringLiteral("edited by hand"));
        // Submit leaves the finder open, which is why one window could serve all four submits
        // here.
        QVERIFY(finder->isVisible());
    }

    // Two ways for the main window to go: through its exit action, or destroyed directly without
    // being asked to close.
    void submitAfterTheMainWindowIsGoneDoesNothing_data()
    {
        QTest::addColumn<bool>("closedByOperator");
        QTest::newRow("closed") << true;
        QTest::newRow("deleted") << false;
    }
    void submitAfterTheMainWindowIsGoneDoesNothing()
    {
        QFETCH(bool, closedByOperator);
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmdGametype")));
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command9")));
        QPointer<ui::GameTypePicker> picker = OpenWindow<ui::GameTypePicker>();
        QPointer<ui::MapFinder> finder = OpenWindow<ui::MapFinder>();
        QVERIFY(picker && finder);

        if (closedByOperator) {
            Control<QAction>(main_, "mnuexit")->trigger();
            // Destruction may wait for the event loop, so this keeps processing events until the
            // fixture's pointer turns null.
            QTRY_VERIFY(!fixture_->window);
        } else {
            // Takes effect at once, so there is nothing to wait for.
            delete fixture_->window.data();
        }
        main_ = nullptr;

        // The other windows stay open and their Submit is harmless.
        QVERIFY(picker && picker->isVisible());
        QVERIFY(finder && finder->isVisible());
        // Gives Submit a value to deliver, so the click has something to pass on although its
        // target is gone.
        Control<QLineEdit>(picker, "txt1")->setText(QStringLiteral("Team King"));
        QTest::mouseClick(Control<QPushButton>(picker, "Command1"), Qt::LeftButton);
        Control<QLineEdit>(finder, "txtfilename")->setText(QStringLiteral("bloodgulch"));
        QTest::mouseClick(Control<QPushButton>(finder, "Command1"), Qt::LeftButton);
        QVERIFY(picker && finder);
    }

    // The Overview's typical use, steps 1 to 6, through every window involved.
    void typicalUseWritesTheExpectedInitFile()
    {
        // (1) An empty form.
        QVERIFY(Control<QPlainTextEdit>(main_, "txt1")->toPlainText().isEmpty());

        // (2) Fields, Friendly Fire Yes, Set Motd with a message saved.
        QTest::keyClicks(Control<QLineEdit>(main_, "txt1a"), QStringLiteral("Orvane Night"));
        QTest::keyClicks(Control<QLineEdit>(main_, "txt2"), QStringLiteral("pw"));
        QTest::keyClicks(Control<QLineEdit>(main_, "txt3"), QStringLiteral("rc"));
        QTest::keyClicks(Control<QLineEdit>(main_, "txt4"), QStringLiteral("16"));
        QTest::keyClicks(Control<QLineEdit>(main_, "txt5"), QStringLiteral("5"));
        // This choice ends up as "sv_friendly_fire 3" in the expected file.
        QTest::mouseClick(Control<QRadioButton>(main_, "optyes2"), Qt::LeftButton);
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command8")));
        ui::MotdWindow* motd = OpenWindow<ui::MotdWindow>();
        QVERIFY(motd);
        QTest::keyClicks(Control<QPlainTextEdit>(motd, "txt1"), QStringLiteral("Welcome"));
        QVERIFY(testing::Click(Control<QPushButton>(motd, "Command1")));
        // The count is compared with 1 again at the end, which shows that no later step raised
        // another message.
        QCOMPARE(fixture_->messages.messages.size(), 1);
        QCOMPARE(fixture_->messages.messages.first().text, QStringLiteral("File Saved!"));
        QTRY_VERIFY(!OpenWindow<ui::MotdWindow>());
        // The saved text gains a closing CRLF that wasn't typed.
        QCOMPARE(FileBytes(fixture_->path(QStringLiteral("motd"))), QByteArray("Welcome\r\n"));

        // (3) Create Settings.
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command6")));
        // (4) Blood Gulch, CTF, Create Map.
        QTest::mouseClick(Control<QRadioButton>(main_, "opt2"), Qt::LeftButton);
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmd1")));
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command5")));

        // (5) Custom Map; Find Maps, walk to a map file and click it; Submit.
        QTest::mouseClick(Control<QRadioButton>(main_, "opt20"), Qt::LeftButton);
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command9")));
        ui::MapFinder* finder = OpenWindow<ui::MapFinder>();
        QVERIFY(finder);
        DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), QStringLiteral("maps"));
        // Each step needs the one before: "custom" is listed once "maps" is open, and "deep" once
        // "custom" is.
        DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), QStringLiteral("custom"));
        DoubleClickDirectory(Control<ui::DirectoryList>(finder, "Dir1"), QStringLiteral("deep"));
        ClickListItem(Control<ui::FileList>(finder, "File1"), QStringLiteral("orbital.map"));
        QCOMPARE(Control<QLineEdit>(finder, "txtfilename")->text(), QStringLiteral("orbital"));
        QVERIFY(testing::Click(Control<QPushButton>(finder, "Command1")));
        QCOMPARE(Control<QLineEdit>(main_, "txtc")->text(), QStringLiteral("orbital"));
        //     Submit Gametype: the picker, Team King, submitted.
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmdGametype")));
        ui::GameTypePicker* picker = OpenWindow<ui::GameTypePicker>();
        QVERIFY(picker);
        ClickListItem(Control<QListWidget>(picker, "List1"), QStringLiteral("Team King"));
        QVERIFY(testing::Click(Control<QPushButton>(picker, "Command1")));
        // The choice is kept in two forms: quoted in the label, plain in the box. The file's map
        // line carries the quoted one.
        QCOMPARE(Control<QLabel>(main_, "lbltype")->text(), QStringLiteral("\"Team King\""));
        QCOMPARE(Control<QLineEdit>(main_, "txtgametypes")->text(), QStringLiteral("Team King"));
        //     Create Map, which empties the custom map box.
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command5")));
        QVERIFY(Control<QLineEdit>(main_, "txtc")->text().isEmpty());

        // (6) Start Server right away? Yes, and Save.
        QTest::mouseClick(Control<QRadioButton>(main_, "opty2"), Qt::LeftButton);
        // The two Yes buttons must belong to separate groups; in a shared one, choosing opty2
        // would have cleared Friendly Fire.
        QVERIFY(Control<QRadioButton>(main_, "optyes2")->isChecked());
        QVERIFY(testing::Click(Control<QPushButton>(main_, "Command7")));

        // Compared byte for byte, so the mixed capitals, the line order and the missing line end
        // after the last line all count. Map lines stand in the order Create Map was pressed:
        // BloodGulch, then orbital.
        const QByteArray expected = "Sv_name \"Orvane Night\"\r\n"
                                    "Sv_password \"pw\"\r\n"
                                    "Sv_rcon_password \"rc\"\r\n"
                                    "sv_maxplayers 16\r\n"
                                    "sv_mapcycle_timeout 5\r\n"
                                    "sv_public true\r\n"
                                    "sv_log_enabled 1\r\n"
                                    "sv_log_echo_chat 1\r\n"
                                    "sv_friendly_fire 3\r\n"
                                    "sv_modt c:/motd\r\n"
                                    "Sv_mapcycle_add BloodGulch CTF\r\n"
                                    "Sv_mapcycle_add orbital \"Team King\"\r\n"
                                    "sv_mapcycle_begin";
        const QString initFile = fixture_->initPath();
        QCOMPARE(FileBytes(initFile), expected);
        // Saving with Yes chosen makes exactly one system call, and its path is the file just
        // written.
        QCOMPARE(fixture_->system.calls.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(fixture_->system.calls.front().path), initFile);
        QCOMPARE(fixture_->messages.messages.size(), 1);  // nothing since "File Saved!"
        // The form shows the same text as the file, but a QPlainTextEdit returns bare "\n" line
        // ends. The replacement works on a copy, as replace changes its object in place.
        QCOMPARE(Control<QPlainTextEdit>(main_, "txt1")->toPlainText().toUtf8(),
                 QByteArray(expected).replace("\r\n", "\n"));
    }
};

// Supplies main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TypicalUseTest)
#include "typical_use_test.moc"

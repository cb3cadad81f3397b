// The picker and the finder as the main window opens them: one of each,
// harmless once the main window is gone, and the whole typical session from
// an empty form to the bytes of Init.TXT.
#include "file_lists.h"
#include "fmr1.h"
#include "fmrgametypes.h"
#include "fmrmaps.h"
#include "frmmotd.h"
#include "picker_fixture.h"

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

class TypicalUseTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> fixture_;
    std::unique_ptr<CurrentDirectory> cwd_;
    ui::Fmr1* main_ = nullptr;

private slots:
    void init()
    {
        fixture_ = std::make_unique<MainWindowFixture>();
        MakeMapTree(fixture_->path(QStringLiteral("tree")));
        cwd_ = std::make_unique<CurrentDirectory>(fixture_->path(QStringLiteral("tree")));
        main_ = fixture_->main;
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }
    void cleanup()
    {
        fixture_.reset();
        cwd_.reset();
    }

    void eachPickerOpensOnceAndIsLeftAsItIs()
    {
        main_->cmdGametype->click();
        QPointer<ui::fmrgametypes> picker = main_->gameTypesWindow;
        QVERIFY(picker);
        picker->txt1->setText(QStringLiteral("typed"));
        main_->cmdGametype->click();
        QCOMPARE(main_->gameTypesWindow.data(), picker.data());
        QCOMPARE(OpenCount<ui::fmrgametypes>(), 1);
        QCOMPARE(picker->txt1->text(), QStringLiteral("typed"));
        QCOMPARE(picker->List1->count(), 38);  // not filled twice

        main_->Command9->click();
        QPointer<ui::fmrmaps> finder = main_->mapsWindow;
        QVERIFY(finder);
        DoubleClickDirectory(finder->Dir1, QStringLiteral("maps"));
        ClickListItem(finder->File1, QStringLiteral("bloodgulch.map"));
        main_->Command9->click();
        QCOMPARE(main_->mapsWindow.data(), finder.data());
        QCOMPARE(OpenCount<ui::fmrmaps>(), 1);
        QCOMPARE(finder->Dir1->path(), QDir::toNativeSeparators(fixture_->path(QStringLiteral("tree/maps"))));
        QCOMPARE(finder->txtfilename->text(), QStringLiteral("bloodgulch"));
    }

    void finderSubmitCopiesTheBoxIntoTheCustomMapBox()
    {
        main_->Command9->click();
        ui::fmrmaps* finder = main_->mapsWindow;
        QVERIFY(finder);

        // Nothing chosen yet: the empty box empties the custom map box.
        main_->txtc->setText(QStringLiteral("old name"));
        finder->Command1->click();
        QCOMPARE(main_->txtc->text(), QString());

        // A directory change and Submit copy the directory's path.
        DoubleClickDirectory(finder->Dir1, QStringLiteral("maps"));
        finder->Command1->click();
        QCOMPARE(main_->txtc->text(), QDir::toNativeSeparators(fixture_->path(QStringLiteral("tree/maps"))));

        // A drive change leaves the drive's text, not the directory's path.
        const QString customRoot = fixture_->path(QStringLiteral("tree/maps/custom"));
        const QString customText = ui::DriveText(customRoot, QStringLiteral("CUSTOM"));
        finder->Drive1->setDrives({{QStringLiteral("/"), QStringLiteral("/")}, {customRoot, customText}});
        finder->Drive1->showDriveOf(finder->Dir1->path());
        finder->Drive1->setCurrentIndex(1);
        QCOMPARE(finder->Dir1->path(), QDir::toNativeSeparators(customRoot));
        finder->Command1->click();
        QCOMPARE(main_->txtc->text(), customText);

        // What the operator types over it is what goes.
        finder->txtfilename->setText(QStringLiteral("edited by hand"));
        QTest::mouseClick(finder->Command1, Qt::LeftButton);
        QCOMPARE(main_->txtc->text(), QStringLiteral("edited by hand"));
        QVERIFY(finder->isVisible());
    }

    void submitAfterTheMainWindowIsGoneDoesNothing_data()
    {
        QTest::addColumn<bool>("closedByOperator");
        QTest::newRow("closed") << true;
        QTest::newRow("deleted") << false;
    }
    void submitAfterTheMainWindowIsGoneDoesNothing()
    {
        QFETCH(bool, closedByOperator);
        main_->cmdGametype->click();
        main_->Command9->click();
        QPointer<ui::fmrgametypes> picker = main_->gameTypesWindow;
        QPointer<ui::fmrmaps> finder = main_->mapsWindow;
        QVERIFY(picker && finder);

        if (closedByOperator) {
            main_->mnuexit->trigger();
            QTRY_VERIFY(!fixture_->main);
        } else {
            delete fixture_->main.data();
        }
        main_ = nullptr;

        // The other windows stay open and their Submit is harmless.
        QVERIFY(picker && picker->isVisible());
        QVERIFY(finder && finder->isVisible());
        picker->txt1->setText(QStringLiteral("Team King"));
        QTest::mouseClick(picker->Command1, Qt::LeftButton);
        finder->txtfilename->setText(QStringLiteral("bloodgulch"));
        QTest::mouseClick(finder->Command1, Qt::LeftButton);
        QVERIFY(picker && finder);
    }

    // The Overview's typical use, steps 1 to 6, through every window involved.
    void typicalUseWritesTheExpectedInitFile()
    {
        // (1) An empty form.
        QVERIFY(main_->txt1->toPlainText().isEmpty());

        // (2) Fields, Friendly Fire Yes, Set Motd with a message saved.
        QTest::keyClicks(main_->txt1a, QStringLiteral("Orvane Night"));
        QTest::keyClicks(main_->txt2, QStringLiteral("pw"));
        QTest::keyClicks(main_->txt3, QStringLiteral("rc"));
        QTest::keyClicks(main_->txt4, QStringLiteral("16"));
        QTest::keyClicks(main_->txt5, QStringLiteral("5"));
        QTest::mouseClick(main_->optyes2, Qt::LeftButton);
        main_->Command8->click();
        ui::frmmotd* motd = main_->motdWindow;
        QVERIFY(motd);
        QTest::keyClicks(motd->txt1, QStringLiteral("Welcome"));
        motd->Command1->click();
        QCOMPARE(fixture_->messages.messages.size(), 1);
        QCOMPARE(fixture_->messages.messages.first().text, QStringLiteral("File Saved!"));
        QTRY_VERIFY(!main_->motdWindow);
        QCOMPARE(FileBytes(fixture_->path(QStringLiteral("motd"))), QByteArray("Welcome\r\n"));

        // (3) Create Settings.
        main_->Command6->click();
        // (4) Blood Gulch, CTF, Create Map.
        QTest::mouseClick(main_->opt[2], Qt::LeftButton);
        main_->cmd1->click();
        main_->Command5->click();

        // (5) Custom Map; Find Maps, walk to a map file and click it; Submit.
        QTest::mouseClick(main_->opt[20], Qt::LeftButton);
        main_->Command9->click();
        ui::fmrmaps* finder = main_->mapsWindow;
        QVERIFY(finder);
        DoubleClickDirectory(finder->Dir1, QStringLiteral("maps"));
        DoubleClickDirectory(finder->Dir1, QStringLiteral("custom"));
        DoubleClickDirectory(finder->Dir1, QStringLiteral("deep"));
        ClickListItem(finder->File1, QStringLiteral("orbital.map"));
        QCOMPARE(finder->txtfilename->text(), QStringLiteral("orbital"));
        finder->Command1->click();
        QCOMPARE(main_->txtc->text(), QStringLiteral("orbital"));
        //     Submit Gametype: the picker, Team King, submitted.
        main_->cmdGametype->click();
        ui::fmrgametypes* picker = main_->gameTypesWindow;
        QVERIFY(picker);
        ClickListItem(picker->List1, QStringLiteral("Team King"));
        picker->Command1->click();
        QCOMPARE(main_->lbltype->text(), QStringLiteral("\"Team King\""));
        QCOMPARE(main_->txtgametypes->text(), QStringLiteral("Team King"));
        //     Create Map, which empties the custom map box.
        main_->Command5->click();
        QVERIFY(main_->txtc->text().isEmpty());

        // (6) Start Server right away? Yes, and Save.
        QTest::mouseClick(main_->opty2, Qt::LeftButton);
        QVERIFY(main_->optyes2->isChecked());
        main_->Command7->click();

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
        const QString initFile = fixture_->path(QStringLiteral("Init.TXT"));
        QCOMPARE(FileBytes(initFile), expected);
        QCOMPARE(fixture_->system.calls.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(fixture_->system.calls.front().path), initFile);
        QCOMPARE(fixture_->messages.messages.size(), 1);  // nothing since "File Saved!"
        QCOMPARE(main_->txt1->toPlainText().toUtf8(), QByteArray(expected).replace("\r\n", "\n"));
    }
};

QTEST_MAIN(TypicalUseTest)
#include "typical_use_test.moc"

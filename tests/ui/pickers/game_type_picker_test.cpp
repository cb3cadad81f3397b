// The game type picker against a real main window: what it lists and what
// its Submit leaves in the main window.
#include "fmr1.h"
#include "fmrgametypes.h"
#include "map_cycle.h"
#include "picker_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::testing;
using ui::fmrgametypes;

class GameTypePickerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<MainWindowFixture> fixture_;
    ui::Fmr1* main_ = nullptr;
    QPointer<fmrgametypes> picker_;

private slots:
    void init()
    {
        fixture_ = std::make_unique<MainWindowFixture>();
        main_ = fixture_->main;
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        main_->cmdGametype->click();
        picker_ = main_->gameTypesWindow;
        QVERIFY(picker_);
        QVERIFY(QTest::qWaitForWindowExposed(picker_));
    }
    void cleanup() { fixture_.reset(); }

    void opensWithTheWholeCatalogueInOrder()
    {
        QCOMPARE(picker_->windowTitle(), QStringLiteral("GameTypes"));
        QCOMPARE(picker_->List1->count(), 38);
        for (int row = 0; row < 38; ++row)
            QCOMPARE(picker_->List1->item(row)->text().toStdString(),
                     std::string(script::GameTypeCatalogue[static_cast<std::size_t>(row)]));
        QCOMPARE(picker_->List1->item(0)->text(), QStringLiteral("CTF"));
        QCOMPARE(picker_->List1->item(37)->text(), QStringLiteral("Classic Team Slayer"));
        QVERIFY(picker_->List1->selectedItems().isEmpty());
        QVERIFY(picker_->txt1->text().isEmpty());
    }

    void submitQuotesTheTextForTheGameTypeAndShowsItBare_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("gameType");
        QTest::newRow("a catalogue name") << "Team King" << "\"Team King\"";
        QTest::newRow("a name not in the list") << "Capture the Hill" << "\"Capture the Hill\"";
        QTest::newRow("one word is quoted too") << "Race" << "\"Race\"";
        QTest::newRow("an empty box") << "" << "\"\"";
        QTest::newRow("blanks are kept") << " King " << "\" King \"";
        QTest::newRow("beyond ASCII") << QStringLiteral("\u00dcberfall") << QStringLiteral("\"\u00dcberfall\"");
    }
    void submitQuotesTheTextForTheGameTypeAndShowsItBare()
    {
        QFETCH(QString, typed);
        QFETCH(QString, gameType);
        main_->lbltype->setText(QStringLiteral("CTF"));
        main_->txtgametypes->setText(QStringLiteral("earlier"));
        QTest::keyClicks(picker_->txt1, typed);
        QCOMPARE(picker_->txt1->text(), typed);

        QTest::mouseClick(picker_->Command1, Qt::LeftButton);

        QCOMPARE(main_->lbltype->text(), gameType);
        QCOMPARE(main_->txtgametypes->text(), typed);
        QVERIFY(picker_->isVisible());  // the picker stays open for the next one
    }

    void aListClickFillsTheBoxAndAnEditIsWhatIsSubmitted()
    {
        ClickListItem(picker_->List1, QStringLiteral("Team Slayer"));
        QCOMPARE(picker_->txt1->text(), QStringLiteral("Team Slayer"));
        picker_->Command1->click();
        const QString picked = main_->lbltype->text();
        main_->Command1->click();  // the main window's Team Slayer button gives the same
        QCOMPARE(main_->lbltype->text(), picked);

        ClickListItem(picker_->List1, QStringLiteral("Crazy King"));
        picker_->txt1->setFocus();
        QTest::keyClick(picker_->txt1, Qt::Key_End);
        QTest::keyClicks(picker_->txt1, QStringLiteral(" 2"));
        picker_->Command1->click();
        QCOMPARE(main_->lbltype->text(), QStringLiteral("\"Crazy King 2\""));
        QCOMPARE(main_->txtgametypes->text(), QStringLiteral("Crazy King 2"));

        // Clicking the same item again brings its name back.
        ClickListItem(picker_->List1, QStringLiteral("Crazy King"));
        QCOMPARE(picker_->txt1->text(), QStringLiteral("Crazy King"));
    }

    void theArrowKeysChooseAsAClickDoes()
    {
        ClickListItem(picker_->List1, QStringLiteral("Team King"));
        QTest::keyClick(picker_->List1, Qt::Key_Down);
        QCOMPARE(picker_->txt1->text(), QStringLiteral("Crazy King"));
    }

    void pickedCtfIsQuotedWhereTheQuickButtonIsNot()
    {
        ClickListItem(picker_->List1, QStringLiteral("CTF"));
        picker_->Command1->click();
        QCOMPARE(main_->lbltype->text(), QStringLiteral("\"CTF\""));
        QCOMPARE(main_->txtgametypes->text(), QStringLiteral("CTF"));
        main_->cmd1->click();
        QCOMPARE(main_->lbltype->text(), QStringLiteral("CTF"));
        QCOMPARE(main_->txtgametypes->text(), QStringLiteral("CTF"));  // the quick buttons leave it alone
    }

    void focusStartsInTheBoxAndTabsInFormOrder()
    {
        picker_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(picker_));
        const QList<QWidget*> order{picker_->txt1, picker_->Command1, picker_->List1, picker_->txt1};
        QCOMPARE(QApplication::focusWidget(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order.at(i));
        }
        // Tabbing into the list chooses nothing.
        QVERIFY(picker_->txt1->text().isEmpty());
    }

    void aNewPickerStartsAfresh()
    {
        ClickListItem(picker_->List1, QStringLiteral("Oddball"));
        picker_->close();
        QTest::qWait(0);
        QTRY_VERIFY(!picker_);  // closing destroys it
        main_->cmdGametype->click();
        fmrgametypes* again = main_->gameTypesWindow;
        QVERIFY(again);
        QCOMPARE(again->List1->count(), 38);
        QVERIFY(again->List1->selectedItems().isEmpty());
        QVERIFY(again->txt1->text().isEmpty());
    }
};

QTEST_MAIN(GameTypePickerTest)
#include "game_type_picker_test.moc"

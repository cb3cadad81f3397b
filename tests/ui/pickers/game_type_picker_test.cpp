// The game type picker against a real main window: what it lists and what
// its Submit leaves in the main window.
#include "map_cycle.h"
#include "picker_fixture.h"
#include "windows/game_type_picker.h"
#include "windows/main_window.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace orvane;
using namespace orvane::testing;
using ui::GameTypePicker;

// Drives a real picker opened from a real main window and checks what each leaves in the other.
// Before each test, init builds a fresh desk, clicks the main window's cmdGametype button and
// keeps the picker that appears. The tests then click, type or press keys in the picker's List1
// and txt1, submit with Command1, and read the result from the main window's lbltype, which holds
// the quoted text, and txtgametypes, which holds it bare.
class GameTypePickerTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Desk> fixture_;
    // Borrowed from the desk and not cleared by cleanup, so it is valid only between init and
    // cleanup.
    ui::MainWindow* main_ = nullptr;
    // Turns null by itself when the picker is destroyed, which aNewPickerStartsAfresh waits for.
    QPointer<GameTypePicker> picker_;

private slots:
    // Qt Test runs this before every data row too, so each row starts with an empty box. A failed
    // check here keeps the test itself from running on a missing window.
    void init()
    {
        fixture_ = std::make_unique<Desk>();
        QVERIFY(fixture_->show());
        main_ = fixture_->window;
        QVERIFY(QTest::qWaitForWindowExposed(main_));
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmdGametype")));
        picker_ = OpenWindow<ui::GameTypePicker>();
        QVERIFY(picker_);
        QVERIFY(QTest::qWaitForWindowExposed(picker_));
    }
    void cleanup() { fixture_.reset(); }

    void opensWithTheWholeCatalogueInOrder()
    {
        QCOMPARE(picker_->windowTitle(), QStringLiteral("GameTypes"));
        // Checked before the loop because item() gives null for a row past the end, and a failed
        // QCOMPARE leaves the test.
        QCOMPARE(Control<QListWidget>(picker_, "List1")->count(), 38);
        for (int row = 0; row < 38; ++row)
            QCOMPARE(Control<QListWidget>(picker_, "List1")->item(row)->text().toStdString(),
                     std::string(script::GameTypeCatalogue[static_cast<std::size_t>(row)]));
        // The loop takes its expected names from the catalogue, so it would follow any change
        // there; these literals pin both ends of the list.
        QCOMPARE(Control<QListWidget>(picker_, "List1")->item(0)->text(), QStringLiteral("CTF"));
        QCOMPARE(Control<QListWidget>(picker_, "List1")->item(37)->text(), QStringLiteral("Classic Team Slayer"));
        QVERIFY(Control<QListWidget>(picker_, "List1")->selectedItems().isEmpty());
        QVERIFY(Control<QLineEdit>(picker_, "txt1")->text().isEmpty());
    }

    // Each row gives the text typed and the label expected after Submit: the same text between two
    // quotes, untrimmed, so an empty box gives just the two quotes.
    void submitQuotesTheTextForTheGameTypeAndShowsItBare_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("gameType");
        QTest::newRow("a catalogue name") << "Team King"
                                          << "\"Team King\"";
        QTest::newRow("a name not in the list") << "Capture the Hill"
                                                << "\"Capture the Hill\"";
        QTest::newRow("one word is quoted too") << "Race"
                                                << "\"Race\"";
        QTest::newRow("an empty box") << ""
                                      << "\"\"";
        QTest::newRow("blanks are kept") << " King "
                                         << "\" King \"";
        QTest::newRow("beyond ASCII") << QStringLiteral("\u00dcberfall") << QStringLiteral("\"\u00dcberfall\"");
    }
    void submitQuotesTheTextForTheGameTypeAndShowsItBare()
    {
        QFETCH(QString, typed);
        QFETCH(QString, gameType);
        // Both start with values that no row expects, so a Submit that left either alone would
        // fail, even in the empty row, where "earlier" has to become empty.
        Control<QLabel>(main_, "lbltype")->setText(QStringLiteral("CTF"));
        Control<QLineEdit>(main_, "txtgametypes")->setText(QStringLiteral("earlier"));
        QTest::keyClicks(Control<QLineEdit>(picker_, "txt1"), typed);
        QCOMPARE(Control<QLineEdit>(picker_, "txt1")->text(), typed);

        QTest::mouseClick(Control<QPushButton>(picker_, "Command1"), Qt::LeftButton);

        QCOMPARE(Control<QLabel>(main_, "lbltype")->text(), gameType);
        QCOMPARE(Control<QLineEdit>(main_, "txtgametypes")->text(), typed);
        QVERIFY(picker_->isVisible());  // the picker stays open for the next one
    }

    void aListClickFillsTheBoxAndAnEditIsWhatIsSubmitted()
    {
        ClickListItem(Control<QListWidget>(picker_, "List1"), QStringLiteral("Team Slayer"));
        QCOMPARE(Control<QLineEdit>(picker_, "txt1")->text(), QStringLiteral("Team Slayer"));
        QVERIFY(testing::Click(Control<QPushButton>(picker_, "Command1")));
        // Read before the next click, which writes to the same label.
        const QString picked = Control<QLabel>(main_, "lbltype")->text();
        QVERIFY(testing::Click(
            Control<QPushButton>(main_, "Command1")));  // the main window's Team Slayer button gives the same
        QCOMPARE(Control<QLabel>(main_, "lbltype")->text(), picked);

        ClickListItem(Control<QListWidget>(picker_, "List1"), QStringLiteral("Crazy King"));
        Control<QLineEdit>(picker_, "txt1")->setFocus();
        // End drops any selection and puts the cursor behind the text, so the keys append: "Crazy
        // King" becomes "Crazy King 2".
        QTest::keyClick(Control<QLineEdit>(picker_, "txt1"), Qt::Key_End);
        QTest::keyClicks(Control<QLineEdit>(picker_, "txt1"), QStringLiteral(" 2"));
        QVERIFY(testing::Click(Control<QPushButton>(picker_, "Command1")));
        QCOMPARE(Control<QLabel>(main_, "lbltype")->text(), QStringLiteral("\"Crazy King 2\""));
        QCOMPARE(Control<QLineEdit>(main_, "txtgametypes")->text(), QStringLiteral("Crazy King 2"));

        // Clicking the same item again brings its name back.
        ClickListItem(Control<QListWidget>(picker_, "List1"), QStringLiteral("Crazy King"));
        // The item was still selected, so a picker that reacted only to a change of selection
        // would leave "Crazy King 2" here.
        QCOMPARE(Control<QLineEdit>(picker_, "txt1")->text(), QStringLiteral("Crazy King"));
    }

    void theArrowKeysChooseAsAClickDoes()
    {
        // The click makes Team King the current row for Down to start from; the result relies on
        // Crazy King following it in the catalogue.
        ClickListItem(Control<QListWidget>(picker_, "List1"), QStringLiteral("Team King"));
        QTest::keyClick(Control<QListWidget>(picker_, "List1"), Qt::Key_Down);
        QCOMPARE(Control<QLineEdit>(picker_, "txt1")->text(), QStringLiteral("Crazy King"));
    }

    // The same game type reaches lbltype in two forms: with quotes through the picker's Submit,
    // and bare through the main window's cmd1.
    void pickedCtfIsQuotedWhereTheQuickButtonIsNot()
    {
        ClickListItem(Control<QListWidget>(picker_, "List1"), QStringLiteral("CTF"));
        QVERIFY(testing::Click(Control<QPushButton>(picker_, "Command1")));
        QCOMPARE(Control<QLabel>(main_, "lbltype")->text(), QStringLiteral("\"CTF\""));
        QCOMPARE(Control<QLineEdit>(main_, "txtgametypes")->text(), QStringLiteral("CTF"));
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmd1")));
        QCOMPARE(Control<QLabel>(main_, "lbltype")->text(), QStringLiteral("CTF"));
        QCOMPARE(Control<QLineEdit>(main_, "txtgametypes")->text(),
                 QStringLiteral("CTF"));  // the quick buttons leave it alone
    }

    void focusStartsInTheBoxAndTabsInFormOrder()
    {
        picker_->activateWindow();
        // Without an active window the application has no focus widget, and the checks below would
        // compare against null.
        QVERIFY(QTest::qWaitForWindowActive(picker_));
        // The box stands at both ends so that the third Tab has to wrap round from the list to it.
        const QList<QWidget*> order{Control<QLineEdit>(picker_, "txt1"), Control<QPushButton>(picker_, "Command1"),
                                    Control<QListWidget>(picker_, "List1"), Control<QLineEdit>(picker_, "txt1")};
        QCOMPARE(QApplication::focusWidget(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            // Sent to whatever holds the focus now, so each Tab goes on from where the last one
            // led.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order.at(i));
        }
        // Tabbing into the list chooses nothing.
        QVERIFY(Control<QLineEdit>(picker_, "txt1")->text().isEmpty());
    }

    void aNewPickerStartsAfresh()
    {
        // Leaves a selection and a filled box behind, so anything carried over to the next picker
        // would show.
        ClickListItem(Control<QListWidget>(picker_, "List1"), QStringLiteral("Oddball"));
        picker_->close();
        QTest::qWait(0);
        // Runs the event loop until the pointer is null, so the picker examined below cannot be
        // the old one.
        QTRY_VERIFY(!picker_);  // closing destroys it
        QVERIFY(testing::Click(Control<QPushButton>(main_, "cmdGametype")));
        GameTypePicker* again = OpenWindow<ui::GameTypePicker>();
        QVERIFY(again);
        QCOMPARE(Control<QListWidget>(again, "List1")->count(), 38);
        QVERIFY(Control<QListWidget>(again, "List1")->selectedItems().isEmpty());
        QVERIFY(Control<QLineEdit>(again, "txt1")->text().isEmpty());
    }
};

QTEST_MAIN(GameTypePickerTest)
#include "game_type_picker_test.moc"

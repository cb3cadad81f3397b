// The arrow keys in the main window's option groups, as in a Windows option
// group: they move to the next option of the group and select it.
#include "window_test_support.h"

#include <QButtonGroup>
#include <QRadioButton>

using namespace orvane;
using orvane::testing::Control;
using orvane::testing::Desk;

class OptionKeysTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { testing::CloseAllWindows(); }

    void arrowSelectsWithinTheGroup_data();
    void arrowSelectsWithinTheGroup();
    void tabStillStopsOnceInAGroup();
};

void OptionKeysTest::arrowSelectsWithinTheGroup_data()
{
    QTest::addColumn<QString>("start");      // the option that has the focus
    QTest::addColumn<bool>("startChecked");  // whether it is selected first
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("focus");        // where the focus ends
    QTest::addColumn<QStringList>("checked");  // every option selected then

    using Keys = QList<int>;
    // With nothing selected yet, the first arrow already selects.
    QTest::newRow("Friendly Fire, Right from an unselected Yes")
        << "optyes2" << false << Keys{Qt::Key_Right} << "optno2" << QStringList{"optno2"};
    QTest::newRow("Friendly Fire, Down from an unselected Yes")
        << "optyes2" << false << Keys{Qt::Key_Down} << "optno2" << QStringList{"optno2"};
    QTest::newRow("Friendly Fire, Left back to Yes")
        << "optno2" << true << Keys{Qt::Key_Left} << "optyes2" << QStringList{"optyes2"};
    // Past the group's last option the keys go round to its first: the Start
    // Server question beside it is never reached.
    QTest::newRow("Friendly Fire, Right past the last option")
        << "optyes2" << false << Keys{Qt::Key_Right, Qt::Key_Right} << "optyes2" << QStringList{"optyes2"};
    QTest::newRow("Start Server, Right from an unselected Yes")
        << "opty2" << false << Keys{Qt::Key_Right} << "Option1" << QStringList{"Option1"};
    QTest::newRow("Start Server, Up from No")
        << "Option1" << true << Keys{Qt::Key_Up} << "opty2" << QStringList{"opty2"};
    // The map options in their order, Custom Map last, whatever column each
    // lies in.
    QTest::newRow("maps, Down twice from Battle Creek")
        << "opt1" << false << Keys{Qt::Key_Down, Qt::Key_Down} << "opt3" << QStringList{"opt3"};
    QTest::newRow("maps, Right from the foot of a column")
        << "opt6" << false << Keys{Qt::Key_Right} << "opt7" << QStringList{"opt7"};
    QTest::newRow("maps, Up from the first option to Custom Map")
        << "opt1" << true << Keys{Qt::Key_Up} << "opt20" << QStringList{"opt20"};
    QTest::newRow("maps, Down from Custom Map round to the first")
        << "opt20" << false << Keys{Qt::Key_Down} << "opt1" << QStringList{"opt1"};
}

void OptionKeysTest::arrowSelectsWithinTheGroup()
{
    QFETCH(QString, start);
    QFETCH(bool, startChecked);
    QFETCH(QList<int>, keys);
    QFETCH(QString, focus);
    QFETCH(QStringList, checked);

    Desk desk;
    QVERIFY(desk.show());
    desk.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.window));
    auto* option = desk.control<QRadioButton>(start);
    QVERIFY(option);
    if (startChecked)
        QVERIFY(desk.click(start));
    option->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), option);

    for (const int key : keys)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QCOMPARE(QApplication::focusWidget()->objectName(), focus);
    QCOMPARE(testing::CheckedOptions(desk.window), checked);
}

// Tab still makes a group one stop: its selected option, whichever the
// arrows selected.
void OptionKeysTest::tabStillStopsOnceInAGroup()
{
    Desk desk;
    QVERIFY(desk.show());
    desk.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(desk.window));
    desk.control(QStringLiteral("optyes2"))->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (const int key : {Qt::Key_Right, Qt::Key_Backtab, Qt::Key_Tab, Qt::Key_Tab}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        visited << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"optno2", "opty2", "optno2", "Command8"}));
}

QTEST_MAIN(OptionKeysTest)
#include "main_window_option_keys_test.moc"

// A window opened and closed again and again leaves nothing behind: after the
// first few rounds, the memory the process holds stays where it is. Qt's
// pixmap cache, where the style keeps the faces of buttons, drop-down lists
// and scroll bars, is given no size limit here, so that pictures kept
// for closed windows show as growth instead of being evicted at 10 MB.
#include "window_test_support.h"

#include <QAction>
#include <QPixmapCache>

#include <malloc.h>

using namespace orvane;
using orvane::testing::Desk;

namespace {

// The bytes the process's heap holds in use now.
std::size_t HeapInUse() { return mallinfo2().uordblks; }

}  // namespace

class WindowMemoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QPixmapCache::setCacheLimit(1 << 21); }  // 2 GiB, in KiB
    void cleanup() { QPixmapCache::clear(); }

    void openedAndClosedAgainLeavesNothingBehind_data();
    void openedAndClosedAgainLeavesNothingBehind();
};

void WindowMemoryTest::openedAndClosedAgainLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("opener");  // a button of the main window, or a menu item
    QTest::newRow("Message of the Day") << "frmmotd"
                                        << "Command8";
    QTest::newRow("game type picker") << "fmrgametypes"
                                      << "cmdGametype";
    QTest::newRow("map finder") << "fmrmaps"
                                << "Command9";
    QTest::newRow("About") << "fmr2"
                           << "mnuabout2";
    QTest::newRow("Credits") << "frmcredits"
                             << "mnucredits";
}

// Forty rounds after ten to settle: on average less than 4 KiB each (a
// window's faces left in the cache were 20 to 40 KiB a round), and every
// widget and object of the windows gone.
void WindowMemoryTest::openedAndClosedAgainLeavesNothingBehind()
{
    QFETCH(QString, form);
    QFETCH(QString, opener);
    Desk desk;
    QVERIFY(desk.show());
    const auto round = [&] {
        if (opener.startsWith(u"mnu"))
            desk.window->findChild<QAction*>(opener)->trigger();
        else if (!desk.click(opener))
            return false;
        QWidget* open = testing::OpenWindow(form);
        if (!open || !QTest::qWaitForWindowExposed(open))
            return false;
        open->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        return !testing::OpenWindow(form);
    };

    for (int i = 0; i < 10; ++i)
        QVERIFY(round());
    const qsizetype widgets = QApplication::allWidgets().size();
    const qsizetype appChildren = qApp->children().size();
    const std::size_t heap = HeapInUse();
    constexpr int Rounds = 40;
    for (int i = 0; i < Rounds; ++i)
        QVERIFY(round());
    const double perRound = (static_cast<double>(HeapInUse()) - static_cast<double>(heap)) / Rounds;

    QCOMPARE(QApplication::allWidgets().size(), widgets);
    QCOMPARE(qApp->children().size(), appChildren);
    qInfo("%s: %.0f bytes a round", qPrintable(form), perRound);
    QVERIFY2(perRound < 4096, qPrintable(QStringLiteral("%1 bytes a round").arg(perRound)));
}

QTEST_MAIN(WindowMemoryTest)
#include "window_memory_test.moc"

// Every window carries the program icon in all its sizes, whether the
// program has set it for the whole application, as main does, or not, as
// where a window is made on its own; set for the application, it is the one
// icon, decoded once, that every window shows.
#include "window_test_support.h"

#include "form/program_icon.h"

#include <QIcon>

#include <memory>

using namespace orvane;
using orvane::testing::Desk;

class ProgramIconTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { QApplication::setWindowIcon(QIcon()); }

    void onEveryWindow_data();
    void onEveryWindow();
};

void ProgramIconTest::onEveryWindow_data()
{
    QTest::addColumn<bool>("forTheApplication");
    QTest::newRow("set for the application") << true;
    QTest::newRow("not set for the application") << false;
}

void ProgramIconTest::onEveryWindow()
{
    QFETCH(bool, forTheApplication);
    if (forTheApplication)
        QApplication::setWindowIcon(ui::ProgramIcon());

    auto desk = std::make_unique<Desk>();
    QVERIFY(desk->show());
    for (const char* button : {"Command8", "cmdGametype", "Command9"})
        QVERIFY2(desk->click(QString::fromLatin1(button)), button);
    for (const char* item : {"mnuabout2", "mnucredits", "mnuupdate"})
        QVERIFY2(desk->chooseMenuItem(QString::fromLatin1(item)), item);

    const QList<QSize> sizes{{16, 16}, {32, 32}, {48, 48}, {64, 64}};
    for (const char* form : {"Fmr1", "frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"}) {
        QTRY_COMPARE(testing::OpenCount(QString::fromLatin1(form)), 1);
        const QWidget* window = testing::OpenWindow(QString::fromLatin1(form));
        QVERIFY2(window, form);
        const QIcon icon = window->windowIcon();
        QCOMPARE(icon.availableSizes(), sizes);
        for (const QSize& size : sizes)
            QCOMPARE(icon.pixmap(size).size(), size);
        if (forTheApplication)
            QCOMPARE(icon.cacheKey(), QApplication::windowIcon().cacheKey());
    }
}

QTEST_MAIN(ProgramIconTest)
#include "program_icon_test.moc"

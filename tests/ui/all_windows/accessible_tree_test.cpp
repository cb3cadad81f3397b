// Every window as a screen reader reads it: the accessible tree that Qt
// hands to the system's accessibility bus. Each window is a frame (or a
// dialog), and every control the operator can reach has a name.
#include "window_test_support.h"

#include <QAccessible>

#include <memory>

using namespace orvane;
using orvane::testing::Desk;
using orvane::testing::OpenWindow;

namespace {

const char* const Forms[] = {"Fmr1", "frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"};

// Every control under the interface that the keyboard can reach, with the
// name a reader is given for it.
void Reachable(QAccessibleInterface* parent, QList<std::pair<QWidget*, QString>>& found)
{
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* child = parent->child(i);
        if (!child)
            continue;
        auto* widget = qobject_cast<QWidget*>(child->object());
        if (widget && widget->isVisible() && (widget->focusPolicy() & Qt::TabFocus) && !widget->objectName().isEmpty())
            found.append({widget, child->text(QAccessible::Name)});
        Reachable(child, found);
    }
}

}  // namespace

class AccessibleTreeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        desk = std::make_unique<Desk>();
        QVERIFY(desk->show());
        QVERIFY(desk->openEveryWindow());
    }
    void cleanupTestCase() { desk.reset(); }

    void windowIsAFrameNamedByItsTitle_data();
    void windowIsAFrameNamedByItsTitle();
    void everyReachableControlHasAName_data();
    void everyReachableControlHasAName();
    void boxesAndListsNamed_data();
    void boxesAndListsNamed();

private:
    std::unique_ptr<Desk> desk;
};

void AccessibleTreeTest::windowIsAFrameNamedByItsTitle_data()
{
    QTest::addColumn<QString>("form");
    for (const char* form : Forms)
        QTest::newRow(form) << QString::fromLatin1(form);
}

void AccessibleTreeTest::windowIsAFrameNamedByItsTitle()
{
    QFETCH(QString, form);
    QWidget* window = OpenWindow(form);
    QVERIFY(window);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(window);
    QVERIFY(accessible);
    // Window is what the bus calls a frame; a plain widget would be a filler.
    QVERIFY2(accessible->role() == QAccessible::Window || accessible->role() == QAccessible::Dialog,
             qPrintable(QString::number(accessible->role(), 16)));
    QCOMPARE(accessible->text(QAccessible::Name), window->windowTitle());
    QVERIFY(!window->windowTitle().isEmpty());
}

void AccessibleTreeTest::everyReachableControlHasAName_data()
{
    QTest::addColumn<QString>("form");
    // The finder's controls are named with the finder.
    for (const char* form : Forms)
        if (QLatin1String(form) != QLatin1String("fmrmaps"))
            QTest::newRow(form) << QString::fromLatin1(form);
}

void AccessibleTreeTest::everyReachableControlHasAName()
{
    QFETCH(QString, form);
    QWidget* window = OpenWindow(form);
    QVERIFY(window);
    QList<std::pair<QWidget*, QString>> controls;
    Reachable(QAccessible::queryAccessibleInterface(window), controls);
    QStringList nameless;
    for (const auto& [control, name] : controls)
        if (name.trimmed().isEmpty())
            nameless << control->objectName();
    QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(u' ')));
}

// A box or a list has no caption: it is named by the label beside it, or
// where it has none by what it holds.
void AccessibleTreeTest::boxesAndListsNamed_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("picker's list") << "fmrgametypes"
                                   << "List1"
                                   << "Game types";
    QTest::newRow("picker's box") << "fmrgametypes"
                                  << "txt1"
                                  << "Game type";
    QTest::newRow("main window's script") << "Fmr1"
                                          << "txt1"
                                          << "Init File";
    QTest::newRow("main window's name") << "Fmr1"
                                        << "txt1a"
                                        << "Name";
    QTest::newRow("a map option") << "Fmr1"
                                  << "opt1"
                                  << "Battle Creek";
    QTest::newRow("a button") << "Fmr1"
                              << "Command7"
                              << "Save";
}

void AccessibleTreeTest::boxesAndListsNamed()
{
    QFETCH(QString, form);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QWidget* window = OpenWindow(form);
    QVERIFY(window);
    QList<std::pair<QWidget*, QString>> controls;
    Reachable(QAccessible::queryAccessibleInterface(window), controls);
    const auto found = std::find_if(controls.cbegin(), controls.cend(),
                                    [&](const auto& entry) { return entry.first->objectName() == control; });
    QVERIFY2(found != controls.cend(), qPrintable(control));
    QCOMPARE(found->second, name);
}

QTEST_MAIN(AccessibleTreeTest)
#include "accessible_tree_test.moc"

// What the main-window tests share: Fmr1 on a context of its own, whose
// Init.TXT goes to a temporary "executable directory" and whose message of
// the day lives beside it, with the message boxes recorded; and the ways an
// operator drives it (clicks, typing, menus).
#pragma once

#include "crlf_box.h"
#include "fmr1.h"
#include "frmmotd.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <string>

namespace orvane::testing {

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Where an operator clicks a button: an option button on its round mark (its
// caption may be narrower than the control), any other in its middle.
inline QPoint ClickPoint(QAbstractButton* button)
{
    if (auto* option = qobject_cast<QRadioButton*>(button)) {
        QStyleOptionButton style;
        style.initFrom(option);
        return option->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &style, option).center();
    }
    return button->rect().center();
}

// Types as the keyboard does; a character beyond ASCII arrives as the text of
// a key event, as from an input method.
inline void TypeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(box, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline bool Click(QAbstractButton* button)
{
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, ClickPoint(button));
    return true;
}

class Desk {
public:
    explicit Desk(bool minimiseDesktop = false)
    {
        context.minimiseDesktopOnLoad = minimiseDesktop;
        window = new ui::Fmr1(context);
        window->setAttribute(Qt::WA_DeleteOnClose);  // as the program has it
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;
    ~Desk() { CloseAllWindows(); }

    // Shows the main window and waits until it can be drawn and clicked.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window);
    }

    template <typename Widget = QWidget>
    Widget* control(const QString& name) const
    {
        return window ? window->findChild<Widget*>(name) : nullptr;
    }

    bool click(const QString& name) const { return Click(control<QAbstractButton>(name)); }

    bool type(const QString& name, const QString& text) const
    {
        QWidget* box = control(name);
        if (!box)
            return false;
        TypeInto(box, text);
        return true;
    }

    // Opens the menu that holds the item and clicks the item, as with the
    // mouse; an item of the bar itself is clicked in the bar.
    bool chooseMenuItem(const QString& name) const
    {
        auto* item = window ? window->findChild<QAction*>(name) : nullptr;
        if (!item)
            return false;
        // The click that reaches the menu bar makes its window the active one.
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window))
            return false;
        QMenuBar* bar = window->menuBar();
        if (bar->actions().contains(item)) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(item).center());
            return true;
        }
        for (QMenu* menu : window->findChildren<QMenu*>()) {
            if (!menu->actions().contains(item))
                continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                              bar->actionGeometry(menu->menuAction()).center());
            if (!QTest::qWaitForWindowExposed(menu))
                return false;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
            return true;
        }
        return false;
    }

    std::string script() const { return ui::CrLfText(window->txt1); }

    QString initPath() const { return exeDir + QStringLiteral("/Init.TXT"); }
    std::optional<QByteArray> initFile() const { return FileBytes(initPath()); }

    QString motdPath() const { return dir.filePath(QStringLiteral("motd")); }
    ui::frmmotd* motd() const { return window ? window->motdWindow.data() : nullptr; }

    QTemporaryDir dir;
    QString exeDir = MakeDirectory(dir, QStringLiteral("exe"));
    RecordingMessages messages;
    TestSystem system{exeDir.toStdString()};
    ui::AppContext context = TestContext(messages, system, dir);
    QPointer<ui::Fmr1> window;

private:
    static QString MakeDirectory(const QTemporaryDir& parent, const QString& name)
    {
        QDir(parent.path()).mkpath(name);
        return parent.filePath(name);
    }
};

}  // namespace orvane::testing

// What every group of window tests shares: a context of the test's own, the
// bytes of a file the tool wrote, the windows left open, a clean desktop
// between tests and screenshots for a person to look at.
#pragma once

#include "app_context.h"
#include "desktop.h"
#include "form/form_fonts.h"
#include "recording_messages.h"
#include "test_system.h"
#include "widgets/script_box.h"
#include "windows/main_window.h"
#include "windows/motd_window.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QImage>
#include <QList>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>
#include <string>

namespace orvane::testing {

// How long, in milliseconds, a test waits for what a window system does on
// its own time (a window shown, managed, iconified): long enough for a
// machine busy with other work. A wait ends as soon as its condition holds,
// so this costs time only when the condition never comes.
constexpr int BusyMachineWait = 60000;

// The family a form's font is shown in on this machine: the font itself where
// the machine has it, else the first of its stand-ins that it has.
inline QString FaceFor(const QString& family)
{
    QStringList installed;
    for (const QString& name : QFontDatabase::families())
        installed.append(name.section(QStringLiteral(" ["), 0, 0));
    for (const QString& candidate : QStringList{family} + ui::StandInFamilies())
        if (installed.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    return family;
}

// The desktop's minimise counted; the real desktop is reached only when a
// test asks for it (the others share their display with other windows).
class CountingDesktop : public desktop::Desktop {
public:
    explicit CountingDesktop(bool real = false) : real_(real) {}

    void MinimiseAllWindows() const override
    {
        ++minimiseCalls;
        if (real_)
            desktop::NativeDesktop().MinimiseAllWindows();
    }

    mutable int minimiseCalls = 0;

private:
    bool real_;
};

// A context whose messages are recorded and whose message of the day lives in
// the test's directory.
inline ui::AppContext TestContext(RecordingMessages& messages, const TestSystem& system, const QTemporaryDir& dir,
                                  const QString& updatesUrl = QStringLiteral("about:blank"),
                                  const desktop::Desktop& desktop = desktop::NoDesktop())
{
    return ui::AppContext{messages,
                          system,
                          dir.filePath(QStringLiteral("motd")).toStdString(),
                          QStringLiteral("help@orvaneded.test"),
                          QStringLiteral("https://orvaneded.test"),
                          updatesUrl,
                          desktop};
}

// A control of a window, found by its name on the form as accessibility
// tools find it; null when the window has none of that name and kind.
template <typename Widget = QWidget>
Widget* Control(const QObject* window, const char* name)
{
    return window ? window->findChild<Widget*>(QString::fromLatin1(name)) : nullptr;
}

// The open (visible) window of one kind; the auxiliary windows exist once
// at most.
template <typename Window>
Window* OpenWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

// The open window of one form, known by its object name.
inline QWidget* OpenWindow(const QString& objectName)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == objectName && widget->isVisible())
            return widget;
    return nullptr;
}

// The whole file, or nothing when it cannot be read.
inline std::optional<QByteArray> FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The visible top-level windows that match.
template <typename Matches>
int CountOpenWindows(Matches matches)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (matches(widget) && widget->isVisible())
            ++count;
    return count;
}

// The open top-level windows of one kind.
template <typename Window>
int OpenCount()
{
    return CountOpenWindows([](QWidget* widget) { return qobject_cast<Window*>(widget) != nullptr; });
}

// The open top-level windows of one form, known by its object name.
inline int OpenCount(const QString& objectName)
{
    return CountOpenWindows([&objectName](QWidget* widget) { return widget->objectName() == objectName; });
}

// Closes every window without a parent and deletes it, deferred deletes
// included, so that each test starts on an empty desktop: the auxiliary
// windows have no parent and outlive the main window.
inline void CloseAllWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget())
            windows.append(widget);
    for (const auto& window : windows)
        if (window)
            window->close();
    for (const auto& window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves a screenshot for a person to look at, when the run asks for them.
inline void SaveArtifact(const QImage& image, const QString& name)
{
    const QString directory = qEnvironmentVariable("ORVANE_TEST_ARTIFACTS");
    if (directory.isEmpty())
        return;
    QVERIFY(QDir().mkpath(directory));
    QVERIFY2(image.save(QDir(directory).filePath(name)), qPrintable(name));
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The names of the window's selected option buttons, sorted.
inline QStringList CheckedOptions(const QWidget* window)
{
    QStringList checked;
    for (const QRadioButton* option : window->findChildren<QRadioButton*>())
        if (option->isChecked())
            checked << option->objectName();
    checked.sort();
    return checked;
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

// The main window on a context of its own, whose Init.TXT goes to a
// temporary "executable directory" and whose message of the day lives beside
// it, with the message boxes recorded; and the ways an operator drives it
// (clicks, typing, menus). With realDesktop the start-up minimise reaches
// the desktop; else it is only counted.
class Desk {
public:
    explicit Desk(bool realDesktop = false) : desktop(realDesktop)
    {
        window = new ui::MainWindow(context);
        window->setAttribute(Qt::WA_DeleteOnClose);  // as the program has it
    }
    Desk(const Desk&) = delete;
    Desk& operator=(const Desk&) = delete;
    ~Desk() { CloseAllWindows(); }

    // Shows the main window and waits until it can be drawn and clicked.
    bool show()
    {
        window->show();
        return QTest::qWaitForWindowExposed(window, BusyMachineWait);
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
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
            if (!QTest::qWaitForWindowExposed(menu))
                return false;
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
            return true;
        }
        return false;
    }

    // Opens every auxiliary window as the operator opens it, from the
    // buttons and the menus; true once all seven forms are open.
    bool openEveryWindow() const
    {
        for (const char* button : {"Command8", "cmdGametype", "Command9"})
            if (!click(QString::fromLatin1(button)))
                return false;
        for (const char* item : {"mnuabout2", "mnucredits", "mnuupdate"})
            if (!chooseMenuItem(QString::fromLatin1(item)))
                return false;
        return QTest::qWaitFor([] {
            for (const char* form : {"frmmotd", "fmrgametypes", "fmrmaps", "fmr2", "frmcredits", "Form1"})
                if (!OpenWindow(QString::fromLatin1(form)))
                    return false;
            return true;
        });
    }

    std::string script() const { return control<ui::ScriptBox>(QStringLiteral("txt1"))->script(); }

    // As the tool forms it: the directory, the platform's separator, the name.
    QString initPath() const { return QString::fromStdString(platform::JoinPath(exeDir.toStdString(), "Init.TXT")); }
    std::optional<QByteArray> initFile() const { return FileBytes(initPath()); }

    QString motdPath() const { return dir.filePath(QStringLiteral("motd")); }
    ui::MotdWindow* motd() const { return OpenWindow<ui::MotdWindow>(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    QString exeDir = MakeDirectory(dir, QStringLiteral("exe"));
    RecordingMessages messages;
    TestSystem system{exeDir.toStdString()};
    CountingDesktop desktop;
    ui::AppContext context = TestContext(messages, system, dir, QStringLiteral("about:blank"), desktop);
    QPointer<ui::MainWindow> window;

private:
    static QString MakeDirectory(const QTemporaryDir& parent, const QString& name)
    {
        QDir(parent.path()).mkpath(name);
        return parent.filePath(name);
    }
};

}  // namespace orvane::testing

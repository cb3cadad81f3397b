// What the picker and finder tests share: a main window on a test context
// whose files live in a temporary directory, and a small tree of map files.
#pragma once

#include "app_context.h"
#include "fmr1.h"
#include "recording_messages.h"
#include "test_system.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace orvane::testing {

struct MainWindowFixture {
    MainWindowFixture()
    {
        main = new ui::Fmr1(context);
        main->setAttribute(Qt::WA_DeleteOnClose);  // as the program has it
        main->show();
    }
    ~MainWindowFixture()
    {
        // The auxiliary windows have no parent and outlive the main window:
        // every window without a parent goes, so none is left for the next test.
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (!widget->parentWidget())
                windows.append(widget);
        for (const QPointer<QWidget>& window : windows)
            delete window.data();
    }

    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    RecordingMessages messages;
    TestSystem system{dir.path().toStdString()};
    ui::AppContext context{messages,
                           system,
                           dir.filePath(QStringLiteral("motd")).toStdString(),
                           QStringLiteral("support@example.test"),
                           QStringLiteral("https://example.test"),
                           QStringLiteral("about:blank"),
                           false};
    QPointer<ui::Fmr1> main;
};

// Sets the process's current directory for one test and puts it back.
class CurrentDirectory {
public:
    explicit CurrentDirectory(const QString& path) : previous_(QDir::currentPath()) { QDir::setCurrent(path); }
    ~CurrentDirectory() { QDir::setCurrent(previous_); }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

private:
    QString previous_;
};

inline void MakeFile(const QString& path)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write("map\n");
}

// root/
//   empty/
//   maps/            map files of every shape, and a few that are not
//     custom/deep/orbital.map
//     folder.map/    a directory, not a file
inline void MakeMapTree(const QString& root)
{
    QDir dir(root);
    QVERIFY(dir.mkpath(QStringLiteral("empty")));
    QVERIFY(dir.mkpath(QStringLiteral("maps/custom/deep")));
    QVERIFY(dir.mkpath(QStringLiteral("maps/folder.map")));
    for (const char* name : {"bloodgulch.map", "old.map.bak", ".map", "BIG.MAP", "alpha.map", "zulu.Map",
                             "readme.txt", "notes.mapping", "map", "maps.txt", "x.ma p"})
        MakeFile(dir.filePath(QStringLiteral("maps/") + QString::fromLatin1(name)));
    MakeFile(dir.filePath(QStringLiteral("maps/custom/deep/orbital.map")));
}

}  // namespace orvane::testing

// What the picker and finder tests share besides the main window's Desk: a
// small tree of map files, and clicks on their lists as an operator makes them.
#pragma once

#include "map_finder/directory_list.h"
#include "window_test_support.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidgetItem>

#include <memory>

namespace orvane::testing {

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

// What a list shows, row by row.
inline QStringList ListRows(const QAbstractItemView* list)
{
    QStringList rows;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        rows.append(list->model()->index(row, 0).data().toString());
    return rows;
}

// Clicks the one item with this text, scrolled into view first.
inline void ClickListItem(QAbstractItemView* list, const QString& text)
{
    const QModelIndexList found
        = list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, text, -1, Qt::MatchExactly);
    QVERIFY2(found.size() == 1, qPrintable(text));
    list->scrollTo(found.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(found.first()).center());
}

// The directory list's entry with this text (a subdirectory, an ancestor or
// the root as shown), or null.
inline QTreeWidgetItem* DirectoryEntry(const ui::DirectoryList* list, const QString& text)
{
    const QList<QTreeWidgetItem*> found = list->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constLast();
}

// Opens a directory entry as the operator does, with a double-click.
inline void DoubleClickDirectory(ui::DirectoryList* list, const QString& text)
{
    QTreeWidgetItem* item = DirectoryEntry(list, text);
    QVERIFY2(item, qPrintable(text));
    list->scrollToItem(item);
    // What the system delivers for a double-click: a click, then the second press as a double-click.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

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
    for (const char* name : {"bloodgulch.map", "old.map.bak", ".map", "BIG.MAP", "alpha.map", "zulu.Map", "readme.txt",
                             "notes.mapping", "map", "maps.txt", "x.ma p"})
        MakeFile(dir.filePath(QStringLiteral("maps/") + QString::fromLatin1(name)));
    MakeFile(dir.filePath(QStringLiteral("maps/custom/deep/orbital.map")));
}

}  // namespace orvane::testing

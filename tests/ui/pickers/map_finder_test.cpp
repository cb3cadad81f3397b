// The map finder on a real directory tree: what its lists show, what it
// hands on, and how it survives places it cannot read.
#include "map_finder/directory_list.h"
#include "map_finder/drive_list.h"
#include "map_finder/drives.h"
#include "map_finder/file_list.h"
#include "map_finder/map_names.h"
#include "map_finder/paths.h"
#include "picker_fixture.h"
#include "windows/main_window.h"
#include "windows/map_finder.h"

#include <QAccessible>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace orvane;
using namespace orvane::testing;
using ui::MapFinder;

namespace {

// The tests below compare whole messages, so the expected reason is taken from the running
// system's own text for the error code. Written out by hand, it would fail wherever the library
// words the same error differently.
QString Reason(std::errc code) { return QString::fromLocal8Bit(std::make_error_code(code).message()); }

// Changes the separators to backslashes on Windows and leaves the path as it is elsewhere. What
// the lists and the name box show is compared in this form, while at() and the drives' roots keep
// forward slashes.
QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// The root of the drive the test's tree is on: "/" on Linux, a drive
// letter's root ("C:/") on Windows.
QString RootDrive()
{
#ifdef Q_OS_WIN
    // QTemporaryDir makes the test's tree under the temporary directory, so the volume of that
    // directory is the drive the tree is on.
    return QStorageInfo(QDir::tempPath()).rootPath();
#else
    return QStringLiteral("/");
#endif
}

}  // namespace

// Each test, and each row of a test with data, gets a tree, a context and a finder of its own from
// init() and open(), so a test may delete or add directories without the next one noticing. The
// tests reach the controls by object name and judge the three lists together with the name box,
// because a change of drive or directory shows in all of them.
class MapFinderTest : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that cleanup() can end them in a chosen order, and so that a test can
    // replace the directory and the window halfway through. The context is built from the
    // messages, the system and the tree, and the window from the context, so each has to outlive
    // what is built from it.
    std::unique_ptr<QTemporaryDir> tree_;
    std::unique_ptr<CurrentDirectory> cwd_;
    std::unique_ptr<RecordingMessages> messages_;
    std::unique_ptr<TestSystem> system_;
    std::unique_ptr<ui::AppContext> context_;
    std::unique_ptr<MapFinder> window_;

    // Gives an absolute path without a trailing slash, which lets results be compared as text. An
    // empty argument yields the tree's own directory, which is how at("") is used below.
    QString at(const QString& relative) const { return QDir::cleanPath(tree_->filePath(relative)); }

    // A finder with no main window, started in the tree's directory.
    MapFinder* open(const QString& start)
    {
        // The process's directory has to be set before the window is made, since the finder takes
        // its starting place from it. An empty start means the top of the tree.
        cwd_ = std::make_unique<CurrentDirectory>(at(start));
        window_ = std::make_unique<MapFinder>(*context_, nullptr);
        window_->show();
        // QVERIFY returns from the function it stands in without a value, so it cannot be used
        // here. A window that never appears comes back as null, and the calling test checks for
        // that.
        if (!QTest::qWaitForWindowExposed(window_.get()))
            return nullptr;
        return window_.get();
    }

    // Two drives the test controls: the file system's root and the tree.
    void useDrives(MapFinder* w, const QList<ui::Drive>& drives)
    {
        // Replacing the drives says nothing about which one is selected, so the second call picks
        // the one holding the directory on show. Without it a test could not rely on the index it
        // starts from.
        Control<ui::DriveList>(w, "Drive1")->setDrives(drives);
        Control<ui::DriveList>(w, "Drive1")->showDriveOf(Control<ui::DirectoryList>(w, "Dir1")->path());
    }

private slots:
    // The context comes last because it is made from the three objects before it. The window is
    // left to the test, as many tests have to arrange files or the current directory first.
    void init()
    {
        tree_ = std::make_unique<QTemporaryDir>();
        QVERIFY(tree_->isValid());
        MakeMapTree(tree_->path());
        messages_ = std::make_unique<RecordingMessages>();
        system_ = std::make_unique<TestSystem>(tree_->path().toStdString());
        context_ = std::make_unique<ui::AppContext>(TestContext(*messages_, *system_, *tree_));
    }

    // Runs after a failed test too. The window goes before the context it was made with, and the
    // context before the system, messages and tree. The tree is last because its destructor
    // deletes the files, and cwd_ points into it.
    void cleanup()
    {
        window_.reset();
        cwd_.reset();
        context_.reset();
        system_.reset();
        messages_.reset();
        tree_.reset();
    }

    // ---- the two name rules --------------------------------------------------

    void mapPattern_data()
    {
        // The rule under test is that ".map" occurs somewhere in the name, in either case, and not
        // that the name ends with it. So "notes.mapping" and "old.map.bak" match, while "maps.txt"
        // does not, because its dot comes after the letters.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("plain") << "bloodgulch.map" << true;
        QTest::newRow("upper case") << "BIG.MAP" << true;
        QTest::newRow("mixed case") << "zulu.mAp" << true;
        QTest::newRow("something after") << "old.map.bak" << true;
        QTest::newRow("letters after") << "notes.mapping" << true;
        QTest::newRow("just the pattern") << ".map" << true;
        QTest::newRow("twice") << "a.map.map" << true;
        QTest::newRow("no dot") << "map" << false;
        QTest::newRow("dot elsewhere") << "maps.txt" << false;
        QTest::newRow("broken by a blank") << "x.ma p" << false;
        QTest::newRow("map without its dot") << "bloodgulchmap" << false;
        QTest::newRow("empty") << "" << false;
    }
    void mapPattern()
    {
        QFETCH(QString, name);
        QFETCH(bool, matches);
        QCOMPARE(ui::IsMapFileName(name), matches);
    }

    void lastFourCharacters_data()
    {
        // The last four characters are cut whatever they are, with no look at whether they spell
        // ".map". That is why "old.map.bak" loses ".bak" and keeps "old.map", and a name of three
        // characters leaves nothing.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("handedOn");
        QTest::newRow("map") << "bloodgulch.map"
                             << "bloodgulch";
        QTest::newRow("longer ending") << "old.map.bak"
                                       << "old.map";
        QTest::newRow("only the ending") << ".map"
                                         << "";
        QTest::newRow("upper case") << "BIG.MAP"
                                    << "BIG";
        // Characters, not bytes: é is two bytes in UTF-8, the emoji two UTF-16 units.
        QTest::newRow("accented") << QStringLiteral("caf\u00e9.map") << QStringLiteral("caf\u00e9");
        // In UTF-8 this name is six bytes, x . m, two for the accented letter, and p. Cutting four
        // bytes would leave "x.", while cutting four characters leaves "x".
        QTest::newRow("accent in the ending") << QStringLiteral("x.m\u00e1p") << "x";
        // The last character takes two UTF-16 units, so the name has six units but five
        // characters. Cutting four units would leave "a.", and only a count by characters leaves
        // "a".
        QTest::newRow("outside the BMP in the ending") << QString::fromUtf8("a.ma\xF0\x9F\x97\xBA") << "a";
        QTest::newRow("outside the BMP before it")
            << QString::fromUtf8("\xF0\x9F\x97\xBA.map") << QString::fromUtf8("\xF0\x9F\x97\xBA");
        QTest::newRow("shorter than four") << "map"
                                           << "";
    }
    void lastFourCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, handedOn);
        QCOMPARE(ui::WithoutLastFourCharacters(name), handedOn);
    }

    void driveText_data()
    {
        // A drive letter is shown in lower case without its slash, and any other root as a native
        // path without a trailing slash, except "/" itself, which would otherwise be empty. A
        // label follows in brackets, and an empty label adds neither brackets nor a blank. The
        // letter rows run on every platform, so the rule cannot depend on the system the test runs
        // on.
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter with label") << "C:/"
                                           << "SYSTEM"
                                           << "c: [SYSTEM]";
        QTest::newRow("letter without") << "D:/"
                                        << ""
                                        << "d:";
        QTest::newRow("root") << "/"
                              << "" << Native("/");
        QTest::newRow("root with label") << "/"
                                         << "rootfs" << Native("/") + " [rootfs]";
        QTest::newRow("mount point") << "/media/usb"
                                     << "MAPS" << Native("/media/usb") + " [MAPS]";
        QTest::newRow("mount point with slash") << "/mnt/games/"
                                                << "" << Native("/mnt/games");
    }
    void driveText()
    {
        QFETCH(QString, root);
        QFETCH(QString, label);
        QFETCH(QString, text);
        QCOMPARE(ui::DriveText(root, label), text);
    }

    // ---- the lists -----------------------------------------------------------

    void startsAtTheCurrentDirectory()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Orvane CE Maps"));
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->path(), Native(at("maps")));
        QVERIFY(Control<QLineEdit>(w, "txtfilename")->text().isEmpty());
        QVERIFY(messages_->messages.isEmpty());

        // The real drives: the root first (on Windows the first letter), the
        // current directory's drive selected.
        const QList<ui::Drive> drives = Control<ui::DriveList>(w, "Drive1")->drives();
        QVERIFY(!drives.isEmpty());
#ifdef Q_OS_WIN
        QCOMPARE(drives.first().root, QDir::drives().first().absoluteFilePath());
#else
        QCOMPARE(drives.first().root, QStringLiteral("/"));
#endif
        for (const ui::Drive& drive : drives)
            QVERIFY2(QFileInfo(drive.root).isDir(), qPrintable(drive.root));
        QVERIFY(Control<ui::DriveList>(w, "Drive1")->currentIndex() >= 0);
        // The selected drive's root must be a leading part of the current directory's path. Which
        // drive that is depends on how the machine is mounted, so the test checks the relation and
        // not a fixed root.
        const QString root = Control<ui::DriveList>(w, "Drive1")->drive();
        QVERIFY2(at("maps").startsWith(root), qPrintable(root));
        // The rows of the box and the entries of drives() must run in step, as the index of one is
        // used to look up the other.
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentText(),
                 drives.at(Control<ui::DriveList>(w, "Drive1")->currentIndex()).text);
    }

    void fileListShowsMapFilesSortedByName()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        // The order ignores case: "BIG.MAP" stands between "alpha.map" and "bloodgulch.map", where
        // a plain comparison of character codes would put it before "alpha.map". The name ".map"
        // is listed although a leading dot marks a hidden file on Linux. These seven rows are the
        // 7 that later tests count for this directory.
        QCOMPARE(ListRows(Control<ui::FileList>(w, "File1")),
                 (QStringList{".map", "alpha.map", "BIG.MAP", "bloodgulch.map", "notes.mapping", "old.map.bak",
                              "zulu.Map"}));
    }

    void clickingAFileHandsOnItsNameLessFourCharacters_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("handedOn");
        QTest::newRow("bloodgulch.map") << "bloodgulch.map"
                                        << "bloodgulch";
        QTest::newRow("old.map.bak") << "old.map.bak"
                                     << "old.map";
        QTest::newRow(".map") << ".map"
                              << "";
        QTest::newRow("BIG.MAP") << "BIG.MAP"
                                 << "BIG";
        QTest::newRow("notes.mapping") << "notes.mapping"
                                       << "notes.map";
    }
    void clickingAFileHandsOnItsNameLessFourCharacters()
    {
        QFETCH(QString, file);
        QFETCH(QString, handedOn);
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        // The box starts empty, and the row for ".map" expects it to be empty after the click.
        // With a text put there first, that row passes only if the click really wrote to the box.
        Control<QLineEdit>(w, "txtfilename")->setText(QStringLiteral("before"));
        ClickListItem(Control<ui::FileList>(w, "File1"), file);
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), handedOn);
    }

    void theArrowKeysChooseAFileAsAClickDoes()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        // The click makes "alpha.map" the current row, so Down has a known place to start from.
        // The next row in the sorted list is "BIG.MAP", which is handed on as "BIG".
        ClickListItem(Control<ui::FileList>(w, "File1"), QStringLiteral("alpha.map"));
        QTest::keyClick(Control<ui::FileList>(w, "File1"), Qt::Key_Down);
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), QStringLiteral("BIG"));
    }

    void directoryListShowsAncestorsIndentedAndSubdirectories()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        // From the root down, each ancestor one level further in.
        QStringList chain;
        // Climbs from the current directory to the root, putting each level in front. A root is
        // its own parent, which ends the loop, and the test for it comes after the prepend so that
        // the root is included. For /tmp/x/maps the chain is "/", "/tmp", "/tmp/x", "/tmp/x/maps".
        for (QString level = at("maps");; level = ui::ParentPath(level)) {
            chain.prepend(level);
            if (ui::ParentPath(level) == level)
                break;
        }
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->topLevelItemCount(), 1);
        QTreeWidgetItem* item = Control<ui::DirectoryList>(w, "Dir1")->topLevelItem(0);
        // The root row shows its whole native path because a root has no last part to show. The
        // rows below it show only their own name.
        QCOMPARE(item->text(0), Native(chain.first()));
        for (qsizetype depth = 1; depth < chain.size(); ++depth) {
            QCOMPARE(item->childCount(), 1);  // an ancestor holds only the next level
            item = item->child(0);
            QCOMPARE(item->text(0), QFileInfo(chain.at(depth)).fileName());
        }
        // The current directory is selected and holds its subdirectories,
        // the directory named like a map among them.
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->currentItem(), item);
        QStringList subdirectories;
        for (int i = 0; i < item->childCount(); ++i) {
            subdirectories.append(item->child(i)->text(0));
            // The list goes one level below the current directory and no further, so the rows of
            // its subdirectories are leaves until one of them is opened.
            QCOMPARE(item->child(i)->childCount(), 0);
        }
        QCOMPARE(subdirectories, (QStringList{"custom", "folder.map"}));
        // "folder.map" satisfies the name rule, so a file list that went by names alone would show
        // this directory as a map.
        QVERIFY(!ListRows(Control<ui::FileList>(w, "File1")).contains(QStringLiteral("folder.map")));
    }

    void openingADirectoryMakesItCurrent()
    {
        MapFinder* w = open(QString());
        QVERIFY(w);
        DoubleClickDirectory(Control<ui::DirectoryList>(w, "Dir1"), QStringLiteral("maps"));
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->model()->rowCount(), 7);
        // Opening a directory puts its full path in the name box, unlike a click on a file, which
        // puts only the shortened name there.
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), Native(at("maps")));

        // Enter opens the entry the keyboard is on.
        Control<ui::DirectoryList>(w, "Dir1")->setFocus();
        Control<ui::DirectoryList>(w, "Dir1")->setCurrentItem(
            DirectoryEntry(Control<ui::DirectoryList>(w, "Dir1"), QStringLiteral("custom")));
        // Return acts on the row made current just above, so the keyboard takes the same route as
        // the double click: both lists and the name box follow.
        QTest::keyClick(Control<ui::DirectoryList>(w, "Dir1"), Qt::Key_Return);
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps/custom")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->model()->rowCount(), 0);
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), Native(at("maps/custom")));

        // An ancestor is opened the same way.
        DoubleClickDirectory(Control<ui::DirectoryList>(w, "Dir1"), QFileInfo(tree_->path()).fileName());
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("")));
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), Native(at("")));
        QVERIFY(messages_->messages.isEmpty());
    }

    void choosingADriveLeavesTheDriveTextInTheBox()
    {
        MapFinder* w = open(QStringLiteral("maps/custom"));
        QVERIFY(w);
        const QString mapsText = ui::DriveText(at("maps"), QStringLiteral("MAPS"));
        useDrives(w, {{RootDrive(), ui::DriveText(RootDrive(), {})}, {at("maps"), mapsText}});
        // Both roots contain maps/custom, as everything on that drive lies under the first one.
        // Index 1 is right because the deeper root is the closer match, so taking the first root
        // that fits would select the wrong drive.
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentIndex(), 1);
        Control<ui::DriveList>(w, "Drive1")->setCurrentIndex(0);
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(RootDrive()));
        QCOMPARE(Control<ui::FileList>(w, "File1")->path(), Native(RootDrive()));
        // On Linux this line cannot tell a drive's text from a directory's path, since both are
        // "/" for a root without a label. The labelled drive further down does, because its text
        // ends in " [MAPS]" and the path does not.
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), ui::DriveText(RootDrive(), {}));

        // From the keyboard, onto the drive with a label.
        Control<ui::DriveList>(w, "Drive1")->setFocus();
        QTest::keyClick(Control<ui::DriveList>(w, "Drive1"), Qt::Key_Down);
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentIndex(), 1);
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->model()->rowCount(), 7);  // the directory handler ran first
        // Choosing a drive also changes the directory, and a directory change writes its path into
        // the box. The drive's text must therefore be written after it, or the box would end up
        // with the path.
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), mapsText);
        QVERIFY(messages_->messages.isEmpty());
    }

    void walkingOntoAnotherDriveSelectsIt()
    {
        MapFinder* w = open(QString());
        QVERIFY(w);
        useDrives(w, {{RootDrive(), QStringLiteral("/")}, {at("maps"), QStringLiteral("maps drive")}});
        // The tree's top directory lies under the root drive only. The second drive begins one
        // level down, at maps, so walking into maps is what crosses from one to the other.
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentIndex(), 0);
        DoubleClickDirectory(Control<ui::DirectoryList>(w, "Dir1"), QStringLiteral("maps"));
        // A combo box reports a choice only when its index changes. Had the selection stayed at 0,
        // choosing the root drive below would change nothing and the finder would remain in maps.
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentIndex(), 1);
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(),
                 Native(at("maps")));  // a directory change, not a drive change
        // So the root drive can be chosen again straight away.
        Control<ui::DriveList>(w, "Drive1")->setCurrentIndex(0);
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(RootDrive()));
    }

    // ---- a large directory ----------------------------------------------------

    // More names than are read at once, and than are sorted in one go: the
    // lists fill from the event loop, in batches, and end up as a small
    // directory's would, in the order of the names without regard to case.
    void aLargeDirectoryIsListedInFull()
    {
        const QString big = at(QStringLiteral("big"));
        QVERIFY(QDir().mkpath(big));
        QStringList maps, directories;
        constexpr int mapCount = 9000;
        // Both cases, letters beyond ASCII, and names that differ only in case.
        const QStringList starts{QStringLiteral("Z"),      QStringLiteral("a"),    QStringLiteral("\u00c9t"),
                                 QStringLiteral("\u00e9"), QStringLiteral("Twin"), QStringLiteral("twin")};
        for (int i = 0; i < mapCount; ++i) {
#ifdef Q_OS_WIN
            const int number = i;  // names that differ only in case are one file there
#else
            // Neighbours share a number, so that i = 4 and i = 5 give "Twinmap2.map" and
            // "twinmap2.map", which differ only in case. No name occurs twice: the same start
            // returns after six steps, by which time the number has grown by three.
            const int number = i / 2;
#endif
            const QString name = QStringLiteral("%1map%2.map").arg(starts.at(i % starts.size())).arg(number);
            MakeFile(big + QLatin1Char('/') + name);
            maps.append(name);
            // Every fourth step adds a file that is no map, 2250 in all, so the list has to leave
            // names out while it reads in batches and still reach exactly 9000.
            if (i % 4 == 0)
                MakeFile(big + QStringLiteral("/notes%1.txt").arg(i));
        }
        for (int i = 0; i < 1200; ++i) {
            directories.append(QStringLiteral("%1dir%2").arg(i % 2 ? QStringLiteral("B") : QStringLiteral("c")).arg(i));
            QVERIFY(QDir(big).mkdir(directories.last()));
        }
        // Names that are equal without regard to case are ordered by their character codes, which
        // puts "Twinmap2.map" before "twinmap2.map". Without this second step either order would
        // satisfy the sort, and the exact comparison with the list could fail by chance.
        const auto byName = [](const QString& a, const QString& b) {
            const int order = QString::compare(a, b, Qt::CaseInsensitive);
            return order != 0 ? order < 0 : a < b;
        };
        std::sort(maps.begin(), maps.end(), byName);
        std::sort(directories.begin(), directories.end(), byName);

        MapFinder* w = open(QStringLiteral("big"));
        QVERIFY(w);
        auto* files = Control<ui::FileList>(w, "File1");
        auto* tree = Control<ui::DirectoryList>(w, "Dir1");
        // Runs the event loop until the count is reached or the wait times out. The order is
        // compared only afterwards, as a list still filling would fail for being incomplete and
        // not for being out of order.
        QTRY_COMPARE(files->model()->rowCount(), mapCount);
        QCOMPARE(ListRows(files), maps);
        QTreeWidgetItem* current = tree->currentItem();
        QVERIFY(current);
        QTRY_COMPARE(current->childCount(), 1200);
        QStringList listed;
        for (int i = 0; i < current->childCount(); ++i)
            listed.append(current->child(i)->text(0));
        QCOMPARE(listed, directories);
        // Gives the event loop time for a batch that should not come, such as one read twice. The
        // count above would have been met the moment the list first held 9000 rows.
        QTest::qWait(50);
        QCOMPARE(files->model()->rowCount(), mapCount);  // and no more
        ClickListItem(files, maps.last());
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), ui::WithoutLastFourCharacters(maps.last()));
        QVERIFY(messages_->messages.isEmpty());
    }

    // Walking on before the lists are full: they show the new directory
    // alone, and nothing of the old one arrives later.
    void walkingOnWhileALargeDirectoryIsListed()
    {
        const QString big = at(QStringLiteral("big"));
        QVERIFY(QDir().mkpath(big + QStringLiteral("/inner")));
        MakeFile(big + QStringLiteral("/inner/only.map"));
        for (int i = 0; i < 5000; ++i)
            MakeFile(big + QStringLiteral("/m%1.map").arg(i));
        // The window is made here and not through open(), which waits for the window to appear and
        // runs the event loop meanwhile. The lists could then be full before the test has had a
        // chance to walk on.
        cwd_ = std::make_unique<CurrentDirectory>(big);
        window_ = std::make_unique<MapFinder>(*context_, nullptr);
        auto* files = Control<ui::FileList>(window_.get(), "File1");
        auto* tree = Control<ui::DirectoryList>(window_.get(), "Dir1");
        // Nothing has run the event loop since the window was made, so the count shows what the
        // constructor alone has read. If all 5000 were there, the rest of the test would no longer
        // interrupt a listing.
        QVERIFY(files->model()->rowCount() < 5000);  // the rest comes from the event loop
        QTRY_VERIFY(DirectoryEntry(tree, QStringLiteral("inner")));
        DoubleClickDirectory(tree, QStringLiteral("inner"));
        QCOMPARE(tree->path(), Native(big + QStringLiteral("/inner")));
        QCOMPARE(ListRows(files), QStringList{QStringLiteral("only.map")});
        // Leaves time for what remains of the old directory's listing to arrive. The comparison is
        // then repeated, because the one before it would pass even if old rows were still on their
        // way.
        QTest::qWait(200);
        QCOMPARE(ListRows(files), QStringList{QStringLiteral("only.map")});
        QCOMPARE(tree->currentItem()->childCount(), 0);
    }

    // A folder whose name is not UTF-8 (as unpacked from a Windows archive):
    // it opens by the bytes it has, whether entered or started in, and its
    // maps and folders are listed; the operator reads U+FFFD for the byte.
    void aFolderWhoseNameIsNotUtf8Opens()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows names are UTF-16");
#else
        // From here on the paths are bytes and go to the system calls directly. The byte E9 at the
        // end of a name is not valid UTF-8, and a QString made from it would no longer lead to the
        // same folder.
        const QByteArray maps = QFile::encodeName(at("maps"));
        const QByteArray outer = maps + "/caf\xE9";
        const QByteArray inner = outer + "/\xFFlevel";
        QVERIFY(::mkdir(outer.constData(), 0755) == 0);
        QVERIFY(::mkdir(inner.constData(), 0755) == 0);
        for (const QByteArray& file : {outer + "/first.map", inner + "/second\x80.map"}) {
            QFile made;
            // QFile is given a stream that is already open, because its own open would need the
            // name as a QString. AutoCloseHandle makes it close the stream when it goes out of
            // scope at the end of each turn.
            QVERIFY(made.open(::fopen(file.constData(), "w"), QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        }
        // QTemporaryDir cannot remove what it cannot name.
        const auto removeRaw = qScopeGuard([outer] { std::filesystem::remove_all(outer.toStdString()); });
        const QString outerShown = QStringLiteral("caf\uFFFD");
        const QString innerShown = QStringLiteral("\uFFFDlevel");

        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        auto* tree = Control<ui::DirectoryList>(w, "Dir1");
        auto* files = Control<ui::FileList>(w, "File1");
        // The row is found by the text on show, but no folder on the disk has that text as its
        // name. The open can succeed only if the list keeps the real bytes beside what it
        // displays.
        DoubleClickDirectory(tree, outerShown);
        QVERIFY(messages_->messages.isEmpty());
        QCOMPARE(ListRows(files), QStringList{QStringLiteral("first.map")});
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), Native(at("maps") + QLatin1Char('/') + outerShown));
        DoubleClickDirectory(tree, innerShown);
        QVERIFY(messages_->messages.isEmpty());
        QCOMPARE(ListRows(files), QStringList{QStringLiteral("second\uFFFD.map")});
        ClickListItem(files, QStringLiteral("second\uFFFD.map"));
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), QStringLiteral("second\uFFFD"));
        // Back up through an ancestor of the same kind.
        DoubleClickDirectory(tree, outerShown);
        QVERIFY(messages_->messages.isEmpty());
        QCOMPARE(ListRows(files), QStringList{QStringLiteral("first.map")});

        // Started with the process's current directory there.
        window_.reset();
        // The window and the directory object from the first half are ended before the process's
        // directory is read, so the path saved on the next line is not one they still hold in use.
        cwd_.reset();
        const QByteArray previous = QFile::encodeName(QDir::currentPath());
        QVERIFY(::chdir(inner.constData()) == 0);
        window_ = std::make_unique<MapFinder>(*context_, nullptr);
        // The process goes back before anything is checked. A failing QVERIFY returns at once, and
        // would leave the process inside a folder that is about to be deleted, with the later
        // tests starting from there.
        const bool started = ::chdir(previous.constData()) == 0;
        QVERIFY(started);
        QVERIFY(messages_->messages.isEmpty());
        QCOMPARE(ListRows(Control<ui::FileList>(window_.get(), "File1")),
                 QStringList{QStringLiteral("second\uFFFD.map")});
        QVERIFY(DirectoryEntry(Control<ui::DirectoryList>(window_.get(), "Dir1"), outerShown));
#endif
    }

    // ---- what cannot be read -------------------------------------------------

    void aDirectoryGoneSinceItWasListedIsReported()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        // Puts "bloodgulch" into the name box, so that the check further down can tell a box left
        // alone from one that was cleared or given a path.
        ClickListItem(Control<ui::FileList>(w, "File1"), QStringLiteral("bloodgulch.map"));
        // Removed after the lists were read, so the row for it is still there to be double-clicked
        // and the finder learns of the loss only when it tries to open it.
        QVERIFY(QDir(at("maps/custom")).removeRecursively());

        DoubleClickDirectory(Control<ui::DirectoryList>(w, "Dir1"), QStringLiteral("custom"));

        QCOMPARE(messages_->messages.size(), 1);
        const RecordedMessage& message = messages_->messages.first();
        QCOMPARE(message.text, QStringLiteral("The directory '%1' cannot be read: %2.")
                                   .arg(Native(at("maps/custom")), Reason(std::errc::no_such_file_or_directory)));
        QCOMPARE(message.parent, QStringLiteral("fmrmaps"));
        // A directory that cannot be opened must change nothing: both lists stay where they were,
        // the seven files stay listed, and the name box keeps its text.
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->model()->rowCount(), 7);
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), QStringLiteral("bloodgulch"));

        // The finder goes on working.
        DoubleClickDirectory(Control<ui::DirectoryList>(w, "Dir1"), QStringLiteral("folder.map"));
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps/folder.map")));
        QCOMPARE(messages_->messages.size(), 1);
    }

    void aDriveThatCannotBeReadIsReported_data()
    {
        // The code travels through the data table as an int and is cast back where the expected
        // message is built. The two rows have different reasons, one for a path that does not
        // exist and one for a path that exists but is a file.
        QTest::addColumn<QString>("root");
        QTest::addColumn<int>("errc");
        QTest::newRow("gone") << "gone" << int(std::errc::no_such_file_or_directory);
        QTest::newRow("a file, not a directory") << "maps/readme.txt" << int(std::errc::not_a_directory);
    }
    void aDriveThatCannotBeReadIsReported()
    {
        QFETCH(QString, root);
        QFETCH(int, errc);
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        const QString badText = ui::DriveText(at(root), QStringLiteral("CD"));
        useDrives(w, {{RootDrive(), QStringLiteral("/")}, {at("maps"), QStringLiteral("maps")}, {at(root), badText}});
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentIndex(), 1);
        // A text that no drive or directory would produce, so any write to the box during the
        // failed change shows.
        Control<QLineEdit>(w, "txtfilename")->setText(QStringLiteral("typed"));

        Control<ui::DriveList>(w, "Drive1")->setCurrentIndex(2);

        QCOMPARE(messages_->messages.size(), 1);
        QCOMPARE(
            messages_->messages.first().text,
            QStringLiteral("The drive '%1' cannot be read: %2.").arg(badText, Reason(static_cast<std::errc>(errc))));
        // The selection had already moved to index 2 when the read failed, so it has to be put
        // back to the drive still on show. Doing so must not count as a new choice: there is one
        // message only, and the box still holds "typed".
        QCOMPARE(Control<ui::DriveList>(w, "Drive1")->currentIndex(), 1);
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(at("maps")));
        QCOMPARE(Control<ui::FileList>(w, "File1")->model()->rowCount(), 7);
        QCOMPARE(Control<QLineEdit>(w, "txtfilename")->text(), QStringLiteral("typed"));

        // The readable drives still work.
        Control<ui::DriveList>(w, "Drive1")->setCurrentIndex(0);
        QCOMPARE(Control<ui::DirectoryList>(w, "Dir1")->path(), Native(RootDrive()));
        QCOMPARE(messages_->messages.size(), 1);
    }

    void aCurrentDirectoryThatIsGoneStartsAtTheFirstDrive()
    {
        // The finder is opened from a directory removed behind the process's back.
#ifdef Q_OS_WIN
        QSKIP("Windows does not let a process's current directory be removed");
#endif
        // The removal has to fall between entering the directory and making the finder. open()
        // does both in one go, so it cannot be used here.
        cwd_ = std::make_unique<CurrentDirectory>(at("maps/custom/deep"));
        QVERIFY(QDir(at("maps/custom")).removeRecursively());
        window_ = std::make_unique<MapFinder>(*context_, nullptr);
        QCOMPARE(messages_->messages.size(), 1);
        QCOMPARE(messages_->messages.first().text, QStringLiteral("The current directory cannot be read: %1.")
                                                       .arg(Reason(std::errc::no_such_file_or_directory)));
        // With no current directory to start from, the finder falls back to the first drive's root
        // after a single message, and both lists end up there and not empty.
        QCOMPARE(Control<ui::DriveList>(window_.get(), "Drive1")->currentIndex(), 0);
        QCOMPARE(Control<ui::DirectoryList>(window_.get(), "Dir1")->path(),
                 Native(Control<ui::DriveList>(window_.get(), "Drive1")->drives().first().root));
        QCOMPARE(Control<ui::FileList>(window_.get(), "File1")->path(),
                 Control<ui::DirectoryList>(window_.get(), "Dir1")->path());
    }

    // ---- focus ---------------------------------------------------------------

    void focusStartsInTheDriveListAndTabsInFormOrder()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        // Qt reports a focus widget only while one of the application's windows is active, so
        // without this wait focusWidget() could be null.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        // The drive list stands at both ends, so the five Tab presses also prove that the order
        // wraps round from the button to the start.
        const QList<QWidget*> order{Control<ui::DriveList>(w, "Drive1"), Control<ui::DirectoryList>(w, "Dir1"),
                                    Control<ui::FileList>(w, "File1"),   Control<QLineEdit>(w, "txtfilename"),
                                    Control<QPushButton>(w, "Command1"), Control<ui::DriveList>(w, "Drive1")};
        QCOMPARE(QApplication::focusWidget(), order.first());
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order.at(i));
        }
    }

    // The drive list, where the focus starts, shows it before any key is
    // pressed: drawn with the focus, at least half a line's worth of its
    // pixels (a frame, a dotted rectangle) differ from the list drawn without it.
    void theDriveListShowsItHasTheFocus()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* drives = Control<ui::DriveList>(w, "Drive1");
        QCOMPARE(QApplication::focusWidget(), drives);
        const QImage focused = drives->grab().toImage();
        // The focus moves to another control of the same window. The window stays active, so the
        // two pictures differ by the focus alone and not by the colours of an inactive window.
        Control<QLineEdit>(w, "txtfilename")->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(!drives->hasFocus());
        const QImage unfocused = drives->grab().toImage();
        QCOMPARE(focused.size(), unfocused.size());
        int differ = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x)
                differ += focused.pixel(x, y) != unfocused.pixel(x, y);
        // Half the width is about what one side of a dotted line comes to: in a list 120 pixels
        // wide, more than 60 pixels must differ. A smaller change would be too little to notice.
        QVERIFY2(differ > focused.width() / 2, qPrintable(QString::number(differ)));
    }

    // What a screen reader hears for each control, read from the
    // accessible tree.
    void everyControlHasAnAccessibleName()
    {
        MapFinder* w = open(QStringLiteral("maps"));
        QVERIFY(w);
        QHash<QString, QString> names;  // by object name
        QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(w)};
        // Walks the tree level by level, taking nodes from the front and adding their children at
        // the back. The window itself is passed over when names are recorded. Children without a
        // widget behind them, such as rows of a list, are not followed, and a null child is
        // skipped.
        while (!pending.isEmpty()) {
            QAccessibleInterface* node = pending.takeFirst();
            QVERIFY(node);
            if (node->object() && node->object() != w && node->object()->isWidgetType())
                names.insert(node->object()->objectName(), node->text(QAccessible::Name));
            for (int i = 0; i < node->childCount(); ++i)
                if (QAccessibleInterface* child = node->child(i);
                    child && child->object() && child->object()->isWidgetType())
                    pending.append(child);
        }
        // The drive list by what it is for, not by the drive it shows (as
        // Qt would name a combo box on Linux).
        const QHash<QString, QString> expected{{"Drive1", "Drive"},
                                               {"Dir1", "Directories"},
                                               {"File1", "Map files"},
                                               {"txtfilename", "Map name"},
                                               {"Command1", "Submit"}};
        // A control that the walk did not reach yields an empty name here and so fails the
        // comparison, just as one without an accessible name does.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(names.value(it.key()), it.value());
    }
};

// Provides main(), which creates the application object and runs the private slots as tests. The
// class is declared in a source file and uses Q_OBJECT, so its generated code has to be included
// below it.
QTEST_MAIN(MapFinderTest)
#include "map_finder_test.moc"

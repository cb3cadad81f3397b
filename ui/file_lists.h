// The map finder's three linked lists: drives, directories and map files,
// with the two name rules they share. The lists read the disk themselves;
// the window decides what their changes mean.
#pragma once

#include "result.h"

#include <QComboBox>
#include <QList>
#include <QListView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace orvane::ui {

// ---- Name rules --------------------------------------------------------------

// The file list's pattern "*.map*": the name contains ".map" followed by
// anything or nothing, in any case (maps copied from Windows are often
// upper case).
bool IsMapFileName(QStringView name);

// The name less its last four characters, counted as characters (a character
// outside the BMP is one, not two); shorter names give the empty text.
QString WithoutLastFourCharacters(const QString& name);

// The name as the operator reads it: a byte of a name that is not UTF-8
// (kept whole, see file_lists.cpp) or any lone surrogate shows as U+FFFD,
// control characters as visible symbols.
QString ShownName(const QString& name);

// ---- Reading a directory -----------------------------------------------------

// One directory, read from the event loop a slice of a few milliseconds at
// a time, so that a directory of a million names never keeps the window
// from the operator for long; both lists of the finder show the same
// reading. A small directory is read whole before Start() returns.
//
// Names sort without regard to case, as the operator reads them; names that
// differ only in case keep a fixed order. Links count as what they point to;
// a broken one is neither a directory nor a file. The names live in a few
// large blocks rather than one allocation each, so that a million of them
// cost little memory and are freed at once.
class DirectoryReading : public QObject, public std::enable_shared_from_this<DirectoryReading> {
    Q_OBJECT

public:
    // Opens the directory; a failure carries the system's words.
    static Result<std::shared_ptr<DirectoryReading>> Start(const QString& path);

    // Clean, with '/' separators.
    const QString& path() const { return path_; }

    // The names handed out so far, in order; more follow as it grows. Of
    // the files only the map files are kept: no list shows the others.
    const QStringList& directories() const { return directories_; }
    qsizetype mapFileCount() const { return static_cast<qsizetype>(mapFiles_.size()); }
    QStringView mapFile(qsizetype index) const;

signals:
    // More names were handed out: those from these positions on. The
    // batches grow with the list, so that views showing it lay out their
    // rows a few times in all rather than once a slice.
    void grew(qsizetype firstNewDirectory, qsizetype firstNewMapFile);
    // The directory could not be read to its end; the names so far stay.
    void failed(const QString& reason);

private:
    // Text kept in blocks that never move: a name's place stays valid.
    class Text {
    public:
        quint32 add(QStringView text);
        QStringView at(quint32 place, quint16 size) const;
        void clear()
        {
            blocks_.clear();
            used_ = 0;
        }

    private:
        std::vector<std::unique_ptr<char16_t[]>> blocks_;
        quint32 used_ = 0;  // of the last block
    };
    struct Name {
        quint32 place = 0;
        quint16 size = 0;
    };
    struct Entry {
        Name name;
        Name key;  // the name case-folded, in keys_; none for an ASCII name, folded as it is compared
        bool directory = false;
    };
    enum class Phase { Read, Sort, Merge, HandOut, Done };

    explicit DirectoryReading(QString path);

    // Keeps the entry if it is a directory or a regular file named like a map.
    void take(const std::filesystem::directory_entry& entry);
    bool less(const Entry& a, const Entry& b) const;

    // Works until the slice's time is up; false once everything is handed out.
    bool step(qint64 sliceNanoseconds);
    void scheduleStep();

    QString path_;
    Phase phase_ = Phase::Read;
    std::filesystem::directory_iterator next_;
    Text names_;
    Text keys_;  // freed once sorted
    std::vector<Entry> entries_;
    std::vector<Entry> merged_;  // where the runs are merged to
    std::size_t position_ = 0;  // of the phase's work
    std::size_t runLength_ = 0; // of the sorted runs being merged
    std::size_t pairStart_ = 0, left_ = 0, right_ = 0;  // the pair of runs being merged
    std::size_t announced_ = 0;                         // entries handed out and announced by grew()
    std::pair<qsizetype, qsizetype> firstUnannounced_;  // directory and map file
    QStringList directories_;
    std::vector<Name> mapFiles_;
};

// The process's current directory, or the system's reason why it has none
// (it was removed, say).
Result<QString> CurrentDirectory();

// The path made absolute and clean, with '/' separators as Qt keeps it.
QString CleanPath(const QString& path);
// The directory above; the root is its own parent.
QString ParentPath(const QString& cleanPath);

// ---- The lists ---------------------------------------------------------------

struct Drive {
    QString root;  // as Qt writes it: "/", "/media/usb", "C:/"
    QString text;  // as the operator knows it: "/media/usb [MAPS]", "c: [SYSTEM]"
};

// "c: [LABEL]" for a drive letter, "/media/usb [LABEL]" for a mount point;
// without a label just the letter or the mount point. Control characters
// are made visible.
QString DriveText(const QString& root, const QString& label);

// The drives: on Windows the drive letters; elsewhere the mounted file
// systems an operator can keep files on, the root first.
QList<Drive> MountedDrives();

class DriveList : public QComboBox {
    Q_OBJECT

public:
    explicit DriveList(QWidget* parent = nullptr);

    // Replaces the drives without a change; nothing is selected until
    // showDriveOf().
    void setDrives(const QList<Drive>& drives);
    QList<Drive> drives() const { return drives_; }

    // The selected drive's root, empty when none is selected.
    QString drive() const;

    // Selects, without a change, the drive that holds the path: the one
    // whose root is the longest leading part of it; none for an empty path.
    void showDriveOf(const QString& path);

signals:
    // The operator (or the program) selected another drive.
    void changed();

private:
    QList<Drive> drives_;
};

// The classic directory list: the current directory's ancestors from the
// root down, each a level further in, then its subdirectories. Opening an
// entry (double-click or Enter) makes it the current directory.
class DirectoryList : public QTreeWidget {
    Q_OBJECT

public:
    explicit DirectoryList(QWidget* parent = nullptr);

    // The current directory with the platform's separators; empty before
    // the first successful setPath().
    QString path() const;

    // Reads the directory and shows it, its subdirectories as the reading
    // hands them out; changed() follows when it differs from the current
    // one. A directory that cannot be opened leaves the list as it was and
    // returns why.
    Status setPath(const QString& path);

    // The reading of the current directory, for the file list to show too.
    std::shared_ptr<DirectoryReading> reading() const { return reading_; }

signals:
    void changed();
    void openFailed(const QString& path, const QString& reason);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // The levels show by their indent alone: no expand arrows, as nothing folds.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}

private:
    // Opens the entry as the operator does; openFailed() when it cannot be read.
    void open(QTreeWidgetItem* item);
    void addSubdirectories(qsizetype from);

    std::shared_ptr<DirectoryReading> reading_;  // of the current directory
    QMetaObject::Connection growing_;
    QTreeWidgetItem* current_ = nullptr;
};

class MapFileModel;

// The files of one directory that match the map pattern, sorted by name.
// One model row per file, every row one line high: a list of a million
// files is laid out without measuring each.
class FileList : public QListView {
    Q_OBJECT

public:
    explicit FileList(QWidget* parent = nullptr);

    QString path() const;

    // Shows the map files of the reading's directory, as it hands them out.
    void show(std::shared_ptr<DirectoryReading> reading);

signals:
    // A file was clicked or chosen with the keyboard; its name alone, as the
    // file system has it (the list shows it with its control characters
    // made visible).
    void fileClicked(const QString& name);

private:
    MapFileModel* files_ = nullptr;
};

}  // namespace orvane::ui

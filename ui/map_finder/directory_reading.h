// One directory read for the map finder's lists, a slice at a time, its
// names sorted as the operator reads them.
#pragma once

#include "result.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

namespace orvane::ui {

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
    std::vector<Entry> merged_;                         // where the runs are merged to
    std::size_t position_ = 0;                          // of the phase's work
    std::size_t runLength_ = 0;                         // of the sorted runs being merged
    std::size_t pairStart_ = 0, left_ = 0, right_ = 0;  // the pair of runs being merged
    std::size_t announced_ = 0;                         // entries handed out and announced by grew()
    std::pair<qsizetype, qsizetype> firstUnannounced_;  // directory and map file
    QStringList directories_;
    std::vector<Name> mapFiles_;
};

}  // namespace orvane::ui

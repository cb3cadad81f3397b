#include "file_lists.h"

#include "controls.h"

#include "platform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>

namespace orvane::ui {
namespace {

namespace fs = std::filesystem;

// Qt and the file system agree on the names' encoding: UTF-16 on Windows,
// the locale's 8-bit names (UTF-8 in practice) elsewhere.
fs::path ToFsPath(const QString& path)
{
#ifdef _WIN32
    return fs::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString FromFsPath(const fs::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

Failure Reason(const std::error_code& error)
{
    return Fail(platform::AsClause(QString::fromLocal8Bit(error.message()).trimmed().toStdString()));
}

// How much of the reading is done at a time.
constexpr std::size_t ReadAtOnceUpTo = 1000;  // entries: a directory no larger is read whole at once
constexpr qint64 SliceNanoseconds = 5'000'000;
constexpr std::size_t SortedRun = 4096;       // entries sorted in one go before the runs are merged
constexpr std::size_t HandOutBatch = 1024;    // names handed to the lists in one go

Qt::CaseSensitivity PathCase()
{
#ifdef _WIN32
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

bool IsRoot(const QString& cleanPath)
{
    return ParentPath(cleanPath) == cleanPath;
}

// Whether the path lies on the drive with this root (both clean).
bool IsOnDrive(const QString& path, const QString& root)
{
    if (root.endsWith(QLatin1Char('/')))
        return path.startsWith(root, PathCase()) || path.compare(root.chopped(1), PathCase()) == 0;
    return path.compare(root, PathCase()) == 0 || path.startsWith(root + QLatin1Char('/'), PathCase());
}

// How an entry of the directory list reads: the root as the platform writes
// it, every other directory by its name.
QString EntryText(const QString& cleanPath)
{
    if (IsRoot(cleanPath))
        return VisibleName(QDir::toNativeSeparators(cleanPath));
    return VisibleName(cleanPath.mid(cleanPath.lastIndexOf(QLatin1Char('/')) + 1));
}

#ifndef _WIN32
// Kernel and desktop plumbing that holds no files of an operator's.
bool IsPseudoFileSystem(const QByteArray& type, const QString& root)
{
    static const QSet<QByteArray> pseudoTypes{
        "proc",      "sysfs",      "devtmpfs", "devpts",    "cgroup",    "cgroup2",  "securityfs",
        "pstore",    "debugfs",    "tracefs",  "configfs",  "fusectl",   "mqueue",   "hugetlbfs",
        "bpf",       "autofs",     "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs",  "selinuxfs",
        "rootfs"};
    if (pseudoTypes.contains(type))
        return true;
    const auto under = [&root](const char* top) {
        const QString prefix = QString::fromLatin1(top);
        return root == prefix || root.startsWith(prefix + QLatin1Char('/'));
    };
    // Removable media are mounted under /run/media on some systems.
    if (under("/run"))
        return !under("/run/media");
    return under("/proc") || under("/sys") || under("/dev") || under("/snap");
}
#endif

}  // namespace

// ---- Name rules --------------------------------------------------------------

bool IsMapFileName(const QString& name)
{
    return name.contains(QLatin1String(".map"), Qt::CaseInsensitive);
}

QString WithoutLastFourCharacters(const QString& name)
{
    qsizetype end = name.size();
    for (int removed = 0; removed < 4 && end > 0; ++removed) {
        --end;
        if (end > 0 && name.at(end).isLowSurrogate() && name.at(end - 1).isHighSurrogate())
            --end;
    }
    return name.left(end);
}

// ---- Reading a directory -----------------------------------------------------

DirectoryReading::DirectoryReading(QString path) : path_(std::move(path)) {}

Result<std::shared_ptr<DirectoryReading>> DirectoryReading::Start(const QString& path)
{
    std::shared_ptr<DirectoryReading> reading(new DirectoryReading(CleanPath(path)));
    std::error_code error;
    reading->next_ = fs::directory_iterator(ToFsPath(reading->path_), error);
    if (error)
        return Reason(error);
    // The first entries at once: a directory that holds no more is read,
    // sorted and handed out before the lists are shown.
    for (; reading->next_ != fs::directory_iterator() && reading->entries_.size() <= ReadAtOnceUpTo;
         reading->next_.increment(error)) {
        if (error)
            return Reason(error);
        reading->take(*reading->next_);
    }
    if (error)
        return Reason(error);
    if (reading->next_ == fs::directory_iterator()) {
        reading->phase_ = Phase::Sort;
        while (reading->step(std::numeric_limits<qint64>::max())) {
        }
    } else {
        reading->scheduleStep();
    }
    return reading;
}

void DirectoryReading::take(const fs::directory_entry& entry)
{
    std::error_code typeError;
    // Links count as what they point to; a broken one is neither.
    bool directory = entry.is_directory(typeError) && !typeError;
    if (!directory && (typeError || !entry.is_regular_file(typeError) || typeError))
        return;
    QString name = FromFsPath(entry.path().filename());
    entries_.push_back({name.toCaseFolded(), std::move(name), directory});
}

void DirectoryReading::scheduleStep()
{
    // Posted, so that what the operator does gets its turn between slices.
    QTimer::singleShot(0, this, [weak = weak_from_this()] {
        if (const std::shared_ptr<DirectoryReading> self = weak.lock(); self && self->step(SliceNanoseconds))
            self->scheduleStep();
    });
}

bool DirectoryReading::step(qint64 sliceNanoseconds)
{
    const auto less = [](const Entry& a, const Entry& b) {
        const int order = QString::compare(a.key, b.key);
        return order != 0 ? order < 0 : a.name < b.name;
    };
    QElapsedTimer slice;
    slice.start();
    while (slice.nsecsElapsed() < sliceNanoseconds) {
        switch (phase_) {
        case Phase::Read: {
            std::error_code error;
            for (int i = 0; i < 64 && next_ != fs::directory_iterator(); ++i) {
                take(*next_);
                next_.increment(error);
                if (error)
                    break;
            }
            if (error) {
                next_ = fs::directory_iterator();
                emit failed(QString::fromStdString(Reason(error).reason));
            }
            if (next_ == fs::directory_iterator())
                phase_ = Phase::Sort;
            break;
        }
        case Phase::Sort: {
            const std::size_t end = std::min(position_ + SortedRun, entries_.size());
            std::sort(entries_.begin() + static_cast<std::ptrdiff_t>(position_),
                      entries_.begin() + static_cast<std::ptrdiff_t>(end), less);
            position_ = end;
            if (position_ >= entries_.size()) {
                phase_ = Phase::Merge;
                position_ = 0;
                runLength_ = SortedRun;
            }
            break;
        }
        case Phase::Merge: {
            if (runLength_ >= entries_.size()) {
                phase_ = Phase::HandOut;
                position_ = 0;
                break;
            }
            const std::size_t middle = std::min(position_ + runLength_, entries_.size());
            const std::size_t end = std::min(middle + runLength_, entries_.size());
            std::inplace_merge(entries_.begin() + static_cast<std::ptrdiff_t>(position_),
                               entries_.begin() + static_cast<std::ptrdiff_t>(middle),
                               entries_.begin() + static_cast<std::ptrdiff_t>(end), less);
            position_ = end;
            if (position_ >= entries_.size()) {
                position_ = 0;
                runLength_ *= 2;
            }
            break;
        }
        case Phase::HandOut: {
            const qsizetype firstDirectory = directories_.size();
            const qsizetype firstFile = files_.size();
            const std::size_t end = std::min(position_ + HandOutBatch, entries_.size());
            for (; position_ < end; ++position_) {
                Entry& entry = entries_[position_];
                (entry.directory ? directories_ : files_).append(std::move(entry.name));
            }
            emit grew(firstDirectory, firstFile);
            if (position_ >= entries_.size()) {
                phase_ = Phase::Done;
                entries_ = {};
                return false;
            }
            break;
        }
        case Phase::Done:
            return false;
        }
    }
    return true;
}

Result<QString> CurrentDirectory()
{
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (error)
        return Reason(error);
    return CleanPath(FromFsPath(current));
}

QString CleanPath(const QString& path)
{
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

QString ParentPath(const QString& cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || slash == cleanPath.size() - 1)
        return cleanPath;  // "/" or "C:/"
    if (slash == 0)
        return QStringLiteral("/");
    const QString parent = cleanPath.left(slash);
    if (parent.size() == 2 && parent.at(1) == QLatin1Char(':'))
        return parent + QLatin1Char('/');
    return parent;
}

// ---- Drives ------------------------------------------------------------------

QString DriveText(const QString& root, const QString& label)
{
    QString name;
    if (root.size() >= 2 && root.at(1) == QLatin1Char(':'))
        name = root.left(2).toLower();
    else if (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        name = QDir::toNativeSeparators(root.chopped(1));
    else
        name = QDir::toNativeSeparators(root);
    if (label.isEmpty())
        return VisibleName(name);
    return VisibleName(name + QStringLiteral(" [") + label + QLatin1Char(']'));
}

QList<Drive> MountedDrives()
{
    QList<Drive> drives;
#ifdef _WIN32
    // Every letter, ready or not: a drive that is not ready says so when chosen.
    for (const QFileInfo& letter : QDir::drives()) {
        const QString root = letter.absoluteFilePath();
        const QStorageInfo volume(root);
        drives.append({root, DriveText(root, volume.isReady() ? volume.name() : QString())});
    }
#else
    QSet<QString> seen;
    const auto add = [&](const QString& root, const QString& label) {
        if (seen.contains(root))
            return;
        seen.insert(root);
        drives.append({root, DriveText(root, label)});
    };
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady())
            continue;
        const QString root = CleanPath(volume.rootPath());
        // A bind-mounted file (containers have several) is no drive.
        if (IsPseudoFileSystem(volume.fileSystemType(), root) || !QFileInfo(root).isDir())
            continue;
        add(root, volume.name());
    }
    // The drive the lists start on is always there, plumbing or not.
    const QStorageInfo current(QDir::currentPath());
    if (current.isValid())
        add(CleanPath(current.rootPath()), current.name());
    add(QStringLiteral("/"), QString());
    std::sort(drives.begin(), drives.end(), [](const Drive& a, const Drive& b) {
        if ((a.root == QLatin1String("/")) != (b.root == QLatin1String("/")))
            return a.root == QLatin1String("/");
        return a.root < b.root;
    });
#endif
    return drives;
}

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            emit changed();
    });
}

void DriveList::setDrives(const QList<Drive>& drives)
{
    const QSignalBlocker quiet(this);
    drives_ = drives;
    for (Drive& drive : drives_)
        drive.root = CleanPath(drive.root);
    clear();
    for (const Drive& drive : drives_)
        addItem(drive.text, drive.root);
    setCurrentIndex(-1);
}

QString DriveList::drive() const
{
    return currentIndex() >= 0 ? drives_.at(currentIndex()).root : QString();
}

void DriveList::showDriveOf(const QString& path)
{
    const QString clean = path.isEmpty() ? QString() : CleanPath(path);
    int best = -1;
    for (int i = 0; !clean.isEmpty() && i < drives_.size(); ++i) {
        const QString& root = drives_.at(i).root;
        if (IsOnDrive(clean, root) && (best < 0 || root.size() > drives_.at(best).root.size()))
            best = i;
    }
    const QSignalBlocker quiet(this);
    setCurrentIndex(best);
}

// ---- Directories ---------------------------------------------------------------

DirectoryList::DirectoryList(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIndentation(10);
    SelectFirstOnFirstArrow(this);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { open(item); });
}

QString DirectoryList::path() const
{
    return reading_ ? QDir::toNativeSeparators(reading_->path()) : QString();
}

Status DirectoryList::setPath(const QString& path)
{
    const QString clean = CleanPath(path);
    Result<std::shared_ptr<DirectoryReading>> reading = DirectoryReading::Start(clean);
    if (!reading)
        return Fail(reading.reason());
    const bool differs = !reading_ || reading_->path() != clean;
    disconnect(growing_);
    reading_ = std::move(reading).value();

    clear();
    QStringList chain;
    for (QString level = clean;; level = ParentPath(level)) {
        chain.prepend(level);
        if (IsRoot(level))
            break;
    }
    const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    current_ = nullptr;
    for (const QString& level : chain) {
        auto* item = new QTreeWidgetItem(QStringList{EntryText(level)});
        item->setData(0, Qt::UserRole, level);
        item->setIcon(0, openFolder);
        if (current_)
            current_->addChild(item);
        else
            addTopLevelItem(item);
        current_ = item;
    }
    addSubdirectories(0);
    growing_ = connect(reading_.get(), &DirectoryReading::grew, this,
                       [this](qsizetype firstNewDirectory, qsizetype) { addSubdirectories(firstNewDirectory); });
    expandAll();
    setCurrentItem(current_);
    scrollToItem(current_);

    if (differs)
        emit changed();
    return {};
}

void DirectoryList::addSubdirectories(qsizetype from)
{
    const QStringList& names = reading_->directories();
    if (!current_ || from >= names.size())
        return;
    const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QString& directory = reading_->path();
    const QString parent = directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
    QList<QTreeWidgetItem*> items;
    items.reserve(names.size() - from);
    for (qsizetype i = from; i < names.size(); ++i) {
        auto* item = new QTreeWidgetItem(QStringList{VisibleName(names[i])});
        item->setData(0, Qt::UserRole, parent + names[i]);
        item->setIcon(0, closedFolder);
        items.append(item);
    }
    current_->addChildren(items);
}

void DirectoryList::open(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString target = item->data(0, Qt::UserRole).toString();
    if (const Status opened = setPath(target); !opened)
        emit openFailed(QDir::toNativeSeparators(target), QString::fromStdString(opened.reason()));
}

QTreeWidgetItem* DirectoryList::entry(const QString& text) const
{
    const QList<QTreeWidgetItem*> found = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constLast();
}

void DirectoryList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        open(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// ---- Files -------------------------------------------------------------------

FileList::FileList(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every row is one line of text: the view need not measure each of a
    // hundred thousand names.
    setUniformItemSizes(true);
    SelectFirstOnFirstArrow(this);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit fileClicked(names_.value(row(item))); });
    // Moving through the list with the arrow keys chooses as a click does.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty())
            emit fileClicked(names_.value(row(selected.constFirst())));
    });
}

QString FileList::path() const
{
    return reading_ ? QDir::toNativeSeparators(reading_->path()) : QString();
}

void FileList::show(std::shared_ptr<DirectoryReading> reading)
{
    disconnect(growing_);
    {
        const QSignalBlocker quiet(this);
        clear();
    }
    names_.clear();
    reading_ = std::move(reading);
    addFiles(0);
    growing_ = connect(reading_.get(), &DirectoryReading::grew, this,
                       [this](qsizetype, qsizetype firstNewFile) { addFiles(firstNewFile); });
}

void FileList::addFiles(qsizetype from)
{
    const QStringList& files = reading_->files();
    QStringList shown;
    for (qsizetype i = from; i < files.size(); ++i) {
        if (IsMapFileName(files[i])) {
            names_.append(files[i]);
            shown.append(VisibleName(files[i]));
        }
    }
    if (!shown.isEmpty())
        addItems(shown);
}

}  // namespace orvane::ui

#include "file_lists.h"

#include "controls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSet>
#include <QSignalBlocker>
#include <QStorageInfo>
#include <QStyle>

#include <algorithm>
#include <filesystem>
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
    QString reason = QString::fromLocal8Bit(error.message()).trimmed();
    while (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    return Fail(reason.toStdString());
}

bool NameLess(const QString& a, const QString& b)
{
    const int order = QString::compare(a, b, Qt::CaseInsensitive);
    return order != 0 ? order < 0 : a < b;
}

void SortNames(QStringList& names)
{
    std::sort(names.begin(), names.end(), NameLess);
}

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

Result<DirectoryListing> ReadDirectory(const QString& path)
{
    DirectoryListing listing;
    std::error_code error;
    fs::directory_iterator it(ToFsPath(path), error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code typeError;
        const QString name = FromFsPath(entry.path().filename());
        // Links count as what they point to; a broken one is neither.
        if (entry.is_directory(typeError) && !typeError)
            listing.directories.append(name);
        else if (!typeError && entry.is_regular_file(typeError) && !typeError)
            listing.files.append(name);
    }
    if (error)
        return Reason(error);
    SortNames(listing.directories);
    SortNames(listing.files);
    return listing;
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
    return QDir::toNativeSeparators(path_);
}

Result<DirectoryListing> DirectoryList::setPath(const QString& path)
{
    const QString clean = CleanPath(path);
    Result<DirectoryListing> listing = ReadDirectory(clean);
    if (!listing)
        return listing;

    clear();
    QStringList chain;
    for (QString level = clean;; level = ParentPath(level)) {
        chain.prepend(level);
        if (IsRoot(level))
            break;
    }
    const QIcon openFolder = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closedFolder = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QTreeWidgetItem* current = nullptr;
    for (const QString& level : chain) {
        auto* item = new QTreeWidgetItem(QStringList{EntryText(level)});
        item->setData(0, Qt::UserRole, level);
        item->setIcon(0, openFolder);
        if (current)
            current->addChild(item);
        else
            addTopLevelItem(item);
        current = item;
    }
    const QString prefix = clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
    for (const QString& name : listing->directories) {
        auto* item = new QTreeWidgetItem(current, QStringList{VisibleName(name)});
        item->setData(0, Qt::UserRole, prefix + name);
        item->setIcon(0, closedFolder);
    }
    expandAll();
    setCurrentItem(current);
    scrollToItem(current);

    const bool differs = clean != path_;
    path_ = clean;
    if (differs)
        emit changed();
    return listing;
}

void DirectoryList::open(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString target = item->data(0, Qt::UserRole).toString();
    const Result<DirectoryListing> listing = setPath(target);
    if (!listing)
        emit openFailed(QDir::toNativeSeparators(target), QString::fromStdString(listing.reason()));
}

QTreeWidgetItem* DirectoryList::entry(const QString& text) const
{
    const QList<QTreeWidgetItem*> found = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.constLast();
}

void DirectoryList::clearPath()
{
    clear();
    path_.clear();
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
    SelectFirstOnFirstArrow(this);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit fileClicked(item->data(Qt::UserRole).toString()); });
    // Moving through the list with the arrow keys chooses as a click does.
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> selected = selectedItems();
        if (!selected.isEmpty())
            emit fileClicked(selected.constFirst()->data(Qt::UserRole).toString());
    });
}

QString FileList::path() const
{
    return QDir::toNativeSeparators(path_);
}

Result<DirectoryListing> FileList::setPath(const QString& path)
{
    const QString clean = CleanPath(path);
    Result<DirectoryListing> listing = ReadDirectory(clean);
    if (!listing)
        return listing;
    const QSignalBlocker quiet(this);
    clear();
    for (const QString& name : listing->files) {
        if (IsMapFileName(name)) {
            auto* item = new QListWidgetItem(VisibleName(name));
            item->setData(Qt::UserRole, name);
            addItem(item);
        }
    }
    path_ = clean;
    return listing;
}

void FileList::clearPath()
{
    const QSignalBlocker quiet(this);
    clear();
    path_.clear();
}

}  // namespace orvane::ui

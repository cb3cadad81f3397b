#include "file_lists.h"

#include "controls.h"
#ifndef _WIN32
#include "utf8.h"
#endif

#include "platform.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractListModel>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QItemSelectionModel>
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

// On Windows Qt and the file system share UTF-16. Elsewhere names are
// bytes, UTF-8 in practice; a byte that is not part of well-formed UTF-8
// becomes the lone surrogate U+DC00 + its value (always U+DC80 to U+DCFF,
// which well-formed UTF-8 never decodes to), so the name goes back to the
// file system as the bytes it came from.
#ifndef _WIN32
constexpr char16_t KeptByte = 0xDC00;

bool IsKeptByte(const QString& text, qsizetype i)
{
    const char16_t code = text.at(i).unicode();
    return code >= KeptByte + 0x80 && code <= KeptByte + 0xFF && (i == 0 || !text.at(i - 1).isHighSurrogate());
}
#endif

fs::path ToFsPath(const QString& path)
{
#ifdef _WIN32
    return fs::path(QDir::toNativeSeparators(path).toStdWString());
#else
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(path.size()));
    qsizetype done = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (!IsKeptByte(path, i))
            continue;
        bytes += QStringView(path).mid(done, i - done).toUtf8().toStdString();
        bytes += static_cast<char>(path.at(i).unicode() - KeptByte);
        done = i + 1;
    }
    bytes += QStringView(path).mid(done).toUtf8().toStdString();
    return fs::path(std::move(bytes));
#endif
}

QString FromFsPath(const fs::path& path)
{
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    namespace utf8 = platform::utf8;
    const std::string_view bytes = path.native();
    if (utf8::FirstMalformed(bytes) == std::string_view::npos)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QString name;
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t start = pos;
        const char32_t code = utf8::Next(bytes, pos);
        if (code != utf8::Malformed) {
            name += QChar::fromUcs4(code);
            continue;
        }
        for (std::size_t i = start; i < pos; ++i)
            name += QChar(static_cast<char16_t>(KeptByte + static_cast<unsigned char>(bytes[i])));
    }
    return name;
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
constexpr std::size_t HandOutBatch = 1024;    // names handed to the lists in the first go; then as many as are out
constexpr quint32 TextBlock = 1u << 17;       // UTF-16 units: a name is at most a few hundred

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
        return ShownName(QDir::toNativeSeparators(cleanPath));
    return ShownName(cleanPath.mid(cleanPath.lastIndexOf(QLatin1Char('/')) + 1));
}

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

char16_t AsciiFolded(char16_t code)
{
    return code >= u'A' && code <= u'Z' ? static_cast<char16_t>(code + (u'a' - u'A')) : code;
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

// The height a line of the font needs in a row: its line, and as much
// again above and below as the most its letters reach beyond their line
// (DirectWrite gives Tahoma's an ascent lower than its f) plus the pixel a
// smoothed edge may take: a row sets its line in its middle.
int WholeLineHeight(const QFont& font)
{
    const QFontMetrics metrics(font);
    const QRect ink = metrics.tightBoundingRect(QStringLiteral("\u00c5\u00c9bdfhklt|gjpqy"));
    const int beyond = std::max({0, -ink.top() - metrics.ascent(), ink.bottom() + 1 - metrics.descent()});
    return metrics.height() + 2 * (beyond + 1);
}

// A list's rows drawn by its own delegate, but each at least as tall as its
// font's letters need. Every row has the same height for one font, so a
// list of a million keeps laying out without measuring each.
class WholeLines : public QAbstractItemDelegate {
public:
    // Takes the list's place as its delegate; the list's own stays its child.
    static void Give(QAbstractItemView* list) { list->setItemDelegate(new WholeLines(list)); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        drawn_->paint(painter, option, index);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = drawn_->sizeHint(option, index);
        if (line_ == 0 || option.font != font_) {
            font_ = option.font;
            line_ = WholeLineHeight(font_);
        }
        // The row sets its line in its middle: as tall as the line needs is enough.
        size.setHeight(std::max(size.height(), line_));
        return size;
    }

private:
    explicit WholeLines(QAbstractItemView* list) : QAbstractItemDelegate(list), drawn_(list->itemDelegate())
    {
        connect(drawn_, &QAbstractItemDelegate::sizeHintChanged, this, &QAbstractItemDelegate::sizeHintChanged);
    }

    QAbstractItemDelegate* drawn_;
    mutable QFont font_;
    mutable int line_ = 0;
};

}  // namespace

// ---- Name rules --------------------------------------------------------------

QString ShownName(const QString& name)
{
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown.at(i).isHighSurrogate() && i + 1 < shown.size() && shown.at(i + 1).isLowSurrogate())
            ++i;
        else if (shown.at(i).isSurrogate())
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return VisibleName(shown);
}

bool IsMapFileName(QStringView name)
{
    // No character beyond ASCII folds to these, so ASCII folding is enough;
    // a million names are matched in a few milliseconds.
    for (qsizetype i = 0; i + 4 <= name.size(); ++i) {
        if (name[i] == u'.' && AsciiFolded(name[i + 1].unicode()) == u'm' && AsciiFolded(name[i + 2].unicode()) == u'a'
            && AsciiFolded(name[i + 3].unicode()) == u'p')
            return true;
    }
    return false;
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

quint32 DirectoryReading::Text::add(QStringView text)
{
    const auto size = static_cast<quint32>(text.size());
    if (blocks_.empty() || used_ + size > TextBlock) {
        blocks_.push_back(std::make_unique_for_overwrite<char16_t[]>(TextBlock));
        used_ = 0;
    }
    std::copy(text.utf16(), text.utf16() + size, blocks_.back().get() + used_);
    const auto place = static_cast<quint32>(blocks_.size() - 1) * TextBlock + used_;
    used_ += size;
    return place;
}

QStringView DirectoryReading::Text::at(quint32 place, quint16 size) const
{
    return QStringView(blocks_[place / TextBlock].get() + place % TextBlock, size);
}

DirectoryReading::DirectoryReading(QString path) : path_(std::move(path)) {}

QStringView DirectoryReading::mapFile(qsizetype index) const
{
    const Name& name = mapFiles_[static_cast<std::size_t>(index)];
    return names_.at(name.place, name.size);
}

Result<std::shared_ptr<DirectoryReading>> DirectoryReading::Start(const QString& path)
{
    std::shared_ptr<DirectoryReading> reading(new DirectoryReading(CleanPath(path)));
    std::error_code error;
    reading->next_ = fs::directory_iterator(ToFsPath(reading->path_), error);
    if (error)
        return Reason(error);
    // The first entries at once: a directory that holds no more is read,
    // sorted and handed out before the lists are shown.
    for (std::size_t seen = 0; reading->next_ != fs::directory_iterator() && seen <= ReadAtOnceUpTo;
         reading->next_.increment(error), ++seen) {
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
    const QString name = FromFsPath(entry.path().filename());
    if (!directory && !IsMapFileName(name))
        return;
    const auto size = static_cast<quint16>(name.size());
    Entry kept{{names_.add(name), size}, {}, directory};
    // An ASCII name is folded as it is compared; only others keep a key.
    if (!IsAscii(name)) {
        const QString key = name.toCaseFolded();
        kept.key = {keys_.add(key), static_cast<quint16>(key.size())};
    }
    entries_.push_back(kept);
}

bool DirectoryReading::less(const Entry& a, const Entry& b) const
{
    const QStringView nameA = names_.at(a.name.place, a.name.size);
    const QStringView nameB = names_.at(b.name.place, b.name.size);
    const QStringView keyA = a.key.size ? keys_.at(a.key.place, a.key.size) : nameA;
    const QStringView keyB = b.key.size ? keys_.at(b.key.place, b.key.size) : nameB;
    const qsizetype common = std::min(keyA.size(), keyB.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t codeA = a.key.size ? keyA[i].unicode() : AsciiFolded(keyA[i].unicode());
        const char16_t codeB = b.key.size ? keyB[i].unicode() : AsciiFolded(keyB[i].unicode());
        if (codeA != codeB)
            return codeA < codeB;
    }
    if (keyA.size() != keyB.size())
        return keyA.size() < keyB.size();
    return nameA < nameB;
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
    const auto less = [this](const Entry& a, const Entry& b) { return this->less(a, b); };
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
                runLength_ = SortedRun;
                position_ = pairStart_ = left_ = 0;
                right_ = std::min(SortedRun, entries_.size());
            }
            break;
        }
        case Phase::Merge: {
            // Pairs of sorted runs merged into the other buffer, an entry at a
            // time, so that a slice can end anywhere in a merge.
            const std::size_t size = entries_.size();
            if (runLength_ >= size) {
                phase_ = Phase::HandOut;
                position_ = 0;
                merged_ = {};
                keys_.clear();
                break;
            }
            merged_.resize(size);
            std::size_t middle = std::min(pairStart_ + runLength_, size);
            std::size_t end = std::min(middle + runLength_, size);
            for (int i = 0; i < 4096; ++i) {
                if (left_ == middle && right_ == end) {
                    pairStart_ = end;
                    if (pairStart_ >= size) {
                        std::swap(entries_, merged_);
                        runLength_ *= 2;
                        pairStart_ = 0;
                    }
                    left_ = pairStart_;
                    right_ = middle = std::min(pairStart_ + runLength_, size);
                    end = std::min(middle + runLength_, size);
                    position_ = pairStart_;
                    if (pairStart_ == 0)
                        break;
                    continue;
                }
                // The left run first among equals: the merge keeps the order.
                if (right_ == end || (left_ < middle && !less(entries_[right_], entries_[left_])))
                    merged_[position_++] = entries_[left_++];
                else
                    merged_[position_++] = entries_[right_++];
            }
            break;
        }
        case Phase::HandOut: {
            // Up to as many again as are out, so that the lists grow in a
            // few steps however long they get.
            const std::size_t batchEnd = std::min(announced_ + std::max(HandOutBatch, announced_), entries_.size());
            const std::size_t end = std::min(position_ + HandOutBatch, batchEnd);
            for (; position_ < end; ++position_) {
                const Entry& entry = entries_[position_];
                if (entry.directory)
                    directories_.append(names_.at(entry.name.place, entry.name.size).toString());
                else
                    mapFiles_.push_back(entry.name);
            }
            if (position_ < batchEnd)
                break;
            emit grew(std::exchange(firstUnannounced_.first, directories_.size()),
                      std::exchange(firstUnannounced_.second, mapFileCount()));
            announced_ = position_;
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
    QString parent = cleanPath.left(slash);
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

namespace {

// What a reader is told of the drive list: a combo box named by what it is
// for, holding its list of drives, the selected one its value. (Qt names a
// combo box by the entry it shows on Linux, so that a reader would hear
// "/" for it.)
class AccessibleDriveList : public QAccessibleWidget {
public:
    explicit AccessibleDriveList(DriveList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == list()->view() ? 0 : -1;
    }

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Value)
            return list()->currentText();
        return QAccessibleWidget::text(t);
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == showMenuAction() || action == pressAction())
            list()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    DriveList* list() const { return static_cast<DriveList*>(widget()); }
};

QAccessibleInterface* DriveListForReaders(const QString& className, QObject* object)
{
    if (className != QLatin1String("orvane::ui::DriveList"))
        return nullptr;
    return new AccessibleDriveList(static_cast<DriveList*>(object));
}

}  // namespace

DriveList::DriveList(QWidget* parent) : QComboBox(parent)
{
    // Once for the program, with its first drive list.
    [[maybe_unused]] static const bool forReaders = (QAccessible::installFactory(DriveListForReaders), true);
    DrawLettersWhole(this);
    DrawLettersWhole(view());
    WholeLines::Give(view());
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
    DrawLettersWhole(this);
    WholeLines::Give(this);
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
        auto* item = new QTreeWidgetItem(QStringList{ShownName(names[i])});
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

// The map files of one reading as it hands them out, a row each.
class MapFileModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    const std::shared_ptr<DirectoryReading>& reading() const { return reading_; }

    void show(std::shared_ptr<DirectoryReading> reading)
    {
        disconnect(growing_);
        beginResetModel();
        reading_ = std::move(reading);
        rows_ = 0;
        endResetModel();
        add();
        growing_ = connect(reading_.get(), &DirectoryReading::grew, this, &MapFileModel::add);
    }

    // The name as the file system has it.
    QString name(int row) const { return row >= 0 && row < rows_ ? reading_->mapFile(row).toString() : QString(); }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !checkIndex(index, CheckIndexOption::IndexIsValid))
            return {};
        return ShownName(name(index.row()));
    }

private:
    // The map files handed out since the last time.
    void add()
    {
        const int count = static_cast<int>(reading_->mapFileCount());
        if (count == rows_)
            return;
        beginInsertRows({}, rows_, count - 1);
        rows_ = count;
        endInsertRows();
    }

    std::shared_ptr<DirectoryReading> reading_;
    QMetaObject::Connection growing_;
    int rows_ = 0;  // the reading's map files shown so far
};

FileList::FileList(QWidget* parent) : QListView(parent), files_(new MapFileModel(this))
{
    setModel(files_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text: the view need not measure each of a
    // million names.
    setUniformItemSizes(true);
    DrawLettersWhole(this);
    WholeLines::Give(this);
    SelectFirstOnFirstArrow(this);
    connect(this, &QListView::clicked, this,
            [this](const QModelIndex& index) { emit fileClicked(files_->name(index.row())); });
    // Moving through the list with the arrow keys chooses as a click does.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        const QModelIndexList selected = selectionModel()->selectedIndexes();
        if (!selected.isEmpty())
            emit fileClicked(files_->name(selected.constFirst().row()));
    });
}

QString FileList::path() const
{
    return files_->reading() ? QDir::toNativeSeparators(files_->reading()->path()) : QString();
}

void FileList::show(std::shared_ptr<DirectoryReading> reading) { files_->show(std::move(reading)); }

}  // namespace orvane::ui

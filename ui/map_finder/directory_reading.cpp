#include "map_finder/directory_reading.h"

#include "map_finder/file_system_names.h"
#include "map_finder/map_names.h"
#include "map_finder/paths.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <system_error>

namespace orvane::ui {
namespace {

namespace fs = std::filesystem;

// How much of the reading is done at a time.
constexpr std::size_t ReadAtOnceUpTo = 1000;  // entries: a directory no larger is read whole at once
constexpr qint64 SliceNanoseconds = 5'000'000;
constexpr std::size_t SortedRun = 4096;     // entries sorted in one go before the runs are merged
constexpr std::size_t HandOutBatch = 1024;  // names handed to the lists in the first go; then as many as are out
constexpr quint32 TextBlock = 1u << 17;     // UTF-16 units: a name is at most a few hundred

bool IsAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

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
        return FailureOf(error);
    // The first entries at once: a directory that holds no more is read,
    // sorted and handed out before the lists are shown.
    for (std::size_t seen = 0; reading->next_ != fs::directory_iterator() && seen <= ReadAtOnceUpTo;
         reading->next_.increment(error), ++seen) {
        if (error)
            return FailureOf(error);
        reading->take(*reading->next_);
    }
    if (error)
        return FailureOf(error);
    if (reading->next_ == fs::directory_iterator()) {
        reading->phase_ = Phase::Sort;
        while (reading->step(std::numeric_limits<qint64>::max())) {}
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
                emit failed(QString::fromStdString(FailureOf(error).reason));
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
        case Phase::Done: return false;
        }
    }
    return true;
}

}  // namespace orvane::ui

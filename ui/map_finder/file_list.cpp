#include "map_finder/file_list.h"

#include "form/controls.h"
#include "map_finder/map_file_model.h"
#include "widgets/whole_lines.h"

#include <QDir>
#include <QItemSelectionModel>

namespace orvane::ui {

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

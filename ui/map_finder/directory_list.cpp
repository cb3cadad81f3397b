#include "map_finder/directory_list.h"

#include "form/controls.h"
#include "map_finder/map_names.h"
#include "map_finder/paths.h"
#include "widgets/whole_lines.h"

#include <QDir>
#include <QIcon>
#include <QKeyEvent>
#include <QStyle>

namespace orvane::ui {
namespace {

// How an entry of the directory list reads: the root as the platform writes
// it, every other directory by its name.
QString EntryText(const QString& cleanPath)
{
    if (IsRoot(cleanPath))
        return ShownName(QDir::toNativeSeparators(cleanPath));
    return ShownName(cleanPath.mid(cleanPath.lastIndexOf(QLatin1Char('/')) + 1));
}

}  // namespace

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

QString DirectoryList::path() const { return reading_ ? QDir::toNativeSeparators(reading_->path()) : QString(); }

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

}  // namespace orvane::ui

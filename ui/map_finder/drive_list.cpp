#include "map_finder/drive_list.h"

#include "form/controls.h"
#include "map_finder/paths.h"
#include "widgets/whole_lines.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QSignalBlocker>

namespace orvane::ui {
namespace {

Qt::CaseSensitivity PathCase()
{
#ifdef _WIN32
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// Whether the path lies on the drive with this root (both clean).
bool IsOnDrive(const QString& path, const QString& root)
{
    if (root.endsWith(QLatin1Char('/')))
        return path.startsWith(root, PathCase()) || path.compare(root.chopped(1), PathCase()) == 0;
    return path.compare(root, PathCase()) == 0 || path.startsWith(root + QLatin1Char('/'), PathCase());
}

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

QString DriveList::drive() const { return currentIndex() >= 0 ? drives_.at(currentIndex()).root : QString(); }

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

}  // namespace orvane::ui

#include "windows/map_finder.h"

#include "form/caption_fit.h"
#include "form/controls.h"
#include "map_finder/directory_list.h"
#include "map_finder/drive_list.h"
#include "map_finder/file_list.h"
#include "map_finder/map_names.h"
#include "map_finder/paths.h"
#include "widgets/single_line_box.h"

#include "platform.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include <initializer_list>

namespace orvane::ui {
namespace {

// A path as every message shows one.
QString Quoted(const QString& path) { return Text(platform::QuotedPath(path.toStdString())); }

}  // namespace

MapFinder::MapFinder(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "fmrmaps", QStringLiteral("Orvane CE Maps"), 5400, 5895);

    Drive1 = Place(new DriveList(this), "Drive1", {120, 600, 2535, 315});
    Dir1 = Place(new DirectoryList(this), "Dir1", {120, 1080, 2535, 3465});
    File1 = Place(new FileList(this), "File1", {2880, 600, 2415, 3990});
    txtfilename = AddLineEdit(this, "txtfilename", {120, 4800, 5175, 375});
    Command1 = AddButton(this, "Command1", QStringLiteral("Submit"), {1560, 5400, 1935, 375});
    // The lists and the box have no caption of their own: screen readers
    // name them by what they hold.
    NameForReaders(Drive1, QStringLiteral("Drive"));
    NameForReaders(Dir1, QStringLiteral("Directories"));
    NameForReaders(File1, QStringLiteral("Map files"));
    NameForReaders(txtfilename, QStringLiteral("Map name"));
    for (QWidget* list : std::initializer_list<QWidget*>{Drive1, Dir1, File1})
        DrawWithSharedFaces(list);

    setTabOrder(Drive1, Dir1);
    setTabOrder(Dir1, File1);
    setTabOrder(File1, txtfilename);
    setTabOrder(txtfilename, Command1);
    Drive1->setFocus();

    Drive1->setDrives(MountedDrives());
    StartAt();
    connectHandlers();
    ReportCutPastes(this, context_.messages);
}

void MapFinder::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The focus is drawn from the start, not only once the keyboard has
    // moved it (showing a window forgets that it has).
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void MapFinder::connectHandlers()
{
    connect(Drive1, &DriveList::changed, this, &MapFinder::driveChanged);
    connect(Dir1, &DirectoryList::changed, this, &MapFinder::directoryChanged);
    connect(Dir1, &DirectoryList::openFailed, this, [this](const QString& path, const QString& reason) {
        ReportUnreadable(QStringLiteral("The directory %1").arg(Quoted(path)), reason.toStdString());
    });
    connect(File1, &FileList::fileClicked, this, &MapFinder::fileClicked);
    connect(Command1, &QPushButton::clicked, this, &MapFinder::submitMapName);
}

void MapFinder::driveChanged()
{
    const QString driveText = Drive1->currentText();
    const QString root = Drive1->drive();
    // The directory handler runs inside setPath when the directory changes.
    const Status opened = Dir1->setPath(root);
    if (!opened) {
        ReportUnreadable(QStringLiteral("The drive %1").arg(Quoted(driveText)), opened.reason());
        Drive1->showDriveOf(Dir1->path());
        return;
    }
    txtfilename->setText(driveText);
}

void MapFinder::directoryChanged()
{
    showFiles();
    // Walking into a mounted file system moves to its drive.
    Drive1->showDriveOf(Dir1->path());
    // The name box, and from it the main window's custom map box, never
    // receives a control character: a line break there would put a line of
    // its own into the script.
    txtfilename->setText(ShownName(Dir1->path()));
}

void MapFinder::fileClicked(const QString& name) { txtfilename->setText(WithoutLastFourCharacters(ShownName(name))); }

void MapFinder::submitMapName() { emit mapNameSubmitted(txtfilename->text()); }

Status MapFinder::ShowQuietly(const QString& directory)
{
    const QSignalBlocker quiet(Dir1);
    if (Status opened = Dir1->setPath(directory); !opened)
        return opened;
    showFiles();
    Drive1->showDriveOf(Dir1->path());
    return {};
}

void MapFinder::showFiles()
{
    const std::shared_ptr<DirectoryReading> reading = Dir1->reading();
    File1->show(reading);
    connect(reading.get(), &DirectoryReading::failed, this,
            [this, path = QDir::toNativeSeparators(reading->path())](const QString& reason) {
                ReportUnreadable(QStringLiteral("The directory %1").arg(Quoted(path)), reason.toStdString());
            });
}

void MapFinder::StartAt()
{
    const Result<QString> currentDirectory = CurrentDirectory();
    if (!currentDirectory) {
        ReportUnreadable(QStringLiteral("The current directory"), currentDirectory.reason());
        if (Drive1->drives().isEmpty())
            return;
        const Drive& first = Drive1->drives().constFirst();
        if (const Status shown = ShowQuietly(first.root); !shown)
            ReportUnreadable(QStringLiteral("The drive \"%1\"").arg(first.text), shown.reason());
        return;
    }
    const QString& current = currentDirectory.value();
    const Status shown = ShowQuietly(current);
    if (shown)
        return;
    ReportUnreadable(QStringLiteral("The directory %1").arg(Quoted(QDir::toNativeSeparators(current))), shown.reason());
    // Else the nearest ancestor that can be read.
    for (QString level = ParentPath(current);; level = ParentPath(level)) {
        if (ShowQuietly(level) || IsRoot(level))
            return;
    }
}

void MapFinder::ReportUnreadable(const QString& what, const std::string& reason)
{
    context_.messages.inform(this, QStringLiteral("%1 cannot be read: %2.").arg(what, Text(reason)));
}

}  // namespace orvane::ui

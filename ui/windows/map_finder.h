// The map finder: walks drives and directories to a custom map file and
// hands its name, less its last four characters, to the main window.
#pragma once

#include "app_context.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace orvane::ui {

class DriveList;
class DirectoryList;
class FileList;

class MapFinder : public QWidget {
    Q_OBJECT

public:
    explicit MapFinder(AppContext& context, QWidget* parent = nullptr);

signals:
    // Submit: the text of the name box, as it stands.
    void mapNameSubmitted(const QString& name);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void connectHandlers();
    void driveChanged();
    void directoryChanged();
    void fileClicked(const QString& name);
    void submitMapName();

    // Starts the lists at the process's current directory, or the nearest
    // place that can be read.
    void StartAt();
    Status ShowQuietly(const QString& directory);
    // Both lists show the directory list's reading; a failure part way is reported.
    void showFiles();
    void ReportUnreadable(const QString& what, const std::string& reason);

    AppContext& context_;

    DriveList* Drive1 = nullptr;
    DirectoryList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QLineEdit* txtfilename = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace orvane::ui

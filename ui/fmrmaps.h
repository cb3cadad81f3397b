// The map finder: walks drives and directories to a custom map file and
// hands its name, less its last four characters, to the main window.
#pragma once

#include "app_context.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QPushButton;

namespace orvane::ui {

class Fmr1;
class DriveList;
class DirectoryList;
class FileList;

class fmrmaps : public QWidget {
    Q_OBJECT

public:
    fmrmaps(AppContext& context, Fmr1* mainWindow, QWidget* parent = nullptr);

    // The controls, named as on the form.
    DriveList* Drive1 = nullptr;
    DirectoryList* Dir1 = nullptr;
    FileList* File1 = nullptr;
    QLineEdit* txtfilename = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void Drive1_Change();
    void Dir1_Change();
    void File1_Click(const QString& name);
    void Command1_Click();

    // Starts the lists at the process's current directory, or the nearest
    // place that can be read.
    void StartAt();
    // After a failure: the lists show the last place that could be read
    // (or the nearest readable ancestor of it) and Drive1 its drive.
    void BackToReadable();
    bool ShowQuietly(const QString& directory);
    void ReportUnreadable(const QString& what, const QString& reason);

    AppContext& context_;
    QPointer<Fmr1> main_;  // Submit does nothing once the main window is gone
    QString lastReadable_;
};

}  // namespace orvane::ui

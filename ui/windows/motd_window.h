// The Message of the Day window: edits the server's message-of-the-day file.
#pragma once

#include "app_context.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace orvane::ui {

class ScriptBox;

class MotdWindow : public QWidget {
    Q_OBJECT

public:
    explicit MotdWindow(AppContext& context, QWidget* parent = nullptr);

signals:
    // The window has closed itself after a Save.
    void closedAfterSave();

private:
    void connectHandlers();
    void openMotd();
    void saveMotd();

    AppContext& context_;

    QLabel* Label1 = nullptr;
    ScriptBox* txt1 = nullptr;        // the message, CR LF shown as line breaks
    QPushButton* Command2 = nullptr;  // Open
    QPushButton* Command1 = nullptr;  // Save
};

}  // namespace orvane::ui

// The game type picker: the whole catalogue where the main window has six
// quick buttons. Submit reports the name; the main window quotes it.
#pragma once

#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvane::ui {

class Messages;

class GameTypePicker : public QWidget {
    Q_OBJECT

public:
    // Tells the operator through messages when a paste was cut to fit.
    explicit GameTypePicker(Messages& messages, QWidget* parent = nullptr);

signals:
    // Submit: the text of the box, as it stands.
    void gameTypeSubmitted(const QString& name);

private:
    void connectHandlers();
    void showSelectedName();
    void submitGameType();

    QListWidget* List1 = nullptr;
    QLineEdit* txt1 = nullptr;
    QPushButton* Command1 = nullptr;
};

}  // namespace orvane::ui

// The game type picker: the whole catalogue where the main window has six
// quick buttons. Its Submit quotes the name for the map-cycle lines.
#pragma once

#include "app_context.h"

#include <QPointer>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace orvane::ui {

class Fmr1;

class fmrgametypes : public QWidget {
    Q_OBJECT

public:
    fmrgametypes(AppContext& context, Fmr1* mainWindow, QWidget* parent = nullptr);

    // The controls, named as on the form.
    QListWidget* List1 = nullptr;
    QLineEdit* txt1 = nullptr;
    QPushButton* Command1 = nullptr;

private:
    void List1_Click();
    void Command1_Click();

    AppContext& context_;
    QPointer<Fmr1> main_;  // Submit does nothing once the main window is gone
};

}  // namespace orvane::ui

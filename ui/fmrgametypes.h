#pragma once

#include "app_context.h"

#include <QPointer>
#include <QWidget>

namespace orvane::ui {

class Fmr1;

class fmrgametypes : public QWidget {
    Q_OBJECT

public:
    fmrgametypes(AppContext& context, Fmr1* mainWindow, QWidget* parent = nullptr);

private:
    AppContext& context_;
    QPointer<Fmr1> main_;  // Submit does nothing once the main window is gone
};

}  // namespace orvane::ui

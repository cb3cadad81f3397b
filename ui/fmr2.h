/*
 * Declares a widget that borrows the application context, which must outlive it.
 */
#pragma once

#include "app_context.h"

#include <QWidget>

namespace orvane::ui {

class fmr2 : public QWidget {
    Q_OBJECT

public:
    explicit fmr2(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace orvane::ui

#pragma once

#include "app_context.h"

#include <QWidget>

namespace orvane::ui {

class frmcredits : public QWidget {
    Q_OBJECT

public:
    explicit frmcredits(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace orvane::ui

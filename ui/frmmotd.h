#pragma once

#include "app_context.h"

#include <QWidget>

namespace orvane::ui {

class frmmotd : public QWidget {
    Q_OBJECT

public:
    explicit frmmotd(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace orvane::ui

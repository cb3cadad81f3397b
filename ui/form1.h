#pragma once

#include "app_context.h"

#include <QWidget>

namespace orvane::ui {

class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;
};

}  // namespace orvane::ui

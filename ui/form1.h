// The Updates window: the updates page in an embedded browser.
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

    // The browser area: a browser from the browser module, or, when that
    // cannot be loaded, a label that says so.
    QWidget* WebBrowser1 = nullptr;
};

}  // namespace orvane::ui

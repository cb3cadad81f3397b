// The Updates window: the updates page in an embedded browser.
#pragma once

#include "app_context.h"

#include <QWidget>

namespace orvane::ui {

class UpdatesWindow : public QWidget {
    Q_OBJECT

public:
    explicit UpdatesWindow(AppContext& context, QWidget* parent = nullptr);

private:
    AppContext& context_;

    // The browser area: the full browser, or where it cannot start the page
    // in Qt's rich-text view with a line that says why.
    QWidget* WebBrowser1 = nullptr;
};

}  // namespace orvane::ui

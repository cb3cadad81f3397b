// The About window.
#pragma once

#include "app_context.h"

#include <QWidget>

class QLabel;

namespace orvane::ui {

class AboutWindow : public QWidget {
    Q_OBJECT

public:
    explicit AboutWindow(AppContext& context, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppContext& context_;

    // From the bottom of the drawing order up.
    QLabel* Label1 = nullptr;  // the authorship text
    QLabel* Image1 = nullptr;  // the picture
    QLabel* Label2 = nullptr;  // the invisible hot spot over the picture's top right
};

}  // namespace orvane::ui

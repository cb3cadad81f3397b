// The Credits window: labels on a picture, and nothing that reacts.
#pragma once

#include "app_context.h"

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace orvane::ui {

class frmcredits : public QWidget {
    Q_OBJECT

public:
    explicit frmcredits(AppContext& context, QWidget* parent = nullptr);

    QLabel* lblcredits = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppContext& context_;
    QPixmap background_;
};

}  // namespace orvane::ui

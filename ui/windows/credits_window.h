// The Credits window: labels on a picture, and nothing that reacts.
#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace orvane::ui {

class CreditsWindow : public QWidget {
    Q_OBJECT

public:
    explicit CreditsWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap background_;

    QLabel* lblcredits = nullptr;
    QLabel* lbl1 = nullptr;
    QLabel* lbl2 = nullptr;
    QLabel* lbl4 = nullptr;
    QLabel* lbl3 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
};

}  // namespace orvane::ui

// Every message to the operator goes through here: a modal box with the
// information icon and one OK button, its text shown as plain text. Tests put
// a recorder in its place.
#pragma once

#include <QString>

class QWidget;

namespace orvane::ui {

class Messages {
public:
    virtual ~Messages() = default;

    // Without a title of its own the box carries the application's title.
    virtual void inform(QWidget* parent, const QString& text, const QString& title = QString());
};

QString ApplicationTitle();

}  // namespace orvane::ui

// Stands in for the message boxes: records each message and never blocks.
// A test can look at the windows while a message is "open" through onShow.
#pragma once

#include "form/messages.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace orvane::testing {

struct RecordedMessage {
    QString text;
    QString title;   // as the operator sees it: the application's title when none was given
    QString parent;  // objectName of the owning window, empty for none
};

class RecordingMessages : public ui::Messages {
public:
    void inform(QWidget* parent, const QString& text, const QString& title = QString()) override
    {
        const RecordedMessage message{text, title.isEmpty() ? ui::ApplicationTitle() : title,
                                      parent ? parent->window()->objectName() : QString()};
        messages.append(message);
        if (onShow)
            onShow(message);
    }

    QList<RecordedMessage> messages;
    std::function<void(const RecordedMessage&)> onShow;
};

}  // namespace orvane::testing

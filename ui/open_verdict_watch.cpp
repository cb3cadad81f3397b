#include "open_verdict_watch.h"

#include <QSocketNotifier>

#include <optional>

namespace orvane::ui {

OpenVerdictWatch::OpenVerdictWatch(platform::OpenVerdict verdict, QObject* owner,
                                   std::function<void(int shellCode)> answered)
    : QObject(owner), verdict_(std::move(verdict)), answered_(std::move(answered))
{
    if (const std::optional<int> known = verdict_.poll()) {
        // Answered already: told from the event loop, as a later answer is.
        QTimer::singleShot(0, this, [this, code = *known] { conclude(code); });
        return;
    }
    readable_ = new QSocketNotifier(static_cast<qintptr>(verdict_.descriptor()), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, [this] {
        if (const std::optional<int> code = verdict_.poll())
            conclude(*code);
    });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { conclude(verdict_.expire()); });
    deadline_.start(platform::OpenVerdict::Deadline);
}

void OpenVerdictWatch::conclude(int shellCode)
{
    // A message box opened below runs an event loop of its own.
    if (concluded_)
        return;
    concluded_ = true;
    if (readable_)
        readable_->setEnabled(false);
    deadline_.stop();
    deleteLater();
    answered_(shellCode);
}

}  // namespace orvane::ui

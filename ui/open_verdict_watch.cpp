#include "open_verdict_watch.h"

#include <QSocketNotifier>

#include <optional>

namespace orvane::ui {

OpenVerdictWatch::OpenVerdictWatch(platform::OpenVerdict verdict, QObject* owner,
                                   std::function<void(int shellCode)> answered)
    : QObject(owner), verdict_(std::move(verdict)), answered_(std::move(answered))
{
    ended_ = new QSocketNotifier(static_cast<qintptr>(verdict_.descriptor()), QSocketNotifier::Read, this);
    connect(ended_, &QSocketNotifier::activated, this, [this] { take(false); });
    deadline_.setSingleShot(true);
    connect(&deadline_, &QTimer::timeout, this, [this] { take(true); });
    deadline_.start(platform::OpenVerdict::Deadline);
}

void OpenVerdictWatch::take(bool atDeadline)
{
    // The descriptor is closed once the answer is taken: not watched then.
    ended_->setEnabled(false);
    const std::optional<int> code = verdict_.answer();
    if (!code)
        ended_->setEnabled(true);
    if (!told_ && (code || atDeadline)) {
        told_ = true;
        deadline_.stop();
        // A message box shown here runs an event loop of its own, in which
        // the opener may end: this watch must outlive the call.
        ++telling_;
        answered_(code.value_or(platform::shell_code::Started));
        --telling_;
    }
    if (told_ && telling_ == 0 && verdict_.descriptor() < 0)
        deleteLater();
}

}  // namespace orvane::ui

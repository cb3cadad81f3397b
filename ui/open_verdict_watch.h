// Awaits an opener's answer from the window's event loop, so the window stays
// responsive while it runs: the answer is taken when the opener ends, or at
// the deadline. The owner is told the code once; an opener still running
// then is watched on until it ends, to be reaped, and the watch then deletes
// itself. It dies with its owner.
#pragma once

#include "open_verdict.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;

namespace orvane::ui {

class OpenVerdictWatch : public QObject {
public:
    // verdict: one whose answer is still to come.
    OpenVerdictWatch(platform::OpenVerdict verdict, QObject* owner, std::function<void(int shellCode)> answered);

private:
    void take(bool atDeadline);

    platform::OpenVerdict verdict_;
    std::function<void(int)> answered_;
    QSocketNotifier* ended_ = nullptr;
    QTimer deadline_;
    bool told_ = false;
    int telling_ = 0;
};

}  // namespace orvane::ui

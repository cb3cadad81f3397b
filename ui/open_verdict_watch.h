// Awaits the shell's answer to an open from the window's event loop, so the
// window stays responsive while an opener runs: the answer is taken when its
// descriptor turns readable, or at the deadline. Then the watch tells its
// owner the code and deletes itself; it dies with its owner.
#pragma once

#include "open_verdict.h"

#include <QObject>
#include <QTimer>

#include <functional>

class QSocketNotifier;

namespace orvane::ui {

class OpenVerdictWatch : public QObject {
public:
    OpenVerdictWatch(platform::OpenVerdict verdict, QObject* owner, std::function<void(int shellCode)> answered);

private:
    void conclude(int shellCode);

    platform::OpenVerdict verdict_;
    std::function<void(int)> answered_;
    QSocketNotifier* readable_ = nullptr;
    QTimer deadline_;
    bool concluded_ = false;
};

}  // namespace orvane::ui

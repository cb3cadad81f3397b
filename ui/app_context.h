// What every window of the tool shares: where messages go, the system it
// works on, and the build's fixed paths and addresses. Tests build their own.
#pragma once

#include "messages.h"

#include "platform.h"

#include <QString>

#include <string>

namespace orvane::ui {

struct AppContext {
    Messages& messages;
    const platform::System& system;
    std::string motdPath;
    QString supportEmail;
    QString website;
    QString updatesUrl;
};

// The context of the real program: message boxes, the real system with its
// desktop and the build settings.
AppContext DefaultContext(Messages& messages);

}  // namespace orvane::ui

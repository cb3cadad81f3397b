// What every window of the tool shares: where messages go, the system it
// works on, the build's fixed paths and addresses, and the desktop it
// minimises at start. Tests build their own.
#pragma once

#include "form/messages.h"

#include "desktop.h"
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
    // None unless given: a window that shares its display leaves the others be.
    const desktop::Desktop& desktop = desktop::NoDesktop();
};

// The context of the real program: message boxes, the real system, the build
// settings and the real desktop.
AppContext DefaultContext(Messages& messages);

}  // namespace orvane::ui

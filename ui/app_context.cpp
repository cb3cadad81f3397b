/*
 * Binds the caller's message sink to the native system, desktop and build-time strings.
 */
#include "app_context.h"

#include "build_settings.h"
#include "desktop.h"
#include "motd_file.h"

namespace orvane::ui {

AppContext DefaultContext(Messages& messages)
{
    // Values follow the field order; leaving out the last would silently select NoDesktop.
    // messages must outlive the result.
    return AppContext{messages,
                      platform::NativeSystem(),
                      motd::MotdPath(),
                      QStringLiteral(ORVANE_SUPPORT_EMAIL),
                      QStringLiteral(ORVANE_WEBSITE),
                      QStringLiteral(ORVANE_UPDATES_URL),
                      desktop::NativeDesktop()};
}

}  // namespace orvane::ui

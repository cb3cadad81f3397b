// X11: iconify every client the window manager lists, the ICCCM way: a
// WM_CHANGE_STATE client message to the root window for each, which is what
// XIconifyWindow sends. The requests go out on Qt's own connection, so no
// second connection is set up at start, and the X server takes them before
// the request that maps the caller's window, which therefore is never among
// them.
#include "desktop.h"

#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace orvane::desktop {
namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename Reply>
using ReplyPointer = std::unique_ptr<Reply, FreeReply>;

// ICCCM's WM_STATE value of an iconified window.
constexpr std::uint32_t IconicState = 3;

// The reply, or none; an error is taken here rather than left to Qt, which
// would report it as its own.
template <typename Reply, typename Cookie>
ReplyPointer<Reply> Take(Reply* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**),
                         xcb_connection_t* connection, Cookie cookie)
{
    xcb_generic_error_t* error = nullptr;
    ReplyPointer<Reply> result(reply(connection, cookie, &error));
    std::free(error);
    return result;
}

xcb_intern_atom_cookie_t Intern(xcb_connection_t* connection, bool onlyIfExists, std::string_view name)
{
    return xcb_intern_atom(connection, onlyIfExists ? 1 : 0, static_cast<std::uint16_t>(name.size()), name.data());
}

void IconifyClientsOf(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t clientList, xcb_atom_t changeState)
{
    // The length is in 32-bit units; a list of a million windows is plenty.
    const auto list = Take(xcb_get_property_reply, connection,
                           xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, 1U << 20));
    if (!list || list->type != XCB_ATOM_WINDOW || list->format != 32)
        return;
    const auto* windows = static_cast<const xcb_window_t*>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / static_cast<int>(sizeof(xcb_window_t));
    for (int i = 0; i < count; ++i) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = windows[i];
        message.type = changeState;
        message.data.data32[0] = IconicState;
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&message));
    }
}

class Native : public Desktop {
public:
    void MinimiseAllWindows() const override;
};

}  // namespace

void Native::MinimiseAllWindows() const
{
    // Only where Qt itself talks to an X server: never on the offscreen
    // platform, and Wayland gives no client a way to minimise other windows.
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* const connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    // Both names in one round trip. Without _NET_CLIENT_LIST no EWMH window
    // manager has ever run on this display, and there is nothing to do.
    const auto clientListCookie = Intern(connection, true, "_NET_CLIENT_LIST");
    const auto changeStateCookie = Intern(connection, false, "WM_CHANGE_STATE");
    const auto clientList = Take(xcb_intern_atom_reply, connection, clientListCookie);
    const auto changeState = Take(xcb_intern_atom_reply, connection, changeStateCookie);
    if (!clientList || clientList->atom == XCB_ATOM_NONE || !changeState)
        return;
    for (auto screen = xcb_setup_roots_iterator(xcb_get_setup(connection)); screen.rem; xcb_screen_next(&screen))
        IconifyClientsOf(connection, screen.data->root, clientList->atom, changeState->atom);
    xcb_flush(connection);
}

const Desktop& NativeDesktop()
{
    static const Native desktop;
    return desktop;
}

}  // namespace orvane::desktop

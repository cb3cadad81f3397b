#include "windows/updates_window.h"

#include "form/controls.h"
#include "page_area.h"

#include <QUrl>

namespace orvane::ui {

UpdatesWindow::UpdatesWindow(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "Form1", QStringLiteral("OrvaneDED Updates"), 7110, 5160);

    // The window's load: the page is asked for once, now. No box interrupts
    // where the full browser cannot start: the area says why.
    WebBrowser1 = browser::ShowPage(this, QUrl(context_.updatesUrl), QUrl(QStringLiteral("qrc:/updates/index.html")));
    // A fixed place and size: the browser area does not follow the window.
    Place(WebBrowser1, "WebBrowser1", QRect(240, 240, 14775, 9855));

    // Set here, so that every newly created window is shown maximised; and
    // only after the browser is in place, since a state set before it (an
    // OpenGL child) is lost when the window is first shown on X11.
    setWindowState(Qt::WindowMaximized);
}

}  // namespace orvane::ui

#include "form1.h"

#include "browser_loader.h"
#include "browser_view.h"
#include "controls.h"

#include <QLabel>
#include <QUrl>

namespace orvane::ui {

Form1::Form1(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "Form1", QStringLiteral("OrvaneDED Updates"), 7110, 5160);

    // The window's load: the page is asked for once, now.
    const QUrl address(context_.updatesUrl);
    if (const Result<BrowserModule*> browser = LoadBrowserModule()) {
        WebBrowser1 = browser.value()->createView(this);
        browser.value()->navigate(WebBrowser1, address);
    } else {
        auto* notice = new QLabel(tr("The embedded browser could not be loaded, so the updates page %1 cannot be "
                                     "shown here.\n\n%2")
                                      .arg(address.toDisplayString(), Text(browser.reason())),
                                  this);
        notice->setWordWrap(true);
        notice->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        notice->setMargin(8);
        notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
        notice->setFrameShape(QFrame::Box);
        WebBrowser1 = notice;
    }
    // A fixed place and size: the browser area does not follow the window.
    Place(WebBrowser1, "WebBrowser1", QRect(240, 240, 14775, 9855));

    // Set here, so that every newly created window is shown maximised; and
    // only after the browser is in place, since a state set before it (an
    // OpenGL child) is lost when the window is first shown on X11.
    setWindowState(Qt::WindowMaximized);
}

}  // namespace orvane::ui

#include "form1.h"

#include "browser_loader.h"
#include "browser_view.h"
#include "controls.h"

#include <QLabel>
#include <QUrl>

namespace orvane::ui {
namespace {

// The browser module, a view of it, and the page asked for: the first of
// these that fails says why there is no page.
Result<QWidget*> ShowPage(QWidget* parent, const QUrl& address)
{
    const Result<BrowserModule*> module = LoadBrowserModule();
    if (!module)
        return Fail(module.reason());
    Result<QWidget*> view = module.value()->createView(parent);
    if (!view)
        return view;
    if (const Status asked = module.value()->navigate(view.value(), address); !asked) {
        delete view.value();
        return Fail(asked.reason());
    }
    return view;
}

}  // namespace

Form1::Form1(AppContext& context, QWidget* parent) : QWidget(parent, Qt::Window), context_(context)
{
    SetUpForm(this, "Form1", QStringLiteral("OrvaneDED Updates"), 7110, 5160);

    // The window's load: the page is asked for once, now.
    const QUrl address(context_.updatesUrl);
    if (const Result<QWidget*> view = ShowPage(this, address)) {
        WebBrowser1 = view.value();
    } else {
        // In the browser's place, so that no box interrupts and the tool goes on.
        auto* notice = new QLabel(tr("The updates page %1 cannot be shown here.\n\n%2.")
                                      .arg(address.toDisplayString(), Text(view.reason())),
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

// The embedded browser of the Updates window. It lives in a module of its own
// (browser/), loaded when the first Updates window is created, so that the
// tool does not pay for Qt WebEngine at start-up; this is all the windows
// know of it.
#pragma once

#include <QtPlugin>

class QUrl;
class QWidget;

namespace orvane::ui {

class BrowserModule {
public:
    virtual ~BrowserModule() = default;

    // A browser area, owned by parent.
    virtual QWidget* createView(QWidget* parent) = 0;

    // Tells a view made by createView to load url.
    virtual void navigate(QWidget* view, const QUrl& url) = 0;
};

}  // namespace orvane::ui

#define ORVANE_BROWSER_MODULE_IID "org.orvaneded.BrowserModule/1"
Q_DECLARE_INTERFACE(orvane::ui::BrowserModule, ORVANE_BROWSER_MODULE_IID)

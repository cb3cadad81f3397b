// The embedded browser of the Updates window, as the windows know it. On
// Linux it lives in a module of its own (webengine_module.cpp, Qt WebEngine),
// loaded when the first Updates window is created, so that the tool does not
// pay for Qt WebEngine at start-up. On Windows it is the system's WebBrowser
// control, built into the program (web_browser_control.*).
#pragma once

#include "result.h"

#include <QtPlugin>

class QUrl;
class QWidget;

namespace orvane::browser {

class BrowserModule {
public:
    virtual ~BrowserModule() = default;

    // A browser area, owned by parent; or why none could be made.
    virtual Result<QWidget*> createView(QWidget* parent) = 0;

    // Tells a view made by createView to load url; or why it cannot. Called
    // once per view.
    virtual Status navigate(QWidget* view, const QUrl& url) = 0;
};

}  // namespace orvane::browser

// A module built against another version of this interface is refused.
#define ORVANE_BROWSER_MODULE_IID "org.orvaneded.BrowserModule/3"
Q_DECLARE_INTERFACE(orvane::browser::BrowserModule, ORVANE_BROWSER_MODULE_IID)

// The Updates window's browser on Windows: the system's own WebBrowser
// control (Shell.Explorer.2), hosted with a small OLE site of our own.
//
// It is built into the program rather than loaded as a module like Qt
// WebEngine on Linux: it links only system libraries that every Windows has
// (OLE, COM automation, URL monikers), Qt's Windows platform has loaded OLE
// already, and the engine itself (ieframe, mshtml) is loaded by the system
// only when the control is created. A module file would add nothing to the
// start but a file that can go missing.
#pragma once

namespace orvane::browser {

class BrowserModule;

BrowserModule& WebBrowserControlModule();

// What the tests read of the module at work: the controls not yet given
// back whole (their last reference released), the OLE sites alive (a
// control holds ours until it lets go), the navigations asked of controls,
// and the pages served to them from the program's resources. Kept in the
// program because nothing outside it can see the COM references a control
// holds on our site (and Wine counts no GDI or USER objects).
struct WebBrowserControlCounts {
    int controls = 0;
    int sites = 0;
    int navigations = 0;
    int pagesServed = 0;
};
WebBrowserControlCounts ControlCounts();

}  // namespace orvane::browser

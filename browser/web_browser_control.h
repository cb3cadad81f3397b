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

}  // namespace orvane::browser

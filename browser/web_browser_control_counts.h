// What the WebBrowser control's test reads of the control at work: the
// controls not yet given back whole (their last reference released), the OLE
// sites alive (a control holds ours until it lets go), the navigations asked
// of controls, the pages served to them from the program's resources, and
// the readers of those pages still held (each page load ends with its
// reader released).
// Nothing outside the process can see the COM references a control holds on
// our site (and Wine counts no GDI or USER objects), so the control counts
// them itself, but only in the build of it that its test links
// (orvane_web_browser_control_counted, which defines ORVANE_BROWSER_COUNTS):
// the program counts nothing.
#pragma once

namespace orvane::browser {

struct WebBrowserControlCounts {
    int controls = 0;
    int sites = 0;
    int navigations = 0;
    int pagesServed = 0;
    int pageReaders = 0;
};

#ifdef ORVANE_BROWSER_COUNTS
WebBrowserControlCounts ControlCounts();
#endif

}  // namespace orvane::browser

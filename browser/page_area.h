// The Updates window's browser area: the full browser (Qt WebEngine on Linux,
// the system's WebBrowser control on Windows) wherever it can start; where it
// cannot (its module, its libraries or the system's HTML engine missing),
// the page in Qt's own rich-text view, with a line at its foot saying why.
#pragma once

class QUrl;
class QWidget;

namespace orvane::browser {

// A browser area owned by parent, told once to load address. The rich-text
// view shows address when it is one of the program's own pages (qrc:), else
// the program's own page ownPage, and follows no link.
QWidget* ShowPage(QWidget* parent, const QUrl& address, const QUrl& ownPage);

}  // namespace orvane::browser

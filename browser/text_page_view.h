// The page in Qt's own rich-text view, for where the full browser cannot
// start. It shows only the program's own pages: it follows no link and reads
// no local file, whatever the page asks for.
#pragma once

#include <QTextBrowser>
#include <QUrl>

namespace orvane::browser {

class TextPageView : public QTextBrowser {
    Q_OBJECT

public:
    explicit TextPageView(QWidget* parent = nullptr);

    // Whether url is one of the program's own pages, the only ones shown.
    static bool ProgramPage(const QUrl& url);

    // Shows the page at page, a qrc: address; false when the program has no
    // such page (the view is then empty).
    bool showPage(const QUrl& page);
    // Shows html as the page at address, which relative names resolve against.
    void showHtml(const QString& html, const QUrl& address);

    // Pictures and style sheets come only from the program's own resources,
    // resolved against the page's address; anything else comes back empty,
    // never from the disk.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QUrl page_;
};

}  // namespace orvane::browser

#include "page_area.h"

#include "browser_loader.h"
#include "browser_module.h"
#include "text_page_view.h"

#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

#include <string>

namespace orvane::browser {
namespace {

// The full browser, a view of it, and the page asked for: the first of
// these that fails says why there is no full browser.
Result<QWidget*> ShowInFullBrowser(QWidget* parent, const QUrl& address)
{
    const Result<BrowserModule*> module = LoadBrowserModule();
    if (!module)
        return Fail(module.reason());
    Result<QWidget*> view = module.value()->createView(parent);
    if (!view)
        return view;
    if (const Status asked = module.value()->navigate(view.value(), address); !asked) {
        // The parent already owns this view, so without the delete it would stay in the window
        // beside the text page that replaces it.
        delete view.value();
        return Fail(asked.reason());
    }
    return view;
}

// Why the page is shown without the full browser, and what brings it.
QString FootLine(const std::string& reason, const QUrl& address, bool ownPageShown)
{
#ifdef Q_OS_WIN
    QString line = QStringLiteral("Shown without the full browser: %1.");
#else
    QString line
        = QStringLiteral("Shown without the full browser, which needs the Debian package libqt6webenginewidgets6: %1.");
#endif
    line = line.arg(QString::fromStdString(reason));
    if (!ownPageShown)
        line += QLatin1Char(' ')
                + QStringLiteral("The updates page %1 needs the full browser.").arg(address.toDisplayString());
    return line;
}

// The page in the rich-text view above the line that says why.
QWidget* TextPageArea(QWidget* parent, const QUrl& address, const QUrl& ownPage, const std::string& reason)
{
    auto* area = new QFrame(parent);
    area->setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    auto* page = new TextPageView(area);
    page->setObjectName(QStringLiteral("page"));
    page->setAccessibleName(QStringLiteral("Updates page"));
    const bool programPage = TextPageView::ProgramPage(address);
    const QUrl shown = programPage ? address : ownPage;
    if (!page->showPage(shown))
        page->setPlainText(QStringLiteral("The page %1 is not in the program.").arg(shown.toDisplayString()));
    layout->addWidget(page, 1);
    auto* rule = new QFrame(area);
    rule->setFrameShape(QFrame::HLine);
    layout->addWidget(rule);

    auto* foot = new QLabel(FootLine(reason, address, programPage), area);
    foot->setObjectName(QStringLiteral("notice"));
    foot->setWordWrap(true);
    foot->setMargin(4);
    foot->setTextFormat(Qt::PlainText);
    foot->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(foot);
    return area;
}

}  // namespace

QWidget* ShowPage(QWidget* parent, const QUrl& address, const QUrl& ownPage)
{
    Result<QWidget*> full = ShowInFullBrowser(parent, address);
    if (full)
        return full.value();
    return TextPageArea(parent, address, ownPage, full.reason());
}

}  // namespace orvane::browser

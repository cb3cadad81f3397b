// Qt WebEngine behind the browser module interface of the windows.
#include "browser_view.h"

#include <QObject>
#include <QUrl>
#include <QWebEngineView>

namespace orvane::browser {

class WebEngineModule : public QObject, public ui::BrowserModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVANE_BROWSER_MODULE_IID)
    Q_INTERFACES(orvane::ui::BrowserModule)

public:
    // The views use Qt WebEngine's default profile, which keeps nothing on
    // disk: the tool writes no files but its own two.
    QWidget* createView(QWidget* parent) override { return new QWebEngineView(parent); }

    void navigate(QWidget* view, const QUrl& url) override
    {
        if (auto* web = qobject_cast<QWebEngineView*>(view))
            web->load(url);
    }
};

}  // namespace orvane::browser

#include "browser_module.moc"

// Qt WebEngine behind the browser module interface of the windows.
#include "browser_module.h"

#include <QCoreApplication>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

#include <memory>
#include <string>

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <nss.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane::browser {
namespace {

bool IsLocalFile(const QUrl& url) { return url.scheme().compare(QLatin1String("file"), Qt::CaseInsensitive) == 0; }

// A page may read no local file: the one file it may show is the tool's own
// updates address, when a build names a local page.
class LocalFileGuard : public QWebEngineUrlRequestInterceptor {
public:
    void allow(const QUrl& address) { address_ = address; }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        if (IsLocalFile(info.requestUrl())
            && !(info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
                 && info.requestUrl() == address_))
            info.block(true);
    }

private:
    QUrl address_;
};

class UpdatesPage : public QWebEnginePage {
public:
    UpdatesPage(QWebEngineProfile* profile, LocalFileGuard& guard) : QWebEnginePage(profile), guard_(guard) {}

    void loadAddress(const QUrl& address)
    {
        address_ = address;
        guard_.allow(address);
        load(address);
    }

protected:
    // Links, scripts, redirects and frames of a page open no local file.
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (!IsLocalFile(url))
            return true;
        return isMainFrame && type == NavigationTypeTyped && url == address_;
    }

private:
    LocalFileGuard& guard_;
    QUrl address_;
};

// Chromium checks a page's certificate with NSS, which it opens the first
// time an https page is loaded, with a database in ~/.pki/nssdb that it makes
// when there is none (cert9.db, key4.db, pkcs11.txt). NSS opened before it,
// without a database, stays so: Chromium finds it open, uses it as it is,
// and only adds the system's root certificates, in memory.
void KeepCertificatesInMemory()
{
    if (!NSS_IsInitialized())
        NSS_NoDB_Init(nullptr);
}

// Chromium still makes the folders ~/.pki/nssdb (from HOME as it is then)
// before it opens NSS, whatever it finds there, and no switch stops it; they
// stay empty. Those of them that were not there before the engine started
// are taken away again, only while empty (rmdir) and never through a link:
// an operator's own folder, or one that holds anything, stays as it is.
class CertificateFolders {
public:
    // Before the engine starts.
    CertificateFolders()
    {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return;
        home_ = home;
        madeHolder_ = Missing(home_ + "/.pki");
        madeDatabase_ = Missing(home_ + "/.pki/nssdb");
    }

    // Once the engine may have made them; again each time is harmless.
    void removeMade() const
    {
        if (madeDatabase_) {
            const int holder = ::open((home_ + "/.pki").c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (holder >= 0) {
                ::unlinkat(holder, "nssdb", AT_REMOVEDIR);
                ::close(holder);
            }
        }
        if (madeHolder_)
            ::rmdir((home_ + "/.pki").c_str());
    }

private:
    // Anything there, even a broken link, or a name that cannot be looked
    // at, counts as the operator's.
    static bool Missing(const std::string& path)
    {
        struct stat info {};
        return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT;
    }

    std::string home_;
    bool madeHolder_ = false;
    bool madeDatabase_ = false;
};

// Each view has an off-the-record profile of its own (made without a storage
// name): cookies, cache and web storage live in memory and go with the
// window. The tool writes no files but its own two.
class UpdatesView : public QWebEngineView {
public:
    UpdatesView(QWidget* parent, const CertificateFolders& certificateFolders)
        : QWebEngineView(parent), certificateFolders_(certificateFolders),
          profile_(std::make_unique<QWebEngineProfile>())
    {
        // Chromium makes directories for an off-the-record profile all the
        // same (for the old Web SQL databases, as soon as a page uses any
        // storage that counts against a quota); a path that no one can
        // create keeps them off the disk too, and changes nothing else.
        profile_->setPersistentStoragePath(QStringLiteral("/dev/null/OrvaneDED"));
        profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
        profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
        QWebEngineSettings* settings = profile_->settings();
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        profile_->setUrlRequestInterceptor(&guard_);
        page_ = std::make_unique<UpdatesPage>(profile_.get(), guard_);
        setPage(page_.get());
        connect(page_.get(), &QWebEnginePage::loadFinished, this, [this] { certificateFolders_.removeMade(); });
    }
    UpdatesView(const UpdatesView&) = delete;
    UpdatesView& operator=(const UpdatesView&) = delete;

    // The page goes before its profile, and both before the view.
    ~UpdatesView() override
    {
        page_.reset();
        profile_.reset();
        certificateFolders_.removeMade();
    }

    void loadAddress(const QUrl& address) { page_->loadAddress(address); }

private:
    const CertificateFolders& certificateFolders_;
    LocalFileGuard guard_;
    std::unique_ptr<QWebEngineProfile> profile_;
    std::unique_ptr<UpdatesPage> page_;
};

}  // namespace

class WebEngineModule : public QObject, public BrowserModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID ORVANE_BROWSER_MODULE_IID)
    Q_INTERFACES(orvane::browser::BrowserModule)

public:
    // Qt WebEngine starts with its first profile and reads its switches from
    // the environment then: it starts here, while the loader has set what it
    // needs.
    WebEngineModule()
    {
        KeepCertificatesInMemory();
        QWebEngineProfile starting;
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { certificateFolders_.removeMade(); });
    }

    Result<QWidget*> createView(QWidget* parent) override
    {
        return static_cast<QWidget*>(new UpdatesView(parent, certificateFolders_));
    }

    Status navigate(QWidget* view, const QUrl& url) override
    {
        auto* web = dynamic_cast<UpdatesView*>(view);
        if (!web)
            return Fail("this view was not made by the browser module");
        web->loadAddress(url);
        return {};
    }

private:
    // Noted as the module is made, before its engine starts.
    CertificateFolders certificateFolders_;
};

}  // namespace orvane::browser

#include "webengine_module.moc"

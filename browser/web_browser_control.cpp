/*
 * Hosts the Windows WebBrowser control in a Qt widget. createView makes a WebBrowserHost, whose
 * create() starts OLE, makes the control, gives it a Site to live in, registers the qrc: handler
 * and activates the control; navigate must come after that. For a qrc: address the system asks
 * ResourceProtocolFactory for a ResourceProtocol, which loads the resource into memory and hands
 * it out through Read. A step that fails returns its reason, and the host's destructor undoes only
 * the steps that were reached. The hosts share one handler registration through a plain counter
 * without a lock, so they belong on one thread.
 */
#include "web_browser_control.h"

#include "browser_module.h"
#include "com.h"
#include "web_browser_control_counts.h"

#include <QFile>
#include <QFileInfo>
#include <QResizeEvent>
#include <QString>
#include <QUrl>
#include <QWidget>

#include <exdisp.h>
#include <ole2.h>
#include <urlmon.h>
#include <windows.h>

#include <string>

namespace orvane::browser {
namespace {

#ifdef ORVANE_BROWSER_COUNTS
WebBrowserControlCounts counts;
// Takes a pointer to the member to change, so that one helper serves the different counters;
// destructors pass -1 to take back what a constructor added.
void Count(int WebBrowserControlCounts::*which, int by = 1) { counts.*which += by; }
#else
// The program counts nothing.
constexpr void Count(int WebBrowserControlCounts::*, int = 1) {}
#endif

// The argument what is the middle of a sentence: "could not be created" gives "the system's web
// browser control could not be created: ", followed by ComError's words.
Failure ControlFailure(const char* what, HRESULT result)
{
    return Fail(std::string("the system's web browser control ") + what + ": " + ComError(result));
}

// ---- The OLE site: what the control asks of the window it lives in ----------

class Site final : public ComObject<IOleClientSite, IOleInPlaceSite, IOleInPlaceFrame> {
public:
    // A new Site already has one reference, which belongs to the host and is given up in the
    // host's destructor; the control takes its own through AddRef. The window handle is borrowed,
    // not owned.
    explicit Site(HWND window) : window_(window) { Count(&WebBrowserControlCounts::sites); }

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Each base has its own vtable, so the pointer must be cast to the right base before it
        // goes into a void*. IUnknown has to give the same pointer on each request, here the
        // IOleClientSite one. IOleWindow is a base of both the in-place site and the frame, so one
        // of the two has to be chosen; GetWindow answers the same through either.
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IOleClientSite))
            *object = static_cast<IOleClientSite*>(this);
        else if (IsEqualIID(id, IID_IOleWindow) || IsEqualIID(id, IID_IOleInPlaceSite))
            *object = static_cast<IOleInPlaceSite*>(this);
        else if (IsEqualIID(id, IID_IOleInPlaceUIWindow) || IsEqualIID(id, IID_IOleInPlaceFrame))
            *object = static_cast<IOleInPlaceFrame*>(this);
        else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        // Reached only when an interface was matched: the caller owns this reference and must
        // release it.
        AddRef();
        return S_OK;
    }

    // IOleClientSite: nothing is saved, the control has no container.
    HRESULT STDMETHODCALLTYPE SaveObject() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMoniker(DWORD, DWORD, IMoniker** moniker) override
    {
        // Out pointers are set to null even on a refusal, so that a caller who looks at them finds
        // no stray value.
        if (moniker)
            *moniker = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetContainer(IOleContainer** container) override
    {
        if (container)
            *container = nullptr;
        return E_NOINTERFACE;
    }
    HRESULT STDMETHODCALLTYPE ShowObject() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnShowWindow(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RequestNewObjectLayout() override { return E_NOTIMPL; }

    // IOleWindow, for the in-place site and the frame alike.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* window) override
    {
        if (!window)
            return E_POINTER;
        *window = window_;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL) override { return E_NOTIMPL; }

    // IOleInPlaceSite: the control is shown in the browser area, at its size.
    HRESULT STDMETHODCALLTYPE CanInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnUIActivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE GetWindowContext(IOleInPlaceFrame** frame, IOleInPlaceUIWindow** document,
                                               LPRECT position, LPRECT clip, LPOLEINPLACEFRAMEINFO info) override
    {
        if (!frame || !document || !position || !clip || !info)
            return E_POINTER;
        *frame = this;
        // The frame goes out as a counted reference, which the control releases when it is done.
        // The null document below tells it that there is no document window apart from the frame.
        AddRef();
        *document = nullptr;
        // Client coordinates start at 0,0, so an area of 800 by 600 pixels gives {0, 0, 800, 600}.
        // Clip gets the same rectangle, so the whole area may be drawn on.
        GetClientRect(window_, position);
        *clip = *position;
        info->fMDIApp = FALSE;
        // The frame is the top-level window around the area, not the area itself.
        info->hwndFrame = GetAncestor(window_, GA_ROOT);
        info->haccel = nullptr;
        info->cAccelEntries = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Scroll(SIZE) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE OnUIDeactivate(BOOL) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnInPlaceDeactivate() override { return S_OK; }
    HRESULT STDMETHODCALLTYPE DiscardUndoState() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DeactivateAndUndo() override { return E_NOTIMPL; }
    // The area does not follow what the control would like.
    HRESULT STDMETHODCALLTYPE OnPosRectChange(LPCRECT) override { return S_OK; }

    // IOleInPlaceUIWindow and IOleInPlaceFrame: no tool space, no menus, no
    // status line, no accelerators of the window's own.
    HRESULT STDMETHODCALLTYPE GetBorder(LPRECT) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE RequestBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetBorderSpace(LPCBORDERWIDTHS) override { return INPLACE_E_NOTOOLSPACE; }
    HRESULT STDMETHODCALLTYPE SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMenu(HMENU, HOLEMENU, HWND) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE RemoveMenus(HMENU) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetStatusText(LPCOLESTR) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE EnableModeless(BOOL) override { return S_OK; }
    // S_FALSE says that the frame did not use the keystroke.
    HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG, WORD) override { return S_FALSE; }

private:
    // Private, so that a Site can end only through its last Release; a delete from outside does
    // not compile.
    ~Site() override { Count(&WebBrowserControlCounts::sites, -1); }

    HWND window_;
};

// ---- The bundled page: qrc: addresses served from the program's resources --

// A qrc: address reads the resource of that path, from memory: the control
// gets the page the program carries without a file written for it.
class ResourceProtocol final : public ComObject<IInternetProtocol> {
public:
    ResourceProtocol() { Count(&WebBrowserControlCounts::pageReaders); }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IInternetProtocolRoot)
            || IsEqualIID(id, IID_IInternetProtocol)) {
            *object = static_cast<IInternetProtocol*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    // Does the whole transfer before it returns: load, name the type, announce the data, report
    // the end. The bytes must be in place before ReportData, as the receiver may call Read from
    // inside that call. The type goes first so that the receiver knows how to treat the data.
    HRESULT STDMETHODCALLTYPE Start(LPCWSTR address, IInternetProtocolSink* sink, IInternetBindInfo*, DWORD,
                                    HANDLE_PTR) override
    {
        if (!address || !sink)
            return E_INVALIDARG;
        const QUrl url(QString::fromWCharArray(address));
        // Only the path counts: qrc:/a/b.html opens :/a/b.html, and a query or fragment is
        // dropped.
        QFile resource(QLatin1Char(':') + url.path());
        if (!resource.open(QIODevice::ReadOnly)) {
            // The failure is told twice: to the sink, which is waiting for a result, and to the
            // caller of Start.
            sink->ReportResult(INET_E_RESOURCE_NOT_FOUND, 0, nullptr);
            return INET_E_RESOURCE_NOT_FOUND;
        }
        bytes_ = resource.readAll();
        Count(&WebBrowserControlCounts::pagesServed);
        const std::wstring type = MimeType(url.path()).toStdWString();
        sink->ReportProgress(BINDSTATUS_MIMETYPEAVAILABLE, type.c_str());
        const auto size = static_cast<ULONG>(bytes_.size());
        // First, last and fully available together mean that this one notice covers all the data
        // and no other will follow. An empty resource is announced with size 0, and its first Read
        // returns S_FALSE.
        sink->ReportData(BSCF_FIRSTDATANOTIFICATION | BSCF_LASTDATANOTIFICATION | BSCF_DATAFULLYAVAILABLE, size, size);
        sink->ReportResult(S_OK, 0, nullptr);
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Continue(PROTOCOLDATA*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Abort(HRESULT, DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Terminate(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE Suspend() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Resume() override { return E_NOTIMPL; }

    HRESULT STDMETHODCALLTYPE Read(void* buffer, ULONG size, ULONG* read) override
    {
        if (!buffer || !read)
            return E_POINTER;
        // Hands out the next piece and moves on. With 10000 bytes and a buffer of 4096, the calls
        // give 4096, 4096 and 1808 with S_OK, then 0 with S_FALSE, which marks the end. position_
        // never passes the size, so the subtraction cannot go below zero.
        const auto left = static_cast<ULONG>(bytes_.size() - position_);
        *read = size < left ? size : left;
        if (*read == 0)
            return S_FALSE;
        memcpy(buffer, bytes_.constData() + position_, *read);
        position_ += *read;
        return S_OK;
    }
    // Reading goes forward only; position_ is moved by Read alone.
    HRESULT STDMETHODCALLTYPE Seek(LARGE_INTEGER, DWORD, ULARGE_INTEGER*) override { return E_FAIL; }
    HRESULT STDMETHODCALLTYPE LockRequest(DWORD) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE UnlockRequest() override { return S_OK; }

private:
    static QString MimeType(const QString& path)
    {
        // The suffix is what follows the last dot, in lower case: "Page.min.CSS" gives "css". A
        // kind of file not listed here is announced as plain bytes, so a new kind used by a page
        // needs its own line.
        const QString suffix = QFileInfo(path).suffix().toLower();
        if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
            return QStringLiteral("text/html");
        if (suffix == QLatin1String("css"))
            return QStringLiteral("text/css");
        if (suffix == QLatin1String("png"))
            return QStringLiteral("image/png");
        if (suffix == QLatin1String("jpg") || suffix == QLatin1String("jpeg"))
            return QStringLiteral("image/jpeg");
        return QStringLiteral("application/octet-stream");
    }

    ~ResourceProtocol() override { Count(&WebBrowserControlCounts::pageReaders, -1); }

    QByteArray bytes_;
    qsizetype position_ = 0;
};

class ResourceProtocolFactory final : public IClassFactory {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IClassFactory)) {
            *object = static_cast<IClassFactory*>(this);
            // No AddRef is needed, as this object has static storage and its counts are fixed
            // numbers.
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    // One for the whole run, never deleted.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID id, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        // The new object starts with one reference and QueryInterface adds the caller's. Releasing
        // ours leaves 1 on success; if the interface was refused, it leaves 0 and the object
        // deletes itself.
        auto* protocol = new ResourceProtocol;
        const HRESULT result = protocol->QueryInterface(id, object);
        protocol->Release();
        return result;
    }
    HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }
};

ResourceProtocolFactory resourceProtocols;
// A name for the handler, which the system requires; it is registered
// nowhere but in this process.
constexpr CLSID ResourceProtocolId = {0x5d3c8e41, 0x7a2f, 0x4b6e, {0x9c, 0x1d, 0x0e, 0x57, 0x3a, 0x8b, 0x62, 0xf4}};
// How many hosts hold the registration: it is made when this goes from 0 to 1 and taken back when
// it returns to 0.
int resourceProtocolUsers = 0;

// For as long as a control lives, in this process only: nothing is written
// to the registry.
HRESULT UseResourceProtocol()
{
    // The test sees the count before the increment, so only the first host goes on to register.
    if (resourceProtocolUsers++ > 0)
        return S_OK;
    Com<IInternetSession> session;
    HRESULT result = CoInternetGetSession(0, reinterpret_cast<IInternetSession**>(session.out()), 0);
    if (SUCCEEDED(result))
        result = session->RegisterNameSpace(&resourceProtocols, ResourceProtocolId, L"qrc", 0, nullptr, 0);
    // Puts the count back, so that the next host tries to register again. A caller that got a
    // failure must not call StopUsingResourceProtocol.
    if (FAILED(result))
        --resourceProtocolUsers;
    return result;
}

// To be called once for each successful UseResourceProtocol. With two hosts, the first call takes
// the count from 2 to 1 and leaves the handler in place; the second reaches 0 and removes it.
void StopUsingResourceProtocol()
{
    if (--resourceProtocolUsers > 0)
        return;
    Com<IInternetSession> session;
    if (SUCCEEDED(CoInternetGetSession(0, reinterpret_cast<IInternetSession**>(session.out()), 0)))
        session->UnregisterNameSpace(&resourceProtocols, L"qrc");
}

// MSHTML's document, CLSID_HTMLDocument (without the whole of mshtml.h).
constexpr CLSID HtmlDocumentId = {0x25336920, 0x03f9, 0x11cf, {0x8f, 0xd0, 0x00, 0xaa, 0x00, 0x68, 0x6f, 0x13}};

// ---- The browser area ---------------------------------------------------------

// A native child window that the control draws into; Qt paints nothing of it.
class WebBrowserHost final : public QWidget {
public:
    explicit WebBrowserHost(QWidget* parent) : QWidget(parent)
    {
        // The control needs a real window handle as its parent. The other two attributes, with the
        // null paintEngine below, keep Qt from drawing or erasing over what the control has drawn.
        setAttribute(Qt::WA_NativeWindow);
        setAttribute(Qt::WA_PaintOnScreen);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    WebBrowserHost(const WebBrowserHost&) = delete;
    WebBrowserHost& operator=(const WebBrowserHost&) = delete;

    // Everything the control holds goes with the window, and OLE's count
    // goes back to what it was.
    ~WebBrowserHost() override
    {
        // The order matters: loading stops first, then the control is deactivated, closed and cut
        // off from its site, and only then are the site and the protocol given up. OLE ends last,
        // since no interface pointer may be used or released after it; the Com members are already
        // empty when their own destructors run.
        if (browser_)
            browser_->Stop();
        browser_.reset();
        if (object_) {
            Com<IOleInPlaceObject> inPlace;
            if (SUCCEEDED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.out())))
                inPlace->InPlaceDeactivate();
            inPlace.reset();
            object_->Close(OLECLOSE_NOSAVE);
            object_->SetClientSite(nullptr);
            // release() gives the count the object itself reports, so the control is counted as
            // gone only when nobody else still holds it.
            if (object_.release() == 0)
                Count(&WebBrowserControlCounts::controls, -1);
        }
        if (site_)
            site_->Release();
        if (protocol_)
            StopUsingResourceProtocol();
        if (oleStarted_)
            OleUninitialize();
    }

    // Called once, before navigate. It cleans up nothing on failure: createView deletes the host,
    // and the destructor reads from the members how far this got.
    Status create()
    {
        // OLE, and with it COM in a single-threaded apartment, for this
        // thread: here, when the first Updates window is made, not at start.
        const HRESULT started = OleInitialize(nullptr);
        if (FAILED(started))
            return Fail("OLE could not be started for the web browser control: " + ComError(started));
        // Set at once, so that each later failure is balanced by OleUninitialize. S_FALSE, for a
        // thread where OLE was already started, passes the test above and needs that balance too.
        oleStarted_ = true;

        const auto window = reinterpret_cast<HWND>(winId());
        HRESULT result
            = CoCreateInstance(CLSID_WebBrowser, nullptr, CLSCTX_INPROC_SERVER, IID_IOleObject, object_.out());
        if (FAILED(result))
            return ControlFailure("could not be created", result);
        Count(&WebBrowserControlCounts::controls);
        // The site must be set before the control is activated, because activation asks it for the
        // window, the frame and the rectangles.
        site_ = new Site(window);
        result = object_->SetClientSite(site_);
        if (FAILED(result))
            return ControlFailure("refused its place in the window", result);
        OleSetContainedObject(object_.get(), TRUE);
        result = object_->QueryInterface(IID_IWebBrowser2, browser_.out());
        if (FAILED(result))
            return ControlFailure("cannot be steered", result);
        // Script errors of a page are not put to the operator in boxes.
        browser_->put_Silent(VARIANT_TRUE);

        result = UseResourceProtocol();
        if (FAILED(result))
            return ControlFailure("cannot be given the program's own pages", result);
        // Set only after success, so the destructor never gives back a registration that this host
        // does not hold.
        protocol_ = true;

        RECT area;
        GetClientRect(window, &area);
        result = object_->DoVerb(OLEIVERB_INPLACEACTIVATE, nullptr, site_, 0, window, &area);
        if (FAILED(result))
            return ControlFailure("could not be shown", result);
        return {};
    }

    // Needs a create() that succeeded, as browser_ is used without a test.
    Status navigate(const QUrl& url)
    {
        const std::wstring text = url.toString(QUrl::FullyEncoded).toStdWString();
        VARIANT address;
        VariantInit(&address);
        address.vt = VT_BSTR;
        address.bstrVal = SysAllocString(text.c_str());
        VARIANT none;
        // An empty VARIANT stands for each optional argument: flags, target frame, post data and
        // headers.
        VariantInit(&none);
        Count(&WebBrowserControlCounts::navigations);
        const HRESULT result = browser_->Navigate2(&address, &none, &none, &none, &none);
        // Frees the string made above, whether or not the navigation was accepted.
        VariantClear(&address);
        if (FAILED(result))
            return ControlFailure("could not open the page", result);
        // The control takes any address, and only its HTML engine can show
        // it; without one (Wine without its Gecko) the area would stay blank.
        Com<IUnknown> engine;
        // A trial object only: it is released when this method returns, and the control does not
        // use it. A failure here makes the caller drop the view even though Navigate2 accepted the
        // address.
        const HRESULT started
            = CoCreateInstance(HtmlDocumentId, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, engine.out());
        if (FAILED(started))
            return Fail("the system's HTML engine (MSHTML), which the web browser control shows pages with, could "
                        "not be started: "
                        + ComError(started));
        return {};
    }

    QPaintEngine* paintEngine() const override { return nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // Qt may send a resize before create() has made the control, or after it failed to; DoVerb
        // passes the size of that moment later.
        if (!object_)
            return;
        Com<IOleInPlaceObject> inPlace;
        if (FAILED(object_->QueryInterface(IID_IOleInPlaceObject, inPlace.out())))
            return;
        // From the new size, in the window's pixels: the native window may
        // not have it yet.
        const QSize size = event->size() * devicePixelRatio();
        // Qt sizes are in logical pixels: 400 by 300 at a ratio of 1.5 becomes 600 by 450. As the
        // origin is 0,0, width and height serve as right and bottom.
        RECT area{0, 0, size.width(), size.height()};
        inPlace->SetObjectRects(&area, &area);
    }

private:
    // These two flags record which steps of create() succeeded, so that the destructor undoes just
    // those.
    bool oleStarted_ = false;
    bool protocol_ = false;
    // The host's own reference, kept as a raw pointer and released by hand in the destructor.
    Site* site_ = nullptr;
    Com<IOleObject> object_;
    Com<IWebBrowser2> browser_;
};

class WebBrowserControl final : public BrowserModule {
public:
    Result<QWidget*> createView(QWidget* parent) override
    {
        auto* host = new WebBrowserHost(parent);
        // A host that failed halfway is deleted here, which runs the cleanup for the steps it had
        // reached; the reason outlives it in created.
        if (const Status created = host->create(); !created) {
            delete host;
            return Fail(created.reason());
        }
        return static_cast<QWidget*>(host);
    }

    Status navigate(QWidget* view, const QUrl& url) override
    {
        // WebBrowserHost has no Q_OBJECT, so qobject_cast cannot tell it from other widgets. A
        // null view also ends in the refusal below.
        auto* host = dynamic_cast<WebBrowserHost*>(view);
        if (!host)
            return Fail("this view was not made by the web browser control");
        return host->navigate(url);
    }
};

}  // namespace

BrowserModule& WebBrowserControlModule()
{
    // Made at the first call and kept until the program ends; callers must not delete it. It holds
    // no state, as each view keeps its own.
    static WebBrowserControl module;
    return module;
}

#ifdef ORVANE_BROWSER_COUNTS
// Returns a copy, so a caller's numbers do not change as controls come and go.
WebBrowserControlCounts ControlCounts() { return counts; }
#endif

}  // namespace orvane::browser

#include "browser_loader.h"

#include "browser_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QPluginLoader>
#include <QtGui/qtguiglobal.h>
#if QT_CONFIG(opengl)
#include <QOpenGLContext>
#endif

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

// Exported by QtGui but declared only in a private header. Qt WebEngine
// needs a global share context before its first view; Qt makes one at
// start-up only when Qt::AA_ShareOpenGLContexts is set before the
// application object, which costs every start of the tool.
#if QT_CONFIG(opengl)
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
#endif

namespace orvane::ui {
namespace {

QString& ModuleFileOverride()
{
    static QString file;
    return file;
}

// Chromium's sandbox cannot start for root; everyone else keeps it.
void AllowBrowserAsRoot()
{
#ifdef Q_OS_UNIX
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
}

#if QT_CONFIG(opengl)
QtMessageHandler previousHandler = nullptr;

// Qt warns that the attribute belongs before the application object; here
// it is set later on purpose.
void SkipLateAttributeWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.contains(QLatin1String("AA_ShareOpenGLContexts")))
        return;
    if (previousHandler)
        previousHandler(type, context, message);
}

void EnsureShareContext()
{
    if (qt_gl_global_share_context())
        return;
    previousHandler = qInstallMessageHandler(SkipLateAttributeWarning);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previousHandler);
    // Lives as long as the application; the browser's views share it.
    auto* context = new QOpenGLContext(qApp);
    context->create();
    qt_gl_set_global_share_context(context);
}
#else
// A Qt without OpenGL (the Windows build) has no Qt WebEngine either.
void EnsureShareContext() {}
#endif

}  // namespace

QString BrowserModuleFile()
{
    if (!ModuleFileOverride().isEmpty())
        return ModuleFileOverride();
#ifdef Q_OS_WIN
    const QString name = QStringLiteral("orvane_browser.dll");
#else
    const QString name = QStringLiteral("orvane_browser.so");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

void SetBrowserModuleFile(const QString& file)
{
    ModuleFileOverride() = file;
}

Result<BrowserModule*> LoadBrowserModule()
{
    static QPluginLoader* loaded = nullptr;
    if (loaded)
        return qobject_cast<BrowserModule*>(loaded->instance());

    // Qt WebEngine looks for the share context as soon as it is loaded.
    AllowBrowserAsRoot();
    EnsureShareContext();
    auto loader = std::make_unique<QPluginLoader>(BrowserModuleFile());
    if (!loader->load())
        return Fail(loader->errorString().toStdString());
    auto* module = qobject_cast<BrowserModule*>(loader->instance());
    if (!module) {
        const QString file = QDir::toNativeSeparators(loader->fileName());
        loader->unload();
        return Fail(QCoreApplication::translate("Form1", "%1 is not an OrvaneDED browser module.")
                        .arg(file)
                        .toStdString());
    }
    loaded = loader.release();
    return module;
}

}  // namespace orvane::ui

#include "browser_loader.h"

#include "browser_module.h"
#include "platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include "web_browser_control.h"
#else
#include <QByteArray>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPluginLoader>

#include <map>
#include <memory>
#include <string>

#include <unistd.h>

// Exported by QtGui but declared only in a private header. Qt WebEngine
// needs a global share context before its first view; Qt makes one at
// start-up only when Qt::AA_ShareOpenGLContexts is set before the
// application object, which costs every start of the tool: 2.2x the start-up
// time and 2.8x the peak memory (bench/startup's timer, 60 rounds).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
#endif

namespace orvane::browser {
namespace {

QString& ModuleFileOverride()
{
    static QString file;
    return file;
}

#ifndef Q_OS_WIN

// What the browser needs from the environment only while it starts: Qt
// WebEngine reads its switches when its first profile is made, Mesa its
// settings when the first OpenGL context is. Everything set meanwhile, by
// the tool or by Qt WebEngine itself, is taken back afterwards, so that the
// programs the tool starts later (xdg-open and the editor Save opens) get
// the environment the tool was given and not, say, a disabled sandbox.
// The process's own environment and user, read here and not through
// platform::System: they are what Qt WebEngine's start reads on Linux, and
// its tests run that start for real.
class StartingEnvironment {
public:
    StartingEnvironment() : before_(Variables()) {}
    StartingEnvironment(const StartingEnvironment&) = delete;
    StartingEnvironment& operator=(const StartingEnvironment&) = delete;

    ~StartingEnvironment()
    {
        const std::map<std::string, std::string> now = Variables();
        for (const auto& [name, value] : now)
            if (!before_.contains(name))
                qunsetenv(name.c_str());
        for (const auto& [name, value] : before_) {
            const auto current = now.find(name);
            if (current == now.end() || current->second != value)
                qputenv(name.c_str(), QByteArray::fromStdString(value));
        }
    }

    static void Set(const char* name, const char* value) { qputenv(name, QByteArray(value)); }

private:
    // The variables as bytes: a value need not be text in any encoding.
    static std::map<std::string, std::string> Variables()
    {
        std::map<std::string, std::string> variables;
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string text(*entry);
            const std::size_t equals = text.find('=');
            if (equals != std::string::npos)
                variables.emplace(text.substr(0, equals), text.substr(equals + 1));
        }
        return variables;
    }

    std::map<std::string, std::string> before_;
};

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

// Qt WebEngine reports its whole configuration (some twenty lines) when it
// starts; only its warnings reach the terminal the tool runs in.
class QuietEngineStart {
public:
    QuietEngineStart() { previous = QLoggingCategory::installFilter(Filter); }
    QuietEngineStart(const QuietEngineStart&) = delete;
    QuietEngineStart& operator=(const QuietEngineStart&) = delete;
    ~QuietEngineStart() { QLoggingCategory::installFilter(previous); }

private:
    static void Filter(QLoggingCategory* category)
    {
        if (previous)
            previous(category);
        if (qstrcmp(category->categoryName(), "qt.webenginecontext") == 0) {
            category->setEnabled(QtDebugMsg, false);
            category->setEnabled(QtInfoMsg, false);
        }
    }

    static inline QLoggingCategory::CategoryFilter previous = nullptr;
};

Result<BrowserModule*> LoadModuleFile()
{
    const QFileInfo file(BrowserModuleFile());
    if (!file.exists()) {
        return Fail(QStringLiteral("the browser module %1 is not in %2")
                        .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath()))
                        .toStdString());
    }

    // The tool writes no files but its own two: neither Qt nor Mesa may keep
    // compiled shaders on disk for the browser's drawing.
    QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
    const StartingEnvironment starting;
    StartingEnvironment::Set("MESA_SHADER_CACHE_DISABLE", "true");
    // Chromium's sandbox cannot start for root; everyone else keeps it.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        StartingEnvironment::Set("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt WebEngine looks for the share context as soon as it is loaded.
    EnsureShareContext();

    const QuietEngineStart quiet;
    auto loader = std::make_unique<QPluginLoader>(file.absoluteFilePath());
    if (!loader->load())
        return Fail(platform::AsClause(loader->errorString().toStdString()));
    // The module starts its engine as its instance is made.
    auto* module = qobject_cast<BrowserModule*>(loader->instance());
    if (!module) {
        loader->unload();
        return Fail(QStringLiteral("%1 is not an OrvaneDED browser module")
                        .arg(QDir::toNativeSeparators(file.absoluteFilePath()))
                        .toStdString());
    }
    // Loaded once, for the rest of the run; the application holds the loader
    // (deleting a loader does not unload its module), so nothing is leaked.
    loader.release()->setParent(qApp);
    return module;
}

#endif

}  // namespace

QString BrowserModuleFile()
{
#ifdef Q_OS_WIN
    return {};
#else
    if (!ModuleFileOverride().isEmpty())
        return ModuleFileOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvane_browser.so"));
#endif
}

void SetBrowserModuleFile(const QString& file) { ModuleFileOverride() = file; }

Result<BrowserModule*> LoadBrowserModule()
{
#ifdef Q_OS_WIN
    return &browser::WebBrowserControlModule();
#else
    static BrowserModule* module = nullptr;
    if (module)
        return module;
    Result<BrowserModule*> loaded = LoadModuleFile();
    if (loaded)
        module = loaded.value();
    return loaded;
#endif
}

}  // namespace orvane::browser

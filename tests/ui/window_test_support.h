// What every group of window tests shares: a context of the test's own, the
// bytes of a file the tool wrote, the windows left open, a clean desktop
// between tests and screenshots for a person to look at.
#pragma once

#include "app_context.h"
#include "recording_messages.h"
#include "test_system.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <optional>

namespace orvane::testing {

// A context whose messages are recorded and whose message of the day lives in
// the test's directory; the start-up minimise stays off, as other windows
// share the desktop.
inline ui::AppContext TestContext(RecordingMessages& messages, const TestSystem& system, const QTemporaryDir& dir,
                                  const QString& updatesUrl = QStringLiteral("about:blank"))
{
    return ui::AppContext{messages,
                          system,
                          dir.filePath(QStringLiteral("motd")).toStdString(),
                          QStringLiteral("help@orvaneded.test"),
                          QStringLiteral("https://orvaneded.test"),
                          updatesUrl,
                          false};
}

// The whole file, or nothing when it cannot be read.
inline std::optional<QByteArray> FileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The visible top-level windows that match.
template <typename Matches>
int CountOpenWindows(Matches matches)
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (matches(widget) && widget->isVisible())
            ++count;
    return count;
}

// The open top-level windows of one kind.
template <typename Window>
int OpenCount()
{
    return CountOpenWindows([](QWidget* widget) { return qobject_cast<Window*>(widget) != nullptr; });
}

// The open top-level windows of one form, known by its object name.
inline int OpenCount(const QString& objectName)
{
    return CountOpenWindows([&objectName](QWidget* widget) { return widget->objectName() == objectName; });
}

// Closes every window without a parent and deletes it, deferred deletes
// included, so that each test starts on an empty desktop: the auxiliary
// windows have no parent and outlive the main window.
inline void CloseAllWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (!widget->parentWidget())
            windows.append(widget);
    for (const auto& window : windows)
        if (window)
            window->close();
    for (const auto& window : windows)
        delete window.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Saves a screenshot for a person to look at, when the run asks for them.
inline void SaveArtifact(const QImage& image, const QString& name)
{
    const QString directory = qEnvironmentVariable("ORVANE_TEST_ARTIFACTS");
    if (directory.isEmpty())
        return;
    QVERIFY(QDir().mkpath(directory));
    QVERIFY2(image.save(QDir(directory).filePath(name)), qPrintable(name));
}

}  // namespace orvane::testing

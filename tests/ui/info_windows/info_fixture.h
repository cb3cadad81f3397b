// What the About, Credits and Updates tests share: a context with recorded
// messages, and a place for screenshots.
#pragma once

#include "app_context.h"
#include "recording_messages.h"
#include "test_system.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QPointer>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace orvane::testing {

struct InfoFixture {
    QTemporaryDir directory;
    RecordingMessages messages;
    TestSystem system{directory.path().toStdString()};
    ui::AppContext context{messages,
                           system,
                           directory.filePath(QStringLiteral("motd")).toStdString(),
                           QStringLiteral("help@orvaneded.test"),
                           QStringLiteral("https://orvaneded.test"),
                           QStringLiteral("qrc:/updates/index.html"),
                           false};
};

// Saves a screenshot for a person to look at, when the run asks for them.
inline void SaveArtifact(const QImage& image, const QString& name)
{
    const QString directory = qEnvironmentVariable("ORVANE_TEST_ARTIFACTS");
    if (directory.isEmpty())
        return;
    QDir().mkpath(directory);
    QVERIFY2(image.save(QDir(directory).filePath(name)), qPrintable(name));
}

// The open top-level windows of one kind.
template <typename Window>
int OpenCount()
{
    int count = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<Window*>(widget) && widget->isVisible())
            ++count;
    return count;
}

// Closes every window and lets the deferred deletes run, so that each test
// starts on an empty desktop.
inline void CloseAll()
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

}  // namespace orvane::testing

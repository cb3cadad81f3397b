// What the About, Credits and Updates tests share: a context with recorded
// messages whose files live in a temporary directory.
#pragma once

#include "window_test_support.h"

#include <QTemporaryDir>

namespace orvane::testing {

struct InfoFixture {
    QTemporaryDir directory;
    RecordingMessages messages;
    TestSystem system{directory.path().toStdString()};
    ui::AppContext context = TestContext(messages, system, directory, QStringLiteral("qrc:/updates/index.html"));
};

}  // namespace orvane::testing

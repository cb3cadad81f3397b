// Finds and loads the browser module the first time a browser is needed.
#pragma once

#include "result.h"

#include <QString>

namespace orvane::ui {

class BrowserModule;

// The module's file: beside the executable unless set otherwise.
QString BrowserModuleFile();
// Points the loader at another file (tests use the build tree's module).
void SetBrowserModuleFile(const QString& file);

// The loaded module, or why it could not be loaded. A module that loaded
// stays loaded; after a failure the next call tries again.
Result<BrowserModule*> LoadBrowserModule();

}  // namespace orvane::ui

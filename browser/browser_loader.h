// Finds and loads the browser module the first time a browser is needed.
#pragma once

#include "result.h"

#include <QString>

namespace orvane::browser {

class BrowserModule;

// The module's file: beside the executable unless set otherwise. On Windows
// the browser is built into the program and there is no file.
QString BrowserModuleFile();
// Points the loader at another file (tests use the build tree's module); an
// empty name goes back to the file beside the executable.
void SetBrowserModuleFile(const QString& file);

// The loaded module, or why it could not be loaded, naming the file. A module
// that loaded stays loaded; after a failure the next call tries again.
Result<BrowserModule*> LoadBrowserModule();

}  // namespace orvane::browser

// Which mounted file systems are kernel and desktop plumbing rather than a
// drive: they hold no files of an operator's. Linux only.
#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::ui {

#ifndef _WIN32
// type: the file system's type as the mount table names it ("proc");
// root: where it is mounted, clean.
bool IsPseudoFileSystem(const QByteArray& type, const QString& root);
#endif

}  // namespace orvane::ui

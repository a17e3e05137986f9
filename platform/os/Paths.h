// Folders of the running program.
#pragma once

#include <QString>

namespace os {

// Folder of the program's executable, in the system's notation, without a trailing separator.
// Needs the application object; without one, the process's current folder.
QString programDir();

// dir + separator + name, with exactly one separator between them.
QString joinPath(const QString& dir, const QString& name);

} // namespace os

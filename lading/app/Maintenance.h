// Calls into the maintenance library: load it by name, look up one entry point, call it with
// the address of the main window's connection variable and of the context record, unload it.
//
// The library is taken from the program's own folder only, never from the current folder or
// the system's search path, so that no other file of that name can be slipped in.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintExports.h"

#include <QString>

namespace db {
class Connection;
}

namespace lading {

// Library number 1, the only one: the maintenance library.
inline constexpr int kMaintLibrary = 1;

// File name of a library by its number ("WY00MAINT.DLL" on Windows, "libWy00Maint.so" elsewhere);
// empty for an unknown number.
QString maintenanceLibraryFile(int libraryNo);

// Loads the library from the program folder and calls the entry point; true when it was called.
// A library that cannot be loaded shows the system's text followed by " (Error = <code>) Please
// contact support."; a missing entry point shows "Unable to load DLL. (Cannot get procedure
// address for <name>) Please contact support.". The library is unloaded before returning.
bool CallMaintenance(int libraryNo, const QString& entryPoint, db::Connection** conn, TMaintContext* ctx);

// The same for a given library file: a bare name is looked for in folder (empty: the program
// folder), a path with a folder is taken as it is.
bool CallMaintenanceLibrary(const QString& libraryFile, const QString& folder, const QString& entryPoint,
                            db::Connection** conn, TMaintContext* ctx);

} // namespace lading

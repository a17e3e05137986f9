/*
 * Loads a maintenance library by file name, resolves one entry point by its Latin-1 name, calls it
 * with the connection and context pointers, and unloads the library again. Each failure shows an
 * error dialog and returns false. CallMaintenance only maps the library number to a file name
 * first.
 */
#include "lading/app/Maintenance.h"

#include "platform/os/DynamicLibrary.h"
#include "platform/ui/Dialogs.h"

namespace lading {

// Only kMaintLibrary maps to a file; any other number gives an empty name, which is passed on to
// the load unchanged.
QString maintenanceLibraryFile(int libraryNo) {
    if (libraryNo == kMaintLibrary)
        return os::DynamicLibrary::platformFileName(QString::fromLatin1(maint::kLibraryName));
    return QString();
}

bool CallMaintenance(int libraryNo, const QString& entryPoint, db::Connection** conn, TMaintContext* ctx) {
    return CallMaintenanceLibrary(maintenanceLibraryFile(libraryNo), QString(), entryPoint, conn, ctx);
}

bool CallMaintenanceLibrary(const QString& libraryFile, const QString& folder, const QString& entryPoint,
                            db::Connection** conn, TMaintContext* ctx) {
    os::DynamicLibrary library(libraryFile, folder);
    if (!library.load()) {
        ui::dialogs().error(library.errorText() + QStringLiteral(" (Error = ") +
                            QString::number(library.errorCode()) + QStringLiteral(") Please contact support."));
        return false;
    }
    const auto entry = reinterpret_cast<TMaintEntryPoint>(library.resolve(entryPoint.toLatin1().constData()));
    if (!entry) {
        ui::dialogs().error(QStringLiteral("Unable to load DLL. (Cannot get procedure address for ") + entryPoint +
                            QStringLiteral(") Please contact support."));
        // After a successful load, the library is unloaded on both the failure path and the
        // success path.
        library.unload();
        return false;
    }
    entry(conn, ctx);
    library.unload();
    return true;
}

} // namespace lading

// The library's entry points, the only names it exports.
#include "maint/MaintExports.h"
#include "maint/EmailSettingsWindow.h"
#include "maint/LabelsWindow.h"
#include "maint/BackupWindow.h"
#include "maint/MaintEntry.h"

extern "C" {

// Each entry point passes runMaintWindow the window's help context and a factory for a new window
// of its class; conn and ctx go through unchanged.
WY00MAINT_EXPORT void DefaultsMenu(db::Connection** conn, TMaintContext* ctx) {
    runMaintWindow(
        TFormDefaults::Context, [] { return new TFormDefaults; }, conn, ctx);
}

WY00MAINT_EXPORT void LabelsMenu(db::Connection** conn, TMaintContext* ctx) {
    runMaintWindow(
        TFormLabels::Context, [] { return new TFormLabels; }, conn, ctx);
}

WY00MAINT_EXPORT void BackupMenu(db::Connection** conn, TMaintContext* ctx) {
    runMaintWindow(
        TFormBackup::Context, [] { return new TFormBackup; }, conn, ctx);
}

} // extern "C"

// Nothing reads this array; taking each export's address into TMaintEntryPoint makes the build
// fail if an export's signature stops matching that type.
[[maybe_unused]] static constexpr TMaintEntryPoint kEntryPoints[] = {&DefaultsMenu, &LabelsMenu, &BackupMenu};

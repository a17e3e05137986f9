// What the program and the maintenance library Wy00Maint agree on: the library's file name,
// its three entry points and their form.
//
// An entry point takes the address of the caller's connection variable and the address of the
// caller's context record. It shows one window modally on the caller's open connection and
// returns when the window has closed; the record comes back as it was passed. Nothing is
// returned and nothing is thrown.
#pragma once

struct TMaintContext;
namespace db {
class Connection;
}

extern "C" {
typedef void (*TMaintEntryPoint)(db::Connection** conn, TMaintContext* ctx);
}

#if defined(_WIN32)
#define WY00MAINT_EXPORT __declspec(dllexport)
#else
#define WY00MAINT_EXPORT __attribute__((visibility("default")))
#endif

namespace maint {

// The library's base name: QLibrary makes it libWy00Maint.so, or Wy00Maint.dll (WY00MAINT.DLL).
inline constexpr char kLibraryName[] = "Wy00Maint";

inline constexpr char kDefaultsMenu[] = "DefaultsMenu"; // e-mail settings
inline constexpr char kLabelsMenu[] = "LabelsMenu";     // pallet and Dymo labels of BillNo
inline constexpr char kBackupMenu[] = "BackupMenu";     // backup, restore, upload to support

} // namespace maint

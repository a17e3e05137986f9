// The backup and restore of the data folder from the command line, for a nightly job:
//
//   Lading [--data-folder DIR] --backup FILE
//   Lading [--data-folder DIR] --restore FILE --yes
//
// The same steps, checks and messages as the backup window, without a display and without
// questions (--yes answers the restore's). Exit code 0 on success, 1 on failure, 2 for a command
// line it cannot read.
#pragma once

namespace cli {

// Whether the command line asks for a backup or a restore.
bool isBackupCommand(int argc, char** argv);
int runBackupCommand(int argc, char** argv);

} // namespace cli

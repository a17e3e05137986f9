// Writing the data folder that the installation left in the program's system-scope settings key
// ("IniTemp") into the connection file of the program folder.
#pragma once

#include <QString>

namespace connectfile {

inline const QString kIniTempValue = QStringLiteral("IniTemp");

// What a run decided and did.
struct Outcome {
    QString dataDir;       // the data folder chosen
    bool fileFound = false; // "WyloConnect.ini" lies in the program folder
    bool written = false;   // "DataDir" was written into it
};

// programDir: the folder of the program file (cut to 200 characters).
//  1. The system-scope key (never the user scope; never created): "IniTemp" is read (missing
//     reads as empty) and then removed; a failing removal is ignored.
//  2. The data folder is "IniTemp" when that names an existing folder. Without "IniTemp" (absent
//     or empty), a "DataDir" already in the connection file that names an existing folder is kept
//     as it is, so that running again does not undo an earlier run. Otherwise the program folder.
//  3. When "WyloConnect.ini" exists in the program folder, section "Connect", key "DataDir" is set
//     to the data folder, every other line kept, flushed to disk. The file is never created.
Outcome updateConnectionFile(const QString& programDir);

} // namespace connectfile

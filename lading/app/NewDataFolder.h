// "Lading --new-data-folder DIR [--connect-file FOLDER]": makes a complete new data folder,
// optionally a connection file naming it, and the program's settings key in the user scope
// when it exists in neither scope (start-up refuses to run without it).
#pragma once

#include <QString>
#include <QStringList>

namespace lading {

struct NewDataFolderResult {
    bool ok = false;
    QStringList done; // what was made, one line each
    QString error;    // why it stopped, when not ok
};

// dir: the new data folder (made when missing; must not hold table files yet).
// connectFolder: where to write WyloConnect.ini; empty for none.
NewDataFolderResult createNewDataFolder(const QString& dir, const QString& connectFolder);

} // namespace lading

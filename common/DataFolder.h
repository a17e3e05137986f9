// Making a new, empty data folder of the current data version.
#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// Creates a complete new data folder in dir (the folder itself is created when missing):
// every table file of the schema, the fixed rows and the "logos" sub-folder.
//
// Fixed rows:
//   Control.adt   MajorVer 2.0, MinorVer 0.3 (data version 2.3), under the table password
//   Defaults.ADT  DefNoPrefix and DefNoSuffix empty, DefNo 1, DefNoWidth 6, DefThird false,
//                 DefOrigins "N" (nothing), DefPrintConsignor "N" (blank), DefVehNoLabel "V"
//                 (vehicle number), DefRouteLabel "R" (route), DefLookForUpdates false
//   Shipper.ADT   ShNo 1, every other field empty
// All other tables start empty; the settings rows of Path.adt are created as they are first read.
//
// Refuses (db::DbError naming the file) when dir already holds a table file of the schema:
// existing data is never overwritten. On any failure raises db::DbError and removes what it
// made, so no half-made folder is left behind.
void createDataFolder(const QString& dir);

// What checking the table files of a data folder found (see checkDataFolder).
struct DataFolderCheck {
    // A damaged table file, named with the field that is missing or of another type: the data
    // cannot be worked with; start-up shows this and ends. Empty when every file is sound.
    QString error;
    // Numbers that must be unique but are held more than once (named with their files), and files
    // that could not be brought up to date: start-up shows them and goes on.
    QStringList warnings;
};

// Checks every table file of the schema that dir holds (a missing one is left to the start-up's
// own check) and brings a file of an earlier version up to date, keeping all its rows: its fields
// must be those of the schema; texts compare without trailing blanks; the numbers that must be
// unique (party, part and bill numbers, the line numbers of a bill) get their unique indexes. A
// file that holds such a number more than once keeps a plain index and is reported each time
// until the extra records are gone. A file another program holds is left for the next start.
DataFolderCheck checkDataFolder(const QString& dir);
// The same through a connection to the folder: the files found up to date stay open in it.
DataFolderCheck checkDataFolder(db::Connection& conn);

// Making a new, empty data folder of the current data version.
#pragma once

#include <QString>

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

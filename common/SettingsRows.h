// Settings rows of Path.adt: one row per user and key (Path_UserID, Path_ReportLink), the value
// in Path_Path, a file name in Path_FileName and the time of the last write in Path_RunDate.
// Rows are found by both fields, exactly and case-sensitively. These routines never throw:
// an engine error gives false, and a half-made row is dropped again.
#pragma once

#include <QDateTime>
#include <QString>

namespace db {
class Table;
}

// Puts the cursor (opened when closed) on the row of user and key and returns true. A missing row
// is created when create is set, with defaultValue, defaultFileName and, when date is not zero
// (see DateIsZero), that date; without create it returns false and writes nothing.
bool PathReadOrCreate(const QString& user, const QString& key, const QString& defaultValue, db::Table& path,
                      bool create, const QDateTime& date, const QString& defaultFileName);

// Writes value and file name (an empty one empties it) into the row of user and key, appending the
// row when it is missing; the date is written when it is not zero, else an existing date is kept.
bool PathWrite(const QString& user, const QString& key, const QString& value, db::Table& path,
               const QDateTime& date, const QString& fileName);

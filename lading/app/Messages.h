// The message boxes that several tabs of the main window share. Each shows its fixed text
// through the dialogs service (error icon and OK for the errors; Yes, No and Cancel for the
// confirmation).
#pragma once

#include <QString>
#include <QStringList>

namespace lading {

// "Database file "<file>" cannot be found in directory "<dataDir>"."
void MissingFileError(const QString& fileName, const QString& dataDir);

// ""<code>" already exists. Please choose a different code."
void AlreadyExistsError(const QString& code);

// "Delete not allowed. "<name>" is referenced on bill "<billNo>"."
void DeleteError(const QString& name, const QString& billNo);

// "Delete "<name>". Are you sure?"; true only when answered Yes.
bool DeleteConfirmation(const QString& name);

// Several users work on one data folder. A record is named as the clerk knows it: Carrier "X",
// Bill "BL-1", Line 2 of bill "BL-1", The bill defaults.
//
// "<record> was changed by another user since you opened it. It now shows their changes
// together with yours; please check it and save again."
void ChangedByOtherUserError(const QString& record);
// "<record> was deleted by another user, so your changes could not be saved. What you typed:
// "a", "b"."
void DeletedByOtherUserError(const QString& record, const QStringList& typed);
// The record a change by another user is told about: kind and number, as in Carrier "X".
QString RecordName(const QString& kind, const QString& number);

} // namespace lading

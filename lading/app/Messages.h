// The message boxes that several tabs of the main window share. Each shows its fixed text
// through the dialogs service (error icon and OK for the errors; Yes, No and Cancel for the
// confirmation).
#pragma once

#include <QString>

namespace lading {

// "Database file "<file>" cannot be found in directory "<dataDir>"."
void MissingFileError(const QString& fileName, const QString& dataDir);

// ""<code>" already exists. Please choose a different code."
void AlreadyExistsError(const QString& code);

// "Delete not allowed. "<name>" is referenced on bill "<billNo>"."
void DeleteError(const QString& name, const QString& billNo);

// "Delete "<name>". Are you sure?"; true only when answered Yes.
bool DeleteConfirmation(const QString& name);

} // namespace lading

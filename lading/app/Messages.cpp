/*
 * Builds the shared error and confirmation texts from fixed phrases, with the caller's values
 * wrapped in double quotes, and shows them through the dialogs service.
 */
#include "lading/app/Messages.h"

#include "platform/ui/Dialogs.h"

namespace lading {

namespace {
// Adds no escaping, so a value that itself holds a double quote is shown as it is.
QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
} // namespace

void MissingFileError(const QString& fileName, const QString& dataDir) {
    ui::dialogs().error(QStringLiteral("Database file ") + quoted(fileName) +
                        QStringLiteral(" cannot be found in directory ") + quoted(dataDir) +
                        QStringLiteral("."));
}

void AlreadyExistsError(const QString& code) {
    ui::dialogs().error(quoted(code) + QStringLiteral(" already exists. Please choose a different code."));
}

void DeleteError(const QString& name, const QString& billNo) {
    ui::dialogs().error(QStringLiteral("Delete not allowed. ") + quoted(name) +
                        QStringLiteral(" is referenced on bill ") + quoted(billNo) + QStringLiteral("."));
}

// Only Yes counts; No, Cancel or closing the box all give false.
bool DeleteConfirmation(const QString& name) {
    return ui::dialogs().confirm(QStringLiteral("Delete ") + quoted(name) + QStringLiteral(". Are you sure?")) ==
           ui::Dialogs::Answer::Yes;
}

// Only the number is quoted and the kind stays bare; the result serves as the record argument of
// the two other-user errors.
QString RecordName(const QString& kind, const QString& number) {
    return kind + QLatin1Char(' ') + quoted(number);
}

void ChangedByOtherUserError(const QString& record) {
    ui::dialogs().error(record +
                        QStringLiteral(" was changed by another user since you opened it. It now shows their changes "
                                       "together with yours; please check it and save again."));
}

// With an empty typed list the sentence ends after "could not be saved.", and no "What you typed"
// part is added.
void DeletedByOtherUserError(const QString& record, const QStringList& typed) {
    QStringList shown;
    for (const QString& t : typed)
        shown << quoted(t);
    ui::dialogs().error(record + QStringLiteral(" was deleted by another user, so your changes could not be saved.") +
                        (shown.isEmpty() ? QString()
                                         : QStringLiteral(" What you typed: ") + shown.join(QStringLiteral(", ")) +
                                               QLatin1Char('.')));
}

} // namespace lading

#include "lading/app/Messages.h"

#include "platform/ui/Dialogs.h"

namespace lading {

namespace {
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

bool DeleteConfirmation(const QString& name) {
    return ui::dialogs().confirm(QStringLiteral("Delete ") + quoted(name) + QStringLiteral(". Are you sure?")) ==
           ui::Dialogs::Answer::Yes;
}

} // namespace lading

/*
 * Sets up a new data folder in three steps that stop at the first failure: the table files, an
 * optional connection file naming the folder, and the program's settings key. Each finished step
 * adds a line to done, so a failed result still tells what was made before the error.
 */
#include "lading/app/NewDataFolder.h"

#include "common/Connect.h"
#include "common/DataFolder.h"
#include "platform/db/Db.h"
#include "platform/os/IniFile.h"
#include "platform/os/Settings.h"

#include <QDir>
#include <QFileInfo>

namespace lading {

namespace {
// Resolves a relative or untidy path against the current folder and cleans it, e.g.
// "data/../data2" from /home/u becomes /home/u/data2 on Unix, shown with the platform's
// separators; this form is what gets written to the connection file.
QString nativeAbsolute(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}
} // namespace

NewDataFolderResult createNewDataFolder(const QString& dir, const QString& connectFolder) {
    NewDataFolderResult result;
    // A blank or whitespace-only folder stops the function before anything is touched, and done
    // stays empty.
    if (dir.trimmed().isEmpty()) {
        result.error = QStringLiteral("No data folder was given.");
        return result;
    }
    const QString dataDir = nativeAbsolute(dir);
    try {
        // Only a DbError is caught; its message is reported together with the absolute folder.
        createDataFolder(dataDir);
    } catch (const db::DbError& e) {
        result.error = QStringLiteral("The data folder \"%1\" was not created: %2").arg(dataDir, e.message());
        return result;
    }
    result.done << QStringLiteral("Created the data folder \"%1\".").arg(dataDir);

    if (!connectFolder.isEmpty()) {
        const QString folder = nativeAbsolute(connectFolder);
        // mkpath also succeeds when the folder already exists, and it makes any missing parent
        // folders.
        if (!QDir().mkpath(folder)) {
            result.error = QStringLiteral("The folder \"%1\" could not be created.").arg(folder);
            return result;
        }
        const QString connectFile =
            QDir::toNativeSeparators(QDir(folder).filePath(QString::fromLatin1(kConnectFileName)));
        // The connection file gets one value, DataDir in the Connect section, holding the absolute
        // data folder.
        if (!os::ini::writeString(connectFile, QStringLiteral("Connect"), QStringLiteral("DataDir"), dataDir)) {
            result.error = QStringLiteral("The connection file \"%1\" could not be written.").arg(connectFile);
            return result;
        }
        result.done << QStringLiteral("Wrote \"%1\" naming the data folder.").arg(connectFile);
    }

    // An existing settings key is kept as it is; a user-scope key is created only when none opens.
    if (const auto key = os::Settings::openExisting()) {
        result.done << QStringLiteral("The program's settings are kept in \"%1\".").arg(key->location());
    } else if (const auto created = os::Settings::openOrCreate(os::Settings::Scope::User)) {
        result.done << QStringLiteral("Created the program's settings in \"%1\".").arg(created->location());
    } else {
        result.error = QStringLiteral("The program's settings could not be created.");
        return result;
    }
    // ok is set only here, after all three steps.
    result.ok = true;
    return result;
}

} // namespace lading

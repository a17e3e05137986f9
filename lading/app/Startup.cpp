/*
 * Carries start-up from connecting to the data folder through the checks that must pass before the
 * main window uses it. run calls connect, which connects through the shared routine and then tests
 * that the folder and its check files may be changed. It then calls check, which removes a
 * leftover update program, completes an interrupted restore, and checks the files, table files and
 * data version. check then builds the update password and opens the program's settings key. Each
 * step shows its own message and stops the chain at the first failure; the context record and the
 * connection are shared by reference and changed along the way.
 */
#include "lading/app/Startup.h"

#include "common/Connect.h"
#include "common/DataFolder.h"
#include "common/Schema.h"
#include "common/Routines.h"
#include "lading/app/Messages.h"
#include "maint/backup/RestoreSwitch.h"
#include "platform/db/Db.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lading {

namespace {

// Update program that an earlier update left in the program folder.
const QString kLeftOverUpdate = QStringLiteral("LaUpd.exe");

QString twoDecimals(double value) { return QString::number(value, 'f', 2); }

} // namespace

QVector<int> defaultUpdatePasswordCodes() { return {87, 98, 76, 116, 57, 113, 82, 51}; }

// Accepts exactly eight comma-separated numbers, each trimmed; any other count, a part that is not
// a number, or a code outside 33..126 rejects the whole text. For example, "65,
// 66,67,68,69,70,71,72" passes, while seven parts or a 32 anywhere give nullopt.
std::optional<QVector<int>> updatePasswordCodes(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 8)
        return std::nullopt;
    QVector<int> codes;
    for (const QString& part : parts) {
        bool ok = false;
        const int code = part.trimmed().toInt(&ok);
        if (!ok || code < 33 || code > 126) // printable characters, no blank
            return std::nullopt;
        codes.append(code);
    }
    return codes;
}

void useControlPasswordSetting() {
    // Installs the callback the schema asks for the control table's password: a value stored in
    // the settings key wins, otherwise the built-in one is used, also when no key opens.
    schema::setControlTablePasswordSource([](const QString& builtIn) {
        const auto key = os::Settings::openExisting();
        return key ? key->readString(kControlPasswordValue, builtIn) : builtIn;
    });
}

Startup::Startup(TMaintContext& ctx, db::Connection& conn) : m_ctx(ctx), m_conn(conn) {}

void Startup::setProgramDir(const QString& dir) { m_ctx.ProgramDir.set(dir); }

bool Startup::connect() {
    ConnectToDataDir(m_ctx, m_conn);
    // The writability check runs first because it may disconnect and clear Connected before the
    // flag is read.
    return checkDataFolderWritable() && m_ctx.Connected != 0;
}

bool Startup::checkDataFolderWritable() {
    const QFileInfo folder(m_ctx.DataDir.get());
    if (!folder.isDir())
        return true; // the connection has said what is wrong
    // Marked read-only for everyone counts, also for an administrator.
    const auto changeable = [](const QFileInfo& f) {
        // isWritable answers for the current user, and the permission bits add the read-only
        // marking; any one of the owner, group or other write bits is enough.
        return f.isWritable() && (f.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    };
    bool ok = folder.isReadable() && folder.isExecutable() && changeable(folder);
    for (const QString& fileName : schema::startupCheckFiles()) {
        const QFileInfo file(QDir(folder.filePath()).filePath(fileName));
        // A check file that does not exist passes here; checkFiles reports missing files later.
        ok = ok && (!file.exists() || (file.isReadable() && changeable(file)));
    }
    if (ok)
        return true;
    // The folder's group names who may change it; an empty group selects the message that names no
    // group.
    ui::dialogs().error(dataFolderLockedMessage(m_ctx.DataDir.get(), folder.group()));
    m_conn.disconnect();
    m_ctx.Connected = 0;
    return false;
}

bool Startup::check(db::Table& control) {
    deleteLeftOverUpdate();
    // A restore that was cut off is completed (or its half-built tables removed) before any table is read.
    if (const QString failure = backup::recoverDataFolder(m_conn.connectPath()); !failure.isEmpty()) {
        ui::dialogs().error(failure);
        return false;
    }
    // The order matters: the version is read from the control table only after the files are known
    // to be present and sound.
    if (!checkFiles() || !checkTableFiles() || !checkVersion(control))
        return false;
    buildUpdatePassword();
    // Only this failure closes the control table here; checkVersion closes the table itself on a
    // mismatch.
    if (!openProgramKey()) {
        control.close();
        return false;
    }
    takeStartupDate();
    return true;
}

bool Startup::run(db::Table& control) { return connect() && check(control); }

void Startup::deleteLeftOverUpdate() const {
    const QString programDir = m_ctx.ProgramDir.get();
    if (programDir.isEmpty())
        return;
    const QString path = QDir(programDir).filePath(kLeftOverUpdate);
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}

QString Startup::firstMissingFile() const {
    const QDir dataDir(m_ctx.DataDir.get());
    for (const QString& fileName : schema::startupCheckFiles()) {
        if (!QFileInfo(dataDir.filePath(fileName)).isFile())
            return fileName;
    }
    return QString();
}

bool Startup::checkFiles() const {
    const QString missing = firstMissingFile();
    if (missing.isEmpty())
        return true;
    MissingFileError(missing, m_ctx.DataDir.get());
    return false;
}

bool Startup::checkTableFiles() const {
    // Through the program's connection when it is the data folder's: the files stay open for it.
    const QString dir = m_ctx.DataDir.get();
    // The paths are compared as QDir objects, so differences such as separators do not stop the
    // folder from counting as the connection's.
    const bool connected = m_conn.isConnected() && QDir(m_conn.connectPath()) == QDir(dir);
    const DataFolderCheck check = connected ? checkDataFolder(m_conn) : checkDataFolder(dir);
    if (!check.error.isEmpty()) {
        ui::dialogs().error(check.error);
        return false;
    }
    // Warnings are shown one at a time and do not stop start-up.
    for (const QString& warning : check.warnings)
        ui::dialogs().warning(warning);
    return true;
}

bool Startup::checkVersion(db::Table& control) {
    // The table is opened here only when the caller has not opened it; on success it is left open.
    if (!control.isOpen()) {
        control.setConnection(&m_conn);
        control.setTableName(schema::kControlFile);
        control.setPassword(schema::controlTablePassword());
        control.open();
    }
    control.first();
    // The version is the sum of the two fields, e.g. MajorVer 3 and MinorVer 0.25 give 3.25; both
    // sides are rounded to two places before comparing, so float noise in the stored values does
    // not fail the check.
    const double version = control.asFloat(QStringLiteral("MajorVer")) + control.asFloat(QStringLiteral("MinorVer"));
    if (Round2Dec(version) != Round2Dec(schema::kDataVersion)) {
        control.close();
        ui::dialogs().error(versionMessage(version));
        return false;
    }
    // Stored as text with two decimals, so 3.25 stays 3.25 and 3.2 becomes 3.20.
    m_ctx.DbVersionText.set(twoDecimals(version));
    return true;
}

bool Startup::openProgramKey() {
    // The key stays open in m_programKey for the rest of the run.
    m_programKey = os::Settings::openExisting();
    if (m_programKey)
        return true;
    ui::dialogs().error(damagedSettingsMessage());
    return false;
}

void Startup::buildUpdatePassword() {
    // The codes are a setting of the program's key; its check comes right after this step.
    std::optional<QVector<int>> codes;
    // A missing or unreadable setting, or no key at all, falls back to the built-in codes; each
    // code becomes one character, so the password always has eight characters.
    if (const auto key = os::Settings::openExisting())
        codes = updatePasswordCodes(key->readString(kUpdatePasswordCodesValue));
    m_updatePassword.clear();
    for (const int code : codes.value_or(defaultUpdatePasswordCodes()))
        m_updatePassword += QChar(code);
}

QString Startup::versionMessage(double dataVersion) {
    return QStringLiteral("You are attemping to run Waybrook Lite with programs for version ") +
           twoDecimals(schema::kDataVersion) + QStringLiteral(", but the data files are on version ") +
           twoDecimals(dataVersion) + QStringLiteral(".");
}

QString Startup::damagedSettingsMessage() {
    return QStringLiteral("The Windows registry entries for this program are damaged. For assistance, please "
                          "contact Support at ") +
           kSupportPhone +
           QStringLiteral(". It would be wise to back up your data before proceeding with any fix.");
}

// Both forms show the folder with native separators; in the group form, %2 appears twice and both
// places get the same name.
QString Startup::dataFolderLockedMessage(const QString& dataDir, const QString& group) {
    const QString folder = QDir::toNativeSeparators(dataDir);
    if (group.isEmpty())
        return QStringLiteral("Your user account may not change the Waybrook Lite data in \"%1\". Ask the "
                              "administrator of this computer to let your account change that folder and its "
                              "files, then start Waybrook Lite again.")
            .arg(folder);
    return QStringLiteral("Your user account may not change the Waybrook Lite data in \"%1\": only members of "
                          "the group \"%2\" may. Ask the administrator of this computer to add your account to "
                          "the group \"%2\", then log out, log in again and start Waybrook Lite.")
        .arg(folder, group);
}

} // namespace lading

/*
 * Reads the e-mail settings rows through PathReadOrCreate in a fixed order and stops at the first
 * one missing, returning its message. The password itself is kept in the credential store under a
 * key built from the user and the absolute data folder path.
 */
#include "common/MailSettings.h"

#include "common/Schema.h"
#include "common/SettingsRows.h"
#include "platform/db/Db.h"
#include "platform/os/Settings.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace mail {

namespace {

// The row's value, or nothing when the row is absent.
std::optional<QString> rowValue(db::Table& pathTab, const QString& key) {
    // nullopt when PathReadOrCreate reports no row; otherwise the value is read from the table's
    // current row.
    if (!PathReadOrCreate(schema::settings::kUser, key, QString(), pathTab, false, QDateTime(), QString()))
        return std::nullopt;
    return pathTab.asString(QStringLiteral("Path_Path"));
}

QString missing(const QString& what) {
    return QStringLiteral("Missing e-mail %1. Use E-mail Defaults to correct.").arg(what);
}

} // namespace

QString readMailSettings(db::Table& pathTab, MailSettings& s) {
    namespace keys = schema::settings;
    // Reset first so values from an earlier read never survive an early return.
    s = MailSettings{};
    const auto required = [&](const QString& key, QString& value) {
        value = rowValue(pathTab, key).value_or(QString());
        return !value.isEmpty();
    };
    if (!required(keys::kEmailAddress, s.address)) return missing(QStringLiteral("address"));
    if (!required(keys::kEmailName, s.name)) return missing(QStringLiteral("from name"));
    s.organization = rowValue(pathTab, keys::kEmailOrg).value_or(QString());
    if (!required(keys::kEmailSmtp, s.server)) return missing(QStringLiteral("outgoing mail server address"));
    // The authentication row must exist, but only exactly "1" turns authentication on. Any other
    // value returns with no message, leaving user and passwordSet at their defaults.
    const auto auth = rowValue(pathTab, keys::kEmailAuth);
    if (!auth) return missing(QStringLiteral("authentication"));
    s.authentication = *auth == QLatin1String("1");
    if (!s.authentication) return {};
    if (!required(keys::kEmailAuthName, s.user)) return missing(QStringLiteral("authentication user name"));
    // Only the presence of a non-empty marker matters; its text is not compared.
    QString marker;
    if (!required(keys::kEmailAuthPswd, marker)) return missing(QStringLiteral("authentication password"));
    s.passwordSet = true;
    return {};
}

// Example: user "user1" and data folder "/srv/data/" give "user1@/srv/data". A relative folder is
// made absolute first, so every spelling of one folder maps to the same key.
QString passwordKey(const QString& dataDir, const QString& user) {
    return user + QLatin1Char('@') + QDir::cleanPath(QFileInfo(dataDir).absoluteFilePath());
}

os::credentials::Secret readPassword(const QString& dataDir, const QString& user) {
    return os::credentials::read(kCredentialService, passwordKey(dataDir, user));
}

os::credentials::Status storePassword(const QString& dataDir, const QString& user, const QString& password) {
    return os::credentials::write(kCredentialService, passwordKey(dataDir, user), password);
}

os::credentials::Status forgetPassword(const QString& dataDir, const QString& user) {
    return os::credentials::remove(kCredentialService, passwordKey(dataDir, user));
}

QString caFile() {
    // Empty when the program's settings cannot be opened.
    const auto key = os::Settings::openExisting();
    return key ? key->readString(kCaFileSetting) : QString();
}

} // namespace mail

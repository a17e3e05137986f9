// The e-mail settings: seven rows of Path.adt for the user "$SYS", written by the library's
// e-mail settings window and read by the program each time it e-mails a bill.
//
// The sign-in password is not kept in Path.adt: it lives in the system's credential store, under
// the data folder and the user name. The row EMAIL_AUTH_PSWD holds only a marker that one is set,
// so that a data folder (and every backup of it) carries no password.
#pragma once

#include "platform/os/Credentials.h"

#include <QString>

namespace db {
class Table;
}

namespace mail {

// What EMAIL_AUTH_PSWD holds while a password is set.
inline const QString kPasswordMarker = QStringLiteral("(kept in the credential store)");
// The program's name in the credential store.
inline const QString kCredentialService = QStringLiteral("Waybrook Lite e-mail");
// The program's settings value naming an extra bundle of trusted certificates (PEM) for mail
// servers whose certificate the system does not know.
inline const QString kCaFileSetting = QStringLiteral("MailCaFile");

struct MailSettings {
    QString address;      // EMAIL_ADDRESS
    QString name;         // EMAIL_NAME
    QString organization; // EMAIL_ORG, empty when absent
    QString server;       // EMAIL_SMTP: host or host:port
    bool authentication = false; // EMAIL_AUTH is "1"
    QString user;         // EMAIL_AUTH_NAME; empty without authentication
    bool passwordSet = false; // EMAIL_AUTH_PSWD is not empty; false without authentication
};

// Reads the rows in their order and stops at the first one that is missing with its message
// ("Missing e-mail address. Use E-mail Defaults to correct.", ...); empty when all are there.
// Reads only: no row is created.
QString readMailSettings(db::Table& pathTab, MailSettings& settings);

// The key of the password in the credential store: the data folder (absolute, clean) and the user.
QString passwordKey(const QString& dataDir, const QString& user);

os::credentials::Secret readPassword(const QString& dataDir, const QString& user);
os::credentials::Status storePassword(const QString& dataDir, const QString& user, const QString& password);
os::credentials::Status forgetPassword(const QString& dataDir, const QString& user);

// The extra certificate bundle named in the program's settings; empty when none is named.
QString caFile();

} // namespace mail

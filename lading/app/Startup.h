// The checks that the main window's start-up runs before it loads any tab: connect to the data
// folder, remove a left-over update program, make sure the required table files are there and
// hold data of this version, open the program's settings key, build the update password and
// take the start-up date. Every failure shows its fixed message; the caller then ends the
// program. Needs no window.
#pragma once

#include "common/MaintContext.h"
#include "platform/os/Settings.h"

#include <QDate>
#include <QString>
#include <QVector>

#include <optional>

namespace db {
class Connection;
class Table;
} // namespace db

namespace lading {

// Support telephone number given in the damaged-settings message.
inline const QString kSupportPhone = QStringLiteral("1-800-555-0142");

// Value of the program's settings key that holds the update password as its eight character
// codes ("87,98,..."); the built-in codes hold while it is absent or not eight valid codes.
inline const QString kUpdatePasswordCodesValue = QStringLiteral("UpdatePasswordCodes");
QVector<int> defaultUpdatePasswordCodes();

// Value of the program's settings key that holds the table password of Control.adt; the
// built-in password holds while it is absent.
inline const QString kControlPasswordValue = QStringLiteral("ControlTablePassword");
// Makes the table password of Control.adt come from that setting.
void useControlPasswordSetting();

// The character codes of a text of eight printable character codes separated by commas; no
// value when the text is not exactly that.
std::optional<QVector<int>> updatePasswordCodes(const QString& text);

class Startup {
public:
    // ctx and conn are the main window's; they must outlive this object.
    Startup(TMaintContext& ctx, db::Connection& conn);

    // ProgramDir of the context (cut to its 200 characters).
    void setProgramDir(const QString& dir);

    // Finds the connection file and connects (the connection routine shows its own boxes);
    // true when connected. A data folder that this user may not change (a shared folder of a
    // group the user is not in) is then told in plain words, and counts as not connected.
    bool connect();

    // Everything after the connection, in order: removes LaUpd.exe from the program folder,
    // checks that the table files are there and sound, checks the data version in Control (opening the cursor, which
    // stays open on success), opens the settings key, builds the update password and takes the
    // start-up date. False after the first failure, whose message has been shown.
    bool check(db::Table& control);

    // connect() and then check().
    bool run(db::Table& control);

    // --- the single steps ---
    // False, after its message, when the data folder or a table file in it may not be changed.
    bool checkDataFolderWritable();
    void deleteLeftOverUpdate() const;
    // The first of the required table files that is missing in the data folder; empty if none.
    QString firstMissingFile() const;
    bool checkFiles() const;
    // The table files of the data folder: a damaged one (a field missing or of another type) is
    // named with its field and stops start-up; a file of an earlier version is brought up to date
    // (unique numbers, texts without trailing blanks), and numbers that it holds more than once are
    // named in a warning before start-up goes on.
    bool checkTableFiles() const;
    bool checkVersion(db::Table& control);
    bool openProgramKey();
    void buildUpdatePassword();
    void takeStartupDate(const QDate& today = QDate::currentDate()) { m_startupDate = today; }

    // The settings key once opened (system scope, else user scope).
    const std::optional<os::Settings>& programKey() const { return m_programKey; }
    QString updatePassword() const { return m_updatePassword; }
    QDate startupDate() const { return m_startupDate; }

    // "You are attemping to run Waybrook Lite with programs for version 2.30, but the data
    // files are on version <version>."
    static QString versionMessage(double dataVersion);
    static QString damagedSettingsMessage();
    // What to do when the data folder or its table files may not be changed by this user;
    // group: the group that may change the folder, empty when unknown.
    static QString dataFolderLockedMessage(const QString& dataDir, const QString& group);

private:
    TMaintContext& m_ctx;
    db::Connection& m_conn;
    std::optional<os::Settings> m_programKey;
    QString m_updatePassword;
    QDate m_startupDate;
};

} // namespace lading

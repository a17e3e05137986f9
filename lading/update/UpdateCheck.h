// The check for a newer version of the program, apart from its panel: where the update server is,
// reading its control file, the texts the panel shows, and the schedule of the automatic check.
// Needs no window; the main window shows the texts.
//
// The control file ("updctrl23.txt" for version 2.3) is an INI file whose values are scrambled
// (ScrambleText): section "2", key "1" the newest version (empty or absent: none newer), key "3"
// its release date; section "3", key "1" the interval of the automatic check in days. It comes
// from outside: anything that does not read as such values ends the check quietly and changes
// no setting.
#pragma once

#include <QDate>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace update {

// Values of the program's settings key.
inline const QString kNextCheckValue = QStringLiteral("RegEntry1"); // next automatic check, mm/dd/yyyy, scrambled
inline const QString kIntervalValue = QStringLiteral("RegEntry2");  // days between checks, scrambled
inline const QString kServerValue = QStringLiteral("UpdateServer"); // ftp://host[:port] or https://host[:port]
inline const QString kUserValue = QStringLiteral("UpdateUser");
inline const QString kTopFolderValue = QStringLiteral("UpdateTopFolder");
inline const QString kUpgradePageValue = QStringLiteral("UpgradePage");

inline constexpr int kDefaultIntervalDays = 90;
inline constexpr int kMaxIntervalDays = 3650;
inline const QString kLocalCopyName = QStringLiteral("updctrl.txt");
inline const QString kNoUpdates = QStringLiteral("There are no new updates to Waybrook Lite");

// Where the update server is and the page with the upgrade instructions, from the program's
// settings key (system scope, else user scope), with built-in defaults. The password is not among
// them: it is built at start-up.
struct ServerSettings {
    QString server;
    QString user;
    QString topFolder;
    QString upgradePage;

    static ServerSettings fromSettings();
    // server/topFolder/soft/files/wylo/updctrl23.txt
    QUrl controlFileUrl() const;
};

// What a control file says; no value when it is malformed.
struct ControlFile {
    QString version;     // empty: no newer version
    QString releaseDate; // may be empty
    QString interval;    // section "3", key "1" as received (scrambled); empty: keep the interval
};
std::optional<ControlFile> readControlFile(const QString& path);

// The interval a scrambled text gives, when it is a whole number of days from 1 to kMaxIntervalDays.
std::optional<int> intervalDays(const QString& scrambled);

// What the panel shows.
struct PanelTexts {
    QString header;
    QString shortText;
    QString longText;
    bool linkShown = false; // the link to the upgrade page and "X Close Window"
};
// While the check runs; automaticOn: "Look for updates every 90 days" is on "Yes".
PanelTexts waitingTexts(bool automaticOn);
PanelTexts newVersionTexts(const QString& version, const QString& releaseDate);

// The automatic check's schedule: true when the check is due on today (the next date, absent or
// unreadable counting as today, is not later than today); the next date then moves to today plus
// the stored interval (90 days when absent or unreadable). Nothing changes when it is not due.
bool takeScheduledCheck(const QDate& today);

struct CheckInput {
    QString dataDir;   // the control file is downloaded here, and deleted afterwards
    QString password;  // of the update account
    bool automaticOn = false;
    ServerSettings server = ServerSettings::fromSettings();
    int timeoutSeconds = 10;
};

enum class CheckOutcome { NewVersion, NoUpdates, Failed };

struct CheckResult {
    CheckOutcome outcome = CheckOutcome::Failed;
    PanelTexts texts; // for NewVersion
};

// The whole check: shows the waiting texts (showWaiting), downloads and reads the control file,
// stores a received interval, shows "There are no new updates to Waybrook Lite" when there is no
// newer version. A network failure or a malformed file ends it quietly (Failed). The local copy
// never outlives the check.
CheckResult runCheck(const CheckInput& input, const std::function<void(const PanelTexts&)>& showWaiting);

} // namespace update

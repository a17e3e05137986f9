/*
 * Downloads the update server's control file into the data folder, checks its shape and every
 * value before using any of it, and turns it into panel texts or the no-updates message. runCheck
 * drives the whole path: the URL from ServerSettings, a fetch with time and size limits,
 * readControlFile, then storing a received interval in the program's settings key.
 * takeScheduledCheck reads that same key: it takes the interval runCheck stored and moves the
 * scrambled next-check date. The downloaded copy is held by a LocalCopy guard, so every return of
 * runCheck deletes it.
 */
#include "lading/update/UpdateCheck.h"

#include "common/Routines.h"
#include "platform/net/FileTransfer.h"
#include "platform/os/IniFile.h"
#include "platform/os/Paths.h"
#include "platform/os/Settings.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

namespace update {

namespace {

// Both the stored next-check date and the date written back use this format, so a date written
// here reads back as valid.
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");
constexpr int kMaxVersionLength = 20;
constexpr int kMaxDateLength = 40;
// One limit for both the download (request.maxBytes) and isWellFormed, so a larger file is refused
// on either side.
constexpr qint64 kMaxControlFileBytes = 64 * 1024;

// The program's key as start-up opened it; created in the user scope when neither exists.
std::optional<os::Settings> programKey(bool create) {
    // An existing key is always preferred; a new user-scope key is made only when the caller asks,
    // so a check that is not due never creates one.
    if (auto key = os::Settings::openExisting())
        return key;
    return create ? os::Settings::openOrCreate(os::Settings::Scope::User) : std::nullopt;
}

// A scrambled value of the control file as plain text, when it is a short printable text.
std::optional<QString> readPlain(const QString& path, const QString& section, const QString& key, int maxLength) {
    // A value is accepted only when it unscrambles, fits maxLength and contains printable
    // characters only; anything else makes the caller reject the whole file.
    const auto plain = UnscrambleText(os::ini::readString(path, section, key).trimmed());
    if (!plain || plain->size() > maxLength)
        return std::nullopt;
    for (const QChar c : *plain)
        if (!c.isPrint())
            return std::nullopt;
    return plain->trimmed();
}

// Whether the file reads as an INI file: small, text, and every line empty, a comment, a section
// name in brackets or a key with "=".
bool isWellFormed(const QString& path) {
    // The size is checked before the file is opened, so an oversized copy is never read into
    // memory.
    QFile f(path);
    if (f.size() > kMaxControlFileBytes || !f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = f.readAll();
    // A NUL byte marks binary content, which the line test below could pass by accident.
    if (text.contains('\0'))
        return false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';'))
            continue;
        // A line starting with '[' must end with ']'; any other line must contain '='. Example:
        // "[2]" and "1=abc" pass, "abc" fails.
        if (line.startsWith('[') ? !line.endsWith(']') : !line.contains('='))
            return false;
    }
    return true;
}

// Removes the local copy of the control file when the check ends, however it ends.
class LocalCopy {
public:
    // The destructor removes the file whether or not it was ever created, so the guard can be made
    // before the download.
    explicit LocalCopy(QString path) : m_path(std::move(path)) {}
    ~LocalCopy() { QFile::remove(m_path); }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

} // namespace

// Each built-in default is replaced only by a value that is present in an existing key; without a
// key all four defaults stay.
ServerSettings ServerSettings::fromSettings() {
    ServerSettings s{QStringLiteral("ftp://ftp.brindlecot.com"), QStringLiteral("wylo23up"),
                     QStringLiteral("brindlecot.com"), QStringLiteral("https://www.brindlecot.com/wylo/upgrade.htm")};
    if (const auto key = os::Settings::openExisting()) {
        s.server = key->readString(kServerValue, s.server);
        s.user = key->readString(kUserValue, s.user);
        s.topFolder = key->readString(kTopFolderValue, s.topFolder);
        s.upgradePage = key->readString(kUpgradePageValue, s.upgradePage);
    }
    return s;
}

QUrl ServerSettings::controlFileUrl() const {
    QUrl url(server.trimmed(), QUrl::StrictMode);
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    if (!topFolder.isEmpty())
        path += topFolder + QLatin1Char('/');
    url.setPath(path + QStringLiteral("soft/files/wylo/updctrl23.txt"));
    return url;
}

// The release date is read and required only when a version is given; an empty version needs no
// date.
std::optional<ControlFile> readControlFile(const QString& path) {
    if (!isWellFormed(path))
        return std::nullopt;
    ControlFile file;
    const auto version = readPlain(path, QStringLiteral("2"), QStringLiteral("1"), kMaxVersionLength);
    if (!version)
        return std::nullopt;
    file.version = *version;
    if (!file.version.isEmpty()) {
        const auto date = readPlain(path, QStringLiteral("2"), QStringLiteral("3"), kMaxDateLength);
        if (!date)
            return std::nullopt;
        file.releaseDate = *date;
    }
    // The interval is kept scrambled as received, but only after intervalDays shows it decodes to
    // an allowed number of days.
    file.interval = os::ini::readString(path, QStringLiteral("3"), QStringLiteral("1")).trimmed();
    if (!file.interval.isEmpty() && !intervalDays(file.interval))
        return std::nullopt;
    return file;
}

// The text must unscramble to a whole number from 1 to kMaxIntervalDays; 0, negative numbers,
// larger numbers or non-numbers give no value.
std::optional<int> intervalDays(const QString& scrambled) {
    const auto plain = UnscrambleText(scrambled);
    if (!plain)
        return std::nullopt;
    bool ok = false;
    const int days = plain->trimmed().toInt(&ok);
    if (!ok || days < 1 || days > kMaxIntervalDays)
        return std::nullopt;
    return days;
}

// The sentence about the automatic check is added only when automaticOn is set; the firewall
// sentence always follows it inside the same parentheses.
PanelTexts waitingTexts(bool automaticOn) {
    PanelTexts t;
    t.header = QStringLiteral("One moment please.");
    t.shortText = QStringLiteral("Checking website for updates ....");
    t.longText = QStringLiteral("(") +
                 (automaticOn ? QStringLiteral("This check is set to be performed automatically. ") : QString()) +
                 QStringLiteral("If you have a firewall, please allow this program to check the Internet to see if a "
                                "newer version of this program is available.)");
    return t;
}

// " released <date>" is appended only for a non-empty date, so a missing date leaves "Version
// <version>" alone.
PanelTexts newVersionTexts(const QString& version, const QString& releaseDate) {
    PanelTexts t;
    t.header = QStringLiteral("New Version Available");
    t.shortText = QStringLiteral("Version ") + version;
    if (!releaseDate.isEmpty())
        t.shortText += QStringLiteral(" released ") + releaseDate;
    t.longText = QStringLiteral("An upgrade for this program is available. Click the link below to go to the "
                                "website for upgrade instructions.");
    t.linkShown = true;
    return t;
}

// Example: the next date is absent and the interval reads 30, so next equals today, the check is
// due, and today plus 30 days is stored. A stored date later than today returns false before
// anything is written.
bool takeScheduledCheck(const QDate& today) {
    auto key = programKey(false);
    int interval = kDefaultIntervalDays;
    QDate next = today;
    if (key) {
        if (key->contains(kIntervalValue))
            interval = intervalDays(key->readString(kIntervalValue)).value_or(kDefaultIntervalDays);
        if (key->contains(kNextCheckValue)) {
            const auto text = UnscrambleText(key->readString(kNextCheckValue));
            const QDate stored = text ? QDate::fromString(*text, kDateFormat) : QDate();
            if (stored.isValid())
                next = stored;
        }
    }
    if (next > today)
        return false;
    // A key is created only here, once the check is due, so the new next date has somewhere to be
    // stored.
    if (!key)
        key = programKey(true);
    if (key)
        key->writeString(kNextCheckValue, ScrambleText(today.addDays(interval).toString(kDateFormat)));
    return true;
}

// The waiting texts are shown before any network work, so the panel is up during the fetch.
CheckResult runCheck(const CheckInput& input, const std::function<void(const PanelTexts&)>& showWaiting) {
    if (showWaiting)
        showWaiting(waitingTexts(input.automaticOn));

    CheckResult result;
    const LocalCopy copy(os::joinPath(input.dataDir, kLocalCopyName));
    net::FetchRequest request;
    request.url = input.server.controlFileUrl();
    request.user = input.server.user;
    request.password = input.password;
    request.localFile = copy.path();
    request.timeoutSeconds = input.timeoutSeconds;
    request.maxBytes = kMaxControlFileBytes;
    // An invalid URL, one without a host, or a failed fetch returns the default result (Failed)
    // with nothing shown and no setting changed.
    if (!request.url.isValid() || request.url.host().isEmpty() || !net::fetchFile(request).ok)
        return result;

    const auto file = readControlFile(copy.path());
    if (!file)
        return result;
    if (!file->interval.isEmpty()) {
        if (auto key = programKey(true)) { // errors here change nothing else
            // The old value is removed before the received one is written in its place.
            key->remove(kIntervalValue);
            key->writeString(kIntervalValue, file->interval);
        }
    }
    // An empty version shows the no-updates box here; a newer version returns its texts for the
    // window to show.
    if (file->version.isEmpty()) {
        ui::dialogs().information(kNoUpdates);
        result.outcome = CheckOutcome::NoUpdates;
        return result;
    }
    result.outcome = CheckOutcome::NewVersion;
    result.texts = newVersionTexts(file->version, file->releaseDate);
    return result;
}

} // namespace update

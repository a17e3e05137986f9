#include "platform/os/Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace os {
namespace {

QString g_basePath[2]; // by scope: where tests keep the settings file; empty: the normal place

int slot(Settings::Scope s) { return s == Settings::Scope::System ? 0 : 1; }

QSettings::Scope qtScope(Settings::Scope s) {
    return s == Settings::Scope::System ? QSettings::SystemScope : QSettings::UserScope;
}

#ifdef Q_OS_WIN
// Whether the scope's values live in a file (only with a base path: the registry otherwise).
bool usesFile(Settings::Scope s) { return !g_basePath[slot(s)].isEmpty(); }
#else
// The system scope's file under a configuration folder.
QString systemFile(const QString& folder) {
    return folder + u'/' + QString::fromLatin1(Settings::kOrganization) + u'/' +
           QString::fromLatin1(Settings::kApplication) + QStringLiteral(".conf");
}

// The folder of the system scope: the base path when one is set; else the first folder of
// XDG_CONFIG_DIRS that holds the key, as the desktop's other programs look for their system
// settings; else Qt's system folder (/etc/xdg).
QString systemFolder() {
    if (!g_basePath[0].isEmpty())
        return g_basePath[0];
    for (const QString& dir : qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts))
        if (QFileInfo(systemFile(dir)).isFile())
            return dir;
    return QLibraryInfo::path(QLibraryInfo::SettingsPath);
}
#endif

// A fresh QSettings per operation: it reads what is stored now and reports the status of its own write.
std::unique_ptr<QSettings> store(Settings::Scope s) {
#ifdef Q_OS_WIN
    const QSettings::Format f = usesFile(s) ? QSettings::IniFormat : QSettings::NativeFormat;
#else
    const QSettings::Format f = QSettings::NativeFormat;
    if (s == Settings::Scope::System)
        return std::make_unique<QSettings>(systemFile(systemFolder()), f);
#endif
    auto q = std::make_unique<QSettings>(f, qtScope(s), QString::fromLatin1(Settings::kOrganization),
                                         QString::fromLatin1(Settings::kApplication));
    q->setFallbacksEnabled(false); // the user scope is the user scope only
    return q;
}

// Where a handle of scope s writes: its own scope, except for a system key kept in a file that
// this user may not change (an installation made it for everyone): then the user's own values
// go to the user scope and are read from there first, as Windows keeps a user's writes to a
// protected key for that user. A file marked read-only for everyone counts as such, also for
// an administrator.
Settings::Scope writeScope(Settings::Scope s) {
#ifdef Q_OS_WIN
    if (!usesFile(s))
        return s; // the registry tells by itself
#endif
    if (s != Settings::Scope::System)
        return s;
    const QFileInfo file(store(s)->fileName());
    const auto anyWrite = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    const bool readOnly = file.isFile() && (!file.isWritable() || !(file.permissions() & anyWrite));
    return readOnly ? Settings::Scope::User : s;
}

#ifdef Q_OS_WIN
HKEY rootKey(Settings::Scope s) { return s == Settings::Scope::System ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER; }
const wchar_t* const kSubKey = L"Software\\BrindlecotInc\\WaybrookLite";
#endif

} // namespace

void Settings::setBasePath(Scope scope, const QString& folder) {
    g_basePath[slot(scope)] = folder;
#ifdef Q_OS_WIN
    if (folder.isEmpty())
        return; // back to the registry
    QSettings::setPath(QSettings::IniFormat, qtScope(scope), folder);
#else
    if (scope == Scope::User)
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                            : folder);
#endif
}

bool Settings::exists(Scope scope) {
#ifdef Q_OS_WIN
    if (!usesFile(scope)) {
        HKEY h = nullptr;
        if (RegOpenKeyExW(rootKey(scope), kSubKey, 0, KEY_READ, &h) != ERROR_SUCCESS)
            return false;
        RegCloseKey(h);
        return true;
    }
#endif
    return QFileInfo(store(scope)->fileName()).isFile();
}

std::optional<Settings> Settings::openExisting(Scope scope) {
    if (!exists(scope))
        return std::nullopt;
    return Settings(scope);
}

std::optional<Settings> Settings::openExisting() {
    if (auto s = openExisting(Scope::System))
        return s;
    return openExisting(Scope::User);
}

std::optional<Settings> Settings::openOrCreate(Scope scope) {
    if (exists(scope))
        return Settings(scope);
#ifdef Q_OS_WIN
    if (!usesFile(scope)) {
        HKEY h = nullptr;
        if (RegCreateKeyExW(rootKey(scope), kSubKey, 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr) != ERROR_SUCCESS)
            return std::nullopt;
        RegCloseKey(h);
        return Settings(scope);
    }
#endif
    const QString file = store(scope)->fileName();
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return std::nullopt;
    return Settings(scope);
}

QString Settings::location() const { return store(m_scope)->fileName(); }

bool Settings::contains(const QString& name) const {
    const Scope own = writeScope(m_scope);
    return (own != m_scope && store(own)->contains(name)) || store(m_scope)->contains(name);
}

QString Settings::readString(const QString& name, const QString& defaultValue) const {
    for (const Scope s : {writeScope(m_scope), m_scope}) {
        const auto q = store(s);
        if (q->contains(name))
            return q->value(name).toString();
    }
    return defaultValue;
}

bool Settings::writeString(const QString& name, const QString& value) {
    const auto q = store(writeScope(m_scope));
    q->setValue(name, value);
    q->sync();
    return q->status() == QSettings::NoError;
}

bool Settings::remove(const QString& name) {
    const auto q = store(writeScope(m_scope));
    q->remove(name);
    q->sync();
    return q->status() == QSettings::NoError && !contains(name);
}

} // namespace os

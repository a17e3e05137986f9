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
#endif

// A fresh QSettings per operation: it reads what is stored now and reports the status of its own write.
std::unique_ptr<QSettings> store(Settings::Scope s) {
#ifdef Q_OS_WIN
    const QSettings::Format f = usesFile(s) ? QSettings::IniFormat : QSettings::NativeFormat;
#else
    const QSettings::Format f = QSettings::NativeFormat;
#endif
    auto q = std::make_unique<QSettings>(f, qtScope(s), QString::fromLatin1(Settings::kOrganization),
                                         QString::fromLatin1(Settings::kApplication));
    q->setFallbacksEnabled(false); // the user scope is the user scope only
    return q;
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
    QString path = folder;
    if (path.isEmpty())
        path = scope == Scope::User ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                    : QLibraryInfo::path(QLibraryInfo::SettingsPath);
    QSettings::setPath(QSettings::NativeFormat, qtScope(scope), path);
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

bool Settings::contains(const QString& name) const { return store(m_scope)->contains(name); }

QString Settings::readString(const QString& name, const QString& defaultValue) const {
    const auto q = store(m_scope);
    if (!q->contains(name))
        return defaultValue;
    return q->value(name).toString();
}

bool Settings::writeString(const QString& name, const QString& value) {
    const auto q = store(m_scope);
    q->setValue(name, value);
    q->sync();
    return q->status() == QSettings::NoError;
}

bool Settings::remove(const QString& name) {
    const auto q = store(m_scope);
    q->remove(name);
    q->sync();
    return q->status() == QSettings::NoError && !q->contains(name);
}

} // namespace os

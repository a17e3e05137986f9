// The program's own settings key "\Software\BrindlecotInc\WaybrookLite" (organisation
// "BrindlecotInc", application "WaybrookLite"), over QSettings:
//   Windows      the registry key under HKEY_LOCAL_MACHINE (System) or HKEY_CURRENT_USER (User);
//   elsewhere    the settings file of that scope (/etc/xdg/... or ~/.config/BrindlecotInc/
//                WaybrookLite.conf); the key "exists" when its file exists. The system file is
//                looked for in the folders of XDG_CONFIG_DIRS first, then in /etc/xdg.
// Values are texts. Every read sees what is stored now; every write is stored at once.
// A system key that this user may not change (a file an installation made for everyone) keeps
// the user's own writes in the user scope; reads through the system key see those first.
#pragma once

#include <QString>

#include <optional>

namespace os {

class Settings {
public:
    enum class Scope { System, User };

    static constexpr const char* kOrganization = "BrindlecotInc";
    static constexpr const char* kApplication = "WaybrookLite";

    // The key of one scope when it exists; never creates it.
    static std::optional<Settings> openExisting(Scope scope);
    // The key of the system scope, else of the user scope; never creates it.
    static std::optional<Settings> openExisting();
    // The key of one scope, created when missing; empty when it cannot be created.
    static std::optional<Settings> openOrCreate(Scope scope);
    static bool exists(Scope scope);

    // Keeps the scope's settings as an INI file under this folder
    // (<folder>/BrindlecotInc/WaybrookLite.*) instead of the normal place; an empty folder
    // restores the normal place. For tests, and for running without touching the real settings.
    static void setBasePath(Scope scope, const QString& folder);

    Scope scope() const { return m_scope; }
    // Where the values are kept: the file, or the registry path.
    QString location() const;

    bool contains(const QString& name) const;
    QString readString(const QString& name, const QString& defaultValue = QString()) const;
    // False when the value could not be stored (no rights, damaged file).
    bool writeString(const QString& name, const QString& value);
    // True when the value is absent afterwards.
    bool remove(const QString& name);

private:
    explicit Settings(Scope scope) : m_scope(scope) {}
    Scope m_scope;
};

} // namespace os

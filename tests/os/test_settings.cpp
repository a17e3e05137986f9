/*
 * Checks the settings store through its two scopes, System and User, which the fixture points at
 * fresh temporary folders before each test. The tests expect that opening without creating leaves
 * nothing behind, and that an unscoped openExisting prefers the system key over the user key. They
 * also expect writes to be visible to a second handle at once, with no fall-back from User to
 * System. When the system file is read-only, writes through the system key must land in the user
 * scope, while reads still see both scopes. The last test clears the system base path so the key
 * is searched for in the folders listed in XDG_CONFIG_DIRS.
 */
#include "platform/os/Settings.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using os::Settings;

namespace {

// setBasePath is static, so its value outlives each test; TearDown puts empty paths back so that
// no later test keeps using a temporary folder that has already been deleted.
class SettingsTest : public ::testing::Test {
protected:
    QTemporaryDir system;
    QTemporaryDir user;

    void SetUp() override {
        Settings::setBasePath(Settings::Scope::System, system.path());
        Settings::setBasePath(Settings::Scope::User, user.path());
    }
    void TearDown() override {
        Settings::setBasePath(Settings::Scope::System, QString());
        Settings::setBasePath(Settings::Scope::User, QString());
    }
};

// Both the scoped and the unscoped openExisting must return no value on empty folders, and exists
// stays false afterwards, so a failed open must not create the key.
TEST_F(SettingsTest, OpeningNeverCreatesTheKey) {
    EXPECT_FALSE(Settings::openExisting().has_value());
    EXPECT_FALSE(Settings::openExisting(Settings::Scope::User).has_value());
    EXPECT_FALSE(Settings::exists(Settings::Scope::System));
    EXPECT_FALSE(Settings::exists(Settings::Scope::User));
}

// With only the user key present, the unscoped open falls back to User; once a system key exists
// the same call returns System, located under the system folder.
TEST_F(SettingsTest, SystemScopeComesBeforeUserScope) {
    ASSERT_TRUE(Settings::openOrCreate(Settings::Scope::User).has_value());
    auto s = Settings::openExisting();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->scope(), Settings::Scope::User);
    EXPECT_TRUE(s->location().startsWith(user.path()));

    ASSERT_TRUE(Settings::openOrCreate(Settings::Scope::System).has_value());
    s = Settings::openExisting();
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->scope(), Settings::Scope::System);
    EXPECT_TRUE(s->location().startsWith(system.path()));
}

TEST_F(SettingsTest, ValuesAreStoredAtOnceAndScopesStayApart) {
    auto sys = Settings::openOrCreate(Settings::Scope::System);
    auto usr = Settings::openOrCreate(Settings::Scope::User);
    ASSERT_TRUE(sys && usr);

    // A missing entry yields the default passed in, here "none".
    EXPECT_EQ(sys->readString(QStringLiteral("RegEntry1"), QStringLiteral("none")), QStringLiteral("none"));
    ASSERT_TRUE(sys->writeString(QStringLiteral("RegEntry1"), QStringLiteral("3290123")));
    ASSERT_TRUE(sys->writeString(QStringLiteral("IniTemp"), QStringLiteral("/srv/data")));

    // Another handle, as another part of the program would open it, sees the values.
    auto again = Settings::openExisting(Settings::Scope::System);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->readString(QStringLiteral("RegEntry1")), QStringLiteral("3290123"));
    EXPECT_FALSE(usr->contains(QStringLiteral("RegEntry1"))); // no fall-back to the system scope

    EXPECT_TRUE(again->remove(QStringLiteral("IniTemp")));
    EXPECT_FALSE(sys->contains(QStringLiteral("IniTemp")));
    EXPECT_TRUE(sys->contains(QStringLiteral("RegEntry1")));
    // Removing an entry that was never there still reports success.
    EXPECT_TRUE(sys->remove(QStringLiteral("NeverThere")));
}

TEST_F(SettingsTest, KeyThatCannotBeCreatedIsReported) {
    QFile blocker(user.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A plain file given as the base folder makes creating the key impossible, so openOrCreate
    // returns no value and exists must not see a half-made key.
    Settings::setBasePath(Settings::Scope::User, blocker.fileName());
    EXPECT_FALSE(Settings::openOrCreate(Settings::Scope::User).has_value());
    EXPECT_FALSE(Settings::exists(Settings::Scope::User));
}

TEST_F(SettingsTest, ProtectedSystemKeyKeepsTheUsersWritesInTheUserScope) {
    auto sys = Settings::openOrCreate(Settings::Scope::System);
    ASSERT_TRUE(sys);
    ASSERT_TRUE(sys->writeString(QStringLiteral("UpdateServer"), QStringLiteral("ftp://example.test")));
    ASSERT_TRUE(sys->writeString(QStringLiteral("RegEntry1"), QStringLiteral("old")));
    QFile file(sys->location());
    // With the system file readable by no one for writing, the writes below must go elsewhere; its
    // bytes are kept in before and compared at the end to show they never changed.
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const QByteArray before = [&] { file.open(QIODevice::ReadOnly); return file.readAll(); }();
    file.close();

    // Start-up opens the system key; the update check writes its schedule through it.
    auto key = Settings::openExisting();
    ASSERT_TRUE(key);
    EXPECT_EQ(key->scope(), Settings::Scope::System);
    EXPECT_TRUE(key->writeString(QStringLiteral("RegEntry1"), QStringLiteral("new")));
    EXPECT_EQ(key->readString(QStringLiteral("RegEntry1")), QStringLiteral("new"));
    EXPECT_EQ(key->readString(QStringLiteral("UpdateServer")), QStringLiteral("ftp://example.test"));
    // The write that could not go to the system file is found in the user scope.
    EXPECT_TRUE(Settings::openExisting(Settings::Scope::User)->contains(QStringLiteral("RegEntry1")));
    // What the installation set for everyone cannot be taken away by one user.
    EXPECT_FALSE(key->remove(QStringLiteral("UpdateServer")));
    EXPECT_TRUE(key->contains(QStringLiteral("UpdateServer")));
    // Removing an absent entry succeeds even through the protected key.
    EXPECT_TRUE(key->remove(QStringLiteral("NeverThere")));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(SettingsTest, SystemKeyIsFoundInTheDesktopsConfigurationFolders) {
    Settings::setBasePath(Settings::Scope::System, QString()); // the normal place
    struct RestoreEnv {
        // saved is null when the variable was unset, so the destructor either unsets it or writes
        // the old value back, leaving later tests the environment they started with.
        QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
        ~RestoreEnv() { saved.isNull() ? void(qunsetenv("XDG_CONFIG_DIRS")) : void(qputenv("XDG_CONFIG_DIRS", saved)); }
    } restore;
    auto writeKey = [this](const QString& folder, const QByteArray& dataDir) {
        const QString dir = system.filePath(folder) + QStringLiteral("/BrindlecotInc");
        QDir().mkpath(dir);
        QFile conf(dir + QStringLiteral("/WaybrookLite.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write("[General]\nIniTemp=" + dataDir + "\n");
        return conf.fileName();
    };
    const QString second = writeKey(QStringLiteral("second"), "/srv/second");
    // Only the second listed folder has the file at this point, so the search must move past the
    // first folder.
    qputenv("XDG_CONFIG_DIRS", (system.filePath(QStringLiteral("first")) + u':' +
                                system.filePath(QStringLiteral("second"))).toLocal8Bit());

    auto key = Settings::openExisting(Settings::Scope::System);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->location(), second);
    EXPECT_EQ(key->readString(QStringLiteral("IniTemp")), QStringLiteral("/srv/second"));

    const QString first = writeKey(QStringLiteral("first"), "/srv/first"); // the earlier folder wins
    key = Settings::openExisting(Settings::Scope::System);
    ASSERT_TRUE(key);
    EXPECT_EQ(key->location(), first);
    EXPECT_TRUE(key->remove(QStringLiteral("IniTemp")));
    // The unscoped open still resolves to the first folder's file, so the copy of IniTemp left in
    // the second folder is not consulted.
    EXPECT_FALSE(Settings::openExisting()->contains(QStringLiteral("IniTemp")));
}

} // namespace

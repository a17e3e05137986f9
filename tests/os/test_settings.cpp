#include "platform/os/Settings.h"

#include "QtPrinters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using os::Settings;

namespace {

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

TEST_F(SettingsTest, OpeningNeverCreatesTheKey) {
    EXPECT_FALSE(Settings::openExisting().has_value());
    EXPECT_FALSE(Settings::openExisting(Settings::Scope::User).has_value());
    EXPECT_FALSE(Settings::exists(Settings::Scope::System));
    EXPECT_FALSE(Settings::exists(Settings::Scope::User));
}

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
    EXPECT_TRUE(sys->remove(QStringLiteral("NeverThere")));
}

TEST_F(SettingsTest, KeyThatCannotBeCreatedIsReported) {
    QFile blocker(user.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    Settings::setBasePath(Settings::Scope::User, blocker.fileName());
    EXPECT_FALSE(Settings::openOrCreate(Settings::Scope::User).has_value());
    EXPECT_FALSE(Settings::exists(Settings::Scope::User));
}

} // namespace

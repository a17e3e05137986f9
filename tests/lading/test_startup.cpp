// The start-up checks without a window: connection, table files, data version, settings key,
// update password; every failure with its message, and nothing written to the data folder.
#include "LadingFixture.h"
#include "OldTableFiles.h"
#include "ScriptedDialogs.h"
#include "lading/app/Startup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The whole expected text when the connection file is absent; every failure test compares the
// shown error for equality, not by substring, so any change to the wording in Startup must be
// matched here.
const QString kNoConnectFile = QStringLiteral(
    "\"WyloConnect.ini\" file not found. This file must be present in the WaybrookLite folder (or in the folder "
    "that this program is running from). Contact Support for assistance.");

// Builds the missing-table message from the file name exactly as the check list spells it, e.g.
// "Cons.adt" keeps its lower-case extension, and from the data folder path as the fixture made it.
QString missingFileText(const QString& file, const QString& dataDir) {
    return QStringLiteral("Database file \"%1\" cannot be found in directory \"%2\".").arg(file, dataDir);
}

// Members are built in declaration order, so control is built after conn, whose address it takes,
// and startup after the ctx and conn it refers to. The destructor closes the control table before
// disconnecting, and it runs after a failed run too, so every test ends with nothing open.
struct StartupRun {
    TMaintContext ctx;
    db::Connection conn;
    db::Table control{&conn};
    lading::Startup startup{ctx, conn};

    // The program folder is set before run(), because startup looks there for the connection file
    // and for a leftover update program.
    explicit StartupRun(const LadingFolders& folders) { startup.setProgramDir(folders.programDir); }
    ~StartupRun() {
        control.close();
        conn.disconnect();
    }
    // The control table is handed in so that startup opens it; after success it stays open, and
    // after a failure expectFailure checks that it was closed.
    bool run() { return startup.run(control); }
};

} // namespace

// With untouched fixture folders every check passes without a single dialog, and the context is
// filled: connected flag, data folder, version text rounded to two decimals, and a settings key
// found in the user scope.
TEST(LadingStartup, FreshDataFolderPassesEveryCheck) {
    LadingFolders folders;
    ScriptedDialogs dialogs;
    StartupRun s(folders);
    ASSERT_TRUE(s.run());
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(s.ctx.Connected, 1);
    EXPECT_EQ(s.ctx.DataDir.get(), folders.dataDir);
    EXPECT_EQ(s.ctx.DbVersionText.get(), QStringLiteral("2.30"));
    EXPECT_TRUE(s.control.isOpen()); // the main window keeps reading it (About box)
    EXPECT_EQ(s.startup.startupDate(), QDate::currentDate());
    ASSERT_TRUE(s.startup.programKey().has_value());
    EXPECT_EQ(s.startup.programKey()->scope(), os::Settings::Scope::User);
}

// A successful run removes an update program left in the program folder.
TEST(LadingStartup, LeftOverUpdateProgramIsDeleted) {
    LadingFolders folders;
    ScriptedDialogs dialogs;
    // The leftover file is created empty, since only its existence is checked after the run.
    const QString leftOver = QDir(folders.programDir).filePath(QStringLiteral("LaUpd.exe"));
    QFile f(leftOver);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    StartupRun s(folders);
    ASSERT_TRUE(s.run());
    EXPECT_FALSE(QFile::exists(leftOver));
}

// Each failure shows exactly its message, leaves nothing open and writes nothing into the data folder.
class LadingStartupFailure : public ::testing::Test {
protected:
    // The scripted dialogs are installed before StartupRun exists, so every dialog of the run is
    // caught. The inner block destroys StartupRun, closing and disconnecting, before the folder is
    // compared with its snapshot, so the comparison sees the state after clean-up.
    void expectFailure(LadingFolders& folders, const QString& message) {
        const auto before = folders.snapshot();
        ScriptedDialogs dialogs;
        {
            StartupRun s(folders);
            EXPECT_FALSE(s.run());
            EXPECT_FALSE(s.control.isOpen());
        }
        EXPECT_EQ(dialogs.errors(), QStringList{message});
        // Exactly one call of any kind, so the single error may not be joined by a warning or
        // information box.
        EXPECT_EQ(dialogs.calls.size(), 1);
        EXPECT_EQ(folders.snapshot(), before);
    }
};

TEST_F(LadingStartupFailure, ConnectionFileMissing) {
    LadingFolders folders;
    // Only the connection file goes; the tables stay, so the first check is the one that fails.
    folders.removeConnectFile();
    expectFailure(folders, kNoConnectFile);
}

TEST_F(LadingStartupFailure, ConnectionFailed) {
    LadingFolders folders;
    // The connection file exists but names a folder that does not, so the connect step itself
    // fails.
    folders.writeConnectFile(folders.path(QStringLiteral("no-such-folder")));
    expectFailure(folders, QStringLiteral("Connection to Waybrook failed."));
}

// A shared data folder that only a group may change: a user outside it is told so in plain words
// (here the folder or one table file is marked read-only, which counts for every user).
TEST_F(LadingStartupFailure, DataFolderThisUserMayNotChange) {
    // Read bits for owner, group and others with no write bit, so the lock holds for every user.
    const QFileDevice::Permissions readOnly =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // The empty string stands for the data folder itself; the other case locks a single table file
    // inside it.
    for (const QString& locked : {QString(), QStringLiteral("Detail.ADT")}) {
        SCOPED_TRACE(locked.toStdString());
        LadingFolders folders;
        const QString path = locked.isEmpty() ? folders.dataDir : QDir(folders.dataDir).filePath(locked);
        const QFileDevice::Permissions before = QFile::permissions(path);
        // The folder keeps the owner's execute bit so its entries can still be reached and read; a
        // plain file needs none.
        ASSERT_TRUE(QFile::setPermissions(path, locked.isEmpty() ? readOnly | QFileDevice::ExeOwner : readOnly));
        // The message names the data folder and the group that owns it, as QFileInfo reports it.
        expectFailure(folders,
                      QStringLiteral("Your user account may not change the Waybrook Lite data in \"%1\": only "
                                     "members of the group \"%2\" may. Ask the administrator of this computer to "
                                     "add your account to the group \"%2\", then log out, log in again and start "
                                     "Waybrook Lite.")
                          .arg(folders.dataDir, QFileInfo(folders.dataDir).group()));
        // Permissions are restored before folders goes out of scope at the end of the iteration,
        // so removing the temporary folder is not blocked.
        QFile::setPermissions(path, before);
    }
    // Called directly with an empty group name: the group sentence is dropped and the user is
    // asked for the right to change the folder and its files instead.
    EXPECT_EQ(lading::Startup::dataFolderLockedMessage(QStringLiteral("/srv/wb"), QString()),
              QStringLiteral("Your user account may not change the Waybrook Lite data in \"/srv/wb\". Ask the "
                             "administrator of this computer to let your account change that folder and its files, "
                             "then start Waybrook Lite again."));
}

// Each case removes two files and expects the one checked first, so the cases fix parts of the
// check order: Report.ADT and Carriers.adt before Shipper.ADT, Cons.adt before Path.adt,
// Control.adt before LadLU.ADT.
TEST_F(LadingStartupFailure, FirstMissingFileInCheckOrderIsNamed) {
    const struct {
        QStringList removed;
        QString named;
    } cases[] = {
        {{QStringLiteral("Report.ADT"), QStringLiteral("Shipper.ADT")}, QStringLiteral("Report.ADT")},
        {{QStringLiteral("Shipper.ADT"), QStringLiteral("Carriers.adt")}, QStringLiteral("Carriers.adt")},
        {{QStringLiteral("Path.adt"), QStringLiteral("Cons.adt")}, QStringLiteral("Cons.adt")},
        {{QStringLiteral("Control.adt"), QStringLiteral("LadLU.ADT")}, QStringLiteral("Control.adt")},
        {{QStringLiteral("Origins.ADT")}, QStringLiteral("Origins.ADT")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.named.toStdString());
        LadingFolders folders;
        for (const QString& file : c.removed)
            folders.removeTable(file);
        expectFailure(folders, missingFileText(c.named, folders.dataDir));
    }
}

TEST_F(LadingStartupFailure, ADamagedTableFileIsNamedWithItsField) {
    LadingFolders folders;
    // The table file is rebuilt from its schema minus one field, so it exists but no longer
    // matches.
    folders.removeTable(schema::kLadingFile);
    db::TableDef lading = *schema::find(schema::kLadingFile);
    lading.fields.removeAt(5); // LaCaNo
    db::createTableFile(QDir(folders.dataDir).filePath(lading.fileName), lading);
    expectFailure(folders,
                  QStringLiteral("The table file \"Lading.ADT\" is damaged: its field \"LaCaNo\" is missing."));
}

// The carrier table is written in the old format with two numbers that differ only by a trailing
// blank; startup counts them as one number, warns once, and still succeeds.
TEST(LadingStartup, AFolderHoldingANumberTwiceIsToldSoAndStartUpGoesOn) {
    LadingFolders folders;
    folders.removeTable(schema::kCarriersFile);
    createOldTableFile(QDir(folders.dataDir).filePath(schema::kCarriersFile), *schema::find(schema::kCarriersFile),
                       QStringLiteral("INSERT INTO Carriers (CaNo) VALUES ('RIDGE'), ('RIDGE ');"));
    ScriptedDialogs dialogs;
    StartupRun s(folders);
    EXPECT_TRUE(s.run());
    ASSERT_EQ(dialogs.calls.size(), 1);
    EXPECT_EQ(dialogs.calls.first().kind, ScriptedDialogs::Kind::Warning);
    // Only a part of the warning is checked; the full text is printed if it is not found.
    EXPECT_TRUE(dialogs.calls.first().text.contains(QStringLiteral("carrier number more than once: \"RIDGE\"")))
        << dialogs.calls.first().text.toStdString();
}

// Both staging tables may be absent without a failure or a dialog.
TEST(LadingStartup, StagingTablesOfReportsAndLabelsAreNotRequired) {
    LadingFolders folders;
    folders.removeTable(QStringLiteral("RptSummary.ADT"));
    folders.removeTable(QStringLiteral("RptLabels.adt"));
    ScriptedDialogs dialogs;
    StartupRun s(folders);
    EXPECT_TRUE(s.run());
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

TEST(LadingStartup, DataVersionRoundsToTwoDecimals) {
    const struct {
        double major, minor;
        const char* text;
    } accepted[] = {{2.0, 0.299, "2.30"}, {2.0, 0.304, "2.30"}, {1.0, 1.3, "2.30"}};
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.minor);
        LadingFolders folders;
        folders.setVersion(c.major, c.minor);
        ScriptedDialogs dialogs;
        StartupRun s(folders);
        EXPECT_TRUE(s.run());
        EXPECT_TRUE(dialogs.calls.isEmpty());
        EXPECT_EQ(s.ctx.DbVersionText.get(), QString::fromLatin1(c.text));
    }
}

// Refusals name the rounded version: 2 + 0.2949 = 2.2949 rounds to 2.29, not to 2.30; 2.31 and
// 3.30 are simply different.
TEST_F(LadingStartupFailure, OtherDataVersionIsRefusedByName) {
    const struct {
        double major, minor;
        const char* named;
    } refused[] = {{2.0, 0.31, "2.31"}, {2.0, 0.2949, "2.29"}, {3.0, 0.3, "3.30"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.named);
        LadingFolders folders;
        folders.setVersion(c.major, c.minor);
        expectFailure(folders,
                      QStringLiteral("You are attemping to run Waybrook Lite with programs for version 2.30, but the "
                                     "data files are on version ") +
                          QString::fromLatin1(c.named) + QStringLiteral("."));
    }
}

TEST_F(LadingStartupFailure, SettingsKeyInNeitherScope) {
    // The false argument leaves no settings key, so neither the system nor the user scope has one.
    LadingFolders folders(false);
    expectFailure(folders, QStringLiteral("The Windows registry entries for this program are damaged. For "
                                          "assistance, please contact Support at ") +
                               lading::kSupportPhone +
                               QStringLiteral(". It would be wise to back up your data before proceeding with "
                                              "any fix."));
}

// With keys in both scopes, startup takes the system one.
TEST(LadingStartup, SettingsKeyOfTheSystemScopeComesFirst) {
    LadingFolders folders;
    ASSERT_TRUE(os::Settings::openOrCreate(os::Settings::Scope::System).has_value());
    ScriptedDialogs dialogs;
    StartupRun s(folders);
    ASSERT_TRUE(s.run());
    EXPECT_EQ(s.startup.programKey()->scope(), os::Settings::Scope::System);
}

// The built-in password is one character per default code; a setting replaces it only when it
// holds exactly eight numbers, none of them a blank. Spaces around a code are allowed, as the
// second case shows.
TEST(LadingStartup, UpdatePasswordIsAssembledFromItsSetting) {
    LadingFolders folders;
    QString builtIn;
    for (const int code : lading::defaultUpdatePasswordCodes())
        builtIn += QChar(code);
    ASSERT_EQ(builtIn.size(), 8);

    const struct {
        const char* setting; // nullptr: absent
        QString expected;
    } cases[] = {
        {nullptr, builtIn},
        {"65, 98,99,100,101,102,103,72", QStringLiteral("Abcdefg" "H")},
        {"65,66,67", builtIn},                      // not eight codes
        {"65,66,67,68,69,70,71,x", builtIn},         // not a number
        {"65,66,67,68,69,70,71,32", builtIn},        // a blank
        {"65,66,67,68,69,70,71,72,73", builtIn},     // nine codes
    };
    // One key is shared by every case, and each case writes or removes the value before its own
    // run, so no case inherits the one before.
    auto key = os::Settings::openExisting();
    ASSERT_TRUE(key.has_value());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "absent");
        if (c.setting)
            ASSERT_TRUE(key->writeString(lading::kUpdatePasswordCodesValue, QString::fromLatin1(c.setting)));
        else
            ASSERT_TRUE(key->remove(lading::kUpdatePasswordCodesValue));
        ScriptedDialogs dialogs;
        StartupRun s(folders);
        ASSERT_TRUE(s.run());
        EXPECT_EQ(s.startup.updatePassword(), c.expected);
        // Building again must give the same eight characters, so the password is rebuilt from
        // scratch rather than appended to.
        s.startup.buildUpdatePassword(); // a reload builds it afresh: still eight characters
        EXPECT_EQ(s.startup.updatePassword(), c.expected);
    }
}

// Installing the setting as the source still gives the built-in password while the value is
// absent, and gives the setting once it is written; RemoveSource clears the source on leaving, so
// later tests see the built-in password again.
TEST(LadingStartup, ControlTablePasswordComesFromItsSetting) {
    LadingFolders folders;
    const QString builtIn = schema::controlTablePassword();
    struct RemoveSource {
        ~RemoveSource() { schema::setControlTablePasswordSource({}); }
    } removeSource;
    lading::useControlPasswordSetting();
    EXPECT_EQ(schema::controlTablePassword(), builtIn);
    ASSERT_TRUE(os::Settings::openExisting()->writeString(lading::kControlPasswordValue, QStringLiteral("site-secret")));
    EXPECT_EQ(schema::controlTablePassword(), QStringLiteral("site-secret"));
}

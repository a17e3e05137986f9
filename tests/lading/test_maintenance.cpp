// Calls into the maintenance library, and the shared message boxes of the main window.
#include "ScriptedDialogs.h"
#include "lading/app/Messages.h"
#include "lading/app/Maintenance.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Path of a small library built for these tests; the build passes it in as WB_FIXTURE_MAINT.
const QString kFixture = QStringLiteral(WB_FIXTURE_MAINT);

// Whether a shared library file is mapped into this process.
bool isMapped(const QString& libraryFile) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(QFileInfo(libraryFile).canonicalFilePath());
}

} // namespace

TEST(CallMaintenance, LibraryIsTakenFromTheProgramFolderOnly) {
#if defined(Q_OS_WIN)
    EXPECT_EQ(lading::maintenanceLibraryFile(lading::kMaintLibrary), QStringLiteral("WY00MAINT.DLL"));
#else
    EXPECT_EQ(lading::maintenanceLibraryFile(lading::kMaintLibrary), QStringLiteral("libWy00Maint.so"));
#endif
    // The test program's folder holds no maintenance library; the one the build made lies in the
    // program folder of Lading and must not be found from here.
    ASSERT_FALSE(QFile::exists(QDir(QCoreApplication::applicationDirPath())
                                   .filePath(lading::maintenanceLibraryFile(lading::kMaintLibrary))));
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    db::Connection* conn = nullptr;
    // The name is taken only from the test program's folder, where no library exists. The call
    // returns false and shows the not-found text with code 126, even on a non-Windows system.
    EXPECT_FALSE(lading::CallMaintenance(lading::kMaintLibrary, QStringLiteral("DefaultsMenu"), &conn, &ctx));
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("The specified module could not be found. (Error = 126) Please contact support.")});
}

TEST(CallMaintenance, MissingLibraryFileGivesTheSystemTextAndCode) {
    QTemporaryDir empty;
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    db::Connection* conn = nullptr;
    // An explicit, empty folder gives the same not-found text and code as the program folder does.
    EXPECT_FALSE(lading::CallMaintenanceLibrary(QStringLiteral("libWy00Maint.so"), empty.path(),
                                                QStringLiteral("BackupMenu"), &conn, &ctx));
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("The specified module could not be found. (Error = 126) Please contact support.")});
}

TEST(CallMaintenance, FileThatIsNoLibraryGivesTheLoaderText) {
    QTemporaryDir dir;
    QFile bogus(dir.filePath(QStringLiteral("libWy00Maint.so")));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("not a library");
    bogus.close();
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    db::Connection* conn = nullptr;
    // The file exists but can't be loaded. The loader's own text comes first, then code 193; the
    // size check proves that text isn't empty.
    EXPECT_FALSE(lading::CallMaintenanceLibrary(QStringLiteral("libWy00Maint.so"), dir.path(),
                                                QStringLiteral("BackupMenu"), &conn, &ctx));
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().endsWith(QStringLiteral(" (Error = 193) Please contact support.")))
        << dialogs.errors().first().toStdString();
    EXPECT_GT(dialogs.errors().first().size(), QStringLiteral(" (Error = 193) Please contact support.").size());
}

TEST(CallMaintenance, MissingEntryPointIsNamedAndTheLibraryUnloaded) {
    ASSERT_TRUE(QFile::exists(kFixture));
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    db::Connection* conn = nullptr;
    // kFixture is a full path, so an empty folder is passed. The library lacks BackupMenu; the
    // missing name is quoted, and the library is unloaded again.
    EXPECT_FALSE(lading::CallMaintenanceLibrary(kFixture, QString(), QStringLiteral("BackupMenu"), &conn, &ctx));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Unable to load DLL. (Cannot get procedure address for "
                                                           "BackupMenu) Please contact support.")});
    EXPECT_FALSE(isMapped(kFixture));
    // The context's bill number stays empty, showing that no entry point ran.
    EXPECT_TRUE(ctx.BillNo.get().isEmpty()); // nothing was called
}

TEST(CallMaintenance, EntryPointGetsBothAddressesAndTheLibraryIsUnloadedAfterwards) {
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    db::Connection connection;
    db::Connection* conn = &connection;
    // conn is passed by address so the entry point can see the connection pointer. The fixture's
    // DefaultsMenu writes into ctx.BillNo what it was called with, and the library is unloaded
    // after the call returns.
    EXPECT_TRUE(lading::CallMaintenanceLibrary(kFixture, QString(), QStringLiteral("DefaultsMenu"), &conn, &ctx));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(ctx.BillNo.get(), QStringLiteral("called with a connection"));
    EXPECT_FALSE(isMapped(kFixture));
}

TEST(LadingMessages, TextsAndAnswers) {
    ScriptedDialogs dialogs;
    lading::MissingFileError(QStringLiteral("Report.ADT"), QStringLiteral("/data/wb"));
    lading::AlreadyExistsError(QStringLiteral("ACME"));
    lading::DeleteError(QStringLiteral("ACME"), QStringLiteral("BL-000041"));
    EXPECT_EQ(dialogs.errors(),
              (QStringList{QStringLiteral("Database file \"Report.ADT\" cannot be found in directory \"/data/wb\"."),
                           QStringLiteral("\"ACME\" already exists. Please choose a different code."),
                           QStringLiteral("Delete not allowed. \"ACME\" is referenced on bill \"BL-000041\".")}));

    dialogs.clear();
    // Answers are used in order, one per confirmation. Only Yes returns true; No and Cancel both
    // refuse the delete.
    dialogs.answers = {ui::Dialogs::Answer::Yes, ui::Dialogs::Answer::No, ui::Dialogs::Answer::Cancel};
    EXPECT_TRUE(lading::DeleteConfirmation(QStringLiteral("Home")));
    EXPECT_FALSE(lading::DeleteConfirmation(QStringLiteral("Home")));
    EXPECT_FALSE(lading::DeleteConfirmation(QStringLiteral("Home")));
    EXPECT_EQ(dialogs.confirmations(), QStringList(3, QStringLiteral("Delete \"Home\". Are you sure?")));
}

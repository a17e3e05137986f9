// Backup and restore of a data folder without a window: the round trip, archives from outside,
// the archives that are refused (the data folder byte for byte unchanged), hostile table copies,
// and the switch of the restored tables cut off at every step.
#include "BackupFixture.h"

#include "lading/bills/BillListBuild.h"

#include "common/DataFolder.h"
#include "common/SettingsRows.h"
#include "maint/backup/RestoreSwitch.h"
#include "platform/zip/ZipArchive.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace {

// Checks that a backup archive restores the data folder exactly, comparing dataFingerprint before
// and after, and that refused archives and failed applies leave folderBytes untouched. A restore
// runs in a fixed order: backup::Restore is built from the folder, the running program's version
// and the archive; extract() returns an empty string or the refusal text; apply(conn) switches in
// the tables and throws db::DbError when it cannot; cleanUp() runs after every attempt. Archives
// from outside are made with the 7zz tool through runTool and zipWith7zz, or item by item with
// craftZip. The switch tests call writeJournal and renameStep by hand, then recoverDataFolder as
// the next start would. kVersion is the version handed to Restore as the running program's.
const QString kVersion = QStringLiteral("2.30");

TEST_F(BackupTest, RestoreBringsBackEveryTableAsItWasWhenBackedUp) {
    fill(QStringLiteral("OLD"));
    const QString before = dataFingerprint(dataDir);
    // strayFiles must be empty straight after the backup, so making the archive leaves nothing
    // extra in the data folder.
    const QString archive = backUpTo(QStringLiteral("WaybLiteBackup.zip"));
    EXPECT_TRUE(strayFiles(dataDir).isEmpty()) << strayFiles(dataDir).join(QLatin1Char(' ')).toStdString();

    // Items: the thirteen copies under their bare names, in table order.
    ziparchive::Reader reader(archive);
    // One item per entry of backup::tableFiles(), in the same order. Each name is the fixed
    // prefix, seventeen digits, the version with its dot escaped, then the table's bare name from
    // tableName.
    ASSERT_EQ(reader.items().size(), 13);
    for (int i = 0; i < 13; ++i) {
        const QRegularExpression name(QStringLiteral("^DezaRiravo\\d{17}_2\\.30_%1\\.adt$")
                                          .arg(backup::tableName(backup::tableFiles().at(i))));
        EXPECT_TRUE(name.match(reader.items().at(i).name).hasMatch()) << reader.items().at(i).name.toStdString();
    }

    // The last-backup row is written after the copy; later changes of every kind.
    db::Table pathTab(&conn);
    pathTab.setTableName(schema::kPathFile);
    // The last-backup row is written only after the archive exists, so the archive cannot hold it.
    // The fingerprint check after the restore therefore also proves that this row is gone again.
    backup::writeLastBackupRow(pathTab, archive, QDateTime::currentDateTime());
    pathTab.close();
    // Rows are added under another prefix and an existing shipper field is edited, so the restore
    // must undo both added and changed rows.
    fill(QStringLiteral("NEW"), 5);
    setFirstRow(schema::kShipperFile, {{"ShName", QStringLiteral("Changed Ltd")}});
    // If these changes left the fingerprint as it was, the equality after the restore would prove
    // nothing.
    ASSERT_NE(dataFingerprint(dataDir), before);

    // An empty string from restoreFrom means the archive was accepted and applied.
    EXPECT_EQ(restoreFrom(archive), QString());
    EXPECT_EQ(dataFingerprint(dataDir), before);
    EXPECT_TRUE(strayFiles(dataDir).isEmpty()) << strayFiles(dataDir).join(QLatin1Char(' ')).toStdString();
    // The restored folder must also pass checkDataFolder with no error text.
    EXPECT_TRUE(checkDataFolder(dataDir).error.isEmpty());
}

// The bill list keeps change logs inside the bill and party files; restored tables carry none of
// them, so the list shown after a restore is made anew and holds exactly the restored bills.
TEST_F(BackupTest, TheBillListShownAfterARestoreHoldsTheRestoredBills) {
    // Reads LadLU ordered by LaNo as "LaNo/OrName" strings, so whole lists, order included, can be
    // compared with one equality.
    const auto listed = [this] {
        QStringList rows;
        db::Query q(&conn);
        q.add(QStringLiteral("Select LaNo, OrName From LadLU Order By LaNo"));
        q.open();
        for (q.first(); !q.eof(); q.next())
            rows << q.asString(QStringLiteral("LaNo")) + QLatin1Char('/') + q.asString(QStringLiteral("OrName"));
        return rows;
    };
    fill(QStringLiteral("OLD"));
    bills::BillListBuild list;
    list.refresh(conn);
    const QStringList before = listed();
    // With its default count, fill gives three bills here.
    ASSERT_EQ(before.size(), 3);
    const QString archive = backUpTo(QStringLiteral("WaybLiteBackup.zip"));
    fill(QStringLiteral("NEW"), 5);
    // Five NEW bills are picked up from the change logs without a rebuild: 3 + 5 = 8 rows.
    EXPECT_EQ(list.refresh(conn), bills::BillListBuild::Outcome::Updated);
    EXPECT_EQ(listed().size(), 8);

    EXPECT_EQ(restoreFrom(archive), QString());
    // The restored tables carry no logs, so refresh cannot update incrementally and reports
    // Rebuilt. The rebuilt list must equal the one taken before the backup.
    EXPECT_EQ(list.refresh(conn), bills::BillListBuild::Outcome::Rebuilt);
    EXPECT_EQ(listed(), before);
    // And from then on the logs are in place again.
    fill(QStringLiteral("LATER"), 1);
    // One LATER bill after the restore is found through the logs again: 3 + 1 = 4 rows.
    EXPECT_EQ(list.refresh(conn), bills::BillListBuild::Outcome::Updated);
    EXPECT_EQ(listed().size(), 4);
}

TEST_F(BackupTest, AnArchiveThat7zzWritesRestores) {
    fill(QStringLiteral("OLD"));
    const QString before = dataFingerprint(dataDir);
    const QString ours = backUpTo(QStringLiteral("ours.zip"));
    QString out;
    // Unpacks our own archive with the backup password into "items". These same files are then
    // repacked by 7zz, so only the container differs from ours.
    ASSERT_EQ(runTool(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-p") + backup::archivePassword(),
                                              QStringLiteral("-o") + path(QStringLiteral("items")), ours},
                      &out),
              0)
        << out.toStdString();
    const QString theirs = path(QStringLiteral("theirs.zip"));
    ASSERT_TRUE(zipWith7zz(theirs, path(QStringLiteral("items")), backup::archivePassword()));
    fill(QStringLiteral("NEW"));
    // The 7zz archive must restore to the fingerprint taken before the backup, just as ours would.
    EXPECT_EQ(restoreFrom(theirs), QString());
    EXPECT_EQ(dataFingerprint(dataDir), before);
}

// What an archive holds, for the refused ones below.
enum class Make { Foreign, Crafted, OtherPassword, Truncated, Ours, WithoutRptLabels };

TEST_F(BackupTest, RefusedArchivesLeaveTheDataFolderByteForByteAsItWas) {
    fill(QStringLiteral("OLD"));
    const QString good = backUpTo(QStringLiteral("good.zip"));
    QString out;
    // The unpacked items of the good archive are reused by the OtherPassword and WithoutRptLabels
    // cases.
    ASSERT_EQ(runTool(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-p") + backup::archivePassword(),
                                              QStringLiteral("-o") + path(QStringLiteral("items")), good},
                      &out),
              0);
    // An item name of the expected shape, so that each crafted case is refused only for the one
    // thing it changes.
    const QString table = QStringLiteral("DezaRiravo12312024235959999_2.30_Carriers.adt");
    const struct {
        const char* what;
        Make make;
        QList<CraftedItem> items;
        QString version;
        QString message; // the whole message, or a part of it after "~"
    } cases[] = {
        {"zip of another program", Make::Foreign, {}, kVersion, backup::noVersionMessage()},
        {"item up a folder", Make::Crafted, {{QStringLiteral("../x.adt"), "x"}, {table, "x"}}, kVersion,
         QStringLiteral("~\"../x.adt\" is refused")},
        {"absolute item", Make::Crafted, {{table, "x"}, {QStringLiteral("/tmp/wb-absolute.adt"), "x"}}, kVersion,
         QStringLiteral("~\"/tmp/wb-absolute.adt\" is refused")},
        {"item in a folder", Make::Crafted, {{QStringLiteral("sub/") + table, "x"}}, kVersion,
         QStringLiteral("~its name holds a folder")},
        {"link item", Make::Crafted, {{table, "/etc/passwd", true}}, kVersion, QStringLiteral("~it is a link")},
        {"item twice", Make::Crafted, {{table, "x"}, {table, "y"}}, kVersion,
         QStringLiteral("~appears twice")},
        {"other password", Make::OtherPassword, {}, kVersion,
         QStringLiteral("~cannot be opened with the backup password")},
        {"truncated", Make::Truncated, {}, kVersion, QStringLiteral("~Nothing was restored.")},
        {"other version", Make::Ours, {}, QStringLiteral("2.40"),
         backup::wrongVersionMessage(kVersion, QStringLiteral("2.40"))},
        {"a table missing", Make::WithoutRptLabels, {}, kVersion, backup::missingTableMessage(QStringLiteral("RptLabels"))},
    };
    // Taken once: every case must leave the folder identical to this same snapshot, so no case may
    // depend on another having left something behind.
    const auto before = folderBytes(dataDir);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes its own caseN.zip, numbered from 1.
        const QString zip = path(QStringLiteral("case%1.zip").arg(++n));
        switch (c.make) {
        case Make::Foreign: {
            QDir().mkpath(path(QStringLiteral("foreign")));
            QFile readme(path(QStringLiteral("foreign/readme.txt")));
            ASSERT_TRUE(readme.open(QIODevice::WriteOnly));
            readme.write("hello");
            readme.close();
            // A zip holding only readme.txt but encrypted with the right password, so the refusal
            // comes from its content, not from decryption.
            ASSERT_TRUE(zipWith7zz(zip, path(QStringLiteral("foreign")), backup::archivePassword()));
            break;
        }
        case Make::Crafted:
            ASSERT_TRUE(craftZip(zip, c.items));
            break;
        case Make::OtherPassword:
            // The same items as the good archive under a different password.
            ASSERT_TRUE(zipWith7zz(zip, path(QStringLiteral("items")), QStringLiteral("another password")));
            break;
        case Make::Truncated: {
            QFile whole(good);
            ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
            QFile cut(zip);
            ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
            // The last 200 bytes of a good archive are dropped. A zip keeps its central directory
            // at the end, so the cut file loses it.
            cut.write(whole.readAll().chopped(200));
            break;
        }
        case Make::Ours:
            // An exact copy of the good archive. It is refused only because this case hands
            // Restore version 2.40.
            QFile::copy(good, zip);
            break;
        case Make::WithoutRptLabels: {
            const QString folder = path(QStringLiteral("fewer"));
            QDir().mkpath(folder);
            for (const QString& name : QDir(path(QStringLiteral("items"))).entryList(QDir::Files))
                if (!name.endsWith(QLatin1String("_RptLabels.adt")) && !name.endsWith(QLatin1String("_Shipper.adt")))
                    QFile::copy(path(QStringLiteral("items/")) + name, folder + QLatin1Char('/') + name);
            ASSERT_TRUE(zipWith7zz(zip, folder, backup::archivePassword()));
            break;
        }
        }
        // Only extract runs here: every case must be refused before apply is reached.
        backup::Restore r(dataDir, c.version, zip);
        const QString refused = r.extract();
        if (c.message.startsWith(QLatin1Char('~')))
            EXPECT_TRUE(refused.contains(c.message.mid(1))) << refused.toStdString();
        else
            EXPECT_EQ(refused, c.message);
        // cleanUp runs after a refusal too, and must not touch the data folder either.
        r.cleanUp();
        EXPECT_TRUE(folderBytes(dataDir) == before);
        // The crafted absolute item and the item climbing a folder must not have been written at
        // their targets.
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/wb-absolute.adt")));
        EXPECT_FALSE(QFile::exists(QDir(dataDir).filePath(QStringLiteral("../x.adt"))));
    }
}

// Replaces the Carriers copy inside an archive of ours by what `change` makes of it.
QString withChangedCarriers(BackupTest& t, const QString& archive, const char* sql) {
    // Any earlier extraction is removed, so repeated calls start from the archive's items only.
    const QString items = t.path(QStringLiteral("changed-items"));
    QDir(items).removeRecursively();
    QString out;
    EXPECT_EQ(runTool(QStringLiteral("7zz"), {QStringLiteral("x"), QStringLiteral("-p") + backup::archivePassword(),
                                              QStringLiteral("-o") + items, archive},
                      &out),
              0);
    // The Carriers copy is the first entry matching *_Carriers.adt and is opened directly as an
    // SQLite database.
    const QString copy = QDir(items).entryList({QStringLiteral("*_Carriers.adt")}).value(0);
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(QFile::encodeName(QDir(items).filePath(copy)).constData(), &h), SQLITE_OK);
    char* err = nullptr;
    // err is printed only when SQLite set it; sqlite3_free on a null pointer does nothing.
    EXPECT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
    sqlite3_free(err);
    sqlite3_close(h);
    // The archive name is hashed from the SQL text, so each altered archive gets its own file; any
    // earlier file of that name is removed first.
    const QString changed = t.path(QStringLiteral("changed-%1.zip").arg(qHash(QByteArray(sql))));
    QFile::remove(changed);
    EXPECT_TRUE(zipWith7zz(changed, items, backup::archivePassword()));
    return changed;
}

TEST_F(BackupTest, TableCopiesAreReadOnlyThroughTheirDeclaredFields) {
    fill(QStringLiteral("OLD"));
    const QString archive = backUpTo(QStringLiteral("good.zip"));
    const QString oldData = dataFingerprint(dataDir);

    // A view in place of the table, or a key held twice: refused when applied, nothing changed.
    for (const char* sql : {"ALTER TABLE Carriers RENAME TO Gone; CREATE VIEW Carriers AS SELECT * FROM Gone;",
                            "CREATE TABLE Plain AS SELECT * FROM Carriers; DROP TABLE Carriers; ALTER TABLE Plain RENAME TO Carriers;"
                            "INSERT INTO Carriers (CaNo, CaName) SELECT CaNo, 'again' FROM Carriers;"}) {
        // Two cases, not three: the second and third literals have no comma between them and join
        // into one string. It rebuilds Carriers with CREATE TABLE AS, which keeps no key, then
        // inserts every CaNo again.
        SCOPED_TRACE(sql);
        const QString hostile = withChangedCarriers(*this, archive, sql);
        const auto before = folderBytes(dataDir);
        backup::Restore r(dataDir, kVersion, hostile);
        // The altered copies pass extract; they are refused only when apply reads them, as a
        // DbError.
        ASSERT_EQ(r.extract(), QString());
        EXPECT_THROW(r.apply(conn), db::DbError);
        r.cleanUp();
        EXPECT_TRUE(folderBytes(dataDir) == before);
    }

    // A trigger of the copy never runs; a field beyond the table's is not read; a text longer
    // than its field is cut to its width.
    const QString odd = withChangedCarriers(
        *this, archive,
        "ALTER TABLE Carriers ADD COLUMN Evil TEXT;"
        "UPDATE Carriers SET Evil = 'x', CaState = 'TOOLONG', CaName = 'Name   ';"
        "CREATE TABLE Log (x); CREATE TRIGGER t AFTER UPDATE ON Carriers BEGIN INSERT INTO Log VALUES (1); END;");
    // These changes alone do not refuse the archive; the restore succeeds.
    EXPECT_EQ(restoreFrom(odd), QString());
    // 'TOOLONG' comes back as 'TO', cut to the field's width.
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("OLD-C"), "CaState"), QStringLiteral("TO"));
    // 'Name   ' comes back as 'Name', without its trailing spaces.
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("OLD-C"), "CaName"), QStringLiteral("Name"));
    db::Table carriers(&conn);
    carriers.setTableName(schema::kCarriersFile);
    carriers.open();
    // The extra Evil column of the copy is not carried into the restored table.
    EXPECT_FALSE(carriers.hasField(QStringLiteral("Evil")));
    carriers.close();
    EXPECT_TRUE(strayFiles(dataDir).isEmpty());
    // Only the line count is compared, since the restored fields now differ from the originals by
    // design.
    EXPECT_EQ(dataFingerprint(dataDir).count(QLatin1Char('\n')), oldData.count(QLatin1Char('\n')));
}

TEST_F(BackupTest, ATableHeldByAnotherUserStopsTheRestoreBeforeAnythingChanged) {
    fill(QStringLiteral("OLD"));
    const QString archive = backUpTo(QStringLiteral("good.zip"));
    fill(QStringLiteral("NEW"));
    const auto before = folderBytes(dataDir);
    db::Connection other;
    other.setConnectPath(dataDir);
    other.connect();
    db::Table held(&other);
    held.setTableName(schema::kDetailFile);
    // An exclusive open on a second connection stands for another user holding the Detail table.
    held.setExclusive(true);
    held.open();
    backup::Restore r(dataDir, kVersion, archive);
    ASSERT_EQ(r.extract(), QString());
    try {
        // apply must throw a DbError of kind InUse, checked below, and not overwrite the table.
        r.apply(conn);
        FAIL() << "restored over a table another user holds";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::InUse) << e.message().toStdString();
    }
    r.cleanUp();
    // The held table is closed only after cleanUp, so the whole attempt ran while it was held.
    held.close();
    EXPECT_TRUE(folderBytes(dataDir) == before);

    // Another program's backup or restore at work in the folder stops both, before anything is written.
    backup::FolderLock busy(dataDir);
    // No one holds the folder lock yet, so this lock succeeds and stands for another program's
    // backup or restore.
    ASSERT_TRUE(busy.tryLock());
    const auto locked = folderBytes(dataDir);
    backup::Restore again(dataDir, kVersion, archive);
    ASSERT_EQ(again.extract(), QString());
    // Both a restore and a new backup must throw InUse while the folder lock is held.
    const std::function<void()> works[] = {[&] { again.apply(conn); },
                                           [&] { backup::backUp(conn, kVersion, path(QStringLiteral("x.zip"))); }};
    for (const auto& work : works) {
        try {
            work();
            ADD_FAILURE() << "ran beside another backup or restore";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.kind(), db::DbError::Kind::InUse) << e.message().toStdString();
        }
    }
    again.cleanUp();
    // Nothing in the folder changed, and no archive was created at all.
    EXPECT_TRUE(folderBytes(dataDir) == locked);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("x.zip"))));
}

TEST_F(BackupTest, AFailedBackupKeepsTheArchiveThatWasThereAndLeavesNoCopies) {
    fill(QStringLiteral("OLD"));
    const QString archive = backUpTo(QStringLiteral("keep.zip"));
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    db::Connection other;
    other.setConnectPath(dataDir);
    other.connect();
    db::Table held(&other);
    held.setTableName(schema::kLadingFile);
    held.setExclusive(true);
    held.open();
    // A short busy timeout makes backUp fail soon against the held Lading table instead of
    // waiting.
    conn.setBusyTimeoutMs(50);
    EXPECT_THROW(backup::backUp(conn, kVersion, archive), db::DbError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The earlier archive keeps its exact bytes after the failed backup.
    EXPECT_EQ(f.readAll(), old);
    EXPECT_TRUE(strayFiles(dataDir).isEmpty()) << strayFiles(dataDir).join(QLatin1Char(' ')).toStdString();
    // Only keep.zip itself matches keep.zip*, so no sibling file named after it is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("keep.zip*")}, QDir::Files).size(), 1);
}

// The switch cut off after every one of its steps: the next start finds the old data (no
// journal yet) or the new (journal written), complete, and no temporary file.
TEST_F(BackupTest, ASwitchCutOffAtAnyStepEndsWithTheOldOrTheNewData) {
    fill(QStringLiteral("OLD"));
    const QString oldData = dataFingerprint(dataDir);
    // A second fixture folder holding one bill, NEW-1, provides the data the switch moves in.
    DataFolderFixture fresh(QStringLiteral("new"));
    fresh.addBill(QStringLiteral("NEW-1"));
    const QString newData = dataFingerprint(fresh.dataDir);
    ASSERT_NE(oldData, newData);
    // Both connections are closed before the table files are copied and replaced by hand below.
    conn.disconnect();
    fresh.conn.disconnect();

    const QStringList files = backup::tableFiles();
    const QDir data(dataDir);
    const QString oldCopy = path(QStringLiteral("old-copy"));
    QDir().mkpath(oldCopy);
    // The old table files are saved to old-copy so every round of the loop starts from the same
    // state.
    for (const QString& f : files)
        QFile::copy(data.filePath(f), QDir(oldCopy).filePath(f));
    // Each table file is restored from old-copy and its kNewSuffix sibling refilled from the fresh
    // folder, the state just before the switch.
    auto reset = [&] {
        for (const QString& f : files) {
            QFile::remove(data.filePath(f));
            QFile::copy(QDir(oldCopy).filePath(f), data.filePath(f));
            QFile::remove(data.filePath(f) + backup::kNewSuffix);
            QFile::copy(QDir(fresh.dataDir).filePath(f), data.filePath(f) + backup::kNewSuffix);
        }
    };
    // The loop runs steps + 2 rounds: one with no journal, then one for each count of renames from
    // 0 to steps.
    const int steps = backup::renameStepCount(files);
    // -1: cut off before the journal; 0..steps: after the journal and that many renames.
    for (int done = -1; done <= steps; ++done) {
        SCOPED_TRACE(done);
        reset();
        if (done >= 0) {
            backup::writeJournal(dataDir, files);
            for (int s = 0; s < done; ++s)
                backup::renameStep(dataDir, files, s);
        }
        // Called as the next start would call it; it must report no error in any round.
        EXPECT_EQ(backup::recoverDataFolder(dataDir), QString());
        // Without the journal the old data stays. Once the journal exists, even with 0 renames
        // done, recovery must complete the switch to the new data.
        EXPECT_EQ(dataFingerprint(dataDir), done < 0 ? oldData : newData);
        EXPECT_TRUE(strayFiles(dataDir).isEmpty()) << strayFiles(dataDir).join(QLatin1Char(' ')).toStdString();
    }

    // While another program holds the folder lock, its work is left alone.
    reset();
    // With a journal written and the folder lock held, recovery returns no error but leaves the
    // journal in place.
    backup::writeJournal(dataDir, files);
    backup::FolderLock busy(dataDir);
    ASSERT_TRUE(busy.tryLock());
    EXPECT_EQ(backup::recoverDataFolder(dataDir), QString());
    EXPECT_TRUE(QFile::exists(data.filePath(backup::kSwitchJournal)));
}

} // namespace

namespace {

// A program killed while it made the folder's lock file leaves it empty: the next backup, restore
// or start takes it over; a lock file that a running program holds is never taken.
TEST_F(BackupTest, ALockFileLeftEmptyByAKilledProgramIsTakenOver) {
    const QString lockPath = QDir(dataDir).filePath(backup::kFolderLock);
    {
        QFile empty(lockPath);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // An empty lock file counts as left behind by a killed program: recovery removes it.
    EXPECT_EQ(backup::recoverDataFolder(dataDir), QString());
    EXPECT_FALSE(QFileInfo::exists(lockPath));
    {
        QFile empty(lockPath);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    // A lock file left empty is taken over by tryLock; a second FolderLock on the same folder then
    // fails while the first holds it.
    backup::FolderLock mine(dataDir);
    EXPECT_TRUE(mine.tryLock());
    backup::FolderLock theirs(dataDir);
    EXPECT_FALSE(theirs.tryLock()); // held, with its owner written in it
}

} // namespace

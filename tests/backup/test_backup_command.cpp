// Backup and restore through the real program's command line, and a harness that kills the
// program with SIGKILL while it restores (30 moments) and while it backs up (10 moments): each
// time the data folder afterwards holds the old data or the new completely, and the next start
// leaves no temporary file in it.
#include "BackupFixture.h"

#include "ScriptedDialogs.h"

#include "common/DataFolder.h"
#include "lading/app/Startup.h"
#include "maint/backup/RestoreSwitch.h"

#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QThread>

namespace {

class BackupCommandTest : public BackupTest {
protected:
    // The program's output and exit code.
    struct Run {
        int code = -1;
        QString out, err;
    };
    QProcess* start(const QStringList& args) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("settings")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), path(QStringLiteral("settings")));
        p->setProcessEnvironment(env);
        p->start(program(), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }
    Run run(const QStringList& args) {
        std::unique_ptr<QProcess> p(start(args));
        Run r;
        if (!p->waitForFinished(120000)) return r;
        r.code = p->exitStatus() == QProcess::NormalExit ? p->exitCode() : -1;
        r.out = QString::fromLocal8Bit(p->readAllStandardOutput());
        r.err = QString::fromLocal8Bit(p->readAllStandardError());
        return r;
    }
    static QString program() { return QStringLiteral(WB_PROGRAM); }
    // A copy of the data folder's table files into folder (made afresh).
    static void copyFolder(const QString& from, const QString& to) {
        QDir(to).removeRecursively();
        QDir().mkpath(to);
        for (const QString& name : QDir(from).entryList(QDir::Files))
            QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name));
    }
};

TEST_F(BackupCommandTest, BacksUpAndRestoresWithoutQuestionsAndRefusesWithTheWindowsMessages) {
    fill(QStringLiteral("OLD"));
    const QString before = dataFingerprint(dataDir);
    const QString archive = path(QStringLiteral("nightly.zip"));
    Run r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--backup"), archive});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(backup::exportedMessage(archive)));
    EXPECT_EQ(fieldOf(schema::kPathFile, "Path_ReportLink", QStringLiteral("BACKUP"), "Path_FileName"),
              QStringLiteral("nightly.zip"));
    fill(QStringLiteral("NEW"));
    const auto changed = folderBytes(dataDir);

    r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--restore"), archive});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--yes")));
    const QString foreign = path(QStringLiteral("foreign.zip"));
    ASSERT_TRUE(craftZip(foreign, {{QStringLiteral("readme.txt"), "hello"}}));
    r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--restore"), foreign, QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err.trimmed(), backup::noVersionMessage());
    r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--restore"), path(QStringLiteral("none.zip")),
             QStringLiteral("--yes")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(folderBytes(dataDir) == changed);

    r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--restore"), archive, QStringLiteral("--yes")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.trimmed().endsWith(backup::restoredMessage()));
    EXPECT_EQ(dataFingerprint(dataDir), before);
    EXPECT_TRUE(strayFiles(dataDir).isEmpty());
}

// Every command that reads the data folder first completes a restore that was cut off there
// halfway through its switch, as start-up does, and never reads a mix.
TEST_F(BackupCommandTest, ACommandCompletesAnInterruptedSwitchBeforeReading) {
    fill(QStringLiteral("OLD"));
    conn.disconnect();
    DataFolderFixture fresh(QStringLiteral("new"));
    fresh.addBill(QStringLiteral("NEW-1"));
    fresh.conn.disconnect();
    const QStringList files = backup::tableFiles();
    for (const QString& f : files)
        ASSERT_TRUE(QFile::copy(QDir(fresh.dataDir).filePath(f), QDir(dataDir).filePath(f) + backup::kNewSuffix));
    backup::writeJournal(dataDir, files);
    for (int s = 0; s < backup::renameStepCount(files) / 2; ++s)
        backup::renameStep(dataDir, files, s);

    const Run r = run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--list-bills")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.trimmed(), QStringLiteral("NEW-1"));
    EXPECT_EQ(dataFingerprint(dataDir), dataFingerprint(fresh.dataDir));
    EXPECT_TRUE(strayFiles(dataDir).isEmpty()) << strayFiles(dataDir).join(QLatin1Char(' ')).toStdString();
}

TEST_F(BackupCommandTest, KilledAtAnyMomentTheDataFolderHoldsTheOldOrTheNewData) {
    // The new data, in an archive; the old data, kept aside to start each run from.
    fill(QStringLiteral("NEW"), 1500);
    const QString archive = path(QStringLiteral("new.zip"));
    ASSERT_EQ(run({QStringLiteral("--data-folder"), dataDir, QStringLiteral("--backup"), archive}).code, 0);
    const QString newData = dataFingerprint(dataDir).section(QStringLiteral("Path.adt"), 0, 0);
    DataFolderFixture oldFolder(QStringLiteral("old"));
    oldFolder.addBill(QStringLiteral("OLD-1"));
    oldFolder.conn.disconnect();
    const QString oldData = dataFingerprint(oldFolder.dataDir).section(QStringLiteral("Path.adt"), 0, 0);
    conn.disconnect();

    const QString work = path(QStringLiteral("work"));
    copyFolder(oldFolder.dataDir, work);
    QElapsedTimer timer;
    timer.start();
    const Run measured =
        run({QStringLiteral("--data-folder"), work, QStringLiteral("--restore"), archive, QStringLiteral("--yes")});
    const qint64 whole = timer.elapsed();
    ASSERT_EQ(measured.code, 0) << measured.err.toStdString();
    ASSERT_EQ(dataFingerprint(work).section(QStringLiteral("Path.adt"), 0, 0), newData) << measured.out.toStdString();

    int sawOld = 0, sawNew = 0;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        copyFolder(oldFolder.dataDir, work);
        std::unique_ptr<QProcess> p(
            start({QStringLiteral("--data-folder"), work, QStringLiteral("--restore"), archive, QStringLiteral("--yes")}));
        // Spread over the whole restore and a little beyond it (a run that ended gives the new data).
        QThread::usleep(qulonglong(whole * 1500 * i / 29));
        p->kill(); // SIGKILL
        p->waitForFinished(10000);
        // The next start.
        EXPECT_EQ(backup::recoverDataFolder(work), QString());
        EXPECT_TRUE(strayFiles(work).isEmpty()) << strayFiles(work).join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(checkDataFolder(work).error.isEmpty());
        const QString now = dataFingerprint(work).section(QStringLiteral("Path.adt"), 0, 0);
        if (now == oldData) ++sawOld;
        else if (now == newData) ++sawNew;
        else ADD_FAILURE() << "a mix of old and new data";
    }
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
    std::printf("restore killed 30 times: %d old, %d new (a whole restore took %lld ms)\n", sawOld, sawNew,
                static_cast<long long>(whole));

    // The backup, killed: the data folder keeps its data, the archive at the chosen place is the
    // old one or a complete new one.
    const QString target = path(QStringLiteral("target.zip"));
    QFile::copy(archive, target);
    QFile oldArchive(archive);
    ASSERT_TRUE(oldArchive.open(QIODevice::ReadOnly));
    const QByteArray oldBytes = oldArchive.readAll();
    copyFolder(dataDir, work);
    const QString tables = dataFingerprint(work).section(QStringLiteral("Path.adt"), 0, 0);
    timer.restart();
    ASSERT_EQ(run({QStringLiteral("--data-folder"), work, QStringLiteral("--backup"), path(QStringLiteral("t.zip"))}).code, 0);
    const qint64 wholeBackup = timer.elapsed();
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        std::unique_ptr<QProcess> p(start({QStringLiteral("--data-folder"), work, QStringLiteral("--backup"), target}));
        QThread::usleep(qulonglong(wholeBackup * 1000 * i / 9));
        p->kill();
        p->waitForFinished(10000);
        // The next start: an interrupted write of the settings table is rolled back by SQLite
        // when the table is first opened.
        EXPECT_EQ(backup::recoverDataFolder(work), QString());
        EXPECT_EQ(dataFingerprint(work).section(QStringLiteral("Path.adt"), 0, 0), tables);
        EXPECT_TRUE(strayFiles(work).isEmpty()) << strayFiles(work).join(QLatin1Char(' ')).toStdString();
        QFile now(target);
        ASSERT_TRUE(now.open(QIODevice::ReadOnly));
        if (now.readAll() != oldBytes) {
            QString out;
            EXPECT_EQ(runTool(QStringLiteral("7zz"), {QStringLiteral("t"), QStringLiteral("-p") + backup::archivePassword(),
                                                      target},
                              &out),
                      0)
                << out.toStdString();
        }
    }
}

} // namespace

namespace {

// The program's start-up finishes a switch that was cut off before it looks at any table.
TEST_F(BackupTest, StartUpCompletesAnInterruptedSwitchBeforeItChecksTheTables) {
    DataFolderFixture fresh(QStringLiteral("new"));
    fresh.addBill(QStringLiteral("NEW-1"));
    const QString newData = dataFingerprint(fresh.dataDir);
    fresh.conn.disconnect();
    conn.disconnect();
    const QStringList files = backup::tableFiles();
    for (const QString& f : files)
        QFile::copy(QDir(fresh.dataDir).filePath(f), QDir(dataDir).filePath(f) + backup::kNewSuffix);
    backup::writeJournal(dataDir, files);
    for (int s = 0; s < 7; ++s) // Carriers, Cons and Defaults switched; Detail half-way
        backup::renameStep(dataDir, files, s);
    ASSERT_FALSE(QFile::exists(QDir(dataDir).filePath(schema::kDetailFile)));

    ASSERT_TRUE(os::Settings::openOrCreate(os::Settings::Scope::User));
    ScriptedDialogs dialogs;
    TMaintContext ctx;
    ctx.DataDir.set(dataDir);
    conn.connect();
    lading::Startup startup(ctx, conn);
    db::Table control(&conn);
    EXPECT_TRUE(startup.check(control));
    control.close();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(dataFingerprint(dataDir), newData);
    EXPECT_TRUE(strayFiles(dataDir).isEmpty()) << strayFiles(dataDir).join(QLatin1Char(' ')).toStdString();
}

} // namespace

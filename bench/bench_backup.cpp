// Backup and restore of a data folder with 100,000 bills (200,000 detail lines), side by side
// with the plain tools doing the same work:
//   Backup/Program        the thirteen tables copied, zipped with AES-256 per item, copies deleted
//   Backup/7zz            7zz a -tzip -mem=AES256 -p... of the same thirteen table files
//   Restore/Program       the archive listed, checked and extracted, every table built anew from its
//                         copy, then switched in for the live one
//   Restore/7zzInsert     7zz x -p... of the archive, then per table one DELETE and one
//                         INSERT ... SELECT from the attached copy into the live table
// Wall-clock time (7zz runs as its own process).
#include "common/DataFolder.h"
#include "common/Schema.h"
#include "maint/backup/BackupRestore.h"
#include "platform/db/Db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <sqlite3.h>

namespace {

// Bills written into the fixture; each gets two detail lines, so Detail holds 200,000 rows.
constexpr int kBills = 100000;

// Built once by fixture() and shared by all four benchmarks. The tables are filled first, then the
// program's backUp writes the reference archive, and only then is that archive extracted into
// copies, which Backup_7zz zips and Restore_Program restores from.
struct Fixture {
    QTemporaryDir dir;
    // These paths are made from dir, which works because members are initialized in declaration
    // order and dir comes first.
    QString data = dir.filePath(QStringLiteral("data"));
    db::Connection conn;
    QString archive = dir.filePath(QStringLiteral("program.zip"));
    QString copies = dir.filePath(QStringLiteral("copies")); // the thirteen files under their archive names

    Fixture() {
        createDataFolder(data);
        conn.setConnectPath(data);
        conn.connect();
        conn.transaction({schema::kLadingFile, schema::kDetailFile, schema::kCarriersFile, schema::kConsFile},
                         [](db::Transaction& tx) {
                             // 500 carriers and 500 consignees; bills name them by n % 500, so
                             // every reference a bill holds exists.
                             for (int i = 0; i < 500; ++i) {
                                 tx.exec(QStringLiteral("INSERT INTO Carriers (CaNo, CaName, CaCity) VALUES (?, ?, ?)"),
                                         {QStringLiteral("CA%1").arg(i), QStringLiteral("Carrier %1").arg(i),
                                          QStringLiteral("City %1").arg(i % 97)});
                                 tx.exec(QStringLiteral("INSERT INTO Cons (CoNo, CoName, CoCity) VALUES (?, ?, ?)"),
                                         {QStringLiteral("CO%1").arg(i), QStringLiteral("Consignee %1").arg(i),
                                          QStringLiteral("City %1").arg(i % 89)});
                             }
                             for (int n = 1; n <= kBills; ++n) {
                                 const QString laNo = QStringLiteral("BL%1").arg(n, 8, 10, QLatin1Char('0'));
                                 // Every bill has the same date. LaCODAmt is (n % 1000) * 10000,
                                 // made a qint64 before the multiply. Only bills whose number is a
                                 // multiple of five get notes; n = 10 gets "Call before delivery,
                                 // dock 1".
                                 tx.exec(QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaShNo, LaCaNo, LaCoNo, LaCoRef, "
                                                        "LaVehNoData, LaCODAmt, LaNotes) VALUES (?, '2026-11-30', 1, ?, ?, "
                                                        "?, 'Truck 12', ?, ?)"),
                                         {laNo, QStringLiteral("CA%1").arg(n % 500), QStringLiteral("CO%1").arg(n % 500),
                                          QStringLiteral("PO %1").arg(n * 7), qint64(n % 1000) * 10000,
                                          n % 5 ? QVariant() : QVariant(QStringLiteral("Call before delivery, dock %1").arg(n % 9))});
                                 // Two lines per bill, weighing 100.5 and 201.
                                 for (int s = 1; s <= 2; ++s)
                                     tx.exec(QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo, DeUnits, DeDesc, DeWeight, "
                                                            "DeClass) VALUES (?, ?, ?, ?, ?, 70)"),
                                             {laNo, s, n % 20 + 1, QStringLiteral("Pallets of part %1").arg(n % 777),
                                              100.5 * s});
                             }
                         });
        backup::backUp(conn, QStringLiteral("2.30"), archive);
        // -y answers any prompt with yes. The result of this run is not checked here.
        run7zz({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-p") + backup::archivePassword(),
                QStringLiteral("-o") + copies, archive});
    }

    // Waits with no time limit (-1). It returns true only if 7zz exited normally with code 0. The
    // folder becomes the working directory, so relative arguments such as "*" are resolved there.
    static bool run7zz(const QStringList& args, const QString& folder = QString()) {
        QProcess p;
        if (!folder.isEmpty()) p.setWorkingDirectory(folder);
        p.start(QStringLiteral("7zz"), args);
        return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void Backup_Program(benchmark::State& state) {
    Fixture& f = fixture();
    // Written to its own file, so the fixture's archive stays as it was for the restore
    // benchmarks.
    const QString out = f.dir.filePath(QStringLiteral("bench-program.zip"));
    for (auto _ : state)
        backup::backUp(f.conn, QStringLiteral("2.30"), out);
}

void Backup_7zz(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("bench-7zz.zip"));
    for (auto _ : state) {
        // 7zz a adds to an archive that already exists, so the old file is removed first and every
        // run builds a new archive.
        QFile::remove(out);
        // Run in the copies folder, where "*" takes every file extracted there.
        if (!Fixture::run7zz({QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mem=AES256"),
                              QStringLiteral("-p") + backup::archivePassword(), out, QStringLiteral("*")},
                             f.copies))
            state.SkipWithError("7zz failed");
    }
}

void Restore_Program(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        backup::Restore r(f.data, QStringLiteral("2.30"), f.archive);
        // An empty result from extract means the archive was accepted. Because the archive holds
        // the same data as the folder, every run restores the same content.
        if (!r.extract().isEmpty()) state.SkipWithError("refused");
        r.apply(f.conn);
    }
}

void Restore_7zzInsert(benchmark::State& state) {
    Fixture& f = fixture();
    const QString out = f.dir.filePath(QStringLiteral("bench-x"));
    for (auto _ : state) {
        // Every run extracts into an emptied folder.
        QDir(out).removeRecursively();
        if (!Fixture::run7zz({QStringLiteral("x"), QStringLiteral("-y"), QStringLiteral("-p") + backup::archivePassword(),
                              QStringLiteral("-o") + out, f.archive}))
            state.SkipWithError("7zz failed");
        for (const QString& file : backup::tableFiles()) {
            const QString table = backup::tableName(file);
            // Takes the first extracted file whose name ends in _<table>.adt; value(0) gives an
            // empty name when none matches.
            const QString copy = QDir(out).entryList({QStringLiteral("*_") + table + QStringLiteral(".adt")}).value(0);
            sqlite3* h = nullptr;
            sqlite3_open(QFile::encodeName(f.conn.filePath(file)).constData(), &h);
            // FULL makes each commit on the live file wait for the disk.
            sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
            // One sqlite3_exec runs the whole script: attach, replace all rows in one transaction,
            // detach. The table name is double-quoted, and the copy's path sits inside a
            // single-quoted literal.
            const QByteArray sql = QStringLiteral("ATTACH '%1' AS src; BEGIN; DELETE FROM \"%2\"; INSERT INTO \"%2\" SELECT * "
                                                  "FROM src.\"%2\"; COMMIT; DETACH src;")
                                       .arg(QDir(out).filePath(copy), table)
                                       .toUtf8();
            char* err = nullptr;
            // err is handed to SkipWithError and freed afterwards; sqlite3_free accepts a null
            // pointer.
            if (sqlite3_exec(h, sql.constData(), nullptr, nullptr, &err) != SQLITE_OK) state.SkipWithError(err);
            sqlite3_free(err);
            sqlite3_close(h);
        }
    }
}

} // namespace

// Each benchmark runs exactly three timed iterations.
BENCHMARK(Backup_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Backup_7zz)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Restore_Program)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(Restore_7zzInsert)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK_MAIN();

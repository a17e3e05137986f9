// What a clerk does with 100,000 bills (bench/BenchData.h), each side by side with the bare SQL
// doing the same work on the same files:
//   Startup/Program      the start-up checks (twelve table files, brought up to date where needed,
//                        the data version), the bill cursors opened, the bill list shown
//   Startup/BareSql      the twelve files opened and their tables read, the version read, the
//                        windowed SELECT of the list's last 50 rows
//   BillOpen/Program     Select on the list's row that the grid shows: the bill found, its lines
//                        restricted, totals made
//   BillOpen/BareSql     the bill's row and its lines read by number
//   Sort/Program         a click on "Carrier Name" (then on "Lading Number"): the list's order
//                        changed and the 50 rows a screen shows read
//   Sort/BareWalk        the row ids of the list read in that order (what a cursor knows of its
//                        rows), then the 50 rows
//   Delete1000/Program   1,000 selected bills deleted with their lines; the list shown again
//   Delete1000/BareSql   the same rows deleted by three statements in one transaction
//   PrintBill/Program    the rows of the printed 13-line bill made in Report.ADT
//   PrintBill/BareSql    the bill, its parties and lines read, 24 rows written into Report
//                        (not waiting for the disk, as the program writes its staging files)
//   Summary/Program      the summary of one month (about 830 bills) made in RptSummary.ADT
//   Summary/BareSql      one INSERT INTO RptSummary SELECT ... LEFT JOIN ... over the same month
//                        (not waiting for the disk either)
// Closing a bill is BillList_ShowUnchanged of bench_billlist; renumbering a party is bench_renumber.
#include "BenchData.h"

#include "common/MaintContext.h"
#include "lading/app/Startup.h"
#include "lading/bills/BillSession.h"
#include "lading/printing/BillPrintData.h"
#include "lading/printing/SummaryData.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

struct Fixture {
    bench::Folder folder;
    db::Connection conn;
    Fixture() {
        conn.setConnectPath(folder.path());
        conn.setTableDefinitions(&schema::find); // as the program connects
        conn.connect();
        // The list made once, as the program left it.
        bills::BillSession session(conn);
        session.start();
        session.list.open();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// A bare handle on a table file with others attached under their table names.
struct Bare {
    sqlite3* h = nullptr;
    Bare(db::Connection& conn, const QString& file, const QStringList& attached = {}) {
        sqlite3_open_v2(QFile::encodeName(conn.filePath(file)).constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        for (const QString& f : attached)
            exec(QStringLiteral("ATTACH DATABASE '%1' AS %2").arg(conn.filePath(f), f.section(QLatin1Char('.'), 0, 0)));
    }
    ~Bare() { sqlite3_close_v2(h); }
    // Runs a statement to its end; the rows it gives, every value read.
    int exec(const QString& sql, const QVariantList& params = {}) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &s, nullptr) != SQLITE_OK) return -1;
        for (int i = 0; i < params.size(); ++i) {
            const QByteArray v = params.at(i).toString().toUtf8();
            sqlite3_bind_text(s, i + 1, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            ++rows;
        }
        sqlite3_finalize(s);
        return rows;
    }
};

const char* kListWindow = "SELECT l.LaNo, l.LaDate, o.OrName, c.CoName, ca.CaName, c.CoCity, d.CoName, d.CoCity, "
                          "l.LaOrRef, l.LaCoRef, l.LaCoNo, l.LaCaNo, l.LaOrNo, l.LaDestCoNo FROM Lading l "
                          "LEFT JOIN Origins o ON o.OrNo = l.LaOrNo LEFT JOIN Cons c ON c.CoNo = l.LaCoNo "
                          "LEFT JOIN Carriers ca ON ca.CaNo = l.LaCaNo LEFT JOIN Cons d ON d.CoNo = l.LaDestCoNo "
                          "ORDER BY l.LaNo DESC LIMIT 50";

void readScreen(db::Table& list) {
    list.last();
    for (int i = 0; i < 50 && !list.bof(); ++i, list.prior())
        for (const db::FieldDef& f : list.fields())
            benchmark::DoNotOptimize(list.asString(f.name));
}

void Startup_Program(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        db::Connection conn;
        conn.setConnectPath(f.folder.path());
        conn.setTableDefinitions(&schema::find);
        conn.connect();
        TMaintContext ctx;
        ctx.DataDir.set(f.folder.path());
        ctx.Connected = 1;
        lading::Startup startup(ctx, conn);
        db::Table control(&conn);
        bills::BillSession session(conn);
        if (!startup.checkFiles() || !startup.checkTableFiles() || !startup.checkVersion(control) ||
            !session.start() || !session.list.open())
            state.SkipWithError("start-up failed");
        readScreen(session.ladLU);
    }
}

void Startup_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        for (const QString& file : schema::startupCheckFiles()) {
            Bare b(f.conn, file);
            b.exec(QStringLiteral("SELECT name, type FROM pragma_table_info((SELECT name FROM sqlite_master "
                                  "WHERE type = 'table' ORDER BY rowid LIMIT 1))"));
        }
        Bare control(f.conn, schema::kControlFile);
        control.exec(QStringLiteral("SELECT * FROM Control"));
        Bare list(f.conn, schema::kLadingFile, {schema::kOriginsFile, schema::kCarriersFile, schema::kConsFile});
        if (list.exec(QString::fromLatin1(kListWindow)) != 50) state.SkipWithError("no rows");
    }
}

void BillOpen_Program(benchmark::State& state) {
    Fixture& f = fixture();
    bills::BillSession session(f.conn);
    if (!session.start() || !session.list.open()) state.SkipWithError("start-up failed");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.list.closeBill();
        session.ladLU.last();
        for (int i = 0; i < 1 + n++ % 40; ++i)
            session.ladLU.prior();
        benchmark::DoNotOptimize(session.ladLU.asString(QStringLiteral("LaNo"))); // on the screen, as the grid read it
        state.ResumeTiming();
        if (!session.list.select()) state.SkipWithError("the bill did not open");
    }
    session.editor.close();
}

void BillOpen_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    Bare lading(f.conn, schema::kLadingFile), detail(f.conn, schema::kDetailFile);
    int n = 0;
    for (auto _ : state) {
        const QString no = bench::billNo(bench::kBills - 1 - n++ % 40);
        if (lading.exec(QStringLiteral("SELECT * FROM Lading WHERE LaNo = ?"), {no}) != 1 ||
            detail.exec(QStringLiteral("SELECT * FROM Detail WHERE DeLaNo = ? ORDER BY DeSubNo"), {no}) != 2)
            state.SkipWithError("the bill was not read");
    }
}

void Sort_Program(benchmark::State& state) {
    Fixture& f = fixture();
    bills::BillSession session(f.conn);
    if (!session.start() || !session.list.open()) state.SkipWithError("start-up failed");
    int n = 0;
    for (auto _ : state) {
        if (!session.list.sortBy(n++ % 2 ? QStringLiteral("LaNo") : QStringLiteral("CaName")))
            state.SkipWithError("not sorted");
        readScreen(session.ladLU);
    }
    session.ladLU.close();
}

void Sort_BareWalk(benchmark::State& state) {
    Fixture& f = fixture();
    Bare list(f.conn, schema::kLadLUFile);
    int n = 0;
    for (auto _ : state) {
        const QString order = n++ % 2 ? QStringLiteral("LaNo") : QStringLiteral("CaName");
        if (list.exec(QStringLiteral("SELECT rowid FROM LadLU ORDER BY %1").arg(order)) != bench::kBills ||
            list.exec(QStringLiteral("SELECT * FROM LadLU ORDER BY %1 DESC LIMIT 50").arg(order)) != 50)
            state.SkipWithError("no rows");
    }
}

// Each run deletes the next thousand bills from the top of the list (the program's runs from
// the first thousand on, the bare SQL's from the fiftieth: never bills deleted before, also over
// repetitions).
QStringList thousandBills(int run) {
    QStringList numbers;
    for (int i = 0; i < 1000; ++i)
        numbers << bench::billNo(bench::kBills - 2000 - run * 1000 - i);
    return numbers;
}

// Answers Yes to "Delete multiple records. Are you sure?"; shows nothing.
struct Yes : ui::Dialogs {
    void error(const QString&) override {}
    void information(const QString&) override {}
    void warning(const QString&) override {}
    Answer confirm(const QString&) override { return Answer::Yes; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void showHelp(int) override {}
};

void Delete1000_Program(benchmark::State& state) {
    Fixture& f = fixture();
    Yes yes;
    ui::Dialogs::install(&yes);
    bills::BillSession session(f.conn);
    if (!session.start() || !session.list.open()) state.SkipWithError("start-up failed");
    static int run = 0;
    for (auto _ : state) {
        if (!session.list.deleteBills(thousandBills(run++)) || !session.list.isShown())
            state.SkipWithError("not deleted");
        readScreen(session.ladLU);
    }
    session.ladLU.close();
    ui::Dialogs::install(nullptr);
}

void Delete1000_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    static int run = 50;
    for (auto _ : state) {
        const QString json = QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(thousandBills(run++))).toJson(QJsonDocument::Compact));
        Bare b(f.conn, schema::kLadingFile, {schema::kDetailFile, schema::kLadLUFile});
        b.exec(QStringLiteral("BEGIN IMMEDIATE"));
        for (const char* del : {"DELETE FROM Lading WHERE LaNo IN (SELECT value FROM json_each(?))",
                                "DELETE FROM Detail WHERE DeLaNo IN (SELECT value FROM json_each(?))",
                                "DELETE FROM LadLU WHERE LaNo IN (SELECT value FROM json_each(?))"})
            b.exec(QString::fromLatin1(del), {json});
        b.exec(QStringLiteral("COMMIT"));
        if (sqlite3_total_changes(b.h) < 3000) state.SkipWithError("not deleted");
    }
}

void PrintBill_Program(benchmark::State& state) {
    Fixture& f = fixture();
    printing::BillPrintData data(f.conn, f.folder.path());
    db::Table report(&f.conn);
    for (auto _ : state) {
        const auto filled = data.fill(bench::billNo(bench::kBills), report);
        if (!filled || filled->lineCount != 13) state.SkipWithError("not filled");
        report.close();
    }
}

void PrintBill_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    const QString no = bench::billNo(bench::kBills);
    for (auto _ : state) {
        Bare b(f.conn, schema::kReportFile,
               {schema::kLadingFile, schema::kDetailFile, schema::kOriginsFile, schema::kCarriersFile,
                schema::kConsFile, schema::kShipperFile});
        b.exec(QStringLiteral("PRAGMA main.synchronous = OFF")); // as the program writes its staging files
        b.exec(QStringLiteral("BEGIN IMMEDIATE"));
        b.exec(QStringLiteral("DELETE FROM Report"));
        b.exec(QStringLiteral("SELECT * FROM Shipper"));
        const int header = b.exec(
            QStringLiteral("SELECT * FROM Lading l LEFT JOIN Origins o ON o.OrNo = l.LaOrNo LEFT JOIN Cons c ON "
                           "c.CoNo = l.LaCoNo LEFT JOIN Carriers ca ON ca.CaNo = l.LaCaNo LEFT JOIN Cons d ON "
                           "d.CoNo = l.LaDestCoNo WHERE l.LaNo = ?"),
            {no});
        // Two pages of twelve rows, one per line and blank ones after.
        b.exec(QStringLiteral("INSERT INTO Report (LaNo, DeUnits, DeDesc, DeWeight, DeClass) SELECT DeLaNo, DeUnits, "
                              "DeDesc, DeWeight, DeClass FROM Detail WHERE DeLaNo = ? ORDER BY DeSubNo"),
               {no});
        b.exec(QStringLiteral("INSERT INTO Report (LaNo) SELECT DeLaNo FROM Detail WHERE DeLaNo = ? LIMIT 11"), {no});
        b.exec(QStringLiteral("COMMIT"));
        if (header != 1) state.SkipWithError("not read");
    }
}

void Summary_Program(benchmark::State& state) {
    Fixture& f = fixture();
    printing::SummaryData data(f.conn);
    db::Table rpt(&f.conn);
    for (auto _ : state) {
        const printing::SummaryFill filled = data.fill(QDate(2026, 10, 1), QDate(2026, 10, 31), rpt);
        if (filled.outcome != printing::SummaryFill::Outcome::Filled || filled.rows < 800)
            state.SkipWithError("not filled");
        rpt.close();
    }
}

void Summary_BareSql(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        Bare b(f.conn, schema::kRptSummaryFile,
               {schema::kLadingFile, schema::kOriginsFile, schema::kCarriersFile, schema::kConsFile});
        b.exec(QStringLiteral("PRAGMA main.synchronous = OFF")); // as the program writes its staging files
        b.exec(QStringLiteral("BEGIN IMMEDIATE"));
        b.exec(QStringLiteral("DELETE FROM RptSummary"));
        b.exec(QStringLiteral(
            "INSERT INTO RptSummary (CaName, CoName, LaNo, LaDate, OrName, LaOrRef, LaCoRef, StartDate, EndDate) "
            "SELECT ca.CaName, c.CoName, l.LaNo, l.LaDate, o.OrName, l.LaOrRef, l.LaCoRef, '2026-10-01', "
            "'2026-10-31' FROM Lading l LEFT JOIN Origins o ON o.OrNo = l.LaOrNo LEFT JOIN Cons c ON "
            "c.CoNo = l.LaCoNo LEFT JOIN Carriers ca ON ca.CaNo = l.LaCaNo "
            "WHERE l.LaDate BETWEEN '2026-10-01' AND '2026-10-31' ORDER BY l.LaDate, l.LaNo"));
        b.exec(QStringLiteral("COMMIT"));
        if (sqlite3_changes(b.h) < 800) state.SkipWithError("not filled");
    }
}

} // namespace

BENCHMARK(Startup_Program)->Name("Startup/Program")->Unit(benchmark::kMillisecond);
BENCHMARK(Startup_BareSql)->Name("Startup/BareSql")->Unit(benchmark::kMillisecond);
BENCHMARK(BillOpen_Program)->Name("BillOpen/Program")->Unit(benchmark::kMillisecond);
BENCHMARK(BillOpen_BareSql)->Name("BillOpen/BareSql")->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_Program)->Name("Sort/Program")->Unit(benchmark::kMillisecond);
BENCHMARK(Sort_BareWalk)->Name("Sort/BareWalk")->Unit(benchmark::kMillisecond);
BENCHMARK(Delete1000_Program)->Name("Delete1000/Program")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Delete1000_BareSql)->Name("Delete1000/BareSql")->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PrintBill_Program)->Name("PrintBill/Program")->Unit(benchmark::kMillisecond);
BENCHMARK(PrintBill_BareSql)->Name("PrintBill/BareSql")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_Program)->Name("Summary/Program")->Unit(benchmark::kMillisecond);
BENCHMARK(Summary_BareSql)->Name("Summary/BareSql")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

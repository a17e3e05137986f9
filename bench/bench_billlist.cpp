// Showing the bill list of 100,000 bills (bench/BenchData.h), side by side with the bare statements:
//   BillList_ShowUnchanged   closing an unchanged bill: the editor closed, the list brought up
//                            to date (nothing changed: no file read), the list cursor opened on
//                            its last row and the 50 rows a screen shows read from it
//   BillList_ShowOneChanged  the same after one bill's consignee reference was changed: its row
//                            of the list rewritten in one transaction over the five files
//   BillList_WindowedSelect  bare: a handle on the bills with the party files attached, one
//                            SELECT ... LEFT JOIN ... ORDER BY LaNo DESC LIMIT 50, every value read
//   BillList_Open            the list made anew (full rebuild): LadLU emptied and refilled in one
//                            transaction, 14 indexes maintained
//   BillList_InsertSelect    bare: DELETE FROM LadLU and one INSERT INTO LadLU SELECT ... LEFT JOIN
//                            ... in one transaction over the same files
#include "BenchData.h"

#include "lading/bills/BillSession.h"

#include <QFile>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kScreenRows = 50;

struct Fixture {
    bench::Folder folder;
    db::Connection conn;

    Fixture() {
        conn.setConnectPath(folder.path());
        conn.setTableDefinitions(&schema::find); // as the program connects
        conn.connect();
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// Reads the rows a screen shows from the list cursor standing on its last row, as the grid does.
bool readScreen(db::Table& list) {
    int read = 0;
    const db::Bookmark here = list.bookmark();
    for (int i = 0; i < kScreenRows && !list.bof(); ++i, list.prior())
        for (const db::FieldDef& f : list.fields()) {
            benchmark::DoNotOptimize(list.asString(f.name));
            read += f.name.isEmpty() ? 0 : 1;
        }
    list.gotoBookmark(here);
    return read == kScreenRows * 14;
}

// Shows the list after closing a bill; `change` runs untimed while the bill is open.
template <typename Change> void showAfterClose(benchmark::State& state, Change change) {
    Fixture& f = fixture();
    bills::BillSession session(f.conn);
    if (!session.start() || !session.list.open()) state.SkipWithError("start-up failed");
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        session.ladLU.last();
        for (int i = 0; i < 1 + n % 40; ++i)
            session.ladLU.prior();
        if (!session.list.select()) state.SkipWithError("the bill did not open");
        change(f.conn, session.editor.billNo(), n++);
        state.ResumeTiming();
        if (!session.list.closeBill() || !session.list.isShown() || session.ladLU.recordCount() != bench::kBills ||
            !readScreen(session.ladLU))
            state.SkipWithError("the list was not shown");
    }
    session.ladLU.close();
}

void BillList_ShowUnchanged(benchmark::State& state) {
    showAfterClose(state, [](db::Connection&, const QString&, int) {});
}

void BillList_ShowOneChanged(benchmark::State& state) {
    showAfterClose(state, [](db::Connection& conn, const QString& no, int n) {
        conn.transaction({schema::kLadingFile}, [&](db::Transaction& tx) {
            tx.exec(QStringLiteral("UPDATE Lading SET LaCoRef = ? WHERE LaNo = ?"), {QStringLiteral("REF %1").arg(n), no});
        });
    });
}

void BillList_WindowedSelect(benchmark::State& state) {
    Fixture& f = fixture();
    const QByteArray lading = QFile::encodeName(f.conn.filePath(schema::kLadingFile));
    for (auto _ : state) {
        sqlite3* h = nullptr;
        sqlite3_open_v2(lading.constData(), &h, SQLITE_OPEN_READWRITE, nullptr);
        for (const QString& file : {schema::kOriginsFile, schema::kCarriersFile, schema::kConsFile}) {
            sqlite3_stmt* a = nullptr;
            sqlite3_prepare_v2(h, "ATTACH DATABASE ? AS ?", -1, &a, nullptr);
            const QByteArray path = QFile::encodeName(f.conn.filePath(file));
            const QByteArray alias = file.section(QLatin1Char('.'), 0, 0).toUtf8();
            sqlite3_bind_text(a, 1, path.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(a, 2, alias.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_step(a);
            sqlite3_finalize(a);
        }
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT l.LaNo, l.LaDate, o.OrName, c.CoName, ca.CaName, c.CoCity, d.CoName, d.CoCity, "
                           "l.LaOrRef, l.LaCoRef, l.LaCoNo, l.LaCaNo, l.LaOrNo, l.LaDestCoNo FROM Lading l "
                           "LEFT JOIN Origins o ON o.OrNo = l.LaOrNo LEFT JOIN Cons c ON c.CoNo = l.LaCoNo "
                           "LEFT JOIN Carriers ca ON ca.CaNo = l.LaCaNo LEFT JOIN Cons d ON d.CoNo = l.LaDestCoNo "
                           "ORDER BY l.LaNo DESC LIMIT 50",
                           -1, &s, nullptr);
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < 14; ++c)
                benchmark::DoNotOptimize(sqlite3_column_text(s, c));
            ++rows;
        }
        sqlite3_finalize(s);
        sqlite3_close_v2(h);
        if (rows != kScreenRows) state.SkipWithError("the rows were not read");
    }
}

void BillList_Open(benchmark::State& state) {
    Fixture& f = fixture();
    bills::BillSession session(f.conn);
    if (!session.start()) state.SkipWithError("start-up failed");
    for (auto _ : state) {
        // Written by a program that kept no log: the list is made anew.
        state.PauseTiming();
        f.conn.transaction({schema::kLadingFile},
                           [](db::Transaction& tx) { tx.exec(QStringLiteral("DROP TRIGGER IF EXISTS _wb_log_upd")); });
        state.ResumeTiming();
        if (!session.list.open() || session.ladLU.recordCount() != bench::kBills)
            state.SkipWithError("the list was not rebuilt");
    }
    session.ladLU.close();
    state.SetItemsProcessed(state.iterations() * bench::kBills);
}

void BillList_InsertSelect(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.conn.transaction(
            {schema::kLadLUFile, schema::kLadingFile, schema::kOriginsFile, schema::kCarriersFile, schema::kConsFile},
            [&](db::Transaction& tx) {
                tx.exec(QStringLiteral("DELETE FROM LadLU"));
                const int n = tx.exec(QStringLiteral(
                    "INSERT INTO LadLU (LaNo, LaDate, OrName, CoName, CaName, CoCity, DestCoName, "
                    "DestCoCity, OrRef, CoRef, CoNo, CaNo, OrNo, DestCoNo) "
                    "SELECT l.LaNo, l.LaDate, o.OrName, c.CoName, ca.CaName, c.CoCity, d.CoName, "
                    "d.CoCity, l.LaOrRef, l.LaCoRef, l.LaCoNo, l.LaCaNo, l.LaOrNo, l.LaDestCoNo "
                    "FROM Lading l LEFT JOIN Origins o ON o.OrNo = l.LaOrNo "
                    "LEFT JOIN Cons c ON c.CoNo = l.LaCoNo LEFT JOIN Carriers ca ON ca.CaNo = l.LaCaNo "
                    "LEFT JOIN Cons d ON d.CoNo = l.LaDestCoNo"));
                if (n != bench::kBills) state.SkipWithError("the list was not filled");
            });
    }
    state.SetItemsProcessed(state.iterations() * bench::kBills);
}

} // namespace

BENCHMARK(BillList_ShowUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BillList_ShowOneChanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BillList_WindowedSelect)->Unit(benchmark::kMillisecond);
BENCHMARK(BillList_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BillList_InsertSelect)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

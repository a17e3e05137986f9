// Rebuilding the bill list for 100,000 bills, side by side with the bare statement:
//   BillList/Open         the bill list's Open: the list cursor closed, LadLU emptied and refilled
//                         with the parties' names in one transaction over LadLU.ADT, Lading.ADT,
//                         Origins.ADT, Carriers.adt and Cons.adt, the cursor opened again on its
//                         last row
//   BillList/InsertSelect DELETE FROM LadLU, then one INSERT INTO LadLU SELECT ... LEFT JOIN ...
//                         in one transaction over the same attached files
// The bills name 300 origins, 100 carriers and 2,000 consignees; one bill in fifty names parties
// that do not exist. LadLU has an index on each of its 14 fields: both sides maintain them all.
#include "common/DataFolder.h"
#include "common/Schema.h"
#include "lading/bills/BillSession.h"
#include "platform/db/Db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kBills = 100000;
constexpr int kOrigins = 300, kCarriers = 100, kConsignees = 2000;

struct Fixture {
    QTemporaryDir dir;
    db::Connection conn;

    Fixture() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
        conn.transaction(
            {schema::kLadingFile, schema::kOriginsFile, schema::kCarriersFile, schema::kConsFile},
            [](db::Transaction& tx) {
                for (int i = 0; i < kOrigins; ++i)
                    tx.exec(QStringLiteral("INSERT INTO Origins (OrNo, OrName) VALUES (?, ?)"),
                            {QStringLiteral("OR%1").arg(i), QStringLiteral("Origin number %1").arg(i)});
                for (int i = 0; i < kCarriers; ++i)
                    tx.exec(QStringLiteral("INSERT INTO Carriers (CaNo, CaName) VALUES (?, ?)"),
                            {QStringLiteral("CA%1").arg(i), QStringLiteral("Carrier number %1").arg(i)});
                for (int i = 0; i < kConsignees; ++i)
                    tx.exec(QStringLiteral("INSERT INTO Cons (CoNo, CoName, CoCity) VALUES (?, ?, ?)"),
                            {QStringLiteral("CO%1").arg(i), QStringLiteral("Consignee number %1").arg(i),
                             QStringLiteral("City %1").arg(i % 97)});
                for (int n = 1; n <= kBills; ++n) {
                    const bool gone = n % 50 == 0;
                    tx.exec(QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaShNo, LaOrNo, LaOrRef, "
                                           "LaCaNo, LaCoNo, LaCoRef, LaDestCoNo) "
                                           "VALUES (?, '2026-11-30', 1, ?, 'PO 4711', ?, ?, 'REF 99', ?)"),
                            {QStringLiteral("BL%1").arg(n, 8, 10, QLatin1Char('0')),
                             gone ? QStringLiteral("GONE") : QStringLiteral("OR%1").arg(n % kOrigins),
                             QStringLiteral("CA%1").arg(n % kCarriers),
                             QStringLiteral("CO%1").arg((n * 7) % kConsignees),
                             n % 3 ? QVariant() : QVariant(QStringLiteral("CO%1").arg(n % kConsignees))});
                }
            });
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BillList_Open(benchmark::State& state) {
    Fixture& f = fixture();
    bills::BillSession session(f.conn);
    if (!session.start()) state.SkipWithError("start-up failed");
    for (auto _ : state) {
        if (!session.list.open() || session.ladLU.recordCount() != kBills)
            state.SkipWithError("the list was not rebuilt");
    }
    session.ladLU.close();
    state.SetItemsProcessed(state.iterations() * kBills);
}

void BillList_InsertSelect(benchmark::State& state) {
    Fixture& f = fixture();
    for (auto _ : state) {
        f.conn.transaction(
            {schema::kLadLUFile, schema::kLadingFile, schema::kOriginsFile, schema::kCarriersFile,
             schema::kConsFile},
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
                if (n != kBills) state.SkipWithError("the list was not filled");
            });
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

} // namespace

BENCHMARK(BillList_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BillList_InsertSelect)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

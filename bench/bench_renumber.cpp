// Renumbering a carrier that 50,000 of 100,000 bills name, side by side with the bare statement:
//   Renumber/PartyDirectory  the carriers tab's Post: the carrier row and its bills in one
//                            transaction over Carriers.adt and Lading.ADT
//   Renumber/SingleUpdate    UPDATE Lading SET LaCaNo = ? WHERE LaCaNo = ? on the same file
// Both rename back and forth between two numbers, so every iteration rewrites 50,000 bills.
// Lading.ADT has no index on LaCaNo: both sides scan the whole table.
// Run first without, then (argument 1) with the logs that the bill list keeps in the bill and
// party files once it has been shown: then both sides also log every bill they rewrite.
#include "common/DataFolder.h"
#include "common/Schema.h"
#include "lading/bills/BillListBuild.h"
#include "lading/reference/PartyDirectory.h"
#include "platform/db/Db.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kBills = 100000;
const QString kNumbers[2] = {QStringLiteral("FASTFRT"), QStringLiteral("FASTFRT2")};

struct Fixture {
    QTemporaryDir dir;
    db::Connection conn;
    int at = 0; // index in kNumbers of the number the carrier and its bills have between runs

    Fixture() {
        createDataFolder(dir.path());
        conn.setConnectPath(dir.path());
        conn.connect();
        conn.transaction({schema::kLadingFile, schema::kCarriersFile}, [](db::Transaction& tx) {
            tx.exec(QStringLiteral(
                        "INSERT INTO Carriers (CaNo, CaName) VALUES (?, 'Fast Freight'), ('OTHER', 'Other')"),
                    {kNumbers[0]});
            for (int n = 1; n <= kBills; ++n)
                tx.exec(QStringLiteral(
                            "INSERT INTO Lading (LaNo, LaDate, LaShNo, LaOrNo, LaOrRef, LaCaNo, LaCoNo, "
                            "LaCoRef, LaDestCoNo, LaUseCoRefAsRemitTo, LaThird, LaVehNoLabel, LaVehNoData, "
                            "LaRouteLabel, LaRouteData, LaCODEnabled, LaCODAmt, LaCODFee, LaCODPrepaid, "
                            "LaPrepaid, LaPrintConsignor, LaDecVal1, LaDecVal2, LaAttn, LaNotes) VALUES "
                            "(?, '2026-11-30', 1, 'HOME', 'PO 4711', ?, 'ACME', 'REF 99', 'ACME', "
                            "'N', 0, 'V', 'TRK 12', 'R', 'I-80 West', 1, 1250000, 75000, 1, 1, 'S', "
                            "'500.00', 'pallet', 'Receiving dock', 'Fragile. Keep dry.')"),
                        {QStringLiteral("BL%1").arg(n, 8, 10, QLatin1Char('0')),
                         n % 2 ? kNumbers[0] : QStringLiteral("OTHER")});
        });
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

// The argument 1: the bill list made once, which puts its logs in place.
Fixture& fixtureFor(const benchmark::State& state) {
    Fixture& f = fixture();
    static bool logged = false;
    if (state.range(0) == 1 && !logged) {
        bills::BillListBuild().refresh(f.conn);
        logged = true;
    }
    return f;
}

void Renumber_PartyDirectory(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    db::Table carriers(&f.conn), carriers2(&f.conn), carriersLU(&f.conn), lading(&f.conn);
    for (db::Table* t : {&carriers, &carriers2, &carriersLU}) {
        t->setTableName(schema::kCarriersFile);
        t->setIndexFieldNames(QStringLiteral("CANO"));
        t->open();
    }
    lading.setTableName(schema::kLadingFile);
    lading.setIndexFieldNames(QStringLiteral("LANO"));
    lading.open();
    reference::PartyDirectory dir(reference::PartyKind::Carriers, carriers, carriers2, carriersLU);
    for (auto _ : state) {
        if (!carriers.locate(QStringLiteral("CaNo"), kNumbers[f.at]))
            state.SkipWithError("carrier not found");
        carriers.edit();
        carriers.setString(QStringLiteral("CaNo"), kNumbers[1 - f.at]);
        const auto result = dir.post();
        if (!result.ok || !result.billsChanged) state.SkipWithError("renumbering failed");
        f.at = 1 - f.at;
    }
    state.SetItemsProcessed(state.iterations() * kBills / 2);
}

void Renumber_SingleUpdate(benchmark::State& state) {
    Fixture& f = fixtureFor(state);
    sqlite3* h = nullptr;
    sqlite3_open_v2(f.conn.filePath(schema::kLadingFile).toUtf8().constData(), &h, SQLITE_OPEN_READWRITE,
                    nullptr);
    sqlite3_exec(h, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr); // as the program's handles
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(h, "UPDATE Lading SET LaCaNo = ? WHERE LaCaNo = ?", -1, &s, nullptr);
    int from = f.at;
    for (auto _ : state) {
        const QByteArray to = kNumbers[1 - from].toUtf8(), old = kNumbers[from].toUtf8();
        sqlite3_bind_text(s, 1, to.constData(), static_cast<int>(to.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, old.constData(), static_cast<int>(old.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(s) != SQLITE_DONE || sqlite3_changes(h) != kBills / 2)
            state.SkipWithError("update failed");
        sqlite3_reset(s);
        from = 1 - from;
    }
    // Leave the bills with the carrier's number again (untimed).
    if (from != f.at) {
        const QByteArray back = QStringLiteral("UPDATE Lading SET LaCaNo = '%1' WHERE LaCaNo = '%2'")
                                    .arg(kNumbers[f.at], kNumbers[from])
                                    .toUtf8();
        sqlite3_exec(h, back.constData(), nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(s);
    sqlite3_close_v2(h);
    state.SetItemsProcessed(state.iterations() * kBills / 2);
}

} // namespace

BENCHMARK(Renumber_PartyDirectory)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Renumber_SingleUpdate)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(Renumber_PartyDirectory)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Renumber_SingleUpdate)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

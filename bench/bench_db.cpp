// Cursor walk and exact-key seeks on a bill table of 100,000 rows, each side by side with a plain
// prepared sqlite3 statement over the same file. Compare the pairs:
//   Walk/Table  vs Walk/Sqlite         (every field of every row in LANO order)
//   Seek/Table  vs Seek/Sqlite         (10,000 exact-key look-ups)
// The Sqlite side converts values into the same Qt types the program works with; the Raw side
// only touches the engine's buffers, as the lower bound.
#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <random>

namespace {

// Row count inserted by the fixture; each walk checks that it reads back exactly this many rows.
constexpr int kBills = 100000;
constexpr int kSeeks = 10000;

// Builds the bill file once in a temporary directory. The order of fields is the column order the
// plain statements select, so column c there is fields[c].
struct Fixture {
    QTemporaryDir dir;
    QString file;
    QStringList fields;
    QStringList keys;
    db::Connection conn;

    // The table file is created before the connection opens, and the connection points at the
    // directory that holds it.
    Fixture() {
        const db::TableDef* def = schema::find(schema::kLadingFile);
        file = dir.filePath(def->fileName);
        db::createTableFile(file, *def);
        for (const db::FieldDef& f : def->fields) fields << f.name;
        conn.setConnectPath(dir.path());
        conn.connect();
        // Bills in shuffled number order, so the LANO order differs from the stored order.
        std::vector<int> numbers(kBills);
        for (int i = 0; i < kBills; ++i) numbers[i] = i + 1;
        // Fixed seed 7, so every run stores the same shuffled order.
        std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
        db::Table t(&conn);
        t.setTableName(def->fileName);
        t.open();
        // All 100,000 inserts go through one transaction on the bill file. Every row is identical
        // except its number.
        conn.transaction({def->fileName}, [&](db::Transaction& tx) {
            for (int n : numbers) {
                // Zero-padded to 8 digits, so text order equals number order; e.g. n = 42 gives
                // BL00000042.
                const QString no = QStringLiteral("BL%1").arg(n, 8, 10, QLatin1Char('0'));
                tx.exec(QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaShNo, LaOrNo, LaOrRef, LaCaNo, LaCoNo, "
                                       "LaCoRef, LaDestCoNo, LaUseCoRefAsRemitTo, LaThird, LaVehNoLabel, LaVehNoData, "
                                       "LaRouteLabel, LaRouteData, LaCODEnabled, LaCODAmt, LaCODFee, LaCODPrepaid, "
                                       "LaPrepaid, LaPrintConsignor, LaDecVal1, LaDecVal2, LaAttn, LaNotes) VALUES "
                                       "(?, '2026-11-30', 1, 'HOME', 'PO 4711', 'FASTFRT', 'ACME', 'REF 99', 'ACME', "
                                       "'N', 0, 'V', 'TRK 12', 'R', 'I-80 West', 1, 1250000, 75000, 1, 1, 'S', "
                                       "'500.00', 'pallet', 'Receiving dock', 'Fragile. Keep dry.')"),
                        {no});
            }
        });
        // 7919 shares no factor with 100,000 (2^5·5^5), so the 10,000 keys are distinct. Each
        // falls in 1..kBills and exists, and every seek must hit. For example, i = 13 gives 102947
        // % 100000 + 1 = 2948, that is BL00002948.
        for (int i = 0; i < kSeeks; ++i)
            keys << QStringLiteral("BL%1").arg((i * 7919) % kBills + 1, 8, 10, QLatin1Char('0'));
    }
};

// A function-local static, so the table is filled on the first call, before any timed loop. All
// benchmarks share it afterwards.
Fixture& fixture() {
    static Fixture f;
    return f;
}

// Quoted field names joined by commas, in schema order, for the %1 of a statement pattern.
QString selectList(const QStringList& fields) {
    QStringList q;
    for (const QString& f : fields) q << db::quoteIdentifier(f);
    return q.join(QLatin1Char(','));
}

// The plain side: a read-only handle on the bill file and one prepared statement over every field.
struct PlainStatement {
    sqlite3* h = nullptr;
    sqlite3_stmt* s = nullptr;
    // Opens the file read-only and prepares the pattern once, so the loops time only stepping and
    // reading.
    PlainStatement(const Fixture& f, const QString& pattern) {
        sqlite3_open_v2(f.file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        const QByteArray sql = pattern.arg(selectList(f.fields)).toUtf8();
        sqlite3_prepare_v2(h, sql.constData(), -1, &s, nullptr);
    }
    // Finalizes the statement before closing the handle it belongs to.
    ~PlainStatement() {
        sqlite3_finalize(s);
        sqlite3_close_v2(h);
    }
};

// Reads a column the way the program would hold it.
void readColumn(sqlite3_stmt* s, int c, int& checksum) {
    // Integers and floats add their value truncated to int; text is turned into a QString and adds
    // its length. NULL and blob columns add nothing. The sum only keeps the reads from being
    // optimized away.
    switch (sqlite3_column_type(s, c)) {
    case SQLITE_INTEGER:
        checksum += static_cast<int>(sqlite3_column_int64(s, c));
        break;
    case SQLITE_FLOAT:
        checksum += static_cast<int>(sqlite3_column_double(s, c));
        break;
    case SQLITE_TEXT: {
        const QString v = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, c)),
                                            sqlite3_column_bytes(s, c));
        checksum += static_cast<int>(v.size());
        break;
    }
    default:
        break;
    }
}

// The same for a value read through a cursor.
void readValue(const QVariant& v, int& checksum) {
    // Mirrors readColumn by QVariant type, so both sides do comparable work per value.
    switch (v.typeId()) {
    case QMetaType::LongLong:
        checksum += static_cast<int>(v.toLongLong());
        break;
    case QMetaType::Double:
        checksum += static_cast<int>(v.toDouble());
        break;
    case QMetaType::QString:
        checksum += static_cast<int>(v.toString().size());
        break;
    default:
        break;
    }
}

// Opening on the LANO index makes first/next follow bill-number order, not the shuffled stored
// order.
void Walk_Table(benchmark::State& state) {
    Fixture& f = fixture();
    db::Table t(&f.conn);
    t.setTableName(schema::kLadingFile);
    t.setIndexFieldNames(QStringLiteral("LANO"));
    t.open();
    for (auto _ : state) {
        int checksum = 0;
        int rows = 0;
        for (t.first(); !t.eof(); t.next()) {
            for (const QString& name : f.fields) readValue(t.value(name), checksum);
            ++rows;
        }
        // A short walk marks the run as failed rather than reporting a fast time.
        if (rows != kBills) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(checksum);
    }
    // Throughput is counted in rows.
    state.SetItemsProcessed(state.iterations() * kBills);
}

// With convert false, only the byte length of each column is summed. That gives the Raw lower
// bound with no Qt conversion.
void walkSqlite(benchmark::State& state, bool convert) {
    Fixture& f = fixture();
    PlainStatement plain(f, QStringLiteral("SELECT %1 FROM Lading ORDER BY LaNo"));
    sqlite3_stmt* s = plain.s;
    const int n = static_cast<int>(f.fields.size());
    for (auto _ : state) {
        int checksum = 0;
        int rows = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                if (convert)
                    readColumn(s, c, checksum);
                else
                    checksum += sqlite3_column_bytes(s, c);
            }
            ++rows;
        }
        // Rewinds the statement so the next iteration walks from the first row again.
        sqlite3_reset(s);
        if (rows != kBills) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kBills);
}

void Walk_Sqlite(benchmark::State& state) { walkSqlite(state, true); }
void Walk_SqliteRaw(benchmark::State& state) { walkSqlite(state, false); }

// Per hit this side reads only two fields, while Seek_Sqlite converts every column of the row.
void Seek_Table(benchmark::State& state) {
    Fixture& f = fixture();
    db::Table t(&f.conn);
    t.setTableName(schema::kLadingFile);
    t.setIndexFieldNames(QStringLiteral("LANO"));
    t.open();
    for (auto _ : state) {
        int found = 0;
        int checksum = 0;
        for (const QString& key : std::as_const(f.keys)) {
            // A one-element key on the LANO index.
            if (t.findKey({key})) {
                ++found;
                checksum += static_cast<int>(t.asString(QStringLiteral("LaOrNo")).size());
                checksum += static_cast<int>(t.asString(QStringLiteral("LaCoNo")).size());
            }
        }
        if (found != kSeeks) state.SkipWithError("a key was not found");
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

void Seek_Sqlite(benchmark::State& state) {
    Fixture& f = fixture();
    PlainStatement plain(f, QStringLiteral("SELECT %1 FROM Lading WHERE LaNo = ?"));
    sqlite3_stmt* s = plain.s;
    const int n = static_cast<int>(f.fields.size());
    for (auto _ : state) {
        int found = 0;
        int checksum = 0;
        for (const QString& key : std::as_const(f.keys)) {
            const QByteArray k = key.toUtf8();
            // SQLITE_TRANSIENT makes sqlite copy the text, since k is destroyed at the end of each
            // loop pass.
            sqlite3_bind_text(s, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW) {
                ++found;
                for (int c = 0; c < n; ++c) readColumn(s, c, checksum);
            }
            // Reset keeps the binding, but the next pass binds a new key over it before stepping.
            sqlite3_reset(s);
        }
        if (found != kSeeks) state.SkipWithError("a key was not found");
        benchmark::DoNotOptimize(checksum);
    }
    state.SetItemsProcessed(state.iterations() * kSeeks);
}

} // namespace

// Reported in milliseconds, each benchmark as a whole pass over all rows or keys.
BENCHMARK(Walk_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_Sqlite)->Unit(benchmark::kMillisecond);
BENCHMARK(Walk_SqliteRaw)->Unit(benchmark::kMillisecond);
BENCHMARK(Seek_Table)->Unit(benchmark::kMillisecond);
BENCHMARK(Seek_Sqlite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The Qt application object lives for the whole run, including the fixture built inside the
    // first benchmark.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

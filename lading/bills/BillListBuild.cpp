#include "lading/bills/BillListBuild.h"

#include "common/Schema.h"
#include "lading/bills/BillsInternal.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace bills {

using namespace detail; // SQL helpers, field names

namespace {

// Row ids of the list: the n-th bill in number order gets n * kRoom after a full rebuild, so
// about twenty bills can later be put between two neighbours before the list is rebuilt.
constexpr qint64 kRoom = qint64(1) << 20;
// Log entries kept before the position the list was made at, before the log is cut.
constexpr qint64 kKeptEntries = 20000;

// Where each field of the list comes from: a field of the bill (alias l), or a field of the party
// that a field of the bill names.
struct Source {
    const char* field;     // of LadLU
    const char* billField; // of Lading: the value itself, or the party number
    const QString* partyFile = nullptr;
    const char* partyKey = nullptr;
    const char* partyField = nullptr;
};

const QVector<Source>& sources() {
    static const QVector<Source> list{
        {"LaNo", "LaNo"},
        {"LaDate", "LaDate"},
        {"OrName", "LaOrNo", &schema::kOriginsFile, "OrNo", "OrName"},
        {"CoName", "LaCoNo", &schema::kConsFile, "CoNo", "CoName"},
        {"CaName", "LaCaNo", &schema::kCarriersFile, "CaNo", "CaName"},
        {"CoCity", "LaCoNo", &schema::kConsFile, "CoNo", "CoCity"},
        {"DestCoName", "LaDestCoNo", &schema::kConsFile, "CoNo", "CoName"},
        {"DestCoCity", "LaDestCoNo", &schema::kConsFile, "CoNo", "CoCity"},
        {"OrRef", "LaOrRef"},
        {"CoRef", "LaCoRef"},
        {"CoNo", "LaCoNo"},
        {"CaNo", "LaCaNo"},
        {"OrNo", "LaOrNo"},
        {"DestCoNo", "LaDestCoNo"},
    };
    return list;
}

// A party file's log, and the fields of the list that hold the numbers of its parties.
struct Watched {
    const QString* file;
    db::ChangeLog log;
    QStringList listFields;
};

const QVector<Watched>& watched() {
    static const QVector<Watched> list{
        {&schema::kLadingFile,
         db::ChangeLog(QStringLiteral("Lading"), kLaNo,
                       {kLaNo, QStringLiteral("LaDate"), QStringLiteral("LaOrNo"), QStringLiteral("LaCaNo"),
                        QStringLiteral("LaCoNo"), QStringLiteral("LaDestCoNo"), QStringLiteral("LaOrRef"),
                        QStringLiteral("LaCoRef")}),
         {}},
        {&schema::kOriginsFile,
         db::ChangeLog(QStringLiteral("Origins"), QStringLiteral("OrNo"),
                       {QStringLiteral("OrNo"), QStringLiteral("OrName")}),
         {QStringLiteral("OrNo")}},
        {&schema::kCarriersFile,
         db::ChangeLog(QStringLiteral("Carriers"), QStringLiteral("CaNo"),
                       {QStringLiteral("CaNo"), QStringLiteral("CaName")}),
         {QStringLiteral("CaNo")}},
        {&schema::kConsFile,
         db::ChangeLog(QStringLiteral("Cons"), QStringLiteral("CoNo"),
                       {QStringLiteral("CoNo"), QStringLiteral("CoName"), QStringLiteral("CoCity")}),
         {QStringLiteral("CoNo"), QStringLiteral("DestCoNo")}},
    };
    return list;
}

int widthOf(const QString& field) {
    return schema::textWidth(schema::kLadLUFile, field);
}

// The fields of the list, and the values of one bill (alias l) for them. A party is looked up by
// its exact number (the first one, should a number be there twice); an empty or unknown number
// leaves the name and city empty. Texts are cut to the widths of the list.
QString fieldNames() {
    QStringList names;
    for (const Source& s : sources())
        names << ident(QString::fromLatin1(s.field));
    return names.join(QStringLiteral(", "));
}

QString valuesOfBill() {
    QStringList exprs;
    for (const Source& s : sources()) {
        QString expr = QStringLiteral("l.") + ident(QString::fromLatin1(s.billField));
        if (s.partyFile) {
            const QString key = ident(QString::fromLatin1(s.partyKey));
            expr = QStringLiteral("(SELECT p.%1 FROM %2 p WHERE p.%3 = %4 ORDER BY p.rowid LIMIT 1)")
                       .arg(ident(QString::fromLatin1(s.partyField)), table(*s.partyFile), key, expr);
        }
        if (const int width = widthOf(QString::fromLatin1(s.field)))
            expr = QStringLiteral("substr(%1, 1, %2)").arg(expr).arg(width);
        exprs << expr;
    }
    return exprs.join(QStringLiteral(", "));
}

const QString& list() {
    static const QString name = table(schema::kLadLUFile);
    return name;
}
const QString& bills() {
    static const QString name = table(schema::kLadingFile);
    return name;
}

// The attached name of the list's file in the transaction.
QString listSchema(db::Transaction& t) {
    return ident(t.scalar(QStringLiteral("SELECT schema FROM pragma_table_list WHERE name = ? COLLATE NOCASE AND "
                                         "schema <> 'temp'"),
                          {schema::find(schema::kLadLUFile)->tableName})
                     .toString());
}

// A bill number longer than the list's field: rows could not be told apart by number.
const QString kLongNumbers = QStringLiteral("*long numbers");

void fill(db::Transaction& t) {
    t.exec(QStringLiteral("DELETE FROM %1").arg(list()));
    t.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT row_number() OVER (ORDER BY l.%5, l.rowid) * %6, %3 "
                          "FROM %4 l ORDER BY l.%5, l.rowid")
               .arg(list(), fieldNames(), valuesOfBill(), bills(), ident(kLaNo))
               .arg(kRoom));
}

// Rewrites the rows of the bills that the logs name (keys: per watched file, a JSON array).
// false when that cannot give what a full rebuild would (then nothing needs undoing: the caller
// rebuilds in the same transaction). *written: the row ids of the rows written or removed.
bool update(db::Transaction& t, const QStringList& keys, std::vector<qint64>* written) {
    const QString laNo = ident(kLaNo);
    t.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS _wb_bills (k TEXT COLLATE RTRIM PRIMARY KEY, "
                          "written INTEGER)"));
    t.exec(QStringLiteral("DELETE FROM temp._wb_bills"));
    // Bills written themselves; bills naming a party that was written (found in the list, which
    // holds every other bill as it is).
    const QString add = QStringLiteral("INSERT INTO temp._wb_bills (k, written) %1 WHERE true "
                                       "ON CONFLICT (k) DO UPDATE SET written = max(written, excluded.written)");
    for (int i = 0; i < watched().size(); ++i) {
        const Watched& w = watched().at(i);
        if (keys.at(i) == QLatin1String("[]")) continue;
        if (w.listFields.isEmpty()) {
            t.exec(add.arg(QStringLiteral("SELECT value, 1 FROM json_each(?)")), {keys.at(i)});
            continue;
        }
        for (const QString& f : w.listFields)
            t.exec(add.arg(QStringLiteral("SELECT d.%1, 0 FROM json_each(?) j JOIN %2 d ON d.%3 = substr(j.value, 1, %4)")
                               .arg(laNo, list(), ident(f))
                               .arg(widthOf(f))),
                   {keys.at(i)});
    }
    const qint64 count = t.scalar(QStringLiteral("SELECT count(*) FROM temp._wb_bills")).toLongLong();
    if (count == 0) return true;
    // Many bills at once: a rebuild is as quick.
    const qint64 rows = t.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(list())).toLongLong() / kRoom;
    if (count > 2000 && count * 4 > rows) return false;
    // Only bills told apart by their number in the list and in the bills: one row each.
    const QVariantList doubt = t.firstRow(
        QStringLiteral(
            "SELECT 1 FROM temp._wb_bills k WHERE k.k IS NULL OR length(k.k) > %1 "
            "OR (SELECT count(*) FROM %2 l WHERE l.%3 = k.k) > 1 OR (SELECT count(*) FROM %4 d WHERE d.%3 = k.k) > 1 "
            "OR (k.written = 0 AND NOT EXISTS (SELECT 1 FROM %2 l WHERE l.%3 = k.k)) LIMIT 1")
            .arg(widthOf(kLaNo))
            .arg(bills(), laNo, list()));
    if (!doubt.isEmpty()) return false;

    // The rows of those bills in the list (CROSS JOIN: from the few bills into the list's index).
    const QString listed =
        QStringLiteral("SELECT d.rowid FROM temp._wb_bills k CROSS JOIN %1 d ON d.%2 = k.k").arg(list(), laNo);
    for (const QJsonValue& id :
         QJsonDocument::fromJson(
             t.scalar(QStringLiteral("SELECT json_group_array(rowid) FROM (%1)").arg(listed)).toString().toUtf8())
             .array())
        written->push_back(qint64(id.toDouble()));
    t.exec(QStringLiteral("DELETE FROM %1 WHERE rowid IN (%2 WHERE NOT EXISTS "
                                     "(SELECT 1 FROM %3 l WHERE l.%4 = k.k))")
                          .arg(list(), listed, bills(), laNo));
    t.exec(QStringLiteral("UPDATE %1 AS d SET (%2) = (SELECT %3 FROM %4 l WHERE l.%5 = d.%5 "
                                      "ORDER BY l.rowid LIMIT 1) WHERE d.rowid IN (%6)")
                           .arg(list(), fieldNames(), valuesOfBill(), bills(), laNo, listed));
    // New bills, each between its neighbours in number order.
    const QJsonArray added =
        QJsonDocument::fromJson(t.scalar(QStringLiteral("SELECT json_group_array(k) FROM (SELECT k.k FROM "
                                                        "temp._wb_bills k WHERE NOT EXISTS (SELECT 1 FROM %1 d "
                                                        "WHERE d.%2 = k.k) AND EXISTS (SELECT 1 FROM %3 l "
                                                        "WHERE l.%2 = k.k) ORDER BY k.k)")
                                             .arg(list(), laNo, bills()))
                                    .toString()
                                    .toUtf8())
            .array();
    for (const QJsonValue& v : added) {
        const QString number = v.toString();
        const QVariant next = t.scalar(
            QStringLiteral("SELECT rowid FROM %1 WHERE %2 > ? ORDER BY %2, rowid LIMIT 1").arg(list(), laNo), {number});
        const QVariant prev =
            next.isNull()
                ? t.scalar(QStringLiteral("SELECT max(rowid) FROM %1").arg(list()))
                : t.scalar(QStringLiteral("SELECT rowid FROM %1 WHERE rowid < ? ORDER BY rowid DESC LIMIT 1").arg(list()),
                           {next});
        qint64 id;
        if (next.isNull())
            id = prev.toLongLong() + kRoom;
        else if (prev.isNull())
            id = next.toLongLong() - kRoom;
        else if (next.toLongLong() - prev.toLongLong() >= 2)
            id = prev.toLongLong() + (next.toLongLong() - prev.toLongLong()) / 2;
        else
            return false; // no room left here
        t.exec(QStringLiteral("INSERT INTO %1 (rowid, %2) SELECT ?, %3 FROM %4 l WHERE l.%5 = ? ORDER BY l.rowid LIMIT 1")
                   .arg(list(), fieldNames(), valuesOfBill(), bills(), laNo),
               {id, number});
        written->push_back(id);
    }
    return true;
}

} // namespace

bool BillListBuild::unchanged(const db::Connection& conn) const {
    if (m_folder.isEmpty() || m_folder != conn.connectPath() || m_stamps.isEmpty()) return false;
    for (auto it = m_stamps.constBegin(); it != m_stamps.constEnd(); ++it)
        if (!db::fileStamp(conn.filePath(it.key())).sameAs(it.value())) return false;
    return true;
}

// Without one transaction over the five files and without writing: a program that has just
// started finds its files open from checking them, and the list as it was left. Any doubt (a file
// written meanwhile, a log or a position missing, a file in use) and the refresh runs in full.
bool BillListBuild::upToDateAsStored(db::Connection& conn) {
    QHash<QString, db::FileStamp> seen;
    QHash<QString, db::ChangeLog::Mark> made;
    try {
        bool doubt = false;
        conn.readTransaction(schema::kLadLUFile, [&](db::Transaction& t) {
            seen.insert(schema::kLadLUFile, db::fileStamp(t, conn.filePath(schema::kLadLUFile)));
            const QString positions = QStringLiteral("SELECT id, tok FROM _wb_list WHERE name = ?");
            doubt = t.firstRow(positions, {kLongNumbers}).value(0).toInt() != 0;
            for (const Watched& w : watched()) {
                const QVariantList at = t.firstRow(positions, {*w.file});
                if (at.size() == 2) made.insert(*w.file, {at.at(0).toLongLong(), at.at(1).toLongLong()});
            }
        });
        if (doubt || made.size() != watched().size()) return false;
        for (const Watched& w : watched()) {
            conn.readTransaction(*w.file, [&](db::Transaction& t) {
                seen.insert(*w.file, db::fileStamp(t, conn.filePath(*w.file)));
                doubt = !w.log.unchangedSince(t, made.value(*w.file));
            });
            if (doubt) return false;
        }
    } catch (const db::DbError&) {
        return false; // the first run ever (no positions), a file in use, ...: in full
    }
    m_stamps = seen;
    m_folder = conn.connectPath();
    m_written.clear();
    return true;
}

BillListBuild::Outcome BillListBuild::refresh(db::Connection& conn) {
    if (unchanged(conn)) return Outcome::Unchanged;
    if (m_stamps.isEmpty() && upToDateAsStored(conn)) return Outcome::Unchanged;
    return run(conn, false);
}

void BillListBuild::rebuild(db::Connection& conn) {
    run(conn, true);
}

BillListBuild::Outcome BillListBuild::run(db::Connection& conn, bool full) {
    m_stamps.clear();
    QStringList sources;
    for (const Watched& w : watched())
        sources << *w.file;
    // Once the logs are in place, the bills and parties are only read (the commit then waits for
    // the disk for the list alone). Should a log need writing after all (made again, cut, emptied
    // by another program), the work is done again with them written too.
    if (m_logsInPlace) {
        try {
            return runOnce(conn, full, {schema::kLadLUFile}, sources);
        } catch (const db::DbError&) {
            m_logsInPlace = false;
        }
    }
    const Outcome outcome = runOnce(conn, full, QStringList{schema::kLadLUFile} + sources, {});
    m_logsInPlace = true;
    return outcome;
}

BillListBuild::Outcome BillListBuild::runOnce(db::Connection& conn, bool full, const QStringList& written,
                                              const QStringList& readOnly) {
    m_written.clear();
    QHash<QString, db::FileStamp> seen;
    Outcome outcome = Outcome::Rebuilt;
    conn.transaction(written, readOnly, [&](db::Transaction& t) {
        // Nobody else can write these files now: their stamps go with what is read here.
        for (const Watched& w : watched())
            seen.insert(*w.file, db::fileStamp(t, conn.filePath(*w.file)));
        m_listBefore = db::fileStamp(t, conn.filePath(schema::kLadLUFile));
        bool logged = true;
        for (const Watched& w : watched())
            logged = w.log.ensure(t) && logged;
        // Where the logs stood when the list was made, kept with the list.
        const QString positions = listSchema(t) + QStringLiteral("._wb_list");
        t.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (name TEXT PRIMARY KEY, id INTEGER, tok INTEGER)")
                   .arg(positions));
        QStringList keys;
        if (logged && !full &&
            t.scalar(QStringLiteral("SELECT id FROM %1 WHERE name = ?").arg(positions), {kLongNumbers}).toInt() == 0) {
            for (const Watched& w : watched()) {
                const QVariantList at =
                    t.firstRow(QStringLiteral("SELECT id, tok FROM %1 WHERE name = ?").arg(positions), {*w.file});
                const std::optional<QString> k =
                    at.size() == 2 ? w.log.keysSince(t, {at.at(0).toLongLong(), at.at(1).toLongLong()})
                                   : std::nullopt;
                if (!k) break;
                keys << *k;
            }
        }
        if (keys.size() == watched().size()) {
            if (keys.count(QStringLiteral("[]")) == keys.size()) {
                outcome = Outcome::Unchanged;
                return;
            }
            if (update(t, keys, &m_written)) {
                outcome = Outcome::Updated;
            } else {
                m_written.clear();
                full = true;
            }
        } else {
            full = true;
        }
        if (full) {
            fill(t);
            outcome = Outcome::Rebuilt;
            const bool longNumbers =
                t.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE length(%2) > %3)")
                             .arg(bills(), ident(kLaNo))
                             .arg(widthOf(kLaNo)))
                    .toBool();
            t.exec(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (?, ?, 0)").arg(positions),
                   {kLongNumbers, longNumbers ? 1 : 0});
        }
        for (int i = 0; i < watched().size(); ++i) {
            // A log with nothing new since the list was brought up to date stands where it was stored.
            if (!full && keys.at(i) == QLatin1String("[]")) continue;
            const Watched& w = watched().at(i);
            const db::ChangeLog::Mark m = w.log.end(t);
            t.exec(QStringLiteral("INSERT OR REPLACE INTO %1 VALUES (?, ?, ?)").arg(positions),
                   {*w.file, m.id, m.token});
            w.log.trim(t, m, kKeptEntries);
        }
    });
    seen.insert(schema::kLadLUFile, db::fileStamp(conn.filePath(schema::kLadLUFile)));
    m_stamps = seen;
    m_folder = conn.connectPath();
    return outcome;
}

} // namespace bills

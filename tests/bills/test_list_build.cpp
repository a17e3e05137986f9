// The bill list brought up to date by what changed: after any sequence of writes by this program
// and by another user, and after files replaced as a restore does, LadLU holds exactly what a
// full rebuild gives, in the same order; and it is rewritten only where bills changed.
#include "DataFolderFixture.h"

#include "common/Schema.h"
#include "lading/bills/BillListBuild.h"

#include <QFile>
#include <QRandomGenerator>

#include <functional>

#include <gtest/gtest.h>

namespace {

using Outcome = bills::BillListBuild::Outcome;

// Every transaction in these tests takes all six files: the list and the files it is built from or
// that the tests write.
const QStringList kFiles{schema::kLadLUFile, schema::kLadingFile, schema::kOriginsFile, schema::kCarriersFile,
                         schema::kConsFile, schema::kDetailFile};

// One JSON array per row, the rows of a statement in its order.
QString rowsOf(db::Connection& conn, const QString& columns, const QString& from) {
    // The whole result is folded into one JSON string, so two lists compare as a single value and
    // a failure shows both in full; the ORDER BY inside from sets the row order.
    QString out;
    conn.transaction(kFiles, [&](db::Transaction& t) {
        out = t.scalar(QStringLiteral("SELECT json_group_array(json_array(%1)) FROM (SELECT * %2)")
                           .arg(columns, from))
                  .toString();
    });
    return out;
}

// The list as a full rebuild makes it, written out independently: bills in number order, each
// party looked up by its number.
QString expectedList(db::Connection& conn) {
    // Names are cut to 30 characters, cities to 25, references to 15 and party numbers to 10; Cons
    // is joined twice, as c for the consignee and d for the destination. Left joins keep a bill
    // whose party does not exist, such as origin O6, with empty names, and rowid breaks ties
    // between equal numbers.
    return rowsOf(
        conn, QStringLiteral("a, b, c, d, e, f, g, h, i, j, k, m, n, o"),
        QStringLiteral(
            "FROM (SELECT substr(l.LaNo, 1, 30) a, l.LaDate b, substr(o.OrName, 1, 30) c, "
            "substr(c.CoName, 1, 30) d, substr(ca.CaName, 1, 30) e, substr(c.CoCity, 1, 25) f, "
            "substr(d.CoName, 1, 30) g, substr(d.CoCity, 1, 25) h, substr(l.LaOrRef, 1, 15) i, "
            "substr(l.LaCoRef, 1, 15) j, substr(l.LaCoNo, 1, 10) k, substr(l.LaCaNo, 1, 10) m, "
            "substr(l.LaOrNo, 1, 10) n, substr(l.LaDestCoNo, 1, 10) o FROM Lading l "
            "LEFT JOIN Origins o ON o.OrNo = l.LaOrNo LEFT JOIN Cons c ON c.CoNo = l.LaCoNo "
            "LEFT JOIN Carriers ca ON ca.CaNo = l.LaCaNo LEFT JOIN Cons d ON d.CoNo = l.LaDestCoNo "
            "ORDER BY l.LaNo, l.rowid)"));
}

// The list as it is stored, in its stored order (which every sort order breaks ties by).
QString storedList(db::Connection& conn) {
    // The same fourteen columns in the same places as expectedList, so the strings match only if
    // content and order both do.
    return rowsOf(conn,
                  QStringLiteral("LaNo, LaDate, OrName, CoName, CaName, CoCity, DestCoName, DestCoCity, OrRef, "
                                 "CoRef, CoNo, CaNo, OrNo, DestCoNo"),
                  QStringLiteral("FROM LadLU ORDER BY rowid"));
}

// Two connections to one data folder stand for two users, each refreshing the list through its own
// BillListBuild.
class ListBuildTest : public FreshDataFolderTest {
protected:
    bills::BillListBuild build;
    db::Connection other; // a second user of the data folder
    bills::BillListBuild otherBuild;

    ListBuildTest() {
        // other connects in the constructor, before any test body writes.
        other.setConnectPath(dataDir);
        other.connect();
    }

    // Runs one statement in a transaction over all six files on the given connection.
    void sql(db::Connection& c, const QString& statement, const QVariantList& params = {}) {
        c.transaction(kFiles, [&](db::Transaction& t) { t.exec(statement, params); });
    }
    void sql(const QString& statement, const QVariantList& params = {}) { sql(conn, statement, params); }
    // A statement on one file alone (names of the data layer's own tables are the same in each).
    void sqlOn(const QString& file, const QString& statement) {
        // Takes only the named file, so statements on the data layer's own tables reach that
        // file's copy.
        conn.transaction({file}, [&](db::Transaction& t) { t.exec(statement); });
    }

    void parties() {
        // Makes O0 to O5, CA0 to CA5 and C0 to C5; origin names run past 30 characters, so the
        // list's cut is exercised.
        for (int i = 0; i < 6; ++i) {
            sql(QStringLiteral("INSERT INTO Origins (OrNo, OrName) VALUES (?, ?)"),
                {QStringLiteral("O%1").arg(i), QStringLiteral("Origin %1 with a name longer than thirty").arg(i)});
            sql(QStringLiteral("INSERT INTO Carriers (CaNo, CaName) VALUES (?, ?)"),
                {QStringLiteral("CA%1").arg(i), QStringLiteral("Carrier %1").arg(i)});
            sql(QStringLiteral("INSERT INTO Cons (CoNo, CoName, CoCity) VALUES (?, ?, ?)"),
                {QStringLiteral("C%1").arg(i), QStringLiteral("Consignee %1").arg(i), QStringLiteral("City %1").arg(i)});
        }
    }
    void bill(db::Connection& c, const QString& no, int seed) {
        // Fields come from the seed: origin O(seed % 7), so seed 6 names the missing O6; no
        // carrier when seed is a multiple of 5; a destination, C(seed % 4), only when seed is a
        // multiple of 3. Seed 10 gives day 11, origin O3, no carrier, consignee C4 and no
        // destination; the consignee reference is longer than the list keeps.
        sql(c,
            QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaOrNo, LaCaNo, LaCoNo, LaDestCoNo, LaOrRef, LaCoRef) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {no, QStringLiteral("2026-11-%1").arg(1 + seed % 28, 2, 10, QLatin1Char('0')),
             QStringLiteral("O%1").arg(seed % 7), // O6 does not exist
             seed % 5 ? QVariant(QStringLiteral("CA%1").arg(seed % 6)) : QVariant(),
             QStringLiteral("C%1").arg(seed % 6), seed % 3 ? QVariant() : QVariant(QStringLiteral("C%1").arg(seed % 4)),
             QStringLiteral("PO %1").arg(seed), QStringLiteral("Reference number %1 too long").arg(seed)});
    }

    // Brings the list up to date and checks it against a full rebuild.
    Outcome refreshAndCompare() {
        // Every refresh, whatever its outcome, must leave the list equal to a full rebuild.
        const Outcome o = build.refresh(conn);
        EXPECT_EQ(storedList(conn), expectedList(conn));
        // Tallies the outcome by its integer value; outcomes is not reset between seeds.
        ++outcomes[int(o)];
        return o;
    }
    int outcomes[3] = {};
};

TEST_F(ListBuildTest, RandomWritesOfBothUsersGiveWhatAFullRebuildGives) {
    parties();
    // Three fixed seeds make each run repeatable.
    for (const quint32 seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        QRandomGenerator rnd(seed);
        // numbers follows the bill numbers the test expects Lading to hold.
        QStringList numbers;
        // Only called when numbers is not empty.
        const auto anyBill = [&] { return numbers.at(int(rnd.bounded(quint32(numbers.size())))); };
        // Draws a letter A to C and a zero-padded number below 1000, e.g. "B0042", until it is
        // unused, so new bills fall anywhere in the number order.
        const auto freshNumber = [&] {
            QString n;
            do
                n = QStringLiteral("%1%2").arg(QChar(u'A' + int(rnd.bounded(3u)))).arg(rnd.bounded(1000u), 4, 10,
                                                                                        QLatin1Char('0'));
            while (numbers.contains(n));
            return n;
        };
        for (int i = 0; i < 20; ++i) {
            numbers << freshNumber();
            bill(conn, numbers.last(), int(rnd.bounded(100u)));
        }
        // The first refresh of each seed must do some work, as twenty bills were just added.
        EXPECT_NE(refreshAndCompare(), Outcome::Unchanged);
        for (int step = 0; step < 120; ++step) {
            SCOPED_TRACE(step);
            // One step in three is written by the other user.
            db::Connection& who = rnd.bounded(3u) == 0 ? other : conn;
            switch (rnd.bounded(9u)) {
            case 0: // a new bill, anywhere in the number order
                numbers << freshNumber();
                bill(who, numbers.last(), int(rnd.bounded(100u)));
                break;
            case 1: // a bill edited
                if (numbers.isEmpty()) break;
                // Consignee C6 does not exist, so an edit may leave a bill without a consignee
                // name.
                sql(who, QStringLiteral("UPDATE Lading SET LaCoNo = ?, LaOrRef = ?, LaDate = ? WHERE LaNo = ?"),
                    {QStringLiteral("C%1").arg(rnd.bounded(7u)), QStringLiteral("ref %1").arg(step),
                     QStringLiteral("2026-12-0%1").arg(1 + rnd.bounded(9u)), anyBill()});
                break;
            case 2: { // bills deleted
                // k starts at 0, 1 or 2, so one to three bills go, fewer if numbers runs out.
                for (int k = int(rnd.bounded(3u)); k >= 0 && !numbers.isEmpty(); --k)
                    sql(who, QStringLiteral("DELETE FROM Lading WHERE LaNo = ?"),
                        {numbers.takeAt(int(rnd.bounded(quint32(numbers.size()))))});
                break;
            }
            case 3: // a bill copied to a new number
                if (numbers.isEmpty()) break;
                numbers << freshNumber();
                // The copy keeps every party and reference of the source and takes a fixed date.
                sql(who,
                    QStringLiteral("INSERT INTO Lading (LaNo, LaDate, LaOrNo, LaCaNo, LaCoNo, LaDestCoNo, LaOrRef, "
                                   "LaCoRef) SELECT ?, '2026-12-13', LaOrNo, LaCaNo, LaCoNo, LaDestCoNo, LaOrRef, "
                                   "LaCoRef FROM Lading WHERE LaNo = ?"),
                    {numbers.last(), anyBill()});
                break;
            case 4: { // a bill given another number
                if (numbers.isEmpty()) break;
                // The old number leaves numbers first, so freshNumber may hand it out again later.
                const QString from = numbers.takeAt(int(rnd.bounded(quint32(numbers.size()))));
                numbers << freshNumber();
                sql(who, QStringLiteral("UPDATE Lading SET LaNo = ? WHERE LaNo = ?"), {numbers.last(), from});
                break;
            }
            // from and to are drawn from 0 to 6, so from may not exist or may equal to.
            case 5: { // a party renumbered across its bills
                struct Kind {
                    const char *table, *key, *billField, *prefix;
                };
                const Kind kinds[] = {{"Origins", "OrNo", "LaOrNo", "O"},
                                      {"Carriers", "CaNo", "LaCaNo", "CA"},
                                      {"Cons", "CoNo", "LaCoNo", "C"}};
                const Kind& k = kinds[rnd.bounded(3u)];
                const QString from = QLatin1String(k.prefix) + QString::number(rnd.bounded(7u));
                const QString to = QLatin1String(k.prefix) + QString::number(rnd.bounded(7u));
                const QString table = QLatin1String(k.table), key = QLatin1String(k.key);
                who.transaction(kFiles, [&](db::Transaction& t) {
                    // If a party already has the new number nothing changes, so no two parties
                    // share a number; otherwise the party and every bill naming it move together
                    // in one transaction.
                    if (t.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, key), {to}).toInt())
                        return;
                    t.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(table, key), {to, from});
                    t.exec(QStringLiteral("UPDATE Lading SET %1 = ? WHERE %1 = ?").arg(QLatin1String(k.billField)),
                           {to, from});
                    // A consignee may also be a bill's destination, which is renumbered too.
                    if (table == QLatin1String("Cons"))
                        t.exec(QStringLiteral("UPDATE Lading SET LaDestCoNo = ? WHERE LaDestCoNo = ?"), {to, from});
                });
                break;
            }
            case 6: // a party renamed, or its city changed
                // Numbers run 0 to 6, so a rename may match no party.
                sql(who, QStringLiteral("UPDATE Cons SET CoName = ?, CoCity = ? WHERE CoNo = ?"),
                    {QStringLiteral("Renamed %1").arg(step), QStringLiteral("Town %1").arg(step),
                     QStringLiteral("C%1").arg(rnd.bounded(7u))});
                sql(who, QStringLiteral("UPDATE Origins SET OrName = ? WHERE OrNo = ?"),
                    {QStringLiteral("Origin renamed %1").arg(step), QStringLiteral("O%1").arg(rnd.bounded(7u))});
                break;
            case 7: // a party deleted, or added under a number bills already name
                // INSERT OR IGNORE leaves an existing carrier as it is; a new one may bring back a
                // name that bills already point to.
                if (rnd.bounded(2u))
                    sql(who, QStringLiteral("DELETE FROM Carriers WHERE CaNo = ?"),
                        {QStringLiteral("CA%1").arg(rnd.bounded(7u))});
                else
                    sql(who, QStringLiteral("INSERT OR IGNORE INTO Carriers (CaNo, CaName) VALUES (?, ?)"),
                        {QStringLiteral("CA%1").arg(rnd.bounded(7u)), QStringLiteral("Carrier again %1").arg(step)});
                break;
            case 8: // the other user shows the list
                // The other user's build writes the list too; this connection's next refresh must
                // still agree with a rebuild.
                otherBuild.refresh(other);
                break;
            }
            // One step in three brings the list up to date and checks it.
            if (rnd.bounded(3u) == 0) refreshAndCompare();
        }
        refreshAndCompare();
        // Most showings rewrote only what changed.
        EXPECT_GT(outcomes[int(Outcome::Updated)], 3 * outcomes[int(Outcome::Rebuilt)]);
        sql(QStringLiteral("DELETE FROM Lading"));
        // With every bill gone the list must be emptied, which is not Unchanged.
        EXPECT_NE(refreshAndCompare(), Outcome::Unchanged);
    }
}

TEST_F(ListBuildTest, OnlyWhatChangedIsRewritten) {
    parties();
    // Numbers go up in tens, n = 5 giving "B0050", leaving room for bills between them.
    for (int n = 1; n <= 50; ++n)
        bill(conn, QStringLiteral("B%1").arg(n * 10, 4, 10, QLatin1Char('0')), n);
    EXPECT_EQ(refreshAndCompare(), Outcome::Rebuilt);
    // The list file's stamp right after the rebuild.
    const db::FileStamp made = db::fileStamp(conn.filePath(schema::kLadLUFile));

    // Nothing changed: the list file is not even written.
    EXPECT_EQ(refreshAndCompare(), Outcome::Unchanged);
    EXPECT_TRUE(db::fileStamp(conn.filePath(schema::kLadLUFile)).sameAs(made));
    // Written, but nothing the list shows: nothing rewritten.
    sql(QStringLiteral("UPDATE Lading SET LaNotes = 'keep dry' WHERE LaNo = 'B0100'"));
    sql(QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo, DeDesc) VALUES ('B0100', 1, 'crate')"));
    sql(QStringLiteral("UPDATE Cons SET CoAddr1 = '1 Main St' WHERE CoNo = 'C1'"));
    EXPECT_EQ(refreshAndCompare(), Outcome::Unchanged);

    struct Case {
        const char* what;
        QString statement;
        int rows; // rows of the list written or removed
    };
    // "B0105" sorts between B0100 and B0110, and "A1" before every B number; each of the first
    // four touches one list row.
    const Case cases[] = {
        {"one bill edited", QStringLiteral("UPDATE Lading SET LaCoRef = 'new' WHERE LaNo = 'B0100'"), 1},
        {"a bill between two others", QStringLiteral("INSERT INTO Lading (LaNo) VALUES ('B0105')"), 1},
        {"a bill before all others", QStringLiteral("INSERT INTO Lading (LaNo) VALUES ('A1')"), 1},
        {"a bill deleted", QStringLiteral("DELETE FROM Lading WHERE LaNo = 'B0200'"), 1},
        // Bills 2, 8, 14, 26, 32, 38 and 44 name carrier CA2 (every fifth bill has no carrier).
        {"a carrier renamed", QStringLiteral("UPDATE Carriers SET CaName = 'Fast' WHERE CaNo = 'CA2'"), 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sql(c.statement);
        EXPECT_EQ(refreshAndCompare(), Outcome::Updated);
        // rowsWritten holds the rows this refresh wrote or removed.
        EXPECT_EQ(int(build.rowsWritten().size()), c.rows);
    }
    // Another user's change, and a list the other user brought up to date meanwhile.
    sql(other, QStringLiteral("UPDATE Lading SET LaOrNo = 'O2' WHERE LaNo = 'B0300'"));
    EXPECT_EQ(refreshAndCompare(), Outcome::Updated);
    // Another connection's write is picked up and costs one row.
    EXPECT_EQ(int(build.rowsWritten().size()), 1);
    sql(other, QStringLiteral("UPDATE Lading SET LaOrNo = 'O3' WHERE LaNo = 'B0300'"));
    // The other user brings the list up to date with its own build, writing B0300's row.
    EXPECT_EQ(otherBuild.refresh(other), Outcome::Updated);
    sql(other, QStringLiteral("UPDATE Lading SET LaOrNo = 'O4' WHERE LaNo = 'B0310'"));
    EXPECT_EQ(refreshAndCompare(), Outcome::Updated);
    // Only B0310's row is left for this build, since B0300's row is already current.
    EXPECT_EQ(int(build.rowsWritten().size()), 1);

    // Twenty bills squeezed between the same two neighbours use up the room there: then the
    // list is made again, in order.
    Outcome last = Outcome::Updated;
    // Bills "B0400~", "B0400~~" and so on each sort after the one before and before B0410, so all
    // land in the same gap; the loop stops at the first refresh that is not Updated, within 25
    // tries.
    for (int i = 1; i <= 25 && last == Outcome::Updated; ++i) {
        sql(QStringLiteral("INSERT INTO Lading (LaNo) VALUES (?)"), {QStringLiteral("B0400") + QString(i, u'~')});
        last = refreshAndCompare();
    }
    EXPECT_EQ(last, Outcome::Rebuilt);
}

TEST_F(ListBuildTest, WritesNobodyLoggedFallBackToAFullRebuild) {
    parties();
    for (int n = 1; n <= 30; ++n)
        bill(conn, QStringLiteral("B%1").arg(n, 3, 10, QLatin1Char('0')), n);
    refreshAndCompare();
    // A copy of the bills' file, taken while the list matches it.
    const QString lading = conn.filePath(schema::kLadingFile), saved = path(QStringLiteral("Lading.saved"));
    ASSERT_TRUE(QFile::copy(lading, saved));

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The old file is removed first because QFile::copy does not write over an existing file.
    const auto restore = [&] {
        QFile::remove(lading);
        ASSERT_TRUE(QFile::copy(saved, lading));
    };
    const Case cases[] = {
        {"the bills restored from a copy",
         [&] {
             // Bills past B020 are deleted and the list follows; then the file comes back with
             // them.
             sql(QStringLiteral("DELETE FROM Lading WHERE LaNo > 'B020'"));
             refreshAndCompare();
             restore();
         }},
        {"restored, then as many changes as since the copy",
         [&] {
             // One change before the restore and one after, so as many changes follow the copy as
             // were lost with it.
             sql(QStringLiteral("UPDATE Lading SET LaCoRef = 'x' WHERE LaNo = 'B001'"));
             refreshAndCompare();
             restore();
             sql(QStringLiteral("UPDATE Lading SET LaCoRef = 'y' WHERE LaNo = 'B002'"));
         }},
        {"the copy written over the file in place",
         [&] {
             sql(QStringLiteral("UPDATE Lading SET LaOrRef = 'z' WHERE LaNo = 'B003'"));
             refreshAndCompare();
             // The copy's bytes are written into the same file, which is truncated rather than
             // removed.
             QFile f(lading), s(saved);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && s.open(QIODevice::ReadOnly));
             f.write(s.readAll());
         }},
        {"written by a program that dropped the log's triggers (a file upgraded)",
         [&] {
             // With the update trigger gone, the next update writes no log entry.
             sqlOn(schema::kLadingFile, QStringLiteral("DROP TRIGGER _wb_log_upd"));
             sql(QStringLiteral("UPDATE Lading SET LaCoRef = 'unlogged' WHERE LaNo = 'B004'"));
         }},
        {"the log cut by another program",
         [&] { sqlOn(schema::kCarriersFile, QStringLiteral("DELETE FROM _wb_log")); }},
        {"the list's own file replaced by a fresh one",
         [&] {
             QFile::remove(conn.filePath(schema::kLadLUFile));
             // A new, empty list file made from the schema's definition of LadLU.
             db::createTableFile(conn.filePath(schema::kLadLUFile), *schema::find(schema::kLadLUFile));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases run in order on the same data, each starting where the last left it.
        c.change();
        // Each write the log does not account for makes the next refresh rebuild; the one after
        // finds nothing to do.
        EXPECT_EQ(refreshAndCompare(), Outcome::Rebuilt);
        EXPECT_EQ(refreshAndCompare(), Outcome::Unchanged);
    }
}

// A program that has just started takes up the list as it was left when nothing was written since,
// reading each file on its own and writing nothing; anything written since, logged or not, is
// brought in as by a program that kept running.
TEST_F(ListBuildTest, AProgramJustStartedTakesUpTheListAsItWasLeft) {
    parties();
    for (int n = 1; n <= 30; ++n)
        bill(conn, QStringLiteral("B%1").arg(n, 3, 10, QLatin1Char('0')), n);
    EXPECT_EQ(refreshAndCompare(), Outcome::Rebuilt);
    // A new connection with the schema's table definitions and a new build, as a program starting
    // up has; it refreshes once and checks the list.
    const auto startedAgain = [&] {
        db::Connection again;
        again.setConnectPath(dataDir);
        again.setTableDefinitions(&schema::find);
        again.connect();
        bills::BillListBuild started;
        const Outcome o = started.refresh(again);
        EXPECT_EQ(storedList(again), expectedList(again));
        return o;
    };
    // With nothing changed since, the started program must not write the list file.
    const db::FileStamp made = db::fileStamp(conn.filePath(schema::kLadLUFile));
    EXPECT_EQ(startedAgain(), Outcome::Unchanged);
    EXPECT_TRUE(db::fileStamp(conn.filePath(schema::kLadLUFile)).sameAs(made)); // not written

    struct Case {
        const char* what;
        std::function<void()> change;
        Outcome outcome;
    };
    // Logged changes, by another user or to a party, are brought in by updating; an unlogged
    // write, a cut log, a forgotten record of where the list was made, or a fresh list file each
    // force a rebuild.
    const Case cases[] = {
        {"a bill edited by another user",
         [&] { sql(other, QStringLiteral("UPDATE Lading SET LaCoRef = 'new' WHERE LaNo = 'B005'")); }, Outcome::Updated},
        {"a consignee renamed", [&] { sql(QStringLiteral("UPDATE Cons SET CoName = 'Renamed' WHERE CoNo = 'C1'")); },
         Outcome::Updated},
        {"a bill written with the log's trigger dropped",
         [&] {
             sqlOn(schema::kLadingFile, QStringLiteral("DROP TRIGGER _wb_log_upd"));
             sql(QStringLiteral("UPDATE Lading SET LaCoRef = 'unlogged' WHERE LaNo = 'B004'"));
         },
         Outcome::Rebuilt},
        {"the origins' log cut", [&] { sqlOn(schema::kOriginsFile, QStringLiteral("DELETE FROM _wb_log")); },
         Outcome::Rebuilt},
        {"where the list was made forgotten",
         [&] { sqlOn(schema::kLadLUFile, QStringLiteral("DELETE FROM _wb_list WHERE name = 'Carriers.adt'")); },
         Outcome::Rebuilt},
        {"the list's file replaced by a fresh one",
         [&] {
             QFile::remove(conn.filePath(schema::kLadLUFile));
             db::createTableFile(conn.filePath(schema::kLadLUFile), *schema::find(schema::kLadLUFile));
         },
         Outcome::Rebuilt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Each change is taken up by one start, and a second start straight after finds nothing to
        // do.
        EXPECT_EQ(startedAgain(), c.outcome);
        EXPECT_EQ(startedAgain(), Outcome::Unchanged);
    }
}

} // namespace

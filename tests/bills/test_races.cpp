// Two workstations racing on one data folder: each user is a connection of its own in a thread of
// its own, and both act at the same moment, 20 rounds per race. Afterwards every number is unique,
// every bill names existing parties, nothing typed or saved is lost, and whoever lost a race was
// told in words. Each race prints its figures (who won how often, what the losing side saw).
#include "DataFolderFixture.h"
#include "QtPrinters.h"

#include "common/Schema.h"
#include "lading/bills/BillSession.h"
#include "lading/reference/PartyDirectory.h"
#include "platform/ui/Dialogs.h"

#include <QSet>

#include <array>
#include <chrono>
#include <barrier>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

namespace {

// Rounds per race. Seeding loops and expected totals are built from it; for example, two users
// over 20 rounds give 40 records.
constexpr int kRounds = 20;

// The message boxes of both users, kept apart by thread; every confirmation is answered Yes.
class UsersDialogs : public ui::Dialogs {
public:
    // Errors, notices and warnings are all recorded alike. An Outcome therefore keeps only the
    // text of a box and not its kind.
    void error(const QString& text) override { record(text); }
    void information(const QString& text) override { record(text); }
    void warning(const QString& text) override { record(text); }
    Answer confirm(const QString&) override { return Answer::Yes; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString existingDirectory(const QString&, const QString&) override { return {}; }
    void showHelp(int) override {}

    // The messages the calling thread was shown since it last asked.
    QStringList take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        // operator[] makes an empty entry for a thread that was never shown anything.
        // std::exchange then hands back the gathered list and leaves an empty one in its place, so
        // each call returns only what came since the last call.
        return std::exchange(m_texts[std::this_thread::get_id()], {});
    }

private:
    void record(const QString& text) {
        // Both user threads may be shown boxes at the same moment, and the map is changed on
        // insert. Every access therefore goes through the same mutex.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_texts[std::this_thread::get_id()] << text;
    }
    std::mutex m_mutex;
    // Keyed by thread id. Each User lives in one thread for the whole race, so the id stands for
    // the user.
    std::map<std::thread::id, QStringList> m_texts;
};

// A workstation: its connection, the bill tabs' logic and the carriers tab.
struct User {
    // Each User opens a connection of its own to the same data folder, which makes the two
    // workstations separate connections.
    db::Connection conn;
    std::unique_ptr<bills::BillSession> bills;
    db::Table carriers{&conn}, carriers2{&conn}, carriersLU{&conn};
    std::unique_ptr<reference::PartyDirectory> carrierTab;

    explicit User(const QString& dataDir) {
        conn.setConnectPath(dataDir);
        conn.setBusyTimeoutMs(5000);
        conn.connect();
        bills = std::make_unique<bills::BillSession>(conn);
        // A failed start throws. The thread running this user catches it, records it as a failure
        // and drops out of the barrier.
        if (!bills->start()) throw std::runtime_error("the bill tabs did not start");
        // Three cursors on the carriers file are opened the same way. PartyDirectory is then given
        // all three.
        for (db::Table* t : {&carriers, &carriers2, &carriersLU})
            DataFolderFixture::openCursor(*t, schema::kCarriersFile, "CANO");
        carrierTab = std::make_unique<reference::PartyDirectory>(reference::PartyKind::Carriers, carriers,
                                                                 carriers2, carriersLU);
    }
    // What the user types into the carrier's number field.
    void typeCarrierNo(const QString& from, const QString& to) {
        // Any pending edit is discarded before moving to another record, such as the number the
        // loser of the previous round had typed and could not save.
        carriers.cancel();
        // An unknown carrier throws, which ends this user's race as a failure.
        if (!carriers.locate(QStringLiteral("CaNo"), from)) throw std::runtime_error("no such carrier");
        carriers.edit();
        carriers.setString(QStringLiteral("CaNo"), to);
    }
};

// What one user's action in one round came to.
struct Outcome {
    // Whatever the act step returned.
    bool ok = false;
    QStringList messages; // every box the user was shown while acting
};

using Step = std::function<bool(User&, int round)>;

class RaceTest : public FreshDataFolderTest {
protected:
    // The recorder replaces whatever dialogs were installed before. The destructor reinstalls the
    // earlier ones so later tests see them again.
    RaceTest() : m_previous(ui::Dialogs::instance()) { ui::Dialogs::install(&m_dialogs); }
    ~RaceTest() override { ui::Dialogs::install(&m_previous); }

    // Both users prepare a round, then act at the same moment; kRounds rounds. Returns the
    // outcomes per user and round.
    std::array<std::vector<Outcome>, 2> race(const std::array<Step, 2>& prepare, const std::array<Step, 2>& act) {
        // Both vectors are sized before the threads start. Each thread then writes only into its
        // own vector's existing slots, and nothing is resized while the other thread writes.
        std::array<std::vector<Outcome>, 2> outcomes{std::vector<Outcome>(kRounds), std::vector<Outcome>(kRounds)};
        // Two parties, used twice per round: once when both have prepared and once when both have
        // acted.
        std::barrier<> sync(2);
        std::array<std::string, 2> failures;
        const auto run = [&](int u) {
            // Fixed seeds of 1 and 2 make each user's delays repeat from run to run. The thread
            // scheduling does not repeat.
            std::mt19937 rng(static_cast<unsigned>(u + 1));
            // A delay of 0 to 3000 microseconds, that is up to 3 ms, after the start.
            std::uniform_int_distribution<int> jitter(0, 3000);
            try {
                User user(dataDir);
                for (int round = 0; round < kRounds; ++round) {
                    // A failed preparation is noted, but the round still runs so that both threads
                    // keep meeting at the barrier. A later failure's text replaces an earlier one.
                    if (!prepare[u](user, round)) failures[u] = "could not prepare round " + std::to_string(round);
                    // Boxes shown while preparing are thrown away, so an Outcome's messages come
                    // only from acting.
                    m_dialogs.take();
                    sync.arrive_and_wait(); // ... and go, give or take a moment, so that either may be first
                    std::this_thread::sleep_for(std::chrono::microseconds(jitter(rng)));
                    outcomes[u][round].ok = act[u](user, round);
                    outcomes[u][round].messages = m_dialogs.take();
                    // Without this wait, one user could already prepare the next round while the
                    // other is still acting in this one.
                    sync.arrive_and_wait(); // the round is over for both
                }
            } catch (const std::exception& e) {
                failures[u] = e.what();
                // Dropping lowers the barrier's count, so the other thread does not wait forever
                // for a partner that has stopped.
                sync.arrive_and_drop();
            }
        };
        // Each User is built inside its own thread, so each connection is opened and used by one
        // thread only.
        std::thread first(run, 0), second(run, 1);
        first.join();
        second.join();
        // An empty string means that user ran all rounds without failing.
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        return outcomes;
    }

    // Every number of a file's key, in order; duplicates count as merged records.
    QStringList numbers(const QString& file, const char* field) const {
        // Reads through the fixture's own connection, after both threads have joined.
        db::Query q(&conn);
        // Both the field and the table name are put into the text of the query. The ORDER BY gives
        // a sorted list, so it can be compared whole with an expected list.
        q.add(QStringLiteral("SELECT %1 FROM %2 ORDER BY %1").arg(QString::fromLatin1(field), schema::find(file)->tableName));
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.asString(QString::fromLatin1(field));
        return out;
    }
    static int merged(const QStringList& numbers) {
        // List size minus distinct count. For example, {"A01", "X01", "X01"} gives 3 - 2 = 1.
        return static_cast<int>(numbers.size() - QSet<QString>(numbers.begin(), numbers.end()).size());
    }
    // Bills naming a carrier that is not there.
    int orphanBills() const {
        int n = 0;
        // Bills without a carrier (LaCaNo null) are not counted; only those naming a missing
        // carrier are.
        conn.transaction({schema::kLadingFile, schema::kCarriersFile}, [&](db::Transaction& t) {
            n = t.scalar(QStringLiteral("SELECT count(*) FROM Lading l WHERE l.LaCaNo IS NOT NULL AND NOT EXISTS "
                                        "(SELECT 1 FROM Carriers c WHERE c.CaNo = l.LaCaNo)"))
                    .toInt();
        });
        return n;
    }
    void report(const char* race, const std::array<std::vector<Outcome>, 2>& o, int mergedRecords, int lostRecords) {
        int wins[2] = {0, 0}, told[2] = {0, 0};
        for (int u = 0; u < 2; ++u)
            for (const Outcome& r : o[u]) {
                // A round that went through but still showed a box, such as a bill saved on the
                // second try, counts as told rather than as a win.
                wins[u] += r.ok && r.messages.isEmpty();
                told[u] += !r.messages.isEmpty();
            }
        std::cout << "[ race     ] " << race << ": " << kRounds << " rounds; user 1 went through unhindered " << wins[0]
                  << ", was told " << told[0] << "; user 2 went through unhindered " << wins[1] << ", was told "
                  << told[1] << "; merged records " << mergedRecords << ", lost records " << lostRecords << std::endl;
        // The figures are also attached to the test's result properties, next to the printed line.
        RecordProperty(std::string(race) + " merged", mergedRecords);
        RecordProperty(std::string(race) + " lost", lostRecords);
    }

    // The round is padded to two digits: no("A", 7) is "A07" and no("", 3) is "03".
    static QString no(const char* prefix, int round) { return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(round, 2, 10, QLatin1Char('0')); }

private:
    UsersDialogs m_dialogs;
    ui::Dialogs& m_previous;
};

} // namespace

// Each round seeds carriers A and B, each named by one bill (RA07 names A07). Both users then
// renumber their own carrier to the same X07.
TEST_F(RaceTest, TwoRenumberingsToOneNumber) {
    for (int r = 0; r < kRounds; ++r)
        for (const char* p : {"A", "B"}) {
            addRow(schema::kCarriersFile, {{"CaNo", no(p, r)}});
            addBill(QStringLiteral("R") + no(p, r), {{"LaCaNo", no(p, r)}});
        }
    const auto outcomes = race(
        {[](User& u, int r) { u.typeCarrierNo(no("A", r), no("X", r)); return true; },
         [](User& u, int r) { u.typeCarrierNo(no("B", r), no("X", r)); return true; }},
        {[](User& u, int) { return u.carrierTab->post().ok; }, [](User& u, int) { return u.carrierTab->post().ok; }});

    const QStringList carriers = numbers(schema::kCarriersFile, "CaNo");
    int lost = 0;
    for (int r = 0; r < kRounds; ++r) {
        SCOPED_TRACE(r);
        // The winner is taken from user 1's result. If both failed, user 2 counts as winner and
        // the EXPECT_NE below reports it.
        const int winner = outcomes[0][r].ok ? 0 : 1;
        EXPECT_NE(outcomes[0][r].ok, outcomes[1][r].ok); // exactly one of them
        EXPECT_TRUE(outcomes[winner][r].messages.isEmpty());
        EXPECT_EQ(outcomes[1 - winner][r].messages,
                  QStringList{QLatin1Char('"') + no("X", r) + QStringLiteral("\" already exists. Please choose a different code.")});
        // The loser's carrier keeps its number, and so do its bills.
        const QString kept = no(winner == 0 ? "B" : "A", r);
        // Booleans add as 0 or 1. A round adds one if the loser's old number vanished and one if X
        // is missing.
        lost += !carriers.contains(kept) + !carriers.contains(no("X", r));
        // The loser's bill still names the loser's carrier, while the winner's bill follows the
        // renumbering to X.
        EXPECT_EQ(fieldOf(schema::kLadingFile, "LaNo", QStringLiteral("R") + kept, "LaCaNo"), kept);
        EXPECT_EQ(fieldOf(schema::kLadingFile, "LaNo", QStringLiteral("R") + no(winner == 0 ? "A" : "B", r), "LaCaNo"),
                  no("X", r));
    }
    // 2 × 20 = 40 carriers: the renumberings neither added nor removed a record.
    EXPECT_EQ(carriers.size(), 2 * kRounds);
    EXPECT_EQ(merged(carriers), 0);
    EXPECT_EQ(orphanBills(), 0);
    EXPECT_EQ(lost, 0);
    // Merged numbers and orphan bills are reported together as the merged figure.
    report("renumber two carriers to one number", outcomes, merged(carriers) + orphanBills(), lost);
}

TEST_F(RaceTest, TwoAddsOfNew) {
    // No seeding: each user presses Add in every round, 40 presses in all.
    const auto add = [](User& u, int) { return u.carrierTab->add(); };
    const auto ready = [](User&, int) { return true; };
    const auto outcomes = race({ready, ready}, {add, add});
    const QStringList carriers = numbers(schema::kCarriersFile, "CaNo");
    for (int r = 0; r < kRounds; ++r)
        for (int u = 0; u < 2; ++u) {
            EXPECT_TRUE(outcomes[u][r].ok);
            EXPECT_TRUE(outcomes[u][r].messages.isEmpty()) << outcomes[u][r].messages.join(QLatin1Char('\n')).toStdString();
        }
    EXPECT_EQ(carriers.size(), 2 * kRounds); // each Add made its own record
    EXPECT_EQ(merged(carriers), 0);
    EXPECT_TRUE(carriers.contains(QStringLiteral("New")));
    // The test expects the first record to be "New" and the last "New 39" (2 × 20 - 1), whichever
    // user made them.
    EXPECT_TRUE(carriers.contains(QStringLiteral("New %1").arg(2 * kRounds - 1)));
    // Lost is the number of presses that left no record: 40 minus the count.
    report("add \"New\" twice", outcomes, merged(carriers), 2 * kRounds - static_cast<int>(carriers.size()));
}

TEST_F(RaceTest, TwoNewBillsTakingTheNextNumber) {
    const auto newBill = [](User& u, int) { return u.bills->editor.newBill(); };
    const auto ready = [](User&, int) { return true; };
    const auto outcomes = race({ready, ready}, {newBill, newBill});
    const QStringList bills = numbers(schema::kLadingFile, "LaNo");
    QStringList expected;
    for (int n = 1; n <= 2 * kRounds; ++n)
        expected << QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
    EXPECT_EQ(bills, expected); // every number once, none skipped
    for (int r = 0; r < kRounds; ++r)
        for (int u = 0; u < 2; ++u) {
            EXPECT_TRUE(outcomes[u][r].ok);
            EXPECT_EQ(outcomes[u][r].messages, QStringList());
        }
    // Each bill with its line 1, and the current number after the last.
    EXPECT_EQ(numbers(schema::kDetailFile, "DeLaNo"), expected);
    // The defaults row keyed by DefNoWidth "6" must hold 41, one past the last bill handed out.
    EXPECT_EQ(fieldOf(schema::kDefaultsFile, "DefNoWidth", QStringLiteral("6"), "DefNo"), QString::number(2 * kRounds + 1));
    report("two new bills", outcomes, merged(bills), 2 * kRounds - static_cast<int>(bills.size()));
}

TEST_F(RaceTest, ABillSavedWhileItsCarrierIsRenumbered) {
    // Each round seeds carrier K, bill E naming it, and one line of that bill. User 1 types a
    // reference into the bill while user 2 renumbers K to L.
    for (int r = 0; r < kRounds; ++r) {
        addRow(schema::kCarriersFile, {{"CaNo", no("K", r)}});
        addBill(no("E", r), {{"LaCaNo", no("K", r)}});
        addLine(no("E", r), 1);
    }
    const auto outcomes = race(
        {[](User& u, int r) {
             if (!u.bills->editor.showBill(no("E", r))) return false;
             u.bills->lading.edit();
             u.bills->lading.setString(QStringLiteral("LaOrRef"), QStringLiteral("ref ") + no("", r));
             u.bills->editor.fieldChanged();
             return true;
         },
         [](User& u, int r) { u.typeCarrierNo(no("K", r), no("L", r)); return true; }},
        {[](User& u, int) {
             // Told that the other user changed the bill, the clerk checks it and saves again.
             return u.bills->editor.post() || u.bills->editor.post();
         },
         [](User& u, int) { return u.carrierTab->post().ok; }});

    int lost = 0;
    for (int r = 0; r < kRounds; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(outcomes[0][r].ok);
        EXPECT_TRUE(outcomes[1][r].ok);
        EXPECT_TRUE(outcomes[1][r].messages.isEmpty());
        // A box appears only when the carrier change came first. If the bill was saved first, user
        // 1 sees nothing.
        if (!outcomes[0][r].messages.isEmpty()) {
            EXPECT_EQ(outcomes[0][r].messages,
                      QStringList{QStringLiteral("Bill \"") + no("E", r) +
                                  QStringLiteral("\" was changed by another user since you opened it. It now shows "
                                                 "their changes together with yours; please check it and save again.")});
        }
        // The typed reference must survive whatever order the two saves took.
        lost += billField(no("E", r), "LaOrRef") != QStringLiteral("ref ") + no("", r);
        // User 1's save must not have written the old number K back over L.
        EXPECT_EQ(billField(no("E", r), "LaCaNo"), no("L", r)); // the renumbering was not undone
    }
    EXPECT_EQ(merged(numbers(schema::kCarriersFile, "CaNo")), 0);
    EXPECT_EQ(orphanBills(), 0);
    EXPECT_EQ(lost, 0);
    report("save a bill while its carrier is renumbered", outcomes, orphanBills(), lost);
}

TEST_F(RaceTest, ABillSavedWhileItIsDeleted) {
    // Each round seeds bill D with two lines and no carrier. User 1 types into it while user 2
    // deletes it from the list.
    for (int r = 0; r < kRounds; ++r) {
        addBill(no("D", r));
        addLine(no("D", r), 1);
        addLine(no("D", r), 2);
    }
    const auto outcomes = race(
        {[](User& u, int r) {
             if (!u.bills->editor.showBill(no("D", r))) return false;
             u.bills->lading.edit();
             u.bills->lading.setString(QStringLiteral("LaOrRef"), QStringLiteral("typed ") + no("", r));
             u.bills->editor.fieldChanged();
             return true;
         },
         [](User& u, int r) {
             // The list is opened and ladLU is placed on the bill before deleteBills is called
             // with an empty argument.
             return u.bills->list.open() && u.bills->ladLU.locate(QStringLiteral("LaNo"), no("D", r));
         }},
        {[](User& u, int) { return u.bills->editor.post(); }, [](User& u, int) { return u.bills->list.deleteBills({}); }});

    int resurrected = 0, told = 0;
    for (int r = 0; r < kRounds; ++r) {
        SCOPED_TRACE(r);
        EXPECT_TRUE(outcomes[1][r].ok); // the delete always goes through
        // Any bill whose LaNo reads other than "(none)" after the race counts as resurrected.
        resurrected += billField(no("D", r), "LaNo") != QStringLiteral("(none)");
        if (!outcomes[0][r].ok) {
            ++told;
            // The failed save must echo what was typed, so the clerk can retype it. For round 4
            // that is "typed 04".
            EXPECT_EQ(outcomes[0][r].messages,
                      QStringList{QStringLiteral("Bill \"") + no("D", r) +
                                  QStringLiteral("\" was deleted by another user, so your changes could not be saved. "
                                                 "What you typed: \"typed ") +
                                  no("", r) + QStringLiteral("\".")});
        } else {
            EXPECT_TRUE(outcomes[0][r].messages.isEmpty());
        }
    }
    EXPECT_EQ(resurrected, 0);
    // After all 20 deletes, both lines of every bill are gone along with the bill.
    EXPECT_TRUE(numbers(schema::kDetailFile, "DeLaNo").isEmpty()); // no line left without its bill
    EXPECT_TRUE(numbers(schema::kLadingFile, "LaNo").isEmpty());
    // Resurrected bills are reported as the merged figure. Lost is 0 because a failed save shows
    // its typed text.
    report("save a bill while it is deleted", outcomes, resurrected, 0);
}

// Party directories: Add, Post with the renumbering of bills, Delete, Copy, Sort, E-mail and Web,
// for origins, carriers and consignees alike.
#include "RecordedUrls.h"
#include "ReferenceFixture.h"

#include "lading/reference/PartyDirectory.h"

#include <memory>

using reference::PartyDirectory;
using reference::PartyKind;
namespace reference {
// GoogleTest finds this through the reference namespace, so a failing parameterised test prints
// the kind as its directory's file name rather than as raw bytes.
inline void PrintTo(PartyKind kind, std::ostream* os) {
    *os << PartyDirectory::config(kind).directory.fileName.toStdString();
}
} // namespace reference

namespace {

const QString kBlankNumber = QStringLiteral("Number cannot be blank");

// The exact dialog texts, with the number in double quotes, as the directory shows them.
QString alreadyExists(const QString& no) {
    return QLatin1Char('"') + no + QStringLiteral("\" already exists. Please choose a different code.");
}
QString deleteNotAllowed(const QString& no, const QString& bill) {
    return QStringLiteral("Delete not allowed. \"") + no + QStringLiteral("\" is referenced on bill \"") +
           bill + QStringLiteral("\".");
}
QString deleteQuestion(const QString& no) {
    return QStringLiteral("Delete \"") + no + QStringLiteral("\". Are you sure?");
}

// One directory tab's cursors as the main window opens them, and the logic on them.
struct Party {
    // Members are initialised in declaration order: cfg comes first because the constructor reads
    // it, and dir comes last so the three tables exist when it is given them.
    PartyDirectory::Config cfg;
    db::Table main, shadow, lookup;
    PartyDirectory dir;

    Party(db::Connection& conn, PartyKind kind)
        : cfg(PartyDirectory::config(kind)), main(&conn), shadow(&conn), lookup(&conn),
          dir(kind, main, shadow, lookup) {
        // All three cursors open on the same file in the configured order, as the main window
        // does. Main is the one edited, and lookup's record count shows whether adds and deletes
        // reach it.
        for (db::Table* t : {&main, &shadow, &lookup}) {
            t->setTableName(cfg.directory.fileName);
            t->setIndexFieldNames(cfg.order);
            t->open();
        }
    }
    QString no() const { return cfg.directory.numberField; }
    QString name() const { return cfg.directory.nameField; }
    QString current() const { return main.asString(no()); }

    // Appends and posts at once, bypassing the directory's checks, so tests can lay out rows the
    // user could not make.
    void add(const QString& number, const QString& partyName = QStringLiteral("Some party")) {
        main.append();
        main.setString(no(), number);
        main.setString(name(), partyName);
        main.post();
    }
    // A failed locate reports the number that was not found.
    void go(const QString& number) { ASSERT_TRUE(main.locate(no(), number)) << number.toStdString(); }
    // What a data-aware field does when the user types.
    void type(const QString& field, const QVariant& value) {
        main.edit();
        main.setValue(field, value);
    }
    // Reads through a fresh cursor in the directory's order, so only posted numbers appear and
    // unsaved typing on main is left out.
    QStringList numbers() {
        QStringList out;
        db::Table t(main.connection());
        t.setTableName(cfg.directory.fileName);
        t.setIndexFieldNames(cfg.order);
        t.open();
        for (t.first(); !t.eof(); t.next())
            out << t.asString(no());
        return out;
    }
};

class PartyTest : public DataFolderTest {
protected:
    std::unique_ptr<Party> open(PartyKind kind) { return std::make_unique<Party>(conn, kind); }
};

class EachParty : public PartyTest, public ::testing::WithParamInterface<PartyKind> {};

// Runs every EachParty test for the three kinds, naming each run after its file name up to the
// first dot.
INSTANTIATE_TEST_SUITE_P(Kinds, EachParty,
                         ::testing::Values(PartyKind::Origins, PartyKind::Carriers, PartyKind::Consignees),
                         [](const auto& info) {
                             return PartyDirectory::config(info.param)
                                 .directory.fileName.section(QLatin1Char('.'), 0, 0)
                                 .toStdString();
                         });

} // namespace

// With "New 1" already taken, the three adds give "New", "New 2" and "New 3", each taking the
// lowest free placeholder. Each new record is posted at once with the configured name, and the
// cursor ends on the last one.
TEST_P(EachParty, AddTakesTheFirstFreePlaceholderNumber) {
    auto p = open(GetParam());
    p->add(QStringLiteral("New 1")); // a gap is filled before the next number is used
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(p->dir.add());
        EXPECT_EQ(p->main.asString(p->name()), p->cfg.directory.newName);
        EXPECT_FALSE(p->dir.hasUnsavedChanges());
    }
    EXPECT_EQ(p->numbers(), (QStringList{"New", "New 1", "New 2", "New 3"}));
    EXPECT_EQ(p->current(), QStringLiteral("New 3"));
    EXPECT_EQ(p->lookup.recordCount(), 4);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// Bill A-i names A in field i only. After A becomes B, bill A-i shows B in field i and stays blank
// elsewhere, so the rewrite touches only fields that held A. C-0 and NONE are left alone.
TEST_P(EachParty, RenumberingRewritesEveryBillFieldThatNamesTheParty) {
    auto p = open(GetParam());
    p->add(QStringLiteral("A"));
    p->add(QStringLiteral("C"));
    const QStringList fields = p->cfg.directory.billFields;
    // One bill per field naming A (origin and other origin, consignee and deliver-to), others untouched.
    for (int i = 0; i < fields.size(); ++i)
        addBill(QStringLiteral("A-%1").arg(i), {{fields.at(i).toLatin1().constData(), QStringLiteral("A")}});
    addBill(QStringLiteral("C-0"), {{fields.first().toLatin1().constData(), QStringLiteral("C")}});
    addBill(QStringLiteral("NONE"));

    p->go(QStringLiteral("A"));
    p->type(p->no(), QStringLiteral("B"));
    const auto result = p->dir.post();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.billsChanged);
    EXPECT_TRUE(dialogs.calls.isEmpty());

    for (int i = 0; i < fields.size(); ++i)
        for (int j = 0; j < fields.size(); ++j)
            EXPECT_EQ(billField(QStringLiteral("A-%1").arg(i), fields.at(j).toLatin1().constData()),
                      i == j ? QStringLiteral("B") : QString())
                << "bill A-" << i << ", field " << fields.at(j).toStdString();
    EXPECT_EQ(billField(QStringLiteral("C-0"), fields.first().toLatin1().constData()), QStringLiteral("C"));
    for (const QString& f : fields)
        EXPECT_EQ(billField(QStringLiteral("NONE"), f.toLatin1().constData()), QString());
    EXPECT_EQ(p->numbers(), (QStringList{"B", "C"}));
    EXPECT_EQ(p->current(), QStringLiteral("B"));
    EXPECT_EQ(p->dir.savedNo(), QStringLiteral("B"));
}

// After the first post renumbered A to B, savedNo is B. The second post compares the typed number
// with that, so B is not reported as taken by its own record, and a name change alone leaves
// billsChanged false.
TEST_F(PartyTest, ARenumberedRecordSavesAgainWithoutTheDuplicateMessage) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("A"));
    addBill(QStringLiteral("1"), {{"LaCaNo", QStringLiteral("A")}});
    p->type(QStringLiteral("CaNo"), QStringLiteral("B"));
    ASSERT_TRUE(p->dir.post());
    p->type(QStringLiteral("CaName"), QStringLiteral("Bee Freight"));
    const auto second = p->dir.post();
    EXPECT_TRUE(second.ok);
    EXPECT_FALSE(second.billsChanged); // a name change never walks the bills
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("B"), "CaName"),
              QStringLiteral("Bee Freight"));
    EXPECT_EQ(billField(QStringLiteral("1"), "LaCaNo"), QStringLiteral("B"));
}

// Three refused numbers: all blanks, a taken one, and a taken one with trailing blanks. Each gives
// one message and writes nothing: not the number, the typed name or the bill. Main keeps what was
// typed, less trailing blanks, and saveIfChanged refuses the same way.
TEST_F(PartyTest, PostRefusesABlankOrTakenNumberAndWritesNothing) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("A"), QStringLiteral("Alpha"));
    p->add(QStringLiteral("B"), QStringLiteral("Beta"));
    addBill(QStringLiteral("1"), {{"LaCaNo", QStringLiteral("A")}});
    p->go(QStringLiteral("A"));

    struct Case {
        QString typed;
        QString kept; // a text field keeps no trailing blanks
        QString message;
    };
    for (const Case& c : {Case{QStringLiteral("   "), QString(), kBlankNumber},
                          Case{QStringLiteral("B"), QStringLiteral("B"), alreadyExists("B")},
                          Case{QStringLiteral("B  "), QStringLiteral("B"), alreadyExists("B")}}) {
        dialogs.clear();
        p->type(QStringLiteral("CaName"), QStringLiteral("Typed name"));
        p->type(QStringLiteral("CaNo"), c.typed);
        const auto result = p->dir.post();
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(dialogs.errors(), QStringList{c.message});
        // Nothing written, and the typed values are still there to correct.
        EXPECT_EQ(p->numbers(), (QStringList{"A", "B"}));
        EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("A"), "CaName"),
                  QStringLiteral("Alpha"));
        EXPECT_EQ(billField(QStringLiteral("1"), "LaCaNo"), QStringLiteral("A"));
        EXPECT_TRUE(p->dir.hasUnsavedChanges());
        EXPECT_EQ(p->current(), c.kept);
        EXPECT_EQ(p->main.asString(QStringLiteral("CaName")), QStringLiteral("Typed name"));
        // Leaving the record is refused the same way.
        dialogs.clear();
        EXPECT_FALSE(p->dir.saveIfChanged().ok);
        EXPECT_EQ(dialogs.errors(), QStringList{c.message});
    }
}

// At start-up an empty table's blank number is accepted silently and savedNo stays empty.
TEST_F(PartyTest, StartUpPostAcceptsTheBlankNumberOfAnEmptyTable) {
    auto p = open(PartyKind::Origins);
    EXPECT_TRUE(p->dir.post(true).ok);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(p->dir.savedNo(), QString());
    EXPECT_TRUE(p->dir.isEmpty());
}

// A is renumbered in turn to each text and bill 1 follows every step, so numbers holding
// apostrophes, double quotes and non-Latin letters are matched and written as they are. Copy
// appends 0 to the last one, and Delete still finds bill 1 naming it.
TEST_F(PartyTest, NumbersWithQuotesAndForeignLettersAreKeptExactly) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("A"));
    addBill(QStringLiteral("1"), {{"LaCaNo", QStringLiteral("A")}});
    QString previous = QStringLiteral("A");
    for (const QString& number :
         {QStringLiteral("O'Brien"), QStringLiteral("x'OR'1'='1"), QStringLiteral("Say \"hi\""),
          QStringLiteral("Zürich-ØÅ"), QStringLiteral("東京運送")}) {
        p->go(previous);
        p->type(QStringLiteral("CaNo"), number);
        ASSERT_TRUE(p->dir.post().ok) << number.toStdString();
        EXPECT_EQ(billField(QStringLiteral("1"), "LaCaNo"), number);
        EXPECT_EQ(p->numbers(), QStringList{number});
        previous = number;
    }
    // Copy and Delete look the number up just as exactly.
    ASSERT_TRUE(p->dir.copy());
    EXPECT_EQ(p->current(), QStringLiteral("東京運送0"));
    p->go(QStringLiteral("東京運送"));
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_EQ(dialogs.errors(),
              QStringList{deleteNotAllowed(QStringLiteral("東京運送"), QStringLiteral("1"))});
}

// Run twice: once the bill editor supplies a save function, once it gives none. Either way the
// typed LaCoRef is saved and the carrier renumbering reaches the bill too. Lading is left browsing
// the same bill with the new carrier number, and a given save function is called exactly once.
TEST_F(PartyTest, AnOpenBillWithPendingEditsIsSavedBeforeItsPartyIsRenumbered) {
    for (const bool withEditorPost : {true, false}) {
        SCOPED_TRACE(withEditorPost ? "bill editor's Post" : "no Post given");
        auto p = open(PartyKind::Carriers);
        const QString from = withEditorPost ? QStringLiteral("A") : QStringLiteral("C");
        const QString to = withEditorPost ? QStringLiteral("B") : QStringLiteral("D");
        const QString bill = QStringLiteral("BILL-") + from;
        p->add(from);
        addBill(bill, {{"LaCaNo", from}});

        // The bill editor shows the bill and the user has typed a reference, not saved yet.
        ASSERT_TRUE(Lading.locate(QStringLiteral("LaNo"), bill));
        Lading.edit();
        Lading.setString(QStringLiteral("LaCoRef"), QStringLiteral("PO 4711"));
        int editorPosts = 0;
        // The open bill's cursor plus an optional save function, left empty in the second run.
        reference::OpenBill openBill{&Lading, {}};
        if (withEditorPost)
            openBill.save = [&] {
                ++editorPosts;
                Lading.post();
                return true;
            };
        p->dir.setOpenBill(openBill);

        p->go(from);
        p->type(QStringLiteral("CaNo"), to);
        const auto result = p->dir.post();
        ASSERT_TRUE(result.ok);
        EXPECT_TRUE(result.billsChanged);
        EXPECT_EQ(editorPosts, withEditorPost ? 1 : 0);
        EXPECT_EQ(billField(bill, "LaCoRef"), QStringLiteral("PO 4711"));
        EXPECT_EQ(billField(bill, "LaCaNo"), to);
        // The bill editor still shows the same bill, now with the new number.
        EXPECT_EQ(Lading.state(), db::Table::State::Browse);
        EXPECT_EQ(Lading.asString(QStringLiteral("LaNo")), bill);
        EXPECT_EQ(Lading.asString(QStringLiteral("LaCaNo")), to);
    }
}

// Renumbering the carrier and its three bills succeeds or fails as a whole. When bill 2 cannot be
// updated, the carrier keeps A and Alpha and all three bills keep A. The typed values stay, and
// after the trigger is dropped the same post writes everything.
TEST_F(PartyTest, AFailedRenumberingLeavesThePartyAndEveryBillAsTheyWere) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("A"), QStringLiteral("Alpha"));
    for (const char* bill : {"1", "2", "3"})
        addBill(QString::fromLatin1(bill), {{"LaCaNo", QStringLiteral("A")}});
    // The disk fills up while the second bill is rewritten.
    conn.transaction({schema::kLadingFile}, [](db::Transaction& t) {
        t.exec(QStringLiteral("CREATE TRIGGER fail_on_2 BEFORE UPDATE ON Lading WHEN OLD.LaNo = '2' "
                              "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    });

    p->go(QStringLiteral("A"));
    p->type(QStringLiteral("CaName"), QStringLiteral("Bravo"));
    p->type(QStringLiteral("CaNo"), QStringLiteral("B"));
    EXPECT_FALSE(p->dir.post().ok);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("disk is full")))
        << dialogs.errors().first().toStdString();

    EXPECT_EQ(p->numbers(), QStringList{"A"});
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("A"), "CaName"), QStringLiteral("Alpha"));
    EXPECT_EQ(column(schema::kLadingFile, "LANO", "LaCaNo"), (QStringList{"A", "A", "A"}));
    // What was typed is still there; once the fault is gone the same Post goes through.
    EXPECT_TRUE(p->dir.hasUnsavedChanges());
    EXPECT_EQ(p->current(), QStringLiteral("B"));
    conn.transaction({schema::kLadingFile},
                     [](db::Transaction& t) { t.exec(QStringLiteral("DROP TRIGGER fail_on_2")); });
    EXPECT_TRUE(p->dir.post().ok);
    EXPECT_EQ(p->numbers(), QStringList{"B"});
    EXPECT_EQ(column(schema::kLadingFile, "LANO", "LaCaNo"), (QStringList{"B", "B", "B"}));
}

// Party Pi is named only in field i, and each is refused naming its own bill without any
// confirmation being asked. Both is named in the last field on LAST and in the first field on
// FIRST, and the message names FIRST.
TEST_P(EachParty, DeleteIsRefusedNamingTheFirstBillOnEachField) {
    auto p = open(GetParam());
    const QStringList fields = p->cfg.directory.billFields;
    // Party Pi is named only in field i (origin / other origin, consignee / deliver-to).
    for (int i = 0; i < fields.size(); ++i) {
        p->add(QStringLiteral("P%1").arg(i));
        addBill(QStringLiteral("BILL-%1").arg(i),
                {{fields.at(i).toLatin1().constData(), QStringLiteral("P%1").arg(i)}});
    }
    // Named in both fields, on different bills: the first field's bill is named.
    p->add(QStringLiteral("Both"));
    addBill(QStringLiteral("LAST"), {{fields.last().toLatin1().constData(), QStringLiteral("Both")}});
    addBill(QStringLiteral("FIRST"), {{fields.first().toLatin1().constData(), QStringLiteral("Both")}});

    for (int i = 0; i < fields.size(); ++i) {
        dialogs.clear();
        p->go(QStringLiteral("P%1").arg(i));
        EXPECT_FALSE(p->dir.deleteCurrent());
        EXPECT_EQ(dialogs.errors(), QStringList{deleteNotAllowed(QStringLiteral("P%1").arg(i),
                                                                 QStringLiteral("BILL-%1").arg(i))});
        EXPECT_TRUE(dialogs.confirmations().isEmpty());
    }
    dialogs.clear();
    p->go(QStringLiteral("Both"));
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_EQ(dialogs.errors(),
              QStringList{deleteNotAllowed(QStringLiteral("Both"), QStringLiteral("FIRST"))});
    EXPECT_EQ(p->numbers().size(), fields.size() + 1);
}

// The scripted answers are used in order: No and Cancel each keep the row, and Yes deletes it,
// dropping lookup to zero rows. On the now empty directory deleteCurrent returns false without a
// dialog, so three calls are recorded in all.
TEST_F(PartyTest, DeleteAsksAndDeletesOnYesOnly) {
    auto p = open(PartyKind::Consignees);
    p->add(QStringLiteral("FREE"));
    dialogs.answers = {ui::Dialogs::Answer::No, ui::Dialogs::Answer::Cancel, ui::Dialogs::Answer::Yes};
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_EQ(p->numbers(), QStringList{"FREE"});
    EXPECT_TRUE(p->dir.deleteCurrent());
    EXPECT_EQ(dialogs.confirmations(), QStringList(3, deleteQuestion(QStringLiteral("FREE"))));
    EXPECT_TRUE(p->dir.isEmpty());
    EXPECT_EQ(p->lookup.recordCount(), 0);
    EXPECT_FALSE(p->dir.deleteCurrent()); // an empty directory: nothing happens
    EXPECT_EQ(dialogs.calls.size(), 3);
}

// The stored USED is checked against the bills, not the typed UNUSED, which is left in the field.
TEST_F(PartyTest, DeleteChecksTheStoredNumberNotTheOneBeingTyped) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("USED"));
    addBill(QStringLiteral("7"), {{"LaCaNo", QStringLiteral("USED")}});
    p->type(QStringLiteral("CaNo"), QStringLiteral("UNUSED"));
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_EQ(dialogs.errors(), QStringList{deleteNotAllowed(QStringLiteral("USED"), QStringLiteral("7"))});
    EXPECT_EQ(p->current(), QStringLiteral("UNUSED")); // the typed number stays
}

// Copy takes the first free suffix, 0 then 1, and copies every field, including notes with line
// breaks and the third e-mail.
TEST_F(PartyTest, CopyAppendsTheFirstFreeSuffixAndCopiesEveryField) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("ACME"), QStringLiteral("Acme Freight"));
    p->add(QStringLiteral("ABCDEFGHIJ"));
    p->go(QStringLiteral("ACME"));
    p->type(QStringLiteral("CaCODFee"), QStringLiteral("12.3456"));
    p->type(QStringLiteral("CaNotes"), QStringLiteral("Dock 4.\nCall first."));
    p->type(QStringLiteral("CaEmail3"), QStringLiteral("night@acme.example"));
    ASSERT_TRUE(p->dir.post().ok);

    ASSERT_TRUE(p->dir.copy());
    EXPECT_EQ(p->current(), QStringLiteral("ACME0"));
    EXPECT_EQ(p->main.asString(QStringLiteral("CaName")), QStringLiteral("Acme Freight"));
    // 12.3456 reads back as 123456 units, so four decimal places are kept.
    EXPECT_EQ(p->main.asCurrencyUnits(QStringLiteral("CaCODFee")), 123456);
    EXPECT_EQ(p->main.asString(QStringLiteral("CaNotes")), QStringLiteral("Dock 4.\nCall first."));
    EXPECT_EQ(p->main.asString(QStringLiteral("CaEmail3")), QStringLiteral("night@acme.example"));

    p->go(QStringLiteral("ACME"));
    ASSERT_TRUE(p->dir.copy());
    EXPECT_EQ(p->current(), QStringLiteral("ACME1"));

    p->go(QStringLiteral("ABCDEFGHIJ")); // the full width: the base is its first 9 characters
    ASSERT_TRUE(p->dir.copy());
    EXPECT_EQ(p->current(), QStringLiteral("ABCDEFGHI0"));
    EXPECT_EQ(p->numbers(), (QStringList{"ABCDEFGHI0", "ABCDEFGHIJ", "ACME", "ACME0", "ACME1"}));
    EXPECT_EQ(p->lookup.recordCount(), 5);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// Every copy suffix is taken, so with X itself there are 37 rows and copy refuses, staying on X.
// The expected texts are indexed by the kind's integer value in the order Origins, Carriers,
// Consignees; the origins text is lower case.
TEST_P(EachParty, CopyWithAllSuffixesTakenShowsTheTooManyMessage) {
    auto p = open(GetParam());
    p->add(QStringLiteral("X"));
    for (const QChar c : PartyDirectory::copySuffixes())
        p->add(QStringLiteral("X") + c);
    p->go(QStringLiteral("X"));
    EXPECT_FALSE(p->dir.copy());
    const QString expected[] = {QStringLiteral("Too many origins have the same base key. Cannot copy."),
                                QStringLiteral("Too many Carriers have the same base key. Cannot copy."),
                                QStringLiteral("Too many Consignees have the same base key. Cannot copy.")};
    EXPECT_EQ(dialogs.errors(), QStringList{expected[static_cast<int>(GetParam())]});
    EXPECT_EQ(p->numbers().size(), 37);
    EXPECT_EQ(p->current(), QStringLiteral("X"));
}

// Add, Copy and Sort first save the pending edit, so with the taken HOME each is refused with the
// duplicate message and the order stays on OrNo. With the free MILL2, Add saves it, rewrites bill
// 1's other-origin field, and only then appends New.
TEST_F(PartyTest, MovingOnSavesPendingEditsOrStaysWhenTheyAreRefused) {
    auto p = open(PartyKind::Origins);
    p->add(QStringLiteral("HOME"));
    p->add(QStringLiteral("MILL"));
    addBill(QStringLiteral("1"), {{"LaRemitToOrNo", QStringLiteral("MILL")}});

    // Nothing typed: moving on is free and silent.
    EXPECT_TRUE(p->dir.saveIfChanged().ok);

    // A taken number: Add, Copy and Sort all stay on the record and write nothing.
    p->go(QStringLiteral("MILL"));
    p->type(QStringLiteral("OrNo"), QStringLiteral("HOME"));
    EXPECT_FALSE(p->dir.add());
    EXPECT_FALSE(p->dir.copy());
    EXPECT_FALSE(p->dir.sortBy(QStringLiteral("OrName")));
    EXPECT_EQ(dialogs.errors(), QStringList(3, alreadyExists(QStringLiteral("HOME"))));
    EXPECT_EQ(p->numbers(), (QStringList{"HOME", "MILL"}));
    EXPECT_TRUE(p->dir.isSortedBy(QStringLiteral("OrNo")));

    // A good number: saved with its renumbering before the new record is made.
    p->type(QStringLiteral("OrNo"), QStringLiteral("MILL2"));
    ASSERT_TRUE(p->dir.add());
    EXPECT_EQ(p->numbers(), (QStringList{"HOME", "MILL2", "New"}));
    EXPECT_EQ(billField(QStringLiteral("1"), "LaRemitToOrNo"), QStringLiteral("MILL2"));
}

// CaName has an index, so the sort applies, and isSortedBy matches the column name without regard
// to case. CaCity has none, so the sort is refused with a message and the order stays on CaName.
TEST_F(PartyTest, SortUsesTheColumnsIndexAndKeepsTheOrderWithoutOne) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("1"), QStringLiteral("Zulu"));
    p->add(QStringLiteral("2"), QStringLiteral("Alpha"));
    ASSERT_TRUE(p->dir.sortBy(QStringLiteral("CaName")));
    EXPECT_TRUE(p->dir.isSortedBy(QStringLiteral("caname")));
    EXPECT_FALSE(p->dir.isSortedBy(QStringLiteral("CaNo")));
    p->main.first();
    EXPECT_EQ(p->current(), QStringLiteral("2"));

    EXPECT_FALSE(p->dir.sortBy(QStringLiteral("CaCity")));
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Not a valid index field name: CaCity")});
    EXPECT_TRUE(p->dir.isSortedBy(QStringLiteral("CaName")));
}

// RecordedUrls records each URL opened and answers with its result flag. The number chooses the
// e-mail field: 2 gives the filled one, and 1 gives the empty one, which still opens a bare
// mailto. An empty web address opens nothing and shows no dialog. When opening fails, each action
// shows its own message.
TEST_F(PartyTest, EMailAndWebOpenTheAddressesOfTheCurrentRecord) {
    RecordedUrls urls;
    auto p = open(PartyKind::Consignees);
    p->add(QStringLiteral("C1"));
    p->type(QStringLiteral("CoEmail2"), QStringLiteral("dock@customer.example"));
    p->type(QStringLiteral("CoWeb"), QStringLiteral("https://customer.example/track"));
    ASSERT_TRUE(p->dir.post().ok);

    EXPECT_TRUE(p->dir.sendEMail(2, dir.path()));
    EXPECT_TRUE(p->dir.sendEMail(1, dir.path())); // empty address: a blank message
    EXPECT_TRUE(p->dir.openWeb(dir.path()));
    EXPECT_EQ(urls.opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:dock@customer.example")),
                                        QUrl(QStringLiteral("mailto:")),
                                        QUrl(QStringLiteral("https://customer.example/track"))}));

    p->type(QStringLiteral("CoWeb"), QString());
    EXPECT_FALSE(p->dir.openWeb(dir.path())); // nothing to open: nothing happens
    EXPECT_EQ(urls.opened.size(), 3);
    EXPECT_TRUE(dialogs.calls.isEmpty());

    urls.result = false;
    EXPECT_FALSE(p->dir.sendEMail(2, dir.path()));
    EXPECT_EQ(dialogs.errors().last(), QStringLiteral("E-mail creation was not successful."));
    p->type(QStringLiteral("CoWeb"), QStringLiteral("https://customer.example"));
    EXPECT_FALSE(p->dir.openWeb(dir.path()));
    EXPECT_EQ(dialogs.errors().last(), QStringLiteral("Link was not successful."));
}

// ---- Numbers as fixed-width texts; several users on one data folder ----

TEST_P(EachParty, ANumberIsTakenWhateverTrailingBlanksAreTyped) {
    // RIDGE typed with a trailing blank is the taken RIDGE, so the post is refused and the bill
    // keeps BLUELAKE.
    auto p = open(GetParam());
    p->add(QStringLiteral("BLUELAKE"));
    p->add(QStringLiteral("RIDGE"));
    const QString field = p->cfg.directory.billFields.first();
    addBill(QStringLiteral("BL-024104"), {{field.toLatin1().constData(), QStringLiteral("BLUELAKE")}});

    p->go(QStringLiteral("BLUELAKE"));
    p->type(p->no(), QStringLiteral("RIDGE "));
    EXPECT_FALSE(p->dir.post().ok);
    EXPECT_EQ(dialogs.errors(), QStringList{alreadyExists(QStringLiteral("RIDGE"))});
    EXPECT_EQ(p->numbers(), (QStringList{"BLUELAKE", "RIDGE"}));
    EXPECT_EQ(billField(QStringLiteral("BL-024104"), field.toLatin1().constData()), QStringLiteral("BLUELAKE"));

    // A free number typed with a blank is saved without it, in the bills too.
    p->type(p->no(), QStringLiteral("SHORE  "));
    ASSERT_TRUE(p->dir.post().ok);
    EXPECT_EQ(p->numbers(), (QStringList{"RIDGE", "SHORE"}));
    EXPECT_EQ(billField(QStringLiteral("BL-024104"), field.toLatin1().constData()), QStringLiteral("SHORE"));
}

namespace {

// Another workstation on the same data folder, with the same directory tab.
struct OtherUser {
    // A second connection to the same data folder, connected before party is made. conn is
    // declared before party, so party's cursors are destroyed before the connection they use.
    db::Connection conn;
    std::unique_ptr<Party> party;
    OtherUser(const QString& dataDir, PartyKind kind) {
        conn.setConnectPath(dataDir);
        conn.connect();
        party = std::make_unique<Party>(conn, kind);
    }
};

// The dialogs of a test that lets another user act while a confirmation is asked.
struct DialogsWithHook : ScriptedDialogs {
    // Runs the hook before the scripted answer is returned, so another user's change lands between
    // the question and the delete it guards.
    std::function<void()> whileAsking;
    Answer confirm(const QString& text) override {
        if (whileAsking) whileAsking();
        return ScriptedDialogs::confirm(text);
    }
};

// record names the kind and number, such as Carrier "A".
QString changedByOther(const QString& record) {
    return record + QStringLiteral(" was changed by another user since you opened it. It now shows their changes "
                                   "together with yours; please check it and save again.");
}

} // namespace

TEST_F(PartyTest, AnotherUsersChangeIsNeitherOverwrittenNorLost) {
    auto p = open(PartyKind::Carriers);
    p->add(QStringLiteral("A"), QStringLiteral("Alpha"));
    addBill(QStringLiteral("1"), {{"LaCaNo", QStringLiteral("A")}});
    OtherUser other(dataDir, PartyKind::Carriers);

    // I type a name; meanwhile the other user saves a telephone number.
    p->go(QStringLiteral("A"));
    p->type(QStringLiteral("CaName"), QStringLiteral("Alpha Freight"));
    other.party->go(QStringLiteral("A"));
    other.party->type(QStringLiteral("CaPhone"), QStringLiteral("555-0100"));
    ASSERT_TRUE(other.party->dir.post().ok);

    // The other user's post came first, so mine is refused and nothing of mine is stored. The row
    // is refreshed to show their phone beside my typed name.
    EXPECT_FALSE(p->dir.post().ok);
    EXPECT_EQ(dialogs.errors(), QStringList{changedByOther(QStringLiteral("Carrier \"A\""))});
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("A"), "CaName"), QStringLiteral("Alpha"));
    // The record shows both, still to be saved; the next Post keeps both.
    EXPECT_TRUE(p->dir.hasUnsavedChanges());
    EXPECT_EQ(p->main.asString(QStringLiteral("CaName")), QStringLiteral("Alpha Freight"));
    EXPECT_EQ(p->main.asString(QStringLiteral("CaPhone")), QStringLiteral("555-0100"));
    ASSERT_TRUE(p->dir.post().ok);
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("A"), "CaName"), QStringLiteral("Alpha Freight"));
    EXPECT_EQ(fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("A"), "CaPhone"), QStringLiteral("555-0100"));

    // I renumber A to B while the other user renumbers it to Z: my renumbering follows theirs.
    dialogs.clear();
    p->type(QStringLiteral("CaNo"), QStringLiteral("B"));
    other.party->type(QStringLiteral("CaNo"), QStringLiteral("Z"));
    ASSERT_TRUE(other.party->dir.post().ok);
    // My renumbering is refused once. The record now carries Z, so the next post renumbers Z to B
    // and the bill follows.
    EXPECT_FALSE(p->dir.post().ok);
    EXPECT_EQ(dialogs.errors(), QStringList{changedByOther(QStringLiteral("Carrier \"A\""))});
    EXPECT_EQ(billField(QStringLiteral("1"), "LaCaNo"), QStringLiteral("Z"));
    EXPECT_EQ(p->current(), QStringLiteral("B"));
    ASSERT_TRUE(p->dir.post().ok);
    EXPECT_EQ(p->numbers(), QStringList{"B"});
    EXPECT_EQ(billField(QStringLiteral("1"), "LaCaNo"), QStringLiteral("B"));
}

TEST_F(PartyTest, AnotherUsersDeletionIsToldWithWhatWasTyped) {
    auto p = open(PartyKind::Consignees);
    p->add(QStringLiteral("C1"), QStringLiteral("Cee"));
    p->add(QStringLiteral("C2"));
    OtherUser other(dataDir, PartyKind::Consignees);
    p->go(QStringLiteral("C1"));
    p->type(QStringLiteral("CoName"), QStringLiteral("Cee Corp"));
    p->type(QStringLiteral("CoCity"), QStringLiteral("Erie"));
    other.party->go(QStringLiteral("C1"));
    // The other user's delete asks through the same scripted dialogs, so its Yes is queued here
    // and its calls are cleared afterwards, leaving only my post's message.
    dialogs.answers = {ui::Dialogs::Answer::Yes};
    ASSERT_TRUE(other.party->dir.deleteCurrent());
    dialogs.calls.clear();

    EXPECT_TRUE(p->dir.post().ok); // nothing left to save: the user may move on
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Consignee \"C1\" was deleted by another user, so your changes could not be "
                                         "saved. What you typed: \"Cee Corp\", \"Erie\".")});
    EXPECT_FALSE(p->dir.hasUnsavedChanges());
    EXPECT_EQ(p->numbers(), QStringList{"C2"});
}

// Both cases answer Yes, yet nothing is deleted, because the hook changes the data while the
// question is open and the delete checks again afterwards. A bill naming O1 added meanwhile is
// named in the refusal. O2, renumbered to O3 meanwhile, is reported as changed and kept under its
// new number.
TEST_F(PartyTest, DeleteChecksTheBillsAgainWhereNoOtherUserCanChangeThem) {
    auto p = open(PartyKind::Origins);
    p->add(QStringLiteral("O1"));
    p->add(QStringLiteral("O2"));
    OtherUser other(dataDir, PartyKind::Origins);
    // This test's confirmations and messages are read from asking.
    DialogsWithHook asking;

    // While I am asked, another user saves a bill with O1 as its other origin.
    p->go(QStringLiteral("O1"));
    asking.answers = {ui::Dialogs::Answer::Yes};
    asking.whileAsking = [&] { addBill(QStringLiteral("B-7"), {{"LaRemitToOrNo", QStringLiteral("O1")}}); };
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_EQ(asking.errors(), QStringList{deleteNotAllowed(QStringLiteral("O1"), QStringLiteral("B-7"))});
    EXPECT_EQ(p->numbers(), (QStringList{"O1", "O2"}));

    // ... or renumbers the origin I am deleting.
    p->go(QStringLiteral("O2"));
    asking.calls.clear();
    asking.answers = {ui::Dialogs::Answer::Yes};
    asking.whileAsking = [&] {
        other.party->go(QStringLiteral("O2"));
        other.party->type(QStringLiteral("OrNo"), QStringLiteral("O3"));
        ASSERT_TRUE(other.party->dir.post().ok);
    };
    EXPECT_FALSE(p->dir.deleteCurrent());
    EXPECT_EQ(asking.errors(),
              QStringList{QStringLiteral("Origin \"O2\" was changed by another user since you opened it, so it was "
                                         "not deleted. Please check it and delete it again.")});
    EXPECT_EQ(p->numbers(), (QStringList{"O1", "O3"}));
}

// The table engine when several users share one data folder: texts as fixed-width fields, unique
// orders, posts that never overwrite another user's change, filters as data, errors that name the
// file concerned, table files checked against their definitions and brought up to date.
#include "OldTableFiles.h"
#include "platform/db/Db.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sqlite3.h>

using namespace db;

namespace {

const QString kParts = QStringLiteral("Parts.adt");
const QString kLines = QStringLiteral("Lines.ADT");

TableDef partsDef() {
    TableDef d;
    d.fileName = kParts;
    d.tableName = QStringLiteral("Parts");
    d.fields = {{QStringLiteral("PaNo"), FieldType::Text, 10},
                {QStringLiteral("PaName"), FieldType::Text, 10},
                {QStringLiteral("PaQty"), FieldType::SmallInt, 0},
                {QStringLiteral("PaNotes"), FieldType::Memo, 0}};
    d.orders = {{QStringLiteral("PANO"), {QStringLiteral("PaNo")}, true},
                {QStringLiteral("PANAME"), {QStringLiteral("PaName")}}};
    return d;
}

TableDef linesDef() {
    TableDef d;
    d.fileName = kLines;
    d.tableName = QStringLiteral("Lines");
    d.fields = {{QStringLiteral("LiPaNo"), FieldType::Text, 10}, {QStringLiteral("LiSub"), FieldType::SmallInt, 0}};
    d.orders = {{QStringLiteral("LIPANO"), {QStringLiteral("LiPaNo"), QStringLiteral("LiSub")}, true}};
    return d;
}

std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.message().toStdString();
    }
    return "no error";
}

DbError::Kind kindOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const DbError& e) {
        return e.kind();
    }
    return DbError::Kind::General;
}

class SharedFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        createTableFile(dir.filePath(kParts), partsDef());
        createTableFile(dir.filePath(kLines), linesDef());
        for (Connection* c : {&conn, &other}) {
            c->setConnectPath(dir.path());
            c->setBusyTimeoutMs(100);
            c->connect();
        }
    }

    // An open cursor on the parts, ordered by number.
    std::unique_ptr<Table> parts(Connection& c) {
        auto t = std::make_unique<Table>(&c);
        t->setTableName(kParts);
        t->setIndexFieldNames(QStringLiteral("PaNo"));
        t->open();
        return t;
    }
    void addPart(Table& t, const QString& no, const QString& name = QStringLiteral("x"), int qty = 1) {
        t.append();
        t.setString(QStringLiteral("PaNo"), no);
        t.setString(QStringLiteral("PaName"), name);
        t.setInteger(QStringLiteral("PaQty"), qty);
        t.post();
    }
    // A statement run by itself, as another program would.
    void sql(const QString& text, const QVariantList& params = {}) {
        conn.transaction({kParts, kLines}, [&](Transaction& t) { t.exec(text, params); });
    }

    QTemporaryDir dir;
    Connection conn;  // this user
    Connection other; // another user on the same folder
};

} // namespace

TEST(FixedWidthTexts, AreCutInWholeCharactersAndLoseTrailingBlanks) {
    const QString clef = QString::fromUcs4(U"\U0001D11E"); // two UTF-16 units, one character
    struct Case {
        QString text;
        int width;
        QString stored;
    };
    const Case cases[] = {
        {QStringLiteral("123456789") + clef, 10, QStringLiteral("123456789") + clef},
        {QStringLiteral("1234567890") + clef, 10, QStringLiteral("1234567890")},
        {QStringLiteral("12345678") + clef + clef + QStringLiteral("X"), 10, QStringLiteral("12345678") + clef + clef},
        {clef + clef + clef, 2, clef + clef},
        {QStringLiteral("RIDGE "), 10, QStringLiteral("RIDGE")},
        {QStringLiteral("NEW YORK  X"), 10, QStringLiteral("NEW YORK")},
        {QStringLiteral("   "), 10, QString()},
        {QStringLiteral(" lead"), 10, QStringLiteral(" lead")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fitText(c.text, c.width), c.stored) << c.text.toStdString();
        EXPECT_LE(charCount(fitText(c.text, c.width)), c.width);
    }
    EXPECT_EQ(leftChars(QStringLiteral("ab") + clef + QStringLiteral("cd"), 3), QStringLiteral("ab") + clef);
    EXPECT_EQ(charCount(QStringLiteral("ab") + clef), 3);
}

TEST_F(SharedFolderTest, TextFieldsAreStoredAsFixedWidthTextsAndMemosAsTyped) {
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    auto t = parts(conn);
    t->append();
    t->setString(QStringLiteral("PaNo"), QStringLiteral("123456789") + clef + QStringLiteral("0"));
    t->setString(QStringLiteral("PaName"), QStringLiteral("RIDGE  "));
    t->setString(QStringLiteral("PaNotes"), QStringLiteral("note  "));
    t->post();
    // Read back by the engine itself: valid text of 10 characters, no blank kept but in the memo.
    Query q(&conn);
    q.add(QStringLiteral("SELECT length(PaNo) AS n, PaNo, PaName, PaNotes FROM Parts"));
    q.open();
    EXPECT_EQ(q.asInteger(QStringLiteral("n")), 10);
    EXPECT_EQ(q.asString(QStringLiteral("PaNo")), QStringLiteral("123456789") + clef);
    EXPECT_EQ(q.asString(QStringLiteral("PaName")), QStringLiteral("RIDGE"));
    EXPECT_EQ(q.asString(QStringLiteral("PaNotes")), QStringLiteral("note  "));
}

TEST_F(SharedFolderTest, AValueWithTrailingBlanksIsFoundByItsTrimmedForm) {
    // As a file written before holds it.
    sql(QStringLiteral("INSERT INTO Parts (PaNo, PaName) VALUES ('RIDGE ', 'old  ')"));
    auto t = parts(conn);
    EXPECT_TRUE(t->findKey({QStringLiteral("RIDGE")}));
    EXPECT_TRUE(t->locate(QStringLiteral("PaName"), QStringLiteral("old")));
    EXPECT_TRUE(t->locate(QStringLiteral("PaNo"), QStringLiteral("RIDGE   ")));
    t->setFilter(QStringLiteral("PaNo"), QStringLiteral("RIDGE"));
    t->setFiltered(true);
    EXPECT_EQ(t->recordCount(), 1);
    Query q(&conn);
    q.add(QStringLiteral("SELECT count(*) AS n FROM Parts WHERE PaNo = :No"));
    q.bind(QStringLiteral(":No"), QStringLiteral("RIDGE"));
    q.open();
    EXPECT_EQ(q.asInteger(QStringLiteral("n")), 1);
}

TEST_F(SharedFolderTest, AUniqueOrderHoldsEachNumberOnceTrailingBlanksAside) {
    auto t = parts(conn);
    addPart(*t, QStringLiteral("A"));
    for (const QString& again : {QStringLiteral("A"), QStringLiteral("A  ")}) {
        t->append();
        t->setString(QStringLiteral("PaNo"), again);
        t->setString(QStringLiteral("PaName"), QStringLiteral("typed"));
        try {
            t->post();
            ADD_FAILURE() << "a second " << again.toStdString() << " was written";
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Duplicate);
            EXPECT_EQ(e.fileName(), kParts);
        }
        EXPECT_EQ(t->state(), Table::State::Insert); // what was typed is still there
        EXPECT_EQ(t->asString(QStringLiteral("PaName")), QStringLiteral("typed"));
        t->cancel();
    }
    // A raw statement is held to it as well, and lines are unique per part and line number.
    EXPECT_EQ(kindOf([&] { sql(QStringLiteral("INSERT INTO Parts (PaNo) VALUES ('A ')")); }), DbError::Kind::Duplicate);
    sql(QStringLiteral("INSERT INTO Lines VALUES ('A', 1), ('A', 2), ('B', 1)"));
    EXPECT_EQ(kindOf([&] { sql(QStringLiteral("UPDATE Lines SET LiSub = 1 WHERE LiSub = 2")); }),
              DbError::Kind::Duplicate);
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(SharedFolderTest, APostNeverOverwritesAnotherUsersChange) {
    auto mine = parts(conn);
    auto theirs = parts(other);
    addPart(*mine, QStringLiteral("P1"), QStringLiteral("before"), 1);
    ASSERT_TRUE(theirs->findKey({QStringLiteral("P1")}));

    mine->edit();
    mine->setString(QStringLiteral("PaName"), QStringLiteral("mine"));
    theirs->edit();
    theirs->setInteger(QStringLiteral("PaQty"), 7);
    theirs->post();

    try {
        mine->post();
        ADD_FAILURE() << "the other user's change was overwritten";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Changed);
        EXPECT_NE(e.message().indexOf(kParts), -1);
    }
    // Nothing written; what was typed is kept in the edit.
    EXPECT_EQ(theirs->asInteger(QStringLiteral("PaQty")), 7);
    theirs->refreshRow();
    EXPECT_EQ(theirs->asString(QStringLiteral("PaName")), QStringLiteral("before"));
    EXPECT_EQ(mine->state(), Table::State::Edit);
    EXPECT_EQ(mine->editedFields(), QStringList{QStringLiteral("PaName")});
    EXPECT_EQ(mine->asString(QStringLiteral("PaName")), QStringLiteral("mine"));

    // Read again: their change with what was typed on top; now it saves, keeping both.
    QSignalSpy data(mine.get(), &Table::dataChanged);
    ASSERT_TRUE(mine->reloadKeepingEdits());
    EXPECT_GE(data.count(), 1);
    EXPECT_EQ(mine->asInteger(QStringLiteral("PaQty")), 7);
    EXPECT_EQ(mine->asString(QStringLiteral("PaName")), QStringLiteral("mine"));
    mine->post();
    ASSERT_TRUE(theirs->refreshRow());
    EXPECT_EQ(theirs->asString(QStringLiteral("PaName")), QStringLiteral("mine"));
    EXPECT_EQ(theirs->asInteger(QStringLiteral("PaQty")), 7);
}

TEST_F(SharedFolderTest, APostOfARowAnotherUserDeletedIsRefused) {
    auto mine = parts(conn);
    auto theirs = parts(other);
    addPart(*mine, QStringLiteral("P1"));
    mine->edit();
    mine->setString(QStringLiteral("PaName"), QStringLiteral("mine"));
    ASSERT_TRUE(theirs->findKey({QStringLiteral("P1")}));
    theirs->deleteRecord();

    EXPECT_EQ(kindOf([&] { mine->post(); }), DbError::Kind::Deleted);
    EXPECT_EQ(mine->state(), Table::State::Edit);
    EXPECT_FALSE(mine->reloadKeepingEdits());
    EXPECT_EQ(mine->asString(QStringLiteral("PaName")), QStringLiteral("mine"));
    mine->cancel();
    mine->refresh();
    EXPECT_EQ(mine->recordCount(), 0); // not written back
    // A cursor still standing on it can neither edit it nor read it as if it were there.
    addPart(*mine, QStringLiteral("P2"));
    ASSERT_TRUE(theirs->findKey({QStringLiteral("P2")}));
    mine->deleteRecord();
    EXPECT_FALSE(theirs->refreshRow());
    EXPECT_EQ(kindOf([&] { theirs->edit(); }), DbError::Kind::Deleted);
}

TEST_F(SharedFolderTest, AnEditStartsFromTheRowAsTheFileHoldsItNow) {
    auto mine = parts(conn);
    auto theirs = parts(other);
    addPart(*theirs, QStringLiteral("P1"), QStringLiteral("first"));
    ASSERT_TRUE(mine->findKey({QStringLiteral("P1")}));
    EXPECT_EQ(mine->asString(QStringLiteral("PaName")), QStringLiteral("first"));
    theirs->edit();
    theirs->setString(QStringLiteral("PaName"), QStringLiteral("second"));
    theirs->post();

    mine->edit(); // what was read before the other user's change is not what gets edited
    EXPECT_EQ(mine->asString(QStringLiteral("PaName")), QStringLiteral("second"));
    mine->setInteger(QStringLiteral("PaQty"), 3);
    mine->post();
    EXPECT_EQ(mine->asString(QStringLiteral("PaName")), QStringLiteral("second"));
}

TEST_F(SharedFolderTest, APostWithACheckRunsInOneTransactionWithIt) {
    auto mine = parts(conn);
    addPart(*mine, QStringLiteral("New"));
    auto theirs = parts(other);
    // The check finds the first free number in the same transaction that writes it.
    theirs->append();
    theirs->setString(QStringLiteral("PaName"), QStringLiteral("theirs"));
    theirs->post([&](Transaction& t) {
        QString number = QStringLiteral("New");
        for (int i = 1; t.scalar(QStringLiteral("SELECT 1 FROM Parts WHERE PaNo = ?"), {number}).isValid(); ++i)
            number = QStringLiteral("New %1").arg(i);
        theirs->setString(QStringLiteral("PaNo"), number);
        t.exec(QStringLiteral("INSERT INTO Lines VALUES (?, 1)"), {number});
    }, {kLines});
    EXPECT_EQ(theirs->asString(QStringLiteral("PaNo")), QStringLiteral("New 1"));

    // A check that refuses, or a write that fails, undoes everything and keeps the edit.
    theirs->append();
    theirs->setString(QStringLiteral("PaNo"), QStringLiteral("New"));
    EXPECT_EQ(kindOf([&] {
                  theirs->post([&](Transaction& t) { t.exec(QStringLiteral("INSERT INTO Lines VALUES ('X', 1)")); },
                               {kLines});
              }),
              DbError::Kind::Duplicate);
    EXPECT_EQ(theirs->state(), Table::State::Insert);
    Query q(&conn);
    q.add(QStringLiteral("SELECT LiPaNo FROM Lines ORDER BY LiPaNo"));
    q.open();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.asString(QStringLiteral("LiPaNo")), QStringLiteral("New 1"));
}

TEST_F(SharedFolderTest, AFilterTakesItsValueAsData) {
    auto t = parts(conn);
    const QStringList numbers{QStringLiteral("A\"B"), QStringLiteral("C\\D"), QStringLiteral("E\nF"),
                              QStringLiteral("G\"\"H"), QStringLiteral("I'J"), QStringLiteral("plain")};
    for (const QString& no : numbers) addPart(*t, no);
    t->setFiltered(true);
    for (const QString& no : numbers) {
        t->setFilter(QStringLiteral("PaNo"), no);
        ASSERT_EQ(t->recordCount(), 1) << no.toStdString();
        EXPECT_EQ(t->asString(QStringLiteral("PaNo")), no);
        // Its text form reads back as the same filter (grids copy it to their own cursor).
        Table copy(&conn);
        copy.setTableName(kParts);
        copy.setFilter(t->filter());
        copy.setFiltered(true);
        copy.open();
        ASSERT_EQ(copy.recordCount(), 1) << t->filter().toStdString();
        EXPECT_EQ(copy.asString(QStringLiteral("PaNo")), no);
    }
    // Texts written as before still read: the value is everything between the quotation marks.
    t->setFilter(QStringLiteral("PaNo = \"A\"B\""));
    EXPECT_EQ(t->recordCount(), 1);
    t->setFilter(QStringLiteral("PaNo = 'I''J'"));
    EXPECT_EQ(t->recordCount(), 1);
}

TEST_F(SharedFolderTest, ATransactionNamesTheFileThatIsLockedOrDamaged) {
    // Whichever file of the transaction is held, and in whichever order they are given.
    for (const QString& held : {kParts, kLines}) {
        SCOPED_TRACE(held.toStdString());
        const QString path = dir.filePath(held);
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK); // another writer
        for (const QStringList& files : {QStringList{kParts, kLines}, QStringList{kLines, kParts}}) {
            try {
                conn.transaction(files, [](Transaction&) {});
                ADD_FAILURE() << "no error";
            } catch (const DbError& e) {
                EXPECT_EQ(e.kind(), DbError::Kind::InUse);
                EXPECT_EQ(e.fileName(), held);
                EXPECT_EQ(e.message(),
                          QStringLiteral("The table file \"%1\" is in use by another program or window.").arg(held));
            }
        }
        sqlite3_exec(h, "ROLLBACK", nullptr, nullptr, nullptr);
        // A cursor holding the file exclusively.
        Table ex(&other);
        ex.setTableName(held);
        ex.setExclusive(true);
        ex.open();
        EXPECT_EQ(errorOf([&] { conn.transaction({kParts, kLines}, [](Transaction&) {}); }),
                  QStringLiteral("The table file \"%1\" is in use by another program or window.").arg(held).toStdString());
        ex.close();
        sqlite3_close(h);
    }
    // A damaged file.
    QFile junk(dir.filePath(kLines));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    try {
        conn.transaction({kParts, kLines}, [](Transaction& t) { t.exec(QStringLiteral("SELECT * FROM Parts")); });
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Damaged);
        EXPECT_EQ(e.fileName(), kLines);
    }
}

TEST_F(SharedFolderTest, OpeningAFileChecksItsFieldsAgainstItsDefinition) {
    struct Case {
        FieldDef wanted;
        std::string message;
    };
    const Case cases[] = {
        {{QStringLiteral("PaWeight"), FieldType::Float, 0},
         "The table file \"Parts.adt\" is damaged: its field \"PaWeight\" is missing."},
        {{QStringLiteral("PaQty"), FieldType::Date, 0},
         "The table file \"Parts.adt\" is damaged: its field \"PaQty\" is a small integer field; it should be a "
         "date field."},
        {{QStringLiteral("PaName"), FieldType::Text, 30},
         "The table file \"Parts.adt\" is damaged: its field \"PaName\" is a text field of 10 characters; it "
         "should be a text field of 30 characters."},
    };
    for (const Case& c : cases) {
        TableDef def = partsDef();
        def.fields << c.wanted;
        Connection checked;
        checked.setConnectPath(dir.path());
        checked.setTableDefinitions([&](const QString& file) { return file == kParts ? &def : nullptr; });
        checked.connect();
        Table t(&checked);
        t.setTableName(kParts);
        EXPECT_EQ(errorOf([&] { t.open(); }), c.message);
        EXPECT_FALSE(t.isOpen());
        t.setTableName(kLines); // no definition: not checked
        t.open();
    }
    // The file as defined opens.
    const TableDef def = partsDef();
    Connection checked;
    checked.setConnectPath(dir.path());
    checked.setTableDefinitions([&](const QString&) { return &def; });
    checked.connect();
    Table t(&checked);
    t.setTableName(kParts);
    t.open();
}

TEST_F(SharedFolderTest, AnOldFileIsBroughtUpToDateKeepingEveryRow) {
    const QString path = dir.filePath(QStringLiteral("Old.adt"));
    TableDef def = partsDef();
    def.fileName = QStringLiteral("Old.adt");
    def.tableName = QStringLiteral("Old");
    createOldTableFile(path, def,
                       QStringLiteral("INSERT INTO Old (rowid, PaNo, PaName) VALUES (5, 'RIDGE ', 'a'), (9, 'B', 'b'), "
                                      "(12, 'C', 'c'); DELETE FROM Old WHERE rowid = 9;"));
    EXPECT_TRUE(upgradeTableFile(path, def).isEmpty());
    Table t(&conn);
    t.setTableName(QStringLiteral("Old.adt"));
    t.setIndexFieldNames(QStringLiteral("PaNo"));
    t.open();
    EXPECT_EQ(t.recordCount(), 2);
    ASSERT_TRUE(t.findKey({QStringLiteral("RIDGE")}));
    EXPECT_EQ(t.bookmark(), 5); // row ids kept
    ASSERT_TRUE(t.findKey({QStringLiteral("C")}));
    EXPECT_EQ(t.bookmark(), 12);
    t.append();
    t.setString(QStringLiteral("PaNo"), QStringLiteral("RIDGE"));
    EXPECT_EQ(kindOf([&] { t.post(); }), DbError::Kind::Duplicate);
    t.cancel();
    t.close();
    // Up to date: nothing more to do, and nothing written.
    const QDateTime written = QFileInfo(path).lastModified();
    EXPECT_TRUE(upgradeTableFile(path, def).isEmpty());
    EXPECT_EQ(QFileInfo(path).lastModified(), written);
}

TEST_F(SharedFolderTest, AnOldFileHoldingANumberTwiceKeepsAPlainOrderAndSaysWhich) {
    const QString path = dir.filePath(QStringLiteral("Old.adt"));
    TableDef def = partsDef();
    def.fileName = QStringLiteral("Old.adt");
    def.tableName = QStringLiteral("Old");
    createOldTableFile(path, def,
                       QStringLiteral("INSERT INTO Old (PaNo) VALUES ('RIDGE'), ('RIDGE '), ('X'), ('Y'), ('Y'), ('Y'), "
                                      "(NULL), (NULL);"));
    for (int start = 0; start < 2; ++start) { // said again at every start until they are gone
        const QVector<DuplicateKey> twice = upgradeTableFile(path, def);
        ASSERT_EQ(twice.size(), 2);
        EXPECT_EQ(twice.at(0).fileName, QStringLiteral("Old.adt"));
        EXPECT_EQ(twice.at(0).values, QStringList{QStringLiteral("RIDGE")});
        EXPECT_EQ(twice.at(0).count, 2);
        EXPECT_EQ(twice.at(1).values, QStringList{QStringLiteral("Y")});
        EXPECT_EQ(twice.at(1).count, 3);
    }
    Table t(&conn);
    t.setTableName(QStringLiteral("Old.adt"));
    t.setIndexFieldNames(QStringLiteral("PaNo")); // the order is there, if not unique yet
    t.open();
    EXPECT_EQ(t.recordCount(), 8);
    t.close();
    // Once the extra records are gone, the order becomes unique.
    conn.transaction({QStringLiteral("Old.adt")}, [](Transaction& x) {
        x.exec(QStringLiteral("DELETE FROM Old WHERE PaNo IN ('RIDGE', 'Y') AND rowid NOT IN (1, 4)"));
    });
    EXPECT_TRUE(upgradeTableFile(path, def).isEmpty());
    EXPECT_EQ(kindOf([&] {
                  conn.transaction({QStringLiteral("Old.adt")},
                                   [](Transaction& x) { x.exec(QStringLiteral("INSERT INTO Old (PaNo) VALUES ('X')")); });
              }),
              DbError::Kind::Duplicate);
}

// An exclusive cursor takes up the rows it had when it opens again on the file unchanged; any
// write in between, by this program or another, or a file put in its place, is read afresh.
TEST_F(SharedFolderTest, AnExclusiveCursorOpenedAgainSeesEveryWriteMadeWhileItWasClosed) {
    {
        auto t = parts(conn);
        for (const char* no : {"B", "D", "F"})
            addPart(*t, QString::fromLatin1(no), QStringLiteral("n") + QString::fromLatin1(no));
    }
    Table list(&conn);
    list.setTableName(kParts);
    list.setExclusive(true);
    list.setIndexFieldNames(QStringLiteral("PaNo"));
    const auto rows = [&] {
        QStringList out;
        for (list.first(); !list.eof(); list.next())
            out << list.asString(QStringLiteral("PaNo")) + list.asString(QStringLiteral("PaQty"));
        return out.join(QLatin1Char(' ')).toStdString();
    };
    const QString saved = dir.filePath(QStringLiteral("saved.adt"));
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* rows;
    };
    const Case cases[] = {
        {"nothing", [] {}, "B1 D1 F1"},
        {"a row added by another user", [&] { addPart(*parts(other), QStringLiteral("C")); }, "B1 C1 D1 F1"},
        {"a row changed in place", [&] { sql(QStringLiteral("UPDATE Parts SET PaQty = 7 WHERE PaNo = 'D'")); }, "B1 C1 D7 F1"},
        {"a row removed", [&] { sql(QStringLiteral("DELETE FROM Parts WHERE PaNo = 'B'")); }, "C1 D7 F1"},
        {"the file copied aside", [&] { QFile::copy(dir.filePath(kParts), saved); }, "C1 D7 F1"},
        {"rows added, then the copy put back in place of the file",
         [&] {
             addPart(*parts(other), QStringLiteral("A"));
             list.open();
             ASSERT_EQ(rows(), "A1 C1 D7 F1");
             list.close();
             QFile::remove(dir.filePath(kParts));
             QFile::copy(saved, dir.filePath(kParts));
         },
         "C1 D7 F1"},
    };
    list.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.close();
        c.change();
        list.close();
        list.open();
        EXPECT_EQ(rows(), c.rows);
        EXPECT_TRUE(list.gotoBookmark(list.bookmark()));
    }
    // Another order than when it closed.
    list.close();
    list.setIndexFieldNames(QStringLiteral("PaName"));
    list.open();
    EXPECT_EQ(rows(), "D7 F1 C1"); // names nD, nF, x
    list.close();
    sql(QStringLiteral("UPDATE Parts SET PaName = 'a' WHERE PaNo = 'F'"));
    list.open();
    EXPECT_EQ(rows(), "F1 D7 C1");
}

// Told which rows the program's own write changed, an exclusive cursor keeps its rows and places
// just those; with any other write besides, it reads its rows afresh.
TEST_F(SharedFolderTest, AnExclusiveCursorPlacesTheRowsItIsToldWereWritten) {
    {
        auto t = parts(conn);
        for (int i = 0; i < 40; ++i)
            addPart(*t, QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("n%1").arg(i % 7));
    }
    Table list(&conn);
    list.setTableName(kParts);
    list.setExclusive(true);
    list.setIndexFieldNames(QStringLiteral("PaName"));
    const auto rows = [&](Table& t) {
        QStringList out;
        for (t.first(); !t.eof(); t.next())
            out << t.asString(QStringLiteral("PaNo"));
        return out.join(QLatin1Char(' ')).toStdString();
    };
    // The order as a cursor reading the file afresh has it.
    const auto fresh = [&] {
        list.close();
        Table t(&conn);
        t.setTableName(kParts);
        t.setIndexFieldNames(QStringLiteral("PaName"));
        t.open();
        return rows(t);
    };
    const auto written = [&](Connection& who, const QString& sqlText) {
        const FileStamp before = fileStamp(dir.filePath(kParts));
        std::vector<qint64> ids;
        who.transaction({kParts}, [&](Transaction& t) {
            const QString changed =
                t.scalar(QStringLiteral("SELECT json_group_array(rowid) FROM Parts WHERE PaNo IN ('P03', 'P17')"))
                    .toString();
            t.exec(sqlText);
            for (const QString& id : changed.mid(1, changed.size() - 2).split(QLatin1Char(',')))
                ids.push_back(id.toLongLong());
            ids.push_back(t.scalar(QStringLiteral("SELECT max(rowid) FROM Parts")).toLongLong());
        });
        list.rowsWrittenWhileClosed(before, ids);
    };
    struct Case {
        const char* what;
        QString statement;
        bool alsoAnother; // another user writes besides
    };
    const Case cases[] = {
        {"a row moved in the order", QStringLiteral("UPDATE Parts SET PaName = 'n0' WHERE PaNo IN ('P03', 'P17')"), false},
        {"a row removed, another added", QStringLiteral("DELETE FROM Parts WHERE PaNo = 'P17'"), false},
        {"rows moved while another user wrote too", QStringLiteral("UPDATE Parts SET PaName = 'zz' WHERE PaNo = 'P03'"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.open();
        rows(list);
        list.close();
        written(conn, c.statement);
        if (c.alsoAnother) addPart(*parts(other), QStringLiteral("Q1"), QStringLiteral("n1"));
        list.open();
        const std::string placed = rows(list);
        EXPECT_EQ(placed, fresh());
    }
}

// A table file made in a data folder that its group may change can be changed by that group
// too, so that a table one user makes anew (a restore, a file brought up to date) does not lock
// the other users of the folder out; in a folder of one user, the file stays that user's.
TEST(SharedFolderFiles, ANewTableFileIsChangeableByTheGroupThatMayChangeTheFolder) {
    const struct {
        const char* folder;
        QFileDevice::Permissions mode;
        bool groupMayChange;
    } cases[] = {
        {"shared", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                       QFileDevice::WriteGroup | QFileDevice::ExeGroup,
         true},
        {"private", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, false},
    };
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString folder = root.filePath(QString::fromLatin1(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QFile::setPermissions(folder, c.mode));
        const QString file = QDir(folder).filePath(kParts);
        createTableFile(file, partsDef());
        const QFileDevice::Permissions made = QFile::permissions(file);
        EXPECT_TRUE(made & QFileDevice::WriteOwner);
        EXPECT_EQ(bool(made & QFileDevice::WriteGroup), c.groupMayChange);
        EXPECT_FALSE(made & QFileDevice::WriteOther);
    }
}

// The handles a connection keeps open between uses follow the file a path names: replaced by
// another program or changed in its structure, the file is opened anew. Wanted exclusively, the
// kept handle holds it against everyone else until the cursor closes.
TEST_F(SharedFolderTest, AFileReplacedOrChangedBetweenUsesIsOpenedAnew) {
    addPart(*parts(conn), QStringLiteral("P1"));
    sql(QStringLiteral("UPDATE Parts SET PaQty = 2")); // a transaction over both files, kept too
    const auto rawSql = [&](const QString& path, const char* text) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(h, text, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        sqlite3_close(h);
    };
    // Another program puts a new file in the place of Parts.adt.
    const QString fresh = dir.filePath(QStringLiteral("fresh.adt"));
    createTableFile(fresh, partsDef());
    rawSql(fresh, "INSERT INTO Parts (PaNo, PaName, PaQty) VALUES ('P9', 'new', 5)");
    ASSERT_EQ(::rename(QFile::encodeName(fresh).constData(), QFile::encodeName(dir.filePath(kParts)).constData()), 0);
    {
        auto p = parts(conn);
        EXPECT_EQ(p->recordCount(), 1);
        EXPECT_EQ(p->asString(QStringLiteral("PaNo")), QStringLiteral("P9"));
    }
    sql(QStringLiteral("UPDATE Parts SET PaQty = 6 WHERE PaNo = 'P9'"));
    {
        auto p = parts(other);
        ASSERT_TRUE(p->findKey({QStringLiteral("P9")}));
        EXPECT_EQ(p->asInteger(QStringLiteral("PaQty")), 6); // written into the new file
    }
    // Its structure changed in place.
    rawSql(dir.filePath(kParts), "ALTER TABLE Parts ADD COLUMN PaExtra INTEGER");
    EXPECT_TRUE(parts(conn)->hasField(QStringLiteral("PaExtra")));
    // Wanted exclusively: no other user can open it meanwhile, and it is shared again afterwards.
    {
        Table only(&conn);
        only.setTableName(kParts);
        only.setExclusive(true);
        only.open();
        EXPECT_EQ(kindOf([&] { addPart(*parts(other), QStringLiteral("P2")); }), DbError::Kind::InUse);
    }
    addPart(*parts(conn), QStringLiteral("P3"));
    EXPECT_EQ(parts(other)->recordCount(), 2);
}

// A cursor stands on its first or last row, or on the row a search found, before it has read the
// positions of its order; moving on from there, or asking the position, reads them.
TEST_F(SharedFolderTest, ACursorFindsItsPlaceFromTheRowItStandsOn) {
    auto mine = parts(conn);
    for (const char* no : {"B", "D", "F", "H"})
        addPart(*mine, QString::fromLatin1(no), QStringLiteral("n"), no[0] == 'D' ? 2 : 1);
    auto theirs = parts(other);
    const auto no = [&] { return theirs->asString(QStringLiteral("PaNo")).toStdString(); };
    struct Case {
        const char* what;
        std::function<void()> move;
        const char* row;
        int recNo;
        const char* next; // after next() ("eof" at the end)
    };
    const Case cases[] = {
        {"first", [&] { theirs->first(); }, "A", 1, "B"},
        {"last", [&] { theirs->last(); }, "H", 5, "eof"},
        {"a search", [&] { ASSERT_TRUE(theirs->findKey({QStringLiteral("D")})); }, "D", 3, "F"},
        {"a locate", [&] { ASSERT_TRUE(theirs->locate(QStringLiteral("PaQty"), 2)); }, "D", 3, "F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addPart(*mine, QStringLiteral("A")); // another user's write: their positions are stale
        c.move();
        EXPECT_EQ(no(), c.row);
        theirs->next();
        EXPECT_EQ(theirs->eof() ? std::string("eof") : no(), c.next);
        c.move();
        EXPECT_EQ(theirs->recNo(), c.recNo);
        theirs->prior();
        EXPECT_EQ(theirs->recNo(), c.recNo == 1 ? 1 : c.recNo - 1);
        mine->first();
        mine->deleteRecord(); // "A" again
    }
    // Filtered: the ends and emptiness of just the rows that pass.
    theirs->setFilter(QStringLiteral("PaQty"), 1);
    theirs->setFiltered(true);
    addPart(*mine, QStringLiteral("C"), QStringLiteral("n"), 2);
    theirs->last();
    EXPECT_EQ(no(), "H");
    theirs->first();
    EXPECT_EQ(no(), "B");
    EXPECT_TRUE(theirs->bof());
    EXPECT_FALSE(theirs->isEmpty());
    theirs->setFilter(QStringLiteral("PaQty"), 9);
    addPart(*mine, QStringLiteral("E"));
    EXPECT_TRUE(theirs->isEmpty());
    theirs->last();
    EXPECT_TRUE(theirs->eof() && theirs->bof());
    EXPECT_EQ(theirs->recNo(), 0);
}

// Files a transaction only reads are held against other writers from its start to its end, and
// cannot be written by it.
TEST_F(SharedFolderTest, FilesATransactionOnlyReadsAreHeldButNotWritten) {
    addPart(*parts(conn), QStringLiteral("P1"));
    conn.transaction({kLines}, {kParts}, [&](Transaction& t) {
        EXPECT_EQ(kindOf([&] { other.transaction({kParts}, [](Transaction& o) {
                      o.exec(QStringLiteral("UPDATE Parts SET PaQty = 9"));
                  }); }),
                  DbError::Kind::InUse);
        t.exec(QStringLiteral("INSERT INTO Lines (LiPaNo, LiSub) SELECT PaNo, PaQty FROM Parts"));
    });
    EXPECT_EQ(errorOf([&] {
                  conn.transaction({kLines}, {kParts}, [](Transaction& t) {
                      t.exec(QStringLiteral("INSERT INTO Lines (LiPaNo, LiSub) VALUES ('P2', 1)"));
                      t.exec(QStringLiteral("UPDATE Parts SET PaQty = 9"));
                  });
              }).find("readonly") != std::string::npos,
              true);
    auto lines = std::make_unique<Table>(&conn);
    lines->setTableName(kLines);
    lines->open();
    EXPECT_EQ(lines->recordCount(), 1); // the failed transaction wrote nothing
    EXPECT_EQ(parts(other)->asInteger(QStringLiteral("PaQty")), 1);
    // The same files as written and as read are locked once, as written.
    conn.transaction({kParts}, {kParts, kLines}, [](Transaction& t) { t.exec(QStringLiteral("UPDATE Parts SET PaQty = 3")); });
    EXPECT_EQ(parts(other)->asInteger(QStringLiteral("PaQty")), 3);
}

TEST_F(SharedFolderTest, ATableIsFoundInItsFileAlsoAfterTheFileWasRenamed) {
    EXPECT_EQ(conn.fileForTable(QStringLiteral("parts")), kParts);
    ASSERT_TRUE(QFile::rename(dir.filePath(kParts), dir.filePath(QStringLiteral("PARTS.ADT"))));
    EXPECT_EQ(conn.fileForTable(QStringLiteral("Parts")), QStringLiteral("PARTS.ADT"));
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("PARTS.ADT"))));
    EXPECT_NE(errorOf([&] { conn.fileForTable(QStringLiteral("Parts")); }), "no error");
}

// Locks belong to the program (the process): only another program can tell whether they are
// really held. Reading a file's stamp must not let go of them, as closing a descriptor of the
// file would.
TEST_F(SharedFolderTest, AnotherProgramCannotWriteWhatACursorOrTransactionHolds) {
    addPart(*parts(conn), QStringLiteral("P1"));
    const auto anotherProgramWrites = [&](const QString& file) {
        QProcess p;
        p.start(QStringLiteral("python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import sqlite3, sys\n"
                                "try:\n"
                                "    h = sqlite3.connect(sys.argv[1], timeout=0, isolation_level=None)\n"
                                "    h.execute('BEGIN IMMEDIATE'); h.execute('PRAGMA user_version = 7'); h.execute('COMMIT')\n"
                                "except sqlite3.OperationalError:\n"
                                "    sys.exit(1)\n"),
                 dir.filePath(file)});
        EXPECT_TRUE(p.waitForFinished(10000));
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    {
        Table held(&conn);
        held.setTableName(kParts);
        held.setExclusive(true);
        held.open(); // takes the file's stamp
        held.last();
        EXPECT_FALSE(anotherProgramWrites(kParts)) << "while held exclusively";
        held.close(); // takes the stamp again, then lets go
        EXPECT_TRUE(anotherProgramWrites(kParts)) << "once closed";
        held.open();
        EXPECT_FALSE(anotherProgramWrites(kParts)) << "held again";
    }
    conn.transaction({kLines}, {kParts}, [&](Transaction& t) {
        for (const QString& file : {kLines, kParts})
            EXPECT_TRUE(fileStamp(t, dir.filePath(file)).valid);
        EXPECT_FALSE(anotherProgramWrites(kLines)) << "written by the transaction";
        EXPECT_FALSE(anotherProgramWrites(kParts)) << "read by the transaction";
    });
    EXPECT_TRUE(anotherProgramWrites(kParts));
}

// Work that only reads one file runs on the handle the connection keeps for it; a statement that
// would write is refused and leaves the file as it was.
TEST_F(SharedFolderTest, AReadTransactionReadsAndRefusesToWrite) {
    addPart(*parts(conn), QStringLiteral("P1"));
    auto theirs = parts(other); // keeps the other connection's handle
    conn.readTransaction(kParts, [&](Transaction& t) {
        EXPECT_EQ(t.scalar(QStringLiteral("SELECT count(*) FROM Parts")).toInt(), 1);
        EXPECT_EQ(kindOf([&] { addPart(*theirs, QStringLiteral("P2")); }), DbError::Kind::InUse)
            << "one moment: no other writer meanwhile";
        EXPECT_NE(errorOf([&] { t.exec(QStringLiteral("DELETE FROM Parts")); }).find("only read"), std::string::npos);
    });
    EXPECT_EQ(parts(conn)->recordCount(), 1);
    theirs->post(); // the record kept from the refused save goes in now
    EXPECT_EQ(parts(conn)->recordCount(), 2);
}

// Reads in a batch see the file as of one moment, looked at once; the first look after the batch
// sees what others wrote meanwhile.
TEST_F(SharedFolderTest, AReadBatchSeesOneMomentAndTheNextLookSeesTheRest) {
    auto mine = parts(conn);
    for (const char* no : {"B", "D"})
        addPart(*mine, QString::fromLatin1(no));
    auto theirs = parts(other);
    const auto at = [&] { return mine->asString(QStringLiteral("PaNo")).toStdString(); };
    {
        const Table::ReadBatch batch(*mine);
        mine->last();
        EXPECT_EQ(at(), "D");
        EXPECT_EQ(kindOf([&] { addPart(*theirs, QStringLiteral("F")); }), DbError::Kind::InUse);
        mine->first();
        EXPECT_EQ(at(), "B");
        EXPECT_EQ(mine->recordCount(), 2);
    }
    theirs->post(); // the record kept from the refused save goes in now
    mine->last();
    EXPECT_EQ(at(), "F");
    EXPECT_EQ(mine->recordCount(), 3);
    {
        const Table::ReadBatch batch(*mine);
        EXPECT_TRUE(mine->locate(QStringLiteral("PaNo"), QStringLiteral("B")));
    }
    addPart(*theirs, QStringLiteral("H")); // the file is let go when the batch ends
    mine->last();
    EXPECT_EQ(at(), "H");
}

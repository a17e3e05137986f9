// The open bill while another workstation works on the same data folder: its renumbering of a
// party, its deletion of the bill, its new bills and lines; the user is told what happened and
// loses nothing typed.
#include "BillsFixture.h"

#include "lading/reference/PartyDirectory.h"

#include <memory>

using bills::BillParty;

namespace {

// Another workstation: its own connection, its bill logic and its carriers tab.
struct OtherUser {
    // Its own connection to the test's data folder, so what this workstation posts is written to
    // the same table files that the test's editor reads and posts to.
    db::Connection conn;
    std::unique_ptr<bills::BillSession> session;
    // Three cursors on the carriers file, each opened by CANO in the constructor and then handed
    // to PartyDirectory in this order.
    db::Table carriers{&conn}, carriers2{&conn}, carriersLU{&conn};
    std::unique_ptr<reference::PartyDirectory> carrierTab;

    // Connects first, because the session and the three cursors are all built on this connection;
    // the directory is made last, from cursors that are already open.
    explicit OtherUser(const QString& dataDir) {
        conn.setConnectPath(dataDir);
        conn.connect();
        session = std::make_unique<bills::BillSession>(conn);
        // EXPECT rather than ASSERT: a failed start is recorded and construction still finishes,
        // so the tests run on and report their own failures.
        EXPECT_TRUE(session->start());
        for (db::Table* t : {&carriers, &carriers2, &carriersLU})
            DataFolderFixture::openCursor(*t, schema::kCarriersFile, "CANO");
        carrierTab = std::make_unique<reference::PartyDirectory>(reference::PartyKind::Carriers, carriers, carriers2,
                                                                 carriersLU);
    }
    // Changes the carrier's number in place on the located row and posts it through the carriers
    // directory. The post must report ok, so the new number is in the file before the test's
    // editor posts again.
    void renumberCarrier(const QString& from, const QString& to) {
        ASSERT_TRUE(carriers.locate(QStringLiteral("CaNo"), from));
        carriers.edit();
        carriers.setString(QStringLiteral("CaNo"), to);
        ASSERT_TRUE(carrierTab->post().ok);
    }
    // Deleting asks for confirmation, so the test's own scripted dialogs are given a single Yes
    // first. The tests that call this later clear or check those dialogs. The bill is made current
    // in ladLU by its number before deleteBills runs.
    void deleteBill(const QString& number, ScriptedDialogs& dialogs) {
        dialogs.answers = {ui::Dialogs::Answer::Yes};
        ASSERT_TRUE(session->list.open());
        ASSERT_TRUE(session->ladLU.locate(QStringLiteral("LaNo"), number));
        ASSERT_TRUE(session->list.deleteBills({}));
    }
};

// The carrier C1 is added before the other workstation connects and opens its cursors on the
// carriers file.
class SecondUserTest : public BillsTest {
protected:
    SecondUserTest() {
        addParty(schema::kCarriersFile, "CaNo", QStringLiteral("C1"), {{"CaName", QStringLiteral("Cee One")}});
        other = std::make_unique<OtherUser>(dataDir);
    }
    // Held by pointer so that it is built in the constructor body, after dataDir exists and the
    // carrier has been added.
    std::unique_ptr<OtherUser> other;
};

// The message the editor's post gives when it finds its bill changed in the file. Only the bill
// number varies.
QString changedByOther(const QString& bill) {
    return QStringLiteral("Bill \"") + bill +
           QStringLiteral("\" was changed by another user since you opened it. It now shows their changes together "
                          "with yours; please check it and save again.");
}

} // namespace

// The bill is saved naming C1 first, so the stored bill is there for the other workstation's
// renumbering to reach. That renumbering also changes the bill's LaCaNo, as the stored-field check
// shows.
TEST_F(SecondUserTest, ARenumberingWhileTheBillIsEditedIsSeenAndNothingTypedIsLost) {
    const QString no = newBill();
    editor.chooseParty(BillParty::Carrier, QStringLiteral("C1"));
    ASSERT_TRUE(editor.post());
    type("LaOrRef", QStringLiteral("PO 1"));

    other->renumberCarrier(QStringLiteral("C1"), QStringLiteral("C9"));

    // The first post fails but merges: the form now shows C9 from the file and still holds the
    // typed reference as an unsaved change, so the second post writes both values.
    EXPECT_FALSE(editor.post());
    EXPECT_EQ(dialogs.errors(), QStringList{changedByOther(no)});
    EXPECT_EQ(billField(no, "LaCaNo"), QStringLiteral("C9")); // not written back
    EXPECT_EQ(shown("LaCaNo"), QStringLiteral("C9"));        // seen
    EXPECT_EQ(shown("LaOrRef"), QStringLiteral("PO 1"));     // kept
    EXPECT_TRUE(editor.hasUnsavedChanges());
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(billField(no, "LaCaNo"), QStringLiteral("C9"));
    EXPECT_EQ(billField(no, "LaOrRef"), QStringLiteral("PO 1"));

    // Without pending edits, Post shows what the bill now holds.
    other->renumberCarrier(QStringLiteral("C9"), QStringLiteral("C7"));
    // With nothing pending, the same outside change lets post succeed; it only brings the
    // renumbered carrier into view.
    EXPECT_TRUE(editor.post());
    EXPECT_EQ(shown("LaCaNo"), QStringLiteral("C7"));
}

// The carrier is chosen but not yet saved when it is renumbered, so no stored bill names C1 and
// the renumbering has no bill to carry along. Post must then refuse to write a number that no
// longer exists.
TEST_F(SecondUserTest, APartyChosenMeanwhileRenumberedIsNotWritten) {
    const QString no = newBill();
    editor.chooseParty(BillParty::Carrier, QStringLiteral("C1"));
    other->renumberCarrier(QStringLiteral("C1"), QStringLiteral("C9")); // no bill named C1 yet
    EXPECT_FALSE(editor.post());
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Carrier \"C1\" cannot be found any more: another user has renumbered or "
                                         "deleted it. Please choose it again.")});
    // Nothing is written and the choice stays pending until a carrier that exists is chosen.
    EXPECT_EQ(billField(no, "LaCaNo"), QString());
    EXPECT_TRUE(editor.hasUnsavedChanges());
    editor.chooseParty(BillParty::Carrier, QStringLiteral("C9"));
    ASSERT_TRUE(editor.post());
    EXPECT_EQ(billField(no, "LaCaNo"), QStringLiteral("C9"));
}

// Two fields are typed when the bill is deleted. Post fails, the message quotes the typed values
// in the order they were typed, and the editor closes and drops its pending changes.
TEST_F(SecondUserTest, ABillDeletedWhileItIsEditedIsClosedNamingWhatWasTyped) {
    const QString no = newBill();
    type("LaOrRef", QStringLiteral("PO 1"));
    type("LaAttn", QStringLiteral("Dock 4"));
    other->deleteBill(no, dialogs);

    EXPECT_FALSE(editor.post());
    EXPECT_EQ(dialogs.errors(),
              QStringList{QStringLiteral("Bill \"") + no +
                          QStringLiteral("\" was deleted by another user, so your changes could not be saved. What "
                                         "you typed: \"PO 1\", \"Dock 4\".")});
    EXPECT_FALSE(editor.isOpen());
    EXPECT_FALSE(editor.hasUnsavedChanges());
    // The failed post does not re-create the deleted bill: billField gives "(none)" for it, and it
    // has no lines.
    EXPECT_EQ(billField(no, "LaNo"), QStringLiteral("(none)")); // not written back
    EXPECT_TRUE(linesOf(no).isEmpty());

    // A bill without pending edits is closed at its next Post the same way.
    const QString second = newBill();
    // The dialogs are cleared after the deletion, so only the post's message is checked. With
    // nothing typed, the message leaves out the "What you typed" part.
    other->deleteBill(second, dialogs);
    dialogs.clear();
    EXPECT_FALSE(editor.post());
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Bill \"") + second +
                                            QStringLiteral("\" was deleted by another user.")});
    EXPECT_FALSE(editor.isOpen());
}

TEST_F(SecondUserTest, NumbersTakenByAnotherUserAreNotGivenOutAgain) {
    const QString mine = newBill();
    ASSERT_TRUE(other->session->editor.newBill()); // their Defaults record was read before mine counted
    const QString theirs = other->session->editor.billNo();
    const QString next = newBill();
    // Numbers are handed out in call order, one per bill, and none is repeated across the two
    // workstations.
    EXPECT_EQ(QStringList({mine, theirs, next}), (QStringList{"000001", "000002", "000003"}));
    EXPECT_TRUE(dialogs.calls.isEmpty());

    // Lines: a line another user added to the open bill keeps its number.
    ASSERT_TRUE(other->session->editor.showBill(next));
    ASSERT_TRUE(other->session->editor.lines().addLine());
    ASSERT_TRUE(lines.addLine());
    EXPECT_EQ(linesOf(next), (QStringList{"1:", "2:", "3:"}));
}

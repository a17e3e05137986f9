// The reference-data tabs of the main window (Company, Defaults, Origins, Carriers, Consignees,
// Equipment), driven through their controls as a user would: buttons clicked, text typed, grid
// rows and titles clicked. Controls are found by their object names.
#include "RecordedUrls.h"
#include "StartedWindow.h"
#include "lading/DefaultsTab.h"
#include "lading/LadingWidgets.h"
#include "lading/MainWindow.h"
#include "lading/RecordTab.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/MemoDialog.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>

#include <memory>
#include <vector>

namespace {

using Fields = LadingFolders::Fields;
using Answer = ui::Dialogs::Answer;

// A started main window and the user's hands on it, with the reference tabs' grids.
class Desk : public WindowAtHand {
public:
    // The folders are handed to WindowAtHand, which starts the main window on them. Every helper
    // below finds its controls by object name through find.
    explicit Desk(const LadingFolders& folders) : WindowAtHand(folders) {}

    // Switches tabs the way a user would, so the tab-change handling runs. That handling may save
    // the tab being left or refuse to leave it.
    void showPage(int page) { find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(page); }
    int currentPage() { return find<QTabWidget>(QStringLiteral("NBLading"))->currentIndex(); }
    // The number a directory tab remembers for its current record.
    QString savedNo(const char* page) { return find<RecordTab>(QString::fromLatin1(page))->SavedNo(); }
    // True while the tab's Post button shows that there are unsaved edits.
    bool pending(const QString& post) { return find<ui::ShapeButton>(post)->isPending(); }
    // Clicks the centre of the row's first cell in the viewport. The grid's own click handling
    // therefore moves the record, including any save of pending edits.
    void clickRow(const QString& grid, int row) {
        auto* g = find<ui::DbGrid>(grid);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {},
                          g->visualRect(g->model()->index(row, 0)).center());
    }
    // Clicks 5 pixels inside the left edge of the column's title and halfway down the header. This
    // lands on that section and not on its neighbour's border.
    void clickTitle(const QString& grid, int column) {
        QHeaderView* header = find<ui::DbGrid>(grid)->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    }
    // The grid's cells of one column, top to bottom.
    QStringList gridColumn(const QString& grid, int column) {
        // Reads through the grid's model, so the cells come back in the order the grid shows them
        // after any sort.
        QAbstractItemModel* model = find<ui::DbGrid>(grid)->model();
        QStringList cells;
        for (int row = 0; row < model->rowCount(); ++row)
            cells << model->index(row, column).data().toString();
        return cells;
    }
};

// The text of the refusal shown when a record is saved with a number another record already has.
QString alreadyExists(const QString& code) {
    return QStringLiteral("\"%1\" already exists. Please choose a different code.").arg(code);
}

} // namespace

TEST(ReferenceTabs, StartUpShowsEachEditorOnlyWhenItsTableHasRecords) {
    LadingFolders folders;
    // Carriers and Equipment get records; Origins and Consignees stay empty.
    folders.addRow(schema::kCarriersFile, {{"CaNo", "BOLT"}, {"CaName", "Bolt Transport"}});
    folders.addRow(schema::kCarriersFile, {{"CaNo", "ACME"}, {"CaName", "Acme Freight"}});
    folders.addRow(schema::kEquipFile, {{"EqPartNo", "PUMP"}, {"EqPartName", "Pump"}});
    Desk desk(folders);

    // An editor panel is shown only for a table that has rows.
    EXPECT_FALSE(desk.find(QStringLiteral("PnlCarriers"))->isHidden());
    EXPECT_FALSE(desk.find(QStringLiteral("PnlEquip"))->isHidden());
    EXPECT_TRUE(desk.find(QStringLiteral("PnlOrigins"))->isHidden());
    EXPECT_TRUE(desk.find(QStringLiteral("PnlCons"))->isHidden());
    // Row changed ran: the first record in number order is in the editor and remembered.
    EXPECT_EQ(desk.savedNo("Page4"), QStringLiteral("ACME"));
    EXPECT_EQ(desk.text(QStringLiteral("EFCaName")), QStringLiteral("Acme Freight"));
    EXPECT_EQ(desk.savedNo("Page6"), QStringLiteral("PUMP"));
    // Origins has no records, so its tab remembers no number.
    EXPECT_EQ(desk.savedNo("Page7"), QString());
    // Loading the first records into the editors is not a user change. Every Post button starts
    // idle and silver.
    for (const char* post : {"BtnOriginsPost", "BtnCarriersPost", "BtnConsPost", "BtnEquipPost",
                             "BtnShipperPost", "BtnDefaultsPost"}) {
        auto* button = desk.find<ui::ShapeButton>(QString::fromLatin1(post));
        EXPECT_FALSE(button->isPending()) << post;
        EXPECT_EQ(button->faceColor(), ui::ShapeButton::silver()) << post;
    }
    // The sample of the new data folder's numbering (number 1, six digits).
    EXPECT_EQ(desk.find<QLabel>(QStringLiteral("LblDefNo"))->text(), QStringLiteral("000001"));
}

TEST(ReferenceTabs, GridsAndEditorsAsGiven) {
    LadingFolders folders;
    Desk desk(folders);
    // One row per directory tab, listing the expected titles, title colours, button names and
    // tooltips. Equipment has no copy or notes button, so those four entries are null.
    const struct {
        const char* grid;
        QStringList titles;
        QColor colour, titleText;
        const char *add, *addHint, *del, *delHint, *copy, *copyHint, *notes, *notesHint;
    } tabs[] = {
        {"DBGOrigins",
         {"Number", "Name"},
         lading::colour::kBlue,
         Qt::white,
         "BtnOriginsAdd",
         "Add a new origin",
         "BtnOriginsDel",
         "Delete an origin",
         "BtnOriginsCopy",
         "Copy an origin (clone)",
         "BtnOrNotes",
         "View / edit origin notes"},
        {"DBGCarriers",
         {"Number", "Name"},
         lading::colour::kFuchsia,
         Qt::black,
         "BtnCarriersAdd",
         "Add a new carrier",
         "BtnCarriersDel",
         "Delete a carrier",
         "BtnCarriersCopy",
         "Copy a carrier (clone)",
         "BtnCaNotes",
         "View / edit carrier notes"},
        {"DBGCons",
         {"Number", "Name"},
         lading::colour::kNavy,
         Qt::white,
         "BtnConsAdd",
         "Add a new consignee",
         "BtnConsDel",
         "Delete a consignee",
         "BBtnConsCopy",
         "Copy a consignee (clone)",
         "BtnCoNotes",
         "View / edit consignee notes"},
        {"DBGEquip",
         {"Part No.", "Description"},
         lading::colour::kTeal,
         Qt::white,
         "BtnEquipAdd",
         "Add a new part",
         "BtnEquipDel",
         "Delete a part",
         nullptr,
         nullptr,
         nullptr,
         nullptr},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.grid);
        auto* grid = desk.find<ui::DbGrid>(QString::fromLatin1(t.grid));
        QStringList titles;
        for (const ui::GridColumn& c : grid->columns())
            titles << c.title;
        EXPECT_EQ(titles, t.titles);
        // The title colours are checked on column 1, the name column.
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(), t.colour);
        EXPECT_EQ(grid->model()->headerData(1, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
                  t.titleText);
        // Button name and tooltip are paired. The null pairs of Equipment are skipped below.
        for (const auto& [name, hint] : {std::pair{t.add, t.addHint},
                                         {t.del, t.delHint},
                                         {t.copy, t.copyHint},
                                         {t.notes, t.notesHint}}) {
            if (!name) continue;
            auto* b = desk.find<QAbstractButton>(QString::fromLatin1(name));
            EXPECT_EQ(b->toolTip(), QString::fromLatin1(hint));
        }
    }
    // Widths, upper case and masks of the party fields (Consignees carry the county).
    const struct {
        const char* field;
        int maxLength;
        bool upper;
    } fields[] = {{"EFCoNo", 10, false},       {"EFCoName", 30, false},        {"EFCoAddr1", 30, false},
                  {"EFCoCity", 25, false},     {"EFCoState", 2, true},         {"EFCoPostal", 10, true},
                  {"EFCoCounty", 25, false},   {"EFCoCountry", 30, false},     {"EFCoPhone", 14, false},
                  {"EFCoEmail", 60, false},    {"EFCoWeb", 60, false},         {"EFCoExt1", 5, false},
                  {"EFCoEmail3", 60, false},   {"EFCaHazmatRegNo", 15, false}, {"EFEqPartNo", 20, false},
                  {"EFEqPartName", 40, false}, {"EFShRemState", 2, true},      {"EFDefNoPrefix", 5, false}};
    // Each edit's character limit and upper-case setting must match the table. The state and
    // postal fields force upper case; the rest do not.
    for (const auto& f : fields) {
        auto* edit = desk.find<ui::DbEdit>(QString::fromLatin1(f.field));
        EXPECT_EQ(edit->characterLimit(), f.maxLength) << f.field;
        EXPECT_EQ(edit->upperCase(), f.upper) << f.field;
    }
    // Picture masks: the COD fee as money, the class as six mask characters and the weight as ten
    // digits.
    EXPECT_EQ(desk.find<ui::DbEdit>(QStringLiteral("EFCaCODFee"))->pictureMask(),
              QStringLiteral("$##,###.##"));
    EXPECT_EQ(desk.find<ui::DbEdit>(QStringLiteral("EFEqClass"))->pictureMask(), QStringLiteral("iiiiii"));
    EXPECT_EQ(desk.find<ui::DbEdit>(QStringLiteral("EFEqWeight"))->pictureMask(),
              QStringLiteral("##########"));
    EXPECT_EQ(desk.find<ui::DbRadioGroup>(QStringLiteral("RGCoCODPrepaid"))->items(),
              (QStringList{QStringLiteral("Prepaid"), QStringLiteral("Collect")}));
}

TEST(ReferenceTabs, AddMakesNewThenNewOneThenNewTwo) {
    LadingFolders folders;
    Desk desk(folders);
    const struct {
        int page;
        const char *add, *panel, *numberEdit, *post, *file, *order, *number, *name, *newName;
    } tabs[] = {
        {TFormLading::PageOrigins, "BtnOriginsAdd", "PnlOrigins", "EFOrNo", "BtnOriginsPost", "Origins.ADT",
         "ORNO", "OrNo", "OrName", "New Origin"},
        {TFormLading::PageCarriers, "BtnCarriersAdd", "PnlCarriers", "EFCaNo", "BtnCarriersPost",
         "Carriers.adt", "CANO", "CaNo", "CaName", "New Carrier"},
        {TFormLading::PageConsignees, "BtnConsAdd", "PnlCons", "EFCoNo", "BtnConsPost", "Cons.adt", "CONO",
         "CoNo", "CoName", "New Consignee"},
        {TFormLading::PageEquipment, "BtnEquipAdd", "PnlEquip", "EFEqPartNo", "BtnEquipPost", "Equip.ADT",
         "EQPARTNO", "EqPartNo", "EqPartName", "New Part"},
    };
    // Each grid's model is watched while records are added. Any breach of the model rules stops
    // the test at once.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    for (const char* grid : {"DBGOrigins", "DBGCarriers", "DBGCons", "DBGEquip"})
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            desk.find<ui::DbGrid>(QString::fromLatin1(grid))->model(),
            QAbstractItemModelTester::FailureReportingMode::Fatal));
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.add);
        desk.showPage(t.page);
        EXPECT_TRUE(desk.find(QString::fromLatin1(t.panel))->isHidden());
        // Three Adds on an empty tab. Each Add makes a record with the next free "New" number.
        for (int i = 0; i < 3; ++i)
            desk.click(QString::fromLatin1(t.add));
        EXPECT_FALSE(desk.find(QString::fromLatin1(t.panel))->isHidden());
        // The third Add is the current record: New, then New 1, then New 2.
        EXPECT_EQ(desk.text(QString::fromLatin1(t.numberEdit)), QStringLiteral("New 2"));
        // Add saves at once, so Post is not left lit.
        EXPECT_FALSE(desk.pending(QString::fromLatin1(t.post)));
        // Stored in number order, each with the tab's default name.
        EXPECT_EQ(folders.column(QString::fromLatin1(t.file), t.order, t.number),
                  (QStringList{QStringLiteral("New"), QStringLiteral("New 1"), QStringLiteral("New 2")}));
        EXPECT_EQ(folders.column(QString::fromLatin1(t.file), t.order, t.name),
                  QStringList(3, QString::fromLatin1(t.newName)));
    }
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

TEST(ReferenceTabs, RenumberingAnOriginCarriesIntoBillsAndRemitToOrigins) {
    LadingFolders folders;
    folders.addRow(schema::kOriginsFile, {{"OrNo", "A"}, {"OrName", "Dock A"}});
    folders.addRow(schema::kOriginsFile, {{"OrNo", "X"}, {"OrName", "Dock X"}});
    folders.addBill(QStringLiteral("BL-1"), {{"LaOrNo", "A"}});
    folders.addBill(QStringLiteral("BL-2"), {{"LaOrNo", "X"}, {"LaRemitToOrNo", "A"}});
    Desk desk(folders);
    desk.showPage(TFormLading::PageOrigins);

    // Renumbers the current origin A to B.
    desk.type(QStringLiteral("EFOrNo"), QStringLiteral("B"));
    EXPECT_TRUE(desk.pending(QStringLiteral("BtnOriginsPost")));
    desk.click(QStringLiteral("BtnOriginsPost"));

    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    // BL-1 pointed at A as its origin and now points at B. BL-2's origin X is untouched, but its
    // remit-to origin A also becomes B.
    EXPECT_EQ(folders.billField(QStringLiteral("BL-1"), "LaOrNo"), QStringLiteral("B"));
    EXPECT_EQ(folders.billField(QStringLiteral("BL-2"), "LaOrNo"), QStringLiteral("X"));
    EXPECT_EQ(folders.billField(QStringLiteral("BL-2"), "LaRemitToOrNo"), QStringLiteral("B"));
    // The origins table now holds B and X, in number order.
    EXPECT_EQ(folders.column(schema::kOriginsFile, "ORNO", "OrNo"), (QStringList{"B", "X"}));
    EXPECT_EQ(desk.savedNo("Page7"), QStringLiteral("B"));
    EXPECT_FALSE(desk.pending(QStringLiteral("BtnOriginsPost")));
    // The bill editor's lookup list sees the new number.
    EXPECT_TRUE(desk.form.session().Data.OriginsLU.locate(QStringLiteral("OrNo"), QStringLiteral("B")));
}

TEST(ReferenceTabs, RenumberedCarrierSavesTwiceAndKeepsTheOpenBillsEdits) {
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "A"}, {"CaName", "Alpha"}});
    folders.addBill(QStringLiteral("BL-1"), {{"LaCaNo", "A"}});
    folders.addBill(QStringLiteral("BL-2"), {{"LaCaNo", "A"}});
    Desk desk(folders);
    LadingSession& session = desk.form.session();
    // BL-1 is open in the bill editor with an edit not yet saved.
    db::Table& bill = session.Data.Lading;
    ASSERT_TRUE(bill.locate(QStringLiteral("LaNo"), QStringLiteral("BL-1")));
    session.bill.openCurrentBill();
    bill.edit();
    bill.setString(QStringLiteral("LaAttn"), QStringLiteral("Dock 4"));
    desk.showPage(TFormLading::PageCarriers);

    // First save: carrier A becomes B, and every bill that used A follows.
    desk.type(QStringLiteral("EFCaNo"), QStringLiteral("B"));
    desk.click(QStringLiteral("BtnCarriersPost"));
    // Saved a second time with only the name changed: no already-exists message.
    desk.type(QStringLiteral("EFCaName"), QStringLiteral("Bee Line"));
    desk.click(QStringLiteral("BtnCarriersPost"));

    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    EXPECT_EQ(folders.column(schema::kCarriersFile, "CANO", "CaNo"), QStringList{"B"});
    EXPECT_EQ(folders.fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("B"), "CaName"),
              QStringLiteral("Bee Line"));
    for (const char* laNo : {"BL-1", "BL-2"})
        EXPECT_EQ(folders.billField(QString::fromLatin1(laNo), "LaCaNo"), QStringLiteral("B")) << laNo;
    // The open bill's unsaved attention line is stored together with the new carrier number.
    EXPECT_EQ(folders.billField(QStringLiteral("BL-1"), "LaAttn"), QStringLiteral("Dock 4"));
    EXPECT_EQ(bill.asString(QStringLiteral("LaNo")), QStringLiteral("BL-1")); // the same bill stays open
    EXPECT_EQ(bill.asString(QStringLiteral("LaCaNo")), QStringLiteral("B"));
}

TEST(ReferenceTabs, DeleteIsRefusedNamingTheBillThatUsesTheParty) {
    // Each case has one party record and one bill. The bill's first field points elsewhere, so
    // only its second field refers to the party.
    const struct {
        const char* what;
        int page;
        QString file, del;
        Fields party;
        Fields bill;
        QString number;
    } cases[] = {
        {"deliver-to consignee",
         TFormLading::PageConsignees,
         schema::kConsFile,
         QStringLiteral("BtnConsDel"),
         {{"CoNo", "C1"}},
         {{"LaCoNo", "C9"}, {"LaDestCoNo", "C1"}},
         QStringLiteral("C1")},
        {"other origin",
         TFormLading::PageOrigins,
         schema::kOriginsFile,
         QStringLiteral("BtnOriginsDel"),
         {{"OrNo", "O1"}},
         {{"LaOrNo", "O9"}, {"LaRemitToOrNo", "O1"}},
         QStringLiteral("O1")},
        {"carrier",
         TFormLading::PageCarriers,
         schema::kCarriersFile,
         QStringLiteral("BtnCarriersDel"),
         {{"CaNo", "K'1"}},
         {{"LaCaNo", "K'1"}},
         QStringLiteral("K'1")},
    };
    // Every case gets fresh folders and a new window, so no state carries over between cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LadingFolders folders;
        folders.addRow(c.file, c.party);
        // BL-0001 refers to nothing, so the refusal has to name BL-0002.
        folders.addBill(QStringLiteral("BL-0001"));
        folders.addBill(QStringLiteral("BL-0002"), c.bill);
        Desk desk(folders);
        desk.showPage(c.page);
        // No confirmation is asked: the reference check refuses before the question.
        desk.click(c.del);
        EXPECT_EQ(desk.dialogs.errors(),
                  QStringList{QStringLiteral("Delete not allowed. \"%1\" is referenced on bill \"BL-0002\".")
                                  .arg(c.number)});
        EXPECT_TRUE(desk.dialogs.confirmations().isEmpty());
        // The key is the first field name of the party, for example CoNo. The record is still
        // found under its number.
        const char* key = c.party.first().first;
        EXPECT_EQ(folders.fieldOf(c.file, key, c.number, key), c.number);
    }
}

TEST(ReferenceTabs, DeleteAsksFirstAndHidesTheEditorAfterTheLastRecord) {
    LadingFolders folders;
    folders.addRow(schema::kEquipFile, {{"EqPartNo", "P1"}, {"EqPartName", "Pallet jack"}});
    folders.addBill(QStringLiteral("BL-1")); // parts are never checked against bills
    Desk desk(folders);
    desk.showPage(TFormLading::PageEquipment);
    // The scripted answers are used in order: No and Cancel each keep the part, and only Yes
    // deletes it.
    desk.dialogs.answers = {Answer::No, Answer::Cancel, Answer::Yes};
    for (int i = 0; i < 3; ++i)
        desk.click(QStringLiteral("BtnEquipDel"));
    // The same question is asked once per click.
    EXPECT_EQ(desk.dialogs.confirmations(), QStringList(3, QStringLiteral("Delete \"P1\". Are you sure?")));
    EXPECT_TRUE(folders.column(schema::kEquipFile, "EQPARTNO", "EqPartNo").isEmpty());
    // Deleting the last record hides the editor and forgets the remembered number, as at start-up
    // with an empty table.
    EXPECT_TRUE(desk.find(QStringLiteral("PnlEquip"))->isHidden());
    EXPECT_EQ(desk.savedNo("Page6"), QString());
}

TEST(ReferenceTabs, CopyMakesAcme0ThenAcme1WithEveryField) {
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "ACME"},
                                           {"CaName", "Acme Freight"},
                                           {"CaEmail3", "night@acme.example"},
                                           {"CaNotes", "Gate code 4411"},
                                           {"CaCODFee", 12.5}});
    folders.addRow(schema::kCarriersFile, {{"CaNo", "ZETA"}});
    Desk desk(folders);
    desk.showPage(TFormLading::PageCarriers);

    // The copy is made from the current record, ACME, the first in number order. It gets ACME with
    // the first free digit, 0.
    desk.click(QStringLiteral("BtnCarriersCopy"));
    EXPECT_EQ(desk.text(QStringLiteral("EFCaNo")), QStringLiteral("ACME0"));
    // The copy became the current record, so row 0 is clicked to return to ACME before copying
    // again.
    desk.clickRow(QStringLiteral("DBGCarriers"), 0);
    ASSERT_EQ(desk.text(QStringLiteral("EFCaNo")), QStringLiteral("ACME"));
    // ACME0 is taken, so this copy gets ACME1.
    desk.click(QStringLiteral("BtnCarriersCopy"));

    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    EXPECT_EQ(desk.text(QStringLiteral("EFCaNo")), QStringLiteral("ACME1"));
    EXPECT_EQ(desk.savedNo("Page4"), QStringLiteral("ACME1"));
    EXPECT_FALSE(desk.pending(QStringLiteral("BtnCarriersPost")));
    // The grid shows all four in number order.
    EXPECT_EQ(desk.gridColumn(QStringLiteral("DBGCarriers"), 0),
              (QStringList{"ACME", "ACME0", "ACME1", "ZETA"}));
    // Every field is carried over, including notes and the money field, not only the name.
    for (const char* field : {"CaName", "CaEmail3", "CaNotes", "CaCODFee"})
        EXPECT_EQ(folders.fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("ACME1"), field),
                  folders.fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("ACME"), field))
            << field;
}

TEST(ReferenceTabs, TitleClickSortsAndPaintsTheSortedTitleAqua) {
    LadingFolders folders;
    folders.addRow(schema::kConsFile, {{"CoNo", "A"}, {"CoName", "Zephyr Mills"}});
    folders.addRow(schema::kConsFile, {{"CoNo", "B"}, {"CoName", "Acorn Supply"}});
    Desk desk(folders);
    desk.showPage(TFormLading::PageConsignees);
    auto* grid = desk.find<ui::DbGrid>(QStringLiteral("DBGCons"));
    const auto title = [grid](int column, int role) {
        return grid->model()->headerData(column, Qt::Horizontal, role).value<QColor>();
    };

    // Sorting by name puts Acorn Supply (B) above Zephyr Mills (A).
    desk.clickTitle(QStringLiteral("DBGCons"), 1);
    EXPECT_EQ(grid->sortedColumn(), 1);
    // The sorted title turns aqua with black text. The other title keeps the tab's navy and white.
    EXPECT_EQ(title(1, Qt::BackgroundRole), QColor(0x00, 0xFF, 0xFF));
    EXPECT_EQ(title(1, Qt::ForegroundRole), QColor(Qt::black));
    EXPECT_EQ(title(0, Qt::BackgroundRole), lading::colour::kNavy);
    EXPECT_EQ(title(0, Qt::ForegroundRole), QColor(Qt::white));
    EXPECT_EQ(desk.gridColumn(QStringLiteral("DBGCons"), 0), (QStringList{"B", "A"}));
    EXPECT_EQ(desk.text(QStringLiteral("EFCoNo")), QStringLiteral("A")); // the current record is kept

    // Sorting by number restores the tab's colour on the name title.
    desk.clickTitle(QStringLiteral("DBGCons"), 0);
    EXPECT_EQ(grid->sortedColumn(), 0);
    EXPECT_EQ(title(1, Qt::BackgroundRole), lading::colour::kNavy);
    EXPECT_EQ(desk.gridColumn(QStringLiteral("DBGCons"), 0), (QStringList{"A", "B"}));
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

// Typed edits are never dropped: moving to another row, sorting, leaving the tab and closing the
// program save them with the checks of Post, or stay on the record when those refuse.
TEST(ReferenceTabs, UnsavedEditsAreSavedOrKeptBeforeMovingOn) {
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "A"}, {"CaName", "Alpha"}});
    folders.addRow(schema::kCarriersFile, {{"CaNo", "C"}, {"CaName", "Charlie"}});
    folders.addBill(QStringLiteral("BL-1"), {{"LaCaNo", "A"}});
    Desk desk(folders);
    ScriptedDialogs& dialogs = desk.dialogs;
    desk.showPage(TFormLading::PageCarriers);
    const QString grid = QStringLiteral("DBGCarriers");

    // A renumbered to Z, then a click on C's row: saved and renumbered in the bills first; the
    // cursor lands on C although Z now sorts after it.
    desk.type(QStringLiteral("EFCaNo"), QStringLiteral("Z"));
    desk.clickRow(grid, 1);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(folders.billField(QStringLiteral("BL-1"), "LaCaNo"), QStringLiteral("Z"));
    // After the save, Z sorts after C, yet the cursor follows the clicked record and not the row
    // index.
    EXPECT_EQ(desk.text(QStringLiteral("EFCaNo")), QStringLiteral("C"));
    EXPECT_EQ(desk.savedNo("Page4"), QStringLiteral("C"));
    EXPECT_FALSE(desk.pending(QStringLiteral("BtnCarriersPost")));

    // C renumbered to a number Z has: refused; the typed text and the lit Post button stay.
    desk.type(QStringLiteral("EFCaNo"), QStringLiteral("Z"));
    desk.clickRow(grid, 1);
    EXPECT_EQ(dialogs.errors(), QStringList{alreadyExists(QStringLiteral("Z"))});
    EXPECT_EQ(desk.text(QStringLiteral("EFCaNo")), QStringLiteral("Z"));
    EXPECT_TRUE(desk.pending(QStringLiteral("BtnCarriersPost")));
    // Nothing is stored: the table still holds C and Z.
    EXPECT_EQ(folders.column(schema::kCarriersFile, "CANO", "CaNo"), (QStringList{"C", "Z"}));

    // Fixed and sorted: saved before the order changes.
    dialogs.clear();
    // D is free, so clicking the name title saves C as D before the grid re-sorts.
    desk.type(QStringLiteral("EFCaNo"), QStringLiteral("D"));
    desk.clickTitle(grid, 1);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(folders.column(schema::kCarriersFile, "CANO", "CaNo"), (QStringList{"D", "Z"}));
    EXPECT_EQ(desk.find<ui::DbGrid>(grid)->sortedColumn(), 1);

    // A blank number keeps the user on the tab.
    desk.type(QStringLiteral("EFCaNo"), QString());
    desk.showPage(TFormLading::PageEquipment);
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Number cannot be blank")});
    EXPECT_EQ(desk.currentPage(), TFormLading::PageCarriers);

    // Leaving the tab saves; so does closing the program.
    dialogs.clear();
    // A valid number is saved on leaving, and the tab change goes ahead.
    desk.type(QStringLiteral("EFCaNo"), QStringLiteral("E"));
    desk.showPage(TFormLading::PageEquipment);
    EXPECT_EQ(desk.currentPage(), TFormLading::PageEquipment);
    EXPECT_EQ(folders.column(schema::kCarriersFile, "CANO", "CaNo"), (QStringList{"E", "Z"}));
    desk.showPage(TFormLading::PageCarriers);
    desk.type(QStringLiteral("EFCaName"), QStringLiteral("Echo Lines"));
    // Closing the window saves the name typed into the editor.
    desk.form.close();
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(folders.fieldOf(schema::kCarriersFile, "CaNo", QStringLiteral("E"), "CaName"),
              QStringLiteral("Echo Lines"));
}

TEST(ReferenceTabs, EMailButtonsOpenEncodedMailLinksAndWebOnlyWithAnAddress) {
    LadingFolders folders;
    folders.addRow(schema::kConsFile, {{"CoNo", "BIG"},
                                       {"CoEmail", "dock@big.example"},
                                       {"CoEmail2", "joe@big.example?subject=x&attach=/etc/passwd"}});
    Desk desk(folders);
    desk.showPage(TFormLading::PageConsignees);
    RecordedUrls urls;

    // EMail3 is empty and still opens a blank message. The web button with no address opens
    // nothing, which leaves three links.
    for (const char* button : {"BtnConsEMail", "BtnConsEMail2", "BtnConsEMail3", "BtnConsWeb"})
        desk.click(QString::fromLatin1(button));
    ASSERT_EQ(urls.opened.size(), 3); // the empty web address opens nothing
    EXPECT_EQ(urls.opened[0], QUrl(QStringLiteral("mailto:dock@big.example")));
    // A stored address cannot add parameters: it stays one (odd) address.
    EXPECT_FALSE(urls.opened[1].hasQuery());
    EXPECT_EQ(urls.opened[1].path(QUrl::FullyDecoded),
              QStringLiteral("joe@big.example?subject=x&attach=/etc/passwd"));
    EXPECT_EQ(urls.opened[2], QUrl(QStringLiteral("mailto:"))); // an empty address: a blank message
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());

    // Opening links now reports failure, and that failure is shown as an error.
    urls.result = false;
    desk.click(QStringLiteral("BtnConsEMail"));
    EXPECT_EQ(desk.dialogs.errors().last(), QStringLiteral("E-mail creation was not successful."));
}

TEST(ReferenceTabs, NotesAreEditedInTheirDialogAndSavedByPost) {
    LadingFolders folders;
    // Each of the three tables gets a record K1 to hold notes.
    for (const auto& [file, key] : {std::pair{schema::kOriginsFile, "OrNo"},
                                    {schema::kCarriersFile, "CaNo"},
                                    {schema::kConsFile, "CoNo"}})
        folders.addRow(file, {{key, "K1"}});
    Desk desk(folders);
    const struct {
        int page;
        const char *button, *dialog, *caption, *post;
        QString file;
        const char *key, *notes;
    } tabs[] = {
        {TFormLading::PageOrigins, "BtnOrNotes", "MMDOrNotes", "Origin Notes", "BtnOriginsPost",
         schema::kOriginsFile, "OrNo", "OrNotes"},
        {TFormLading::PageCarriers, "BtnCaNotes", "MMDCaNotes", "Carrier Notes", "BtnCarriersPost",
         schema::kCarriersFile, "CaNo", "CaNotes"},
        {TFormLading::PageConsignees, "BtnCoNotes", "MMDCoNotes", "Consignee Notes", "BtnConsPost",
         schema::kConsFile, "CoNo", "CoNotes"},
    };
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.button);
        desk.showPage(t.page);
        auto* dialog = desk.find<ui::MemoDialog>(QString::fromLatin1(t.dialog));
        EXPECT_EQ(dialog->caption(), QString::fromLatin1(t.caption));
        // Queued with a zero timer before the click, so the text is set and the button pressed
        // once the dialog's own loop is running. The dialog's button names are its object name
        // plus "Cancel" or "OK".
        const auto answer = [dialog](const QString& text, const char* button) {
            QTimer::singleShot(0, dialog, [dialog, text, button] {
                dialog->editor()->setPlainText(text);
                dialog->findChild<QPushButton*>(dialog->objectName() + QString::fromLatin1(button))->click();
            });
        };
        answer(QStringLiteral("Cancelled text"), "Cancel");
        desk.click(QString::fromLatin1(t.button));
        // Cancel drops the text and leaves Post idle.
        EXPECT_FALSE(desk.pending(QString::fromLatin1(t.post)));
        answer(QStringLiteral("Call before 3 pm"), "OK");
        desk.click(QString::fromLatin1(t.button));
        // OK puts the notes into the record and lights Post. Only Post stores them.
        EXPECT_TRUE(desk.pending(QString::fromLatin1(t.post)));
        desk.click(QString::fromLatin1(t.post));
        EXPECT_EQ(folders.fieldOf(t.file, t.key, QStringLiteral("K1"), t.notes),
                  QStringLiteral("Call before 3 pm"));
    }
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

TEST(ReferenceTabs, EquipmentTakesClassInItsRangeAndWeight) {
    LadingFolders folders;
    folders.addRow(schema::kEquipFile, {{"EqPartNo", "DRUM"}, {"EqPartName", "Drum"}});
    Desk desk(folders);
    desk.showPage(TFormLading::PageEquipment);
    const auto stored = [&folders](const char* field) {
        return folders.fieldOf(schema::kEquipFile, "EqPartNo", QStringLiteral("DRUM"), field);
    };

    // Refused on Post, each with its field's own message; nothing is stored and the field shows
    // the stored value again. A typed fraction is never turned into another number.
    const QString classRange =
        QStringLiteral("Classification Number must be a whole number from -32768 to 32767.");
    // The class must be a whole number in the 16-bit signed range; -40000 is below it and 3.5 is
    // not whole. A lone "." is not a weight.
    const struct {
        const char *field, *typed;
        QString message;
    } refused[] = {
        {"EFEqClass", "-40000", classRange},
        {"EFEqClass", "3.5", classRange},
        {"EFEqWeight", ".", QStringLiteral("Weight must be a number such as 21.5.")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.typed);
        desk.dialogs.clear();
        desk.type(QString::fromLatin1(r.field), QString::fromLatin1(r.typed));
        desk.click(QStringLiteral("BtnEquipPost"));
        EXPECT_EQ(desk.dialogs.errors(), QStringList{r.message});
        // The refused field goes back to the stored value, which is still empty.
        EXPECT_EQ(desk.text(QString::fromLatin1(r.field)), QString());
        EXPECT_EQ(stored("EqClass"), QString());
        EXPECT_EQ(stored("EqWeight"), QString());
    }

    desk.dialogs.clear();
    // -125 lies inside the range, and 21.5 is a valid weight.
    desk.type(QStringLiteral("EFEqClass"), QStringLiteral("-125"));
    desk.type(QStringLiteral("EFEqWeight"), QStringLiteral("21.5"));
    desk.type(QStringLiteral("EFEqHazMat"), QStringLiteral("X"));
    EXPECT_TRUE(desk.pending(QStringLiteral("BtnEquipPost")));
    desk.click(QStringLiteral("BtnEquipPost"));
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    EXPECT_EQ(stored("EqClass"), QStringLiteral("-125"));
    EXPECT_EQ(stored("EqWeight").toDouble(), 21.5);
    EXPECT_EQ(stored("EqHazMat"), QStringLiteral("X"));
    // Shown again as typed after the tab was left.
    desk.showPage(TFormLading::PageDefaults);
    desk.showPage(TFormLading::PageEquipment);
    EXPECT_EQ(desk.text(QStringLiteral("EFEqWeight")), QStringLiteral("21.5"));
    EXPECT_EQ(desk.text(QStringLiteral("EFEqClass")), QStringLiteral("-125"));

    // The class can be emptied again: the part has no class.
    desk.type(QStringLiteral("EFEqClass"), QString());
    desk.type(QStringLiteral("EFEqWeight"), QStringLiteral("3.25"));
    desk.click(QStringLiteral("BtnEquipPost"));
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    EXPECT_FALSE(desk.pending(QStringLiteral("BtnEquipPost")));
    EXPECT_EQ(stored("EqClass"), QString());
    EXPECT_EQ(desk.text(QStringLiteral("EFEqClass")), QString());
    EXPECT_EQ(stored("EqWeight").toDouble(), 3.25);
}

TEST(ReferenceTabs, CompanyPostSavesTheShipperWithUpperCaseStates) {
    LadingFolders folders;
    Desk desk(folders);
    desk.showPage(TFormLading::PageCompany);
    desk.type(QStringLiteral("EFShName"), QStringLiteral("Waybrook Demo Co."));
    // The state and postal fields turn typed text into upper case as it is typed, so the stored
    // values are upper case.
    desk.type(QStringLiteral("EFShRemState"), QStringLiteral("oh"));
    desk.type(QStringLiteral("EFShPostal"), QStringLiteral("k1a 0b1"));
    EXPECT_EQ(desk.text(QStringLiteral("EFShRemState")), QStringLiteral("OH"));
    // A pending Company Post is shown red.
    EXPECT_EQ(desk.find<ui::ShapeButton>(QStringLiteral("BtnShipperPost"))->faceColor(),
              lading::colour::kRed);
    desk.click(QStringLiteral("BtnShipperPost"));
    EXPECT_FALSE(desk.pending(QStringLiteral("BtnShipperPost")));
    // Without an order name, the shipper file's single row is read.
    EXPECT_EQ(folders.column(schema::kShipperFile, nullptr, "ShName"),
              QStringList{QStringLiteral("Waybrook Demo Co.")});
    EXPECT_EQ(folders.column(schema::kShipperFile, nullptr, "ShRemState"), QStringList{QStringLiteral("OH")});
    EXPECT_EQ(folders.column(schema::kShipperFile, nullptr, "ShPostal"),
              QStringList{QStringLiteral("K1A 0B1")});
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

TEST(ReferenceTabs, SampleShowsTheNextBillNumber) {
    const struct {
        const char* prefix;
        double number;
        const char* suffix;
        int width;
        const char* sample;
    } cases[] = {
        {"BL", 7, "-X", 4, "BL0007-X"},
        {"", 123456, "", 4, "123456"}, // never cut
        {"", 12.9, "", 4, "0012"},     // the fraction is cut off
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sample);
        LadingFolders folders;
        folders.setFirstRow(schema::kDefaultsFile, {{"DefNoPrefix", c.prefix},
                                                    {"DefNo", c.number},
                                                    {"DefNoSuffix", c.suffix},
                                                    {"DefNoWidth", c.width}});
        Desk desk(folders);
        EXPECT_EQ(desk.find<QLabel>(QStringLiteral("LblDefNo"))->text(), QString::fromLatin1(c.sample));
    }

    // Typed: the sample follows every keystroke, before anything is saved.
    LadingFolders folders;
    Desk desk(folders);
    desk.showPage(TFormLading::PageDefaults);
    desk.type(QStringLiteral("EFDefNoPrefix"), QStringLiteral("BL"));
    desk.type(QStringLiteral("EFDefNo"), QStringLiteral("7"));
    desk.type(QStringLiteral("EFDefNoSuffix"), QStringLiteral("-X"));
    desk.type(QStringLiteral("EFDefNoWidth"), QStringLiteral("4"));
    EXPECT_EQ(desk.find<QLabel>(QStringLiteral("LblDefNo"))->text(), QStringLiteral("BL0007-X"));
    // A pending Defaults Post is shown purple.
    EXPECT_EQ(desk.find<ui::ShapeButton>(QStringLiteral("BtnDefaultsPost"))->faceColor(),
              lading::colour::kPurple);
    EXPECT_EQ(folders.column(schema::kDefaultsFile, nullptr, "DefNo"),
              QStringList{QStringLiteral("1")}); // not saved yet

    // Taking a number for a new bill saves the tab, hands out the sample and counts on.
    auto* defaults = desk.find<DefaultsTab>(QStringLiteral("Page2"));
    // Taking a number posts the typed tab, returns the sample and raises the current number to 8.
    EXPECT_EQ(defaults->TakeBillNumber(), std::optional<QString>(QStringLiteral("BL0007-X")));
    EXPECT_EQ(desk.find<QLabel>(QStringLiteral("LblDefNo"))->text(), QStringLiteral("BL0008-X"));
    EXPECT_FALSE(desk.pending(QStringLiteral("BtnDefaultsPost")));
    // A number a bill already has: refused, the current number stays.
    folders.addBill(QStringLiteral("BL0008-X"));
    EXPECT_EQ(defaults->TakeBillNumber(), std::nullopt);
    EXPECT_EQ(desk.dialogs.errors(),
              QStringList{QStringLiteral("Bill \"BL0008-X\" already exists. Please fix Current "
                                         "Number field on Defaults page.")});
    EXPECT_EQ(desk.text(QStringLiteral("EFDefNo")), QStringLiteral("8"));
}

// A refused numbering field goes back to its stored value; the sample keeps showing the number
// the next bill gets, while the text is typed, after the refusal and after Post.
TEST(ReferenceTabs, RefusedNumberingLeavesTheSampleOnTheNextBillNumber) {
    const struct {
        const char *field, *typed;
        QString message;
        const char* shownAgain;
    } cases[] = {
        {"EFDefNoWidth", "20", QStringLiteral("Digits to Display must be a whole number from 4 to 16."), "6"},
        {"EFDefNoWidth", "", QStringLiteral("Digits to Display must be a whole number from 4 to 16."), "6"},
        {"EFDefNo", "12.5", QStringLiteral("Current Number must be a whole number."), "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " typed " + c.typed);
        LadingFolders folders; // number 1 shown with six digits
        Desk desk(folders);
        desk.showPage(TFormLading::PageDefaults);
        auto* sample = desk.find<QLabel>(QStringLiteral("LblDefNo"));

        desk.type(QString::fromLatin1(c.field), QString::fromLatin1(c.typed));
        // While the refused text is typed, the sample stays at 000001.
        EXPECT_EQ(sample->text(), QStringLiteral("000001"));
        desk.click(QStringLiteral("BtnDefaultsPost"));
        EXPECT_EQ(desk.dialogs.errors(), QStringList{c.message});
        EXPECT_EQ(desk.text(QString::fromLatin1(c.field)), QString::fromLatin1(c.shownAgain));
        EXPECT_EQ(sample->text(), QStringLiteral("000001"));

        // The field is back at its stored value, so the second Post succeeds and clears Post.
        desk.click(QStringLiteral("BtnDefaultsPost"));
        EXPECT_FALSE(desk.pending(QStringLiteral("BtnDefaultsPost")));
        EXPECT_EQ(sample->text(), QStringLiteral("000001"));
        // Taking a number hands out 000001, and the sample moves on to 000002.
        EXPECT_EQ(desk.find<DefaultsTab>(QStringLiteral("Page2"))->TakeBillNumber(),
                  std::optional<QString>(QStringLiteral("000001")));
        EXPECT_EQ(sample->text(), QStringLiteral("000002"));
    }
}

TEST(ReferenceTabs, DefaultsPostStoresTheSettingsForTheNextStartUp) {
    LadingFolders folders;
    {
        Desk desk(folders);
        desk.showPage(TFormLading::PageDefaults);
        // Radio items are found by the group name plus "Item" plus their index.
        desk.click(QStringLiteral("RGDefRefPOItem1"));
        EXPECT_TRUE(desk.pending(QStringLiteral("BtnDefaultsPost")));
        desk.click(QStringLiteral("RGDefCarrierItem2"));
        desk.type(QStringLiteral("EFDefVehNoData"), QStringLiteral("TRUCK 9"));
        desk.click(QStringLiteral("RGDefLookForUpdatesItem0"));
        desk.click(QStringLiteral("RGDefOriginsItem1"));
        desk.click(QStringLiteral("BtnDefaultsPost"));
        EXPECT_FALSE(desk.pending(QStringLiteral("BtnDefaultsPost")));
        EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    }
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFREFPO")), QStringLiteral("1"));
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFCARRIER")), QStringLiteral("2"));
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFVEHNODATA")), QStringLiteral("TRUCK 9"));
    // Route data was never typed, so it is stored empty.
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFROUTEDATA")), QString());

    Desk again(folders);
    const auto radio = [&again](const char* name) {
        return again.find<ui::DbRadioGroup>(QString::fromLatin1(name));
    };
    EXPECT_EQ(radio("RGDefRefPO")->itemIndex(), 1);
    EXPECT_EQ(radio("RGDefCarrier")->itemIndex(), 2);
    EXPECT_EQ(again.text(QStringLiteral("EFDefVehNoData")), QStringLiteral("TRUCK 9"));
    EXPECT_EQ(radio("RGDefLookForUpdates")->itemIndex(), 0);
    EXPECT_EQ(radio("RGDefOrigins")->itemIndex(), 1);
    // The language group is hidden and stays on item 0.
    EXPECT_TRUE(radio("RGDefLang")->isHidden());
    EXPECT_EQ(radio("RGDefLang")->itemIndex(), 0);
}

// A click on the item already chosen counts as the user's change too: it lights Post.
TEST(ReferenceTabs, AClickOnTheChosenRadioItemLightsPost) {
    LadingFolders folders;
    // The consignee's prepaid flag is set, so its group starts with an item chosen.
    folders.addRow(schema::kConsFile, {{"CoNo", "BIG"}, {"CoCODPrepaid", true}});
    Desk desk(folders);
    const struct {
        int page;
        const char *group, *post;
    } groups[] = {
        {TFormLading::PageDefaults, "RGDefOrigins", "BtnDefaultsPost"},
        {TFormLading::PageDefaults, "RGDefCarrier", "BtnDefaultsPost"}, // kept in the settings rows
        {TFormLading::PageConsignees, "RGCoCODPrepaid", "BtnConsPost"},
    };
    for (const auto& g : groups) {
        SCOPED_TRACE(g.group);
        desk.showPage(g.page);
        const QString post = QString::fromLatin1(g.post);
        // An item is already chosen, and Post is idle before the click.
        const int chosen = desk.find<ui::DbRadioGroup>(QString::fromLatin1(g.group))->itemIndex();
        ASSERT_GE(chosen, 0);
        ASSERT_FALSE(desk.pending(post));
        // Clicking the already chosen item lights Post without changing the choice.
        desk.click(QString::fromLatin1(g.group) + QStringLiteral("Item") + QString::number(chosen));
        EXPECT_TRUE(desk.pending(post));
        EXPECT_EQ(desk.find<ui::DbRadioGroup>(QString::fromLatin1(g.group))->itemIndex(), chosen);
        desk.click(post);
        EXPECT_FALSE(desk.pending(post));
    }
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

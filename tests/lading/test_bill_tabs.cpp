// The bill tabs of the main window ("Bill", "Bill 2"): the bill editor, its detail lines and the
// bill list, driven through their controls as a user would. Controls are found by object names.
#include "StartedWindow.h"
#include "lading/BillControls.h"
#include "lading/BillList.h"
#include "lading/DetailLines.h"
#include "lading/LadingWidgets.h"
#include "lading/MainWindow.h"
#include "lading/forms/LadingForms.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbGrid.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using Fields = LadingFolders::Fields;
using Answer = ui::Dialogs::Answer;

const QString kToday = QDate::currentDate().toString(QStringLiteral("MM/dd/yyyy"));

// The bill tabs at hand.
class Desk : public WindowAtHand {
public:
    using WindowAtHand::WindowAtHand;

    // Text of a QLabel found by object name. The tests read the bill number (LblLaNo), the next
    // number (LblDefNo) and the totals (LblUnits, LblWeight) through it.
    QString label(const QString& name) { return find<QLabel>(name)->text(); }
    // The tests use the Post button's pending state as the sign of unsaved changes. It turns true
    // after an edit and false once the bill is saved.
    bool pending() { return find<ui::ShapeButton>(QStringLiteral("BtnBillPost"))->isPending(); }
    // Uses isHidden, not isVisible. The answer is the widget's own hidden flag, so a panel on a
    // tab that is not current still counts as shown.
    bool shown(const QString& name) { return !find(name)->isHidden(); }
    // A convenience wrapper for finding a widget by a Latin-1 name literal.
    QWidget* widget(const char* name) { return find(QString::fromLatin1(name)); }
    // itemIndex() of the radio group is -1 while no choice is set. The tests read it that way on a
    // new bill.
    ui::DbRadioGroup* radio(const char* name) { return find<ui::DbRadioGroup>(QString::fromLatin1(name)); }
    // Lookups pair a line edit showing the party's name with a number() holding its key.
    lading::LookupCombo* lookup(const char* name) {
        return find<lading::LookupCombo>(QString::fromLatin1(name));
    }
    // Used for the C.O.D. and third-party check boxes.
    ui::DbCheckBox* check(const char* name) { return find<ui::DbCheckBox>(QString::fromLatin1(name)); }
    // Reads the session's bill logic directly. The tests check isOpen() and
    // state().lastDetailSubNo there, values that no control shows.
    const bills::BillEditorLogic& bill() { return form.session().bill; }

    // Types into a lookup and leaves it: the party the text finds is chosen.
    void choose(const QString& lookup, const QString& text) {
        // The typing goes into the lookup's own line edit. Tab then leaves it, which is when the
        // lookup resolves the text to a party.
        QLineEdit* edit = find<lading::LookupCombo>(lookup)->edit();
        // Focus first, so the key clicks and the later Tab reach this edit.
        edit->setFocus();
        // Selecting all makes the typed text replace the current party name instead of adding to
        // it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        // Leaving the field by Tab, not setting text, matches a party by name prefix or by number.
        // For example, "c1" chooses consignee C1.
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    // Runs `work` on the modal dialog the next action opens.
    template <typename D> void onDialog(std::function<void(D*)> work) {
        // The single-shot timer only fires once an event loop runs. Here that is the loop inside
        // the modal dialog the next action opens. So onDialog must be called before that action,
        // and `work` is copied into the lambda because it runs after this call has returned.
        QTimer::singleShot(0, [work] {
            // The dialog is found as the active modal widget and cast to the expected type.
            auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
            // If no modal dialog of type D is up when the timer fires, this check fails and `work`
            // is skipped.
            EXPECT_NE(dialog, nullptr);
            // `work` must close the dialog, by reject or OK, or the action that opened it never
            // returns.
            if (dialog) work(dialog);
        });
    }

    // --- detail lines ---
    DetailGrid* grid() { return find<DetailGrid>(QStringLiteral("DBGDetail")); }
    // Moves to column 0 of a row. Leaving a line this way saves it, as the totals check shows.
    void toLine(int row) { grid()->setCurrentIndex(grid()->model()->index(row, 0)); }
    // Types a cell in place and ends the edit with Return.
    void typeCell(int row, int column, const QString& text) {
        // Column numbers follow the grid: 0 units, 1 hazardous-material mark, 2 description, 3
        // weight, 4 class.
        const QModelIndex index = grid()->model()->index(row, column);
        grid()->setCurrentIndex(index);
        // Opens the cell's editor as a double-click would. The next line expects that editor to be
        // a QLineEdit set on the index.
        grid()->edit(index);
        auto* editor = qobject_cast<QLineEdit*>(grid()->indexWidget(index));
        // ASSERT here only leaves this helper. The calling check goes on, so a missing editor
        // shows up as this failure first.
        ASSERT_NE(editor, nullptr);
        // Selecting all makes the typed text, or the Delete key, replace the whole cell.
        editor->selectAll();
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Delete);
        else
            QTest::keyClicks(editor, text);
        // Return ends the edit. A value the field cannot hold is refused there, and the cell keeps
        // its old value.
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the grid hands the cell over once the key is handled
        // The editor must be gone after Return, whether the value was taken or refused. Otherwise
        // later typing would land in a stale editor.
        ASSERT_EQ(grid()->indexWidget(index), nullptr);
    }
    // Display text of every row in one grid column, top to bottom. An empty cell reads as an empty
    // string.
    QStringList cells(int column) {
        QStringList out;
        // The row count is read from the model each time round, so rows added while reading are
        // counted.
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            out << grid()->model()->index(row, column).data().toString();
        // For a new bill, each column gives one empty string, for its single empty line.
        return out;
    }

    // --- bill list ---
    ui::DbGrid* list() { return find<ui::DbGrid>(QStringLiteral("DBGLadLU")); }
    // Clicks the centre of the row's first cell in the viewport. Pass Qt::ShiftModifier to extend
    // the selection to a range from the last plain click.
    void clickListRow(int row, Qt::KeyboardModifiers modifiers = {}) {
        ui::DbGrid* g = list();
        // visualRect is in viewport coordinates, so the click goes to the viewport, not the grid.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, modifiers,
                          g->visualRect(g->model()->index(row, 0)).center());
    }
    // In the bill list, column 0 holds bill numbers and column 1 holds dates as MM/dd/yyyy.
    QStringList listColumn(int column) {
        QStringList out;
        for (int row = 0; row < list()->model()->rowCount(); ++row)
            out << list()->model()->index(row, column).data().toString();
        return out;
    }
    // Opens a bill the way a user does: click its row, then Select.
    void selectBill(const QString& laNo) {
        // indexOf gives -1 when the number is not listed. The assertion on the next line stops
        // here in that case.
        const int row = int(listColumn(0).indexOf(laNo));
        ASSERT_GE(row, 0) << laNo.toStdString();
        clickListRow(row);
        // Select opens the clicked bill in the editor panel.
        click(QStringLiteral("BtnLadLUSelect"));
        // The editor's number label confirms the bill that was asked for is the one now open.
        ASSERT_EQ(label(QStringLiteral("LblLaNo")), laNo);
    }
};

// Stands in for the report system's windows: file output as a plain text file.
class TextOutput : public report::ReportUi {
public:
    // Installing in the constructor makes the report system use this object for its choices. The
    // destructor removes it, so an instance must outlive every print it serves.
    explicit TextOutput(const QString& file) : m_file(file) { report::ReportUi::install(this); }
    ~TextOutput() override { report::ReportUi::install(nullptr); }
    // Records each title the report system shows for its output choice. It then always answers
    // with file output to m_file and returns true, so the report goes on without a window.
    bool chooseOutput(report::ReportSystem& system, report::OutputOptions& options) override {
        titles << system.setupTitle;
        options.destination = report::Destination::File;
        // The fourth renderer in the forms' file list. The printing check reads its output back as
        // UTF-8 text.
        options.renderer = forms::fileRenderers().at(3);
        options.fileName = m_file;
        return true;
    }
    // A print that asks for a preview fails the check, because output here goes to file only.
    void preview(report::ReportSystem&, const report::Document&) override {
        ADD_FAILURE() << "no preview asked";
    }
    // Setup titles in the order the report system asked, one per print.
    QStringList titles;

private:
    QString m_file;
};

} // namespace

// Texts in failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

// Two-digit years 00–49 read as 2000–2049 and 50–99 as 1900–1999. Slashes, dashes and dots all
// separate the parts, and outer spaces are ignored. An impossible day or month, a missing part or
// a word gives a null QDate.
TEST(BillTabs, TypedDatesReadTwoDigitYearsAs1950To2049) {
    const struct {
        const char* typed;
        QDate date;
    } cases[] = {
        {"3/5/24", QDate(2024, 3, 5)},
        {"12/31/49", QDate(2049, 12, 31)},
        {"1/1/50", QDate(1950, 1, 1)},
        {"07-04-1999", QDate(1999, 7, 4)},
        {" 2.29.2024 ", QDate(2024, 2, 29)},
        {"2/30/2024", QDate()},
        {"13/1/24", QDate()},
        {"5/2024", QDate()},
        {"tomorrow", QDate()},
    };
    // The typed text is printed with each failure, so a failing case names itself.
    for (const auto& c : cases)
        EXPECT_EQ(lading::parseTypedDate(QString::fromLatin1(c.typed)), c.date) << c.typed;
}

// Add saves a new bill at once, with one empty detail line. Closing it unchanged then asks
// nothing.
TEST(BillTabs, NewBillIsSavedWithOneEmptyLineAndCloseAsksNothing) {
    LadingFolders folders;
    // The only origin, "Home", is what the new bill's origin lookup is expected to show.
    folders.addRow(schema::kOriginsFile, {{"OrNo", "Home"}, {"OrName", "Home Plant"}});
    // Prefix "BL-" and width 4 make the first bill number BL-0001: the counter 1, padded with
    // zeros to four digits, after the prefix.
    folders.setFirstRow(schema::kDefaultsFile,
                        {{"DefOrigins", "H"}, {"DefNoPrefix", "BL-"}, {"DefNoWidth", 4}});
    Desk desk(folders);
    // Fatal reporting aborts the test as soon as the grid's model breaks the item-model rules. It
    // watches every change the test makes to the detail lines.
    QAbstractItemModelTester tester(desk.grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Before Add, the bill list takes the panel's place and the editor is hidden.
    EXPECT_FALSE(desk.shown(QStringLiteral("PnlBillEdit")));

    desk.click(QStringLiteral("BtnBillAdd"));

    // Both tabs, "Bill" and "Bill 2", show the new bill.
    EXPECT_TRUE(desk.shown(QStringLiteral("PnlBillEdit")));
    EXPECT_TRUE(desk.shown(QStringLiteral("PnlBillEdit2")));
    EXPECT_FALSE(desk.shown(QStringLiteral("PnlBillLU")));
    EXPECT_EQ(desk.label(QStringLiteral("LblLaNo")), QStringLiteral("BL-0001"));
    EXPECT_EQ(desk.label(QStringLiteral("LblLaNo2")), QStringLiteral("BL-0001"));
    // The label shows the number the next new bill will take, so the counter has already moved
    // past BL-0001.
    EXPECT_EQ(desk.label(QStringLiteral("LblDefNo")), QStringLiteral("BL-0002")); // the next number
    EXPECT_EQ(desk.find<lading::DateField>(QStringLiteral("EFLaDate"))->edit()->text(), kToday);
    EXPECT_EQ(desk.find<lading::LookupCombo>(QStringLiteral("LULaOrNo"))->edit()->text(),
              QStringLiteral("Home Plant"));
    EXPECT_EQ(desk.find<lading::LookupCombo>(QStringLiteral("LULaCaNo"))->edit()->text(), QString());
    // The origin is stored by its number, while the lookup shows its name.
    EXPECT_EQ(folders.billField(QStringLiteral("BL-0001"), "LaOrNo"), QStringLiteral("Home"));
    EXPECT_EQ(folders.billField(QStringLiteral("BL-0001"), "LaUseCoRefAsRemitTo"), QStringLiteral("N"));
    // The one line already exists in the detail file, numbered 1.
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-0001"), "DeSubNo"), QStringList{"1"});
    EXPECT_EQ(desk.grid()->model()->rowCount(), 1);
    // All five columns of the single line start empty.
    for (int column = 0; column < 5; ++column)
        EXPECT_EQ(desk.cells(column), QStringList{QString()}) << column;
    EXPECT_EQ(desk.label(QStringLiteral("LblUnits")), QStringLiteral("0"));
    EXPECT_EQ(desk.label(QStringLiteral("LblWeight")), QStringLiteral("0"));
    // Saved: Post grey, New and Open green.
    EXPECT_FALSE(desk.pending());
    // Silver marks the Post button as having nothing to save.
    EXPECT_EQ(desk.find<ui::ShapeButton>(QStringLiteral("BtnBillPost"))->faceColor(),
              ui::ShapeButton::silver());
    // Green is the face colour of the New button.
    EXPECT_EQ(desk.find<ui::ShapeButton>(QStringLiteral("BtnBillAdd"))->faceColor(), lading::colour::kGreen);
    EXPECT_TRUE(desk.bill().isOpen());
    // The editor's last line number matches the single saved line. New lines count on from it.
    EXPECT_EQ(desk.bill().state().lastDetailSubNo, 1);

    // Close on an unchanged bill shows no dialog; the dialog list must stay empty.
    desk.click(QStringLiteral("BtnBillClose"));
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    EXPECT_FALSE(desk.bill().isOpen());
    EXPECT_FALSE(desk.shown(QStringLiteral("PnlBillEdit")));
    EXPECT_TRUE(desk.shown(QStringLiteral("PnlBillLU")));
    EXPECT_EQ(desk.listColumn(0), QStringList{"BL-0001"});
    // The list panel takes the same place in the window as the editor panel it replaces.
    EXPECT_EQ(desk.find<QWidget>(QStringLiteral("PnlBillLU"))->geometry(),
              desk.widget("PnlBillEdit")->geometry());
}

// Choosing parties copies their terms and carrier fee. Turning C.O.D. off and on again keeps its
// values.
TEST(BillTabs, PartyChoicesCopyTermsAndFeeAndCodKeepsItsValues) {
    LadingFolders folders;
    // Collect Co: C.O.D. collect, freight prepaid. These are the terms copied when it is chosen as
    // consignee.
    folders.addRow(
        schema::kConsFile,
        {{"CoNo", "C1"}, {"CoName", "Collect Co"}, {"CoCODPrepaid", false}, {"CoFreightPrepaid", true}});
    // Dock Two carries the opposite terms. It is never chosen; the tests only show its terms are
    // not taken.
    folders.addRow(
        schema::kConsFile,
        {{"CoNo", "D1"}, {"CoName", "Dock Two"}, {"CoCODPrepaid", true}, {"CoFreightPrepaid", false}});
    // The carrier's C.O.D. fee, which appears as "12.50" once the carrier is chosen.
    folders.addRow(schema::kCarriersFile, {{"CaNo", "K1"}, {"CaName", "Kestrel Lines"}, {"CaCODFee", 12.5}});
    Desk desk(folders);
    desk.click(QStringLiteral("BtnBillAdd"));
    // A new bill starts with neither payment term set.
    ASSERT_EQ(desk.radio("RGLaCODPrepaid")->itemIndex(), -1);
    ASSERT_EQ(desk.radio("RGLaPrepaid")->itemIndex(), -1);

    // "Deliver to" copies nothing; "Consigned to" copies both terms.
    desk.choose(QStringLiteral("LULaDestCoNo"), QStringLiteral("Col"));
    EXPECT_EQ(desk.lookup("LULaDestCoNo")->edit()->text(), QStringLiteral("Collect Co"));
    EXPECT_TRUE(desk.pending());
    EXPECT_FALSE(desk.widget("BtnBillAdd")->isEnabled());
    EXPECT_EQ(desk.radio("RGLaCODPrepaid")->itemIndex(), -1);
    EXPECT_EQ(desk.radio("RGLaPrepaid")->itemIndex(), -1);
    // Chosen by number, in a different case from the stored key.
    desk.choose(QStringLiteral("LULaCoNo"), QStringLiteral("c1")); // by number, too
    EXPECT_EQ(desk.lookup("LULaCoNo")->edit()->text(), QStringLiteral("Collect Co"));
    // CoCODPrepaid false lands on item 1, "Collect". CoFreightPrepaid true lands on item 0,
    // "Prepaid".
    EXPECT_EQ(desk.radio("RGLaCODPrepaid")->itemIndex(), 1); // Collect
    EXPECT_EQ(desk.radio("RGLaPrepaid")->itemIndex(), 0);    // Prepaid
    // No key clears a party: emptied, or typed to nothing known, the lookup shows its party again.
    for (const QString& typed : {QString(), QStringLiteral("Nobody")}) {
        QLineEdit* consignee = desk.lookup("LULaCoNo")->edit();
        consignee->setFocus();
        consignee->selectAll();
        // Delete clears the selected text, so an empty string is what the lookup gets when Tab
        // leaves it.
        if (typed.isEmpty())
            QTest::keyClick(consignee, Qt::Key_Delete);
        else
            QTest::keyClicks(consignee, typed);
        QTest::keyClick(consignee, Qt::Key_Tab);
        EXPECT_EQ(consignee->text(), QStringLiteral("Collect Co")) << typed.toStdString();
        // The stored key stays C1 as well as the shown name.
        EXPECT_EQ(desk.lookup("LULaCoNo")->number(), QStringLiteral("C1"));
    }

    // The carrier's fee, although C.O.D. is not enabled.
    ASSERT_FALSE(desk.check("CkLaCODEnabled")->isChecked());
    desk.choose(QStringLiteral("LULaCaNo"), QStringLiteral("kes"));
    // The carrier's 12.5 is shown with two decimals.
    EXPECT_EQ(desk.text(QStringLiteral("EFLaCODFee")), QStringLiteral("12.50"));
    EXPECT_FALSE(desk.widget("EFLaCODFee")->isEnabled());
    // Post saves the bill. The fixture's defaults give this bill the number 000001.
    desk.click(QStringLiteral("BtnBillPost"));
    EXPECT_FALSE(desk.pending());
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCoNo"), QStringLiteral("C1"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaDestCoNo"), QStringLiteral("C1"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCaNo"), QStringLiteral("K1"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCODFee"), QStringLiteral("12.50"));
    // The radio indexes are stored as False/True texts: Collect is False, Prepaid is True.
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCODPrepaid"), QStringLiteral("False"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaPrepaid"), QStringLiteral("True"));

    // C.O.D. on, an amount; off greys the three controls and keeps every value; on shows them again.
    desk.click(QStringLiteral("CkLaCODEnabled"));
    EXPECT_TRUE(desk.widget("EFLaCODAmt")->isEnabled());
    // 1500 is typed, then shown as "1,500.00" with grouping and two decimals.
    desk.type(QStringLiteral("EFLaCODAmt"), QStringLiteral("1500"));
    desk.click(QStringLiteral("CkLaCODEnabled"));
    // With C.O.D. off, all three of its controls are disabled, yet each keeps its value.
    for (const char* name : {"EFLaCODAmt", "EFLaCODFee", "RGLaCODPrepaid"})
        EXPECT_FALSE(desk.widget(name)->isEnabled()) << name;
    EXPECT_EQ(desk.text(QStringLiteral("EFLaCODAmt")), QStringLiteral("1,500.00"));
    EXPECT_EQ(desk.text(QStringLiteral("EFLaCODFee")), QStringLiteral("12.50"));
    EXPECT_EQ(desk.radio("RGLaCODPrepaid")->itemIndex(), 1);
    // Turning it on again enables the amount, which still holds what was typed.
    desk.click(QStringLiteral("CkLaCODEnabled"));
    EXPECT_TRUE(desk.widget("EFLaCODAmt")->isEnabled());
    EXPECT_EQ(desk.text(QStringLiteral("EFLaCODAmt")), QStringLiteral("1,500.00"));

    // A cleared carrier leaves the fee.
    desk.click(QStringLiteral("BtnBillCaNoDel"));
    EXPECT_EQ(desk.lookup("LULaCaNo")->edit()->text(), QString());
    desk.click(QStringLiteral("BtnBillPost"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCaNo"), QString());
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCODFee"), QStringLiteral("12.50"));
    // The stored amount has no thousands separator, unlike the shown one.
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCODAmt"), QStringLiteral("1500.00"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaCODEnabled"), QStringLiteral("True"));
    // Nothing in this sequence opened a dialog.
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

// Each lookup's list has its own caption and columns. An OK in the list chooses; a cancel changes
// nothing. The third-party box also changes the C.O.D. panel and a check box's text.
TEST(BillTabs, LookupListsAndTheThirdPartySwitch) {
    LadingFolders folders;
    folders.addRow(schema::kOriginsFile, {{"OrNo", "W"}, {"OrName", "West Yard"}});
    folders.addRow(schema::kOriginsFile, {{"OrNo", "E"}, {"OrName", "East Yard"}});
    Desk desk(folders);
    desk.click(QStringLiteral("BtnBillAdd"));

    // One row per lookup: its object name, the expected list caption, and whether the list adds a
    // Phone column.
    const struct {
        const char* lookup;
        const char* caption;
        bool phone;
    } lookups[] = {{"LULaOrNo", "Lookup Origin", true},
                   {"LULaRemitToOrNo", "Lookup Origin", true},
                   {"LULaCaNo", "Lookup Carrier", true},
                   {"LULaCoNo", "Lookup Consignee", false},
                   {"LULaDestCoNo", "Lookup Delivery Address", false}};
    // Columns common to every list, with Phone added for origins and carriers only.
    for (const auto& l : lookups) {
        QStringList titles{"Name", "Number", "Address", "City", "St/Pr", "Country"};
        if (l.phone) titles << QStringLiteral("Phone");
        QString caption;
        QStringList shown;
        // Queued before the click that opens the list, as onDialog requires. Reject closes it
        // without a choice.
        desk.onDialog<lading::SearchDialog>([&](lading::SearchDialog* dialog) {
            caption = dialog->windowTitle();
            for (const ui::GridColumn& c : dialog->Grid->columns())
                shown << c.title;
            dialog->reject();
        });
        // The drop-down button opens the search list rather than a plain combo list.
        desk.find<lading::LookupCombo>(QString::fromLatin1(l.lookup))->dropDownButton()->click();
        EXPECT_EQ(caption, QString::fromLatin1(l.caption)) << l.lookup;
        EXPECT_EQ(shown, titles) << l.lookup;
    }
    // Five lists opened and cancelled leave the new bill unchanged.
    EXPECT_FALSE(desk.pending()); // cancelled lists change nothing

    // The origin list in the order of its file; typing finds "West Yard" and OK chooses it.
    desk.onDialog<lading::SearchDialog>([](lading::SearchDialog* dialog) {
        EXPECT_EQ(dialog->Grid->model()->index(0, 0).data().toString(), QStringLiteral("West Yard"));
        QTest::keyClicks(dialog->EFSearch, QStringLiteral("ea"));
        EXPECT_EQ(dialog->Grid->currentIndex().data().toString(), QStringLiteral("East Yard"));
        dialog->EFSearch->clear();
        QTest::keyClicks(dialog->EFSearch, QStringLiteral("we"));
        dialog->BtnOK->click();
    });
    // The remit-to origin goes through the same list as the origin.
    desk.lookup("LULaRemitToOrNo")->dropDownButton()->click();
    EXPECT_EQ(desk.lookup("LULaRemitToOrNo")->edit()->text(), QStringLiteral("West Yard"));
    EXPECT_TRUE(desk.pending());

    // Third party hides the C.O.D. panel and the box says "Bill To"; unticked, "Remit To" again.
    EXPECT_EQ(desk.check("CkLaUseCoRefAsRemitTo")->text(), QStringLiteral("Remit To: Consignee"));
    // Third party hides the C.O.D. panel. isVisibleTo asks relative to the window, which is
    // visible.
    desk.click(QStringLiteral("CkLaThird"));
    EXPECT_FALSE(desk.widget("PnlCOD")->isVisibleTo(&desk.form));
    EXPECT_EQ(desk.check("CkLaUseCoRefAsRemitTo")->text(), QStringLiteral("Bill To: Consignee"));
    desk.click(QStringLiteral("CkLaThird"));
    EXPECT_TRUE(desk.widget("PnlCOD")->isVisibleTo(&desk.form));
    EXPECT_EQ(desk.check("CkLaUseCoRefAsRemitTo")->text(), QStringLiteral("Remit To: Consignee"));

    // Close and No: the changes are dropped; reopened, the bill shows what was saved.
    desk.dialogs.answers = {Answer::No};
    // Close on the "Bill 2" tab asks the same question as on the "Bill" tab.
    desk.click(QStringLiteral("BtnBillClose2"));
    EXPECT_EQ(desk.dialogs.confirmations(), QStringList{"Save your changes?"});
    EXPECT_TRUE(desk.shown(QStringLiteral("PnlBillLU")));
    // No drops the change: the saved remit-to origin is still empty.
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaRemitToOrNo"), QString());
    // Reopened, the bill shows only what was saved and has nothing pending.
    desk.selectBill(QStringLiteral("000001"));
    EXPECT_EQ(desk.lookup("LULaRemitToOrNo")->edit()->text(), QString());
    EXPECT_FALSE(desk.pending());
}

// The carrier list goes by carrier number, and its type-ahead takes the first carrier in that
// order; a search that finds nothing chooses nothing, neither by OK nor by Return.
TEST(BillTabs, LookupsGoInTheirCursorsOrderAndANoMatchChoosesNothing) {
    // C2 "Ace Lines" is added before C1 "Acme Freight". If the list followed the file order, Ace
    // Lines would come first.
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "C2"}, {"CaName", "Ace Lines"}});
    folders.addRow(schema::kCarriersFile, {{"CaNo", "C1"}, {"CaName", "Acme Freight"}});
    Desk desk(folders);
    desk.click(QStringLiteral("BtnBillAdd"));

    // Both names start with "Ac". The type-ahead takes the first in carrier-number order, which is
    // C1 Acme Freight.
    desk.choose(QStringLiteral("LULaCaNo"), QStringLiteral("Ac")); // C1 comes first by number
    EXPECT_EQ(desk.lookup("LULaCaNo")->number(), QStringLiteral("C1"));

    // Set inside the dialog, to learn whether Return on a failed search left the list open.
    bool stayed = false;
    desk.onDialog<lading::SearchDialog>([&stayed](lading::SearchDialog* dialog) {
        // Row 0 is Acme Freight, again by number.
        EXPECT_EQ(dialog->Grid->model()->index(0, 0).data().toString(), QStringLiteral("Acme Freight"));
        // The current row is set to Ace Lines before the search; the failed search must clear that
        // choice.
        dialog->Grid->setCurrentIndex(dialog->Grid->model()->index(1, 0)); // Ace Lines picked ...
        QTest::keyClicks(dialog->EFSearch, QStringLiteral("zz"));          // ... then a search for nothing
        // A search with no match disables OK and clears the selection.
        EXPECT_FALSE(dialog->BtnOK->isEnabled());
        EXPECT_TRUE(dialog->Grid->selectionModel()->selectedIndexes().isEmpty());
        // Return in the search field does nothing here: the dialog stays open, and reject then
        // closes it.
        QTest::keyClick(dialog->EFSearch, Qt::Key_Return);
        stayed = dialog->isVisible();
        dialog->reject();
    });
    desk.lookup("LULaCaNo")->dropDownButton()->click();
    EXPECT_TRUE(stayed);
    // The earlier choice, C1, is kept.
    EXPECT_EQ(desk.lookup("LULaCaNo")->number(), QStringLiteral("C1"));

    // A row picked again after the failed search is chosen.
    desk.onDialog<lading::SearchDialog>([](lading::SearchDialog* dialog) {
        QTest::keyClicks(dialog->EFSearch, QStringLiteral("zz"));
        QTest::mouseClick(dialog->Grid->viewport(), Qt::LeftButton, {},
                          dialog->Grid->visualRect(dialog->Grid->model()->index(1, 0)).center());
        EXPECT_TRUE(dialog->BtnOK->isEnabled());
        dialog->BtnOK->click();
    });
    desk.lookup("LULaCaNo")->dropDownButton()->click();
    EXPECT_EQ(desk.lookup("LULaCaNo")->number(), QStringLiteral("C2"));
}

// "Bill 2" without an open bill says where to get one; with a bill it shows the bill.
TEST(BillTabs, Bill2WithoutABillSaysToOpenOrAddOne) {
    // With no bill open, "Bill 2" shows a notice in place of the editor. Once a bill is opened on
    // "Bill", it shows the bill.
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-1"));
    Desk desk(folders);
    // Switching tabs by index makes the page's widgets visible, so isVisible can be used here.
    desk.find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(lading::PageBill2);
    EXPECT_TRUE(desk.find(QStringLiteral("LblBill2NoBill"))->isVisible());
    EXPECT_TRUE(desk.label(QStringLiteral("LblBill2NoBill")).startsWith(QLatin1String("No bill is open.")));
    EXPECT_FALSE(desk.find(QStringLiteral("PnlBillEdit2"))->isVisible());
    // selectBill works on the "Bill" tab's list, so that tab is made current first.
    desk.find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(lading::PageBill);
    desk.selectBill(QStringLiteral("BL-1"));
    desk.find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(lading::PageBill2);
    EXPECT_FALSE(desk.find(QStringLiteral("LblBill2NoBill"))->isVisible());
    EXPECT_TRUE(desk.find(QStringLiteral("PnlBillEdit2"))->isVisible());
}

// The cells take what their fields hold: units up to 32767 (a small integer), weights and classes
// as floating-point numbers; more units are refused in words and the line keeps its value.
TEST(BillTabs, DetailCellsTakeWhatTheirFieldsHold) {
    // Units are checked against 0–32767. Weights and classes take decimals, and the description is
    // limited to 50 characters.
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-1"));
    folders.addLine(QStringLiteral("BL-1"), 1, {{"DeUnits", 4}, {"DeDesc", "Pail"}, {"DeWeight", 100.0}});
    Desk desk(folders);
    desk.selectBill(QStringLiteral("BL-1"));
    // 40000 is over 32767: one error in words, and the cell keeps 4.
    desk.typeCell(0, 0, QStringLiteral("40000"));
    EXPECT_EQ(desk.dialogs.errors(), QStringList{"Units must be a whole number from 0 to 32767."});
    EXPECT_EQ(desk.cells(0), QStringList{"4"});
    // 32767 is the largest number of units that is taken.
    desk.typeCell(0, 0, QStringLiteral("32767"));
    // A weight with ten whole digits and two decimals is kept exactly as typed.
    desk.typeCell(0, 3, QStringLiteral("1234567890.25"));
    desk.typeCell(0, 4, QStringLiteral("77.5"));
    // The description holds 50 characters, one outside the basic range among them.
    const QString fifty = QString(49, QLatin1Char('d')) + QStringLiteral("\U0001D11E");
    {
        // The editor is driven directly so insert() can put in the whole text at once, without
        // typeCell's key clicks.
        DetailGrid* grid = desk.grid();
        const QModelIndex cell = grid->model()->index(0, 2);
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        editor->insert(fifty);
        // The field is full at 50 characters, so the extra letter is not taken.
        editor->insert(QStringLiteral("x")); // the 51st character is refused
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets the grid close the editor after Return, as in typeCell.
        QCoreApplication::processEvents();
    }
    // Post writes the line, and the detail file is then read back field by field.
    desk.click(QStringLiteral("BtnBillPost"));
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeDesc"), QStringList{fifty});
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeUnits"), QStringList{"32767"});
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeWeight"), QStringList{"1234567890.25"});
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeClass"), QStringList{"77.5"});
}

// A bill another user deleted while it was open: its Post tells what was typed and goes back to
// the list, which no longer holds it.
TEST(BillTabs, BillDeletedByAnotherUserGoesBackToTheList) {
    // Another user deletes the open bill. Post then reports the loss, quotes what was typed and
    // goes back to the list.
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-1"));
    folders.addBill(QStringLiteral("BL-2"));
    Desk desk(folders);
    desk.selectBill(QStringLiteral("BL-1"));
    // An unsaved change, which the error must quote so the typing is not lost without a word.
    desk.type(QStringLiteral("EFLaCoRef"), QStringLiteral("PO 1"));
    {
        // A query on the fixture's own connection plays the part of a second workstation.
        db::Query other(&folders.conn); // the second workstation
        other.add(QStringLiteral("DELETE FROM Lading WHERE LaNo = :No"));
        other.bind(QStringLiteral(":No"), QStringLiteral("BL-1"));
        // execute returns the number of rows deleted; exactly one bill must go.
        ASSERT_EQ(other.execute(), 1);
    }
    desk.click(QStringLiteral("BtnBillPost"));
    // Post shows exactly one error.
    ASSERT_EQ(desk.dialogs.errors().size(), 1);
    EXPECT_TRUE(desk.dialogs.errors().first().contains(QStringLiteral("deleted by another user")))
        << desk.dialogs.errors().first().toStdString();
    EXPECT_TRUE(desk.dialogs.errors().first().contains(QStringLiteral("PO 1")));
    // After the error the list is shown again, without BL-1.
    EXPECT_TRUE(desk.shown(QStringLiteral("PnlBillLU")));
    EXPECT_EQ(desk.listColumn(0), QStringList{"BL-2"});
}

// A typed date is committed in the MM/dd/yyyy form. An impossible date is refused and the last
// good one is kept.
TEST(BillTabs, TypedDateIsStoredAndShownAsMmDdYyyy) {
    LadingFolders folders;
    Desk desk(folders);
    desk.click(QStringLiteral("BtnBillAdd"));
    lading::DateField* date = desk.find<lading::DateField>(QStringLiteral("EFLaDate"));
    // The date field's inner edit is typed into. commit() on the next line takes the text.
    desk.type(QStringLiteral("EFLaDateEdit"), QStringLiteral("2/3/51"));
    EXPECT_TRUE(date->commit());
    // "2/3/51" reads as 1951 because 51 falls in 50–99, and is shown as 02/03/1951.
    EXPECT_EQ(date->edit()->text(), QStringLiteral("02/03/1951"));
    EXPECT_TRUE(desk.pending());
    // February 31 does not exist: commit fails with one error and the shown text goes back.
    desk.type(QStringLiteral("EFLaDateEdit"), QStringLiteral("2/31/51"));
    EXPECT_FALSE(date->commit());
    EXPECT_EQ(desk.dialogs.errors().size(), 1);
    EXPECT_EQ(date->edit()->text(), QStringLiteral("02/03/1951")); // the date as it stands
    // The stored date is the last one that was taken.
    desk.click(QStringLiteral("BtnBillPost"));
    EXPECT_EQ(folders.billField(QStringLiteral("000001"), "LaDate"), QStringLiteral("02/03/1951"));
}

// Line numbers count on from the highest ever used and are not reused after a deletion. Up and
// Down swap contents between neighbouring lines while the numbers stay in place.
TEST(BillTabs, LinesAreNumberedOnAfterADeletionAndMovedThroughTheirNumbers) {
    LadingFolders folders;
    Desk desk(folders);
    QAbstractItemModelTester tester(desk.grid()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);

    // Lines 1, 2, 3; line 2 deleted; a line added: 1, 3, 4.
    desk.click(QStringLiteral("BtnBillAdd"));
    desk.click(QStringLiteral("BtnDetailAdd"));
    desk.click(QStringLiteral("BtnDetailAdd"));
    for (int row = 0; row < 3; ++row)
        desk.typeCell(row, 2, QStringLiteral("line %1").arg(row + 1));
    // Edits typed into cells count as changes, like edits in the bill's fields.
    EXPECT_TRUE(desk.pending()); // grid edits count as changes
    desk.toLine(1);
    desk.click(QStringLiteral("BtnDetailDel"));
    desk.click(QStringLiteral("BtnDetailAdd"));
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeSubNo"), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeDesc"), (QStringList{"line 1", "line 3", ""}));
    EXPECT_EQ(desk.cells(2), (QStringList{"line 1", "line 3", ""}));
    EXPECT_EQ(desk.bill().state().lastDetailSubNo, 4);
    // Adding a line saves the bill, so nothing is pending.
    EXPECT_FALSE(desk.pending());

    // A second bill with lines 1 and 3: Up on line 1 changes nothing, Up on line 3 makes it line 1.
    desk.click(QStringLiteral("BtnBillClose"));
    desk.click(QStringLiteral("BtnBillAdd"));
    desk.click(QStringLiteral("BtnDetailAdd"));
    desk.click(QStringLiteral("BtnDetailAdd"));
    desk.typeCell(0, 2, QStringLiteral("first"));
    desk.typeCell(2, 2, QStringLiteral("third"));
    desk.toLine(1);
    desk.click(QStringLiteral("BtnDetailDel"));
    ASSERT_EQ(folders.billLines(QStringLiteral("000002"), "DeSubNo"), (QStringList{"1", "3"}));
    // Up on the top line does nothing.
    desk.toLine(0);
    desk.click(QStringLiteral("BtnDetailUp"));
    EXPECT_EQ(folders.billLines(QStringLiteral("000002"), "DeDesc"), (QStringList{"first", "third"}));
    desk.toLine(1);
    desk.click(QStringLiteral("BtnDetailUp"));
    EXPECT_EQ(folders.billLines(QStringLiteral("000002"), "DeSubNo"), (QStringList{"1", "3"}));
    EXPECT_EQ(folders.billLines(QStringLiteral("000002"), "DeDesc"), (QStringList{"third", "first"}));
    EXPECT_EQ(desk.cells(2), (QStringList{"third", "first"}));
    // The current row follows the moved line up.
    EXPECT_EQ(desk.grid()->currentIndex().row(), 0); // the moved line stays current
    // Down on the last line changes nothing.
    desk.toLine(1);
    desk.click(QStringLiteral("BtnDetailDown"));
    EXPECT_EQ(folders.billLines(QStringLiteral("000002"), "DeDesc"), (QStringList{"third", "first"}));
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

TEST(BillTabs, TotalsRoundTheWeightHalfToEven) {
    const struct {
        QString weight;
        QString shown;
    } cases[] = {{QStringLiteral("2.5"), QStringLiteral("2")},
                 {QStringLiteral("3.5"), QStringLiteral("4")},
                 {QStringLiteral("123.4"), QStringLiteral("123")}};
    LadingFolders folders;
    Desk desk(folders);
    desk.click(QStringLiteral("BtnBillAdd"));
    // A second line is added so one line has units and the other has none. The units total is then
    // just 2.
    desk.click(QStringLiteral("BtnDetailAdd"));
    desk.typeCell(0, 0, QStringLiteral("2")); // line 2 keeps an empty units cell
    for (const auto& c : cases) {
        desk.typeCell(0, 3, c.weight);
        // A cell edit that stays on its line does not update the totals yet.
        EXPECT_EQ(desk.label(QStringLiteral("LblWeight")), QStringLiteral("0")); // totals come with Post
        // Post saves the line and recomputes the totals.
        desk.click(QStringLiteral("BtnBillPost"));
        EXPECT_EQ(desk.label(QStringLiteral("LblWeight")), c.shown) << c.weight.toStdString();
        EXPECT_EQ(desk.label(QStringLiteral("LblUnits")), QStringLiteral("2"));
        // Emptying the weight and posting again makes the next case start from nothing.
        desk.typeCell(0, 3, QString()); // emptied again for the next case
        desk.click(QStringLiteral("BtnBillPost"));
    }
    // The second line's units were never typed and stay empty in the file.
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeUnits"), (QStringList{"2", ""}));
}

// A line saved by moving to another line (not only by Post) shows in the totals at once.
TEST(BillTabs, TotalsFollowEveryLineSaved) {
    // Two lines whose weights, 100 and 200, total 300 before any edit.
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-1"));
    folders.addLine(QStringLiteral("BL-1"), 1, {{"DeUnits", 4}, {"DeDesc", "Pail"}, {"DeWeight", 100.0}});
    folders.addLine(QStringLiteral("BL-1"), 2, {{"DeUnits", 1}, {"DeDesc", "Valve"}, {"DeWeight", 200.0}});
    Desk desk(folders);
    desk.selectBill(QStringLiteral("BL-1"));
    ASSERT_EQ(desk.label(QStringLiteral("LblWeight")), QStringLiteral("300"));
    desk.typeCell(0, 3, QStringLiteral("150"));
    desk.typeCell(0, 0, QStringLiteral("6"));
    desk.toLine(1); // leaving the line saves it
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeWeight"), (QStringList{"150", "200"}));
    EXPECT_EQ(desk.label(QStringLiteral("LblWeight")), QStringLiteral("350"));
    EXPECT_EQ(desk.label(QStringLiteral("LblUnits")), QStringLiteral("7"));
}

// The detail grid is typed into as a spreadsheet: a key on a selected cell starts its edit, Tab
// goes on cell by cell and from the last column to the next line, never round to the first; the
// last line's last cell keeps the focus in its line and makes no empty line.
TEST(BillTabs, DetailCellsAreTypedIntoAsInASpreadsheet) {
    // Two lines with units and weights, in which cells are typed without clicking.
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-1"));
    folders.addLine(QStringLiteral("BL-1"), 1, {{"DeUnits", 4}, {"DeDesc", "Pail"}, {"DeWeight", 100.0}});
    folders.addLine(QStringLiteral("BL-1"), 2, {{"DeUnits", 1}, {"DeDesc", "Valve"}, {"DeWeight", 200.0}});
    Desk desk(folders);
    desk.selectBill(QStringLiteral("BL-1"));
    // The grid needs focus and a current cell before a key can start an edit.
    DetailGrid* grid = desk.grid();
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // Each character goes to whatever has focus: the grid for the first key, then the editor that
    // key opened.
    const auto typeKeys = [](const QString& keys) {
        for (const QChar c : keys)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    };
    // Tab is sent to the focus widget in the same way, ending any edit as it moves on.
    const auto tab = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); };

    // The first key on a selected cell opens its editor with that key in it.
    typeKeys(QStringLiteral("10")); // no click into the cell first
    tab();
    // Two Tabs after X skip the description cell and leave it as it was.
    typeKeys(QStringLiteral("X"));
    tab();
    tab();
    typeKeys(QStringLiteral("21.5"));
    tab();
    typeKeys(QStringLiteral("55"));
    tab(); // from the last column: the next line's first cell
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(grid->currentIndex().column(), 0);
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeUnits"), (QStringList{"10", "1"}));
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeHazMat"), (QStringList{"X", ""}));
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeWeight"), (QStringList{"21.5", "200"}));
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeClass"), (QStringList{"55", ""}));

    // The last line's last cell: Tab and Return neither wrap round nor add a line.
    grid->setCurrentIndex(grid->model()->index(1, 4));
    typeKeys(QStringLiteral("70"));
    tab();
    EXPECT_EQ(grid->currentIndex().row(), 1);
    // Return outside a cell posts the panel rather than adding a line, so there are still two
    // rows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->model()->rowCount(), 2);
    EXPECT_FALSE(desk.pending()); // Return outside a cell is the panel's Post
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeSubNo"), (QStringList{"1", "2"}));
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeClass"), (QStringList{"55", "70"}));
}

TEST(BillTabs, EquipmentWithALongNameFillsTwoLines) {
    // A part name holds 40 characters; with "Item #P-100 " it would take 52 of a line's 50.
    const QString name = QStringLiteral("Hydraulic pump assembly, mounting plates");
    // Guards the arithmetic above: the name must be exactly 40 characters.
    ASSERT_EQ(name.size(), 40);
    LadingFolders folders;
    folders.addRow(schema::kEquipFile, {{"EqPartNo", "P-100"},
                                        {"EqPartName", name},
                                        {"EqHazMat", "X"},
                                        {"EqClass", 70},
                                        {"EqWeight", 25.0}});
    // A second part with a short name and no class or weight.
    folders.addRow(schema::kEquipFile, {{"EqPartNo", "P-200"}, {"EqPartName", "Widget"}});
    Desk desk(folders);
    desk.click(QStringLiteral("BtnBillAdd"));
    // Opens the equipment list with the given button, finds the part by search and takes it with
    // OK.
    const auto pick = [&desk](const QString& part, const QString& button) {
        desk.onDialog<lading::SearchDialog>([part](lading::SearchDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Add Equipment to Bill of Lading"));
            // The equipment list is expected to be at most 209 pixels high.
            EXPECT_LE(dialog->height(), 209);
            // search returns whether the text found a part.
            EXPECT_TRUE(dialog->search(part));
            dialog->BtnOK->click();
        });
        desk.click(button);
    };

    pick(QStringLiteral("P-100"), QStringLiteral("BtnBillLoadFromParts"));
    // The first line carries "Item #P-100" together with the part's hazardous-material mark, class
    // and weight. The second line carries only the name.
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeDesc"), (QStringList{"Item #P-100", name}));
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeHazMat"), (QStringList{"X", ""}));
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeClass"), (QStringList{"70", ""}));
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeWeight"), (QStringList{"25", ""}));
    // Units are left for the user on both lines.
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeUnits"), (QStringList{"", ""}));
    // The total includes the part's weight, since the lines are saved as they are added.
    EXPECT_EQ(desk.label(QStringLiteral("LblWeight")), QStringLiteral("25"));

    // "p-2" finds P-200 whatever the case. This button adds the part name alone, on one line.
    pick(QStringLiteral("p-2"), QStringLiteral("BtnBillLoadFromPartsWO")); // the list is in part number order
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeDesc"),
              (QStringList{"Item #P-100", name, "Widget"}));
    EXPECT_EQ(desk.cells(2), (QStringList{"Item #P-100", name, "Widget"}));
    // Adding equipment saves the bill and opens no message.
    EXPECT_FALSE(desk.pending());
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
}

// A plain click and a shift-click select three bills. Delete asks once and removes the bills
// together with their detail lines.
TEST(BillTabs, ShiftClickSelectsThreeBillsAndDeleteRemovesThemWithTheirLines) {
    LadingFolders folders;
    for (int i = 1; i <= 5; ++i) {
        const QString no = QStringLiteral("BL-%1").arg(i);
        folders.addBill(no);
        folders.addLine(no, 1, {{"DeDesc", "x"}});
    }
    Desk desk(folders);
    ASSERT_TRUE(desk.shown(QStringLiteral("PnlBillLU")));
    // The list opens on the last row, which holds the highest number, BL-5.
    EXPECT_EQ(desk.list()->currentIndex().row(), 4); // the highest number

    desk.clickListRow(1);
    // Shift-click extends the selection from row 1 to row 3: BL-2, BL-3 and BL-4.
    desk.clickListRow(3, Qt::ShiftModifier);
    EXPECT_EQ(desk.find<BillList>(QStringLiteral("PnlBillLU"))->selectedBills(),
              (QStringList{"BL-2", "BL-3", "BL-4"}));
    // The queued Yes answers the one confirmation for several bills.
    desk.dialogs.answers = {Answer::Yes};
    desk.click(QStringLiteral("BtnLadLUDel"));

    EXPECT_EQ(desk.dialogs.confirmations(), QStringList{"Delete multiple records. Are you sure?"});
    EXPECT_EQ(desk.listColumn(0), (QStringList{"BL-1", "BL-5"}));
    EXPECT_EQ(folders.column(schema::kLadingFile, "LANO", "LaNo"), (QStringList{"BL-1", "BL-5"}));
    // The detail lines of the deleted bills are gone from the detail file too.
    EXPECT_EQ(folders.column(schema::kDetailFile, "DELANO;DESUBNO", "DeLaNo"), (QStringList{"BL-1", "BL-5"}));

    // A plain click selects one row: the single delete names it.
    desk.clickListRow(0);
    desk.dialogs.answers = {Answer::No};
    desk.click(QStringLiteral("BtnLadLUDel"));
    EXPECT_EQ(desk.dialogs.confirmations().last(), QStringLiteral("Delete \"BL-1\". Are you sure?"));
    EXPECT_EQ(desk.listColumn(0), (QStringList{"BL-1", "BL-5"}));
}

// Copy makes a new bill that takes today's date and keeps the other fields and the line numbers.
// The next line added counts on from the highest copied number.
TEST(BillTabs, CopyKeepsTheLineNumbersAndTheNextLineFollowsTheHighest) {
    LadingFolders folders;
    // Fields that the copy is expected to carry over, among them third party. The date is set only
    // to show that the copy replaces it.
    folders.addBill(QStringLiteral("BL-1"), {{"LaDate", QDate(2020, 5, 1)},
                                             {"LaCODAmt", 250.0},
                                             {"LaThird", true},
                                             {"LaCoRef", "PO-7"},
                                             {"LaDecVal1", "500"},
                                             {"LaNotes", "Back door"}});
    for (const auto& [subNo, desc] : {std::pair{1, "one"}, {3, "three"}, {4, "four"}})
        folders.addLine(QStringLiteral("BL-1"), subNo, {{"DeDesc", desc}, {"DeUnits", subNo}});
    Desk desk(folders);

    desk.clickListRow(0);
    // The copy opens at once in the editor under a new number.
    desk.click(QStringLiteral("BtnLadLUCopy"));

    EXPECT_FALSE(desk.shown(QStringLiteral("PnlBillLU")));
    EXPECT_EQ(desk.label(QStringLiteral("LblLaNo")), QStringLiteral("000001"));
    EXPECT_EQ(desk.find<lading::DateField>(QStringLiteral("EFLaDate"))->edit()->text(), kToday);
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeSubNo"), (QStringList{"1", "3", "4"}));
    EXPECT_EQ(desk.cells(2), (QStringList{"one", "three", "four"}));
    EXPECT_EQ(desk.label(QStringLiteral("LblUnits")), QStringLiteral("8"));
    // Each copied field is compared with the original field, not with a fixed value.
    for (const char* field : {"LaCODAmt", "LaThird", "LaCoRef", "LaDecVal1", "LaNotes"})
        EXPECT_EQ(folders.billField(QStringLiteral("000001"), field),
                  folders.billField(QStringLiteral("BL-1"), field))
            << field;
    // The copied third-party flag hides the C.O.D. panel.
    EXPECT_FALSE(desk.widget("PnlCOD")->isVisibleTo(&desk.form)); // third party

    // The highest copied number is 4, so the new line is 5. The original bill's lines stay as they
    // were.
    desk.click(QStringLiteral("BtnDetailAdd"));
    EXPECT_EQ(folders.billLines(QStringLiteral("000001"), "DeSubNo"), (QStringList{"1", "3", "4", "5"}));
    EXPECT_EQ(folders.billLines(QStringLiteral("BL-1"), "DeSubNo"), (QStringList{"1", "3", "4"}));
}

// Sorting the list by date is kept when a bill is opened from it and closed again.
TEST(BillTabs, SortByDateIsKeptAfterCloseAndReopen) {
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-1"), {{"LaDate", QDate(2024, 3, 1)}});
    folders.addBill(QStringLiteral("BL-2"), {{"LaDate", QDate(2023, 1, 9)}});
    folders.addBill(QStringLiteral("BL-3"), {{"LaDate", QDate(2024, 1, 5)}});
    Desk desk(folders);
    ui::DbGrid* list = desk.list();
    // Before sorting, the first row is BL-1, dated 03/01/2024.
    ASSERT_EQ(desk.listColumn(1).first(), QStringLiteral("03/01/2024"));

    QHeaderView* header = list->horizontalHeader();
    // Clicks 5 pixels inside the date column's header.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
    // Dates sort by time, not as text: 2023-01-09, then 2024-01-05, then 2024-03-01. Sorting the
    // MM/dd/yyyy texts would have put BL-3 first.
    EXPECT_EQ(desk.listColumn(0), (QStringList{"BL-2", "BL-3", "BL-1"}));

    // A bill is opened and closed again, which shows the list anew.
    desk.selectBill(QStringLiteral("BL-3"));
    desk.click(QStringLiteral("BtnBillClose"));
    ASSERT_TRUE(desk.shown(QStringLiteral("PnlBillLU")));
    EXPECT_EQ(desk.listColumn(0), (QStringList{"BL-2", "BL-3", "BL-1"}));
    EXPECT_EQ(list->sortedColumn(), 1);
    // The sorted column's header takes the sorted-title colour. The other headers stay green with
    // white text.
    EXPECT_EQ(list->model()->headerData(1, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              ui::DbGrid::sortedTitleColor());
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal, Qt::BackgroundRole).value<QColor>(),
              lading::colour::kGreen);
    EXPECT_EQ(list->model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(),
              QColor(Qt::white));
}

// Renumbering a carrier updates every bill that uses it. An open bill with unsaved edits is saved,
// stays open and shows the new number.
TEST(BillTabs, RenumberingTheCarrierOfAnOpenChangedBillKeepsItsEdits) {
    LadingFolders folders;
    folders.addRow(schema::kCarriersFile, {{"CaNo", "A"}, {"CaName", "Alpha Haulage"}});
    folders.addBill(QStringLiteral("BL-1"), {{"LaCaNo", "A"}});
    folders.addBill(QStringLiteral("BL-2"), {{"LaCaNo", "A"}});
    Desk desk(folders);
    desk.selectBill(QStringLiteral("BL-1"));
    // An unsaved edit on the open bill, made before the carrier is renumbered.
    desk.type(QStringLiteral("EFLaAttn"), QStringLiteral("Dock 4"));
    ASSERT_TRUE(desk.pending());

    // The carrier A is renumbered to B on the Carriers page.
    desk.find<QTabWidget>(QStringLiteral("NBLading"))->setCurrentIndex(TFormLading::PageCarriers);
    desk.type(QStringLiteral("EFCaNo"), QStringLiteral("B"));
    desk.click(QStringLiteral("BtnCarriersPost"));

    // The renumbering opens no question, even with unsaved changes on the bill.
    EXPECT_TRUE(desk.dialogs.calls.isEmpty());
    for (const char* laNo : {"BL-1", "BL-2"})
        EXPECT_EQ(folders.billField(QString::fromLatin1(laNo), "LaCaNo"), QStringLiteral("B")) << laNo;
    // The unsaved attention text was saved along with the new carrier number.
    EXPECT_EQ(folders.billField(QStringLiteral("BL-1"), "LaAttn"), QStringLiteral("Dock 4"));
    // The same bill stays open, saved, showing the renumbered carrier.
    EXPECT_TRUE(desk.bill().isOpen());
    EXPECT_EQ(desk.label(QStringLiteral("LblLaNo")), QStringLiteral("BL-1"));
    EXPECT_FALSE(desk.pending());
    // The lookup now holds B and still shows the same carrier name.
    EXPECT_EQ(desk.lookup("LULaCaNo")->number(), QStringLiteral("B"));
    EXPECT_EQ(desk.lookup("LULaCaNo")->edit()->text(), QStringLiteral("Alpha Haulage"));
    EXPECT_EQ(desk.text(QStringLiteral("EFLaAttn")), QStringLiteral("Dock 4"));
}

// Printing saves the bill's pending edits first. It then passes through the report system to a
// file, and the only message names that file.
TEST(BillTabs, PrintBillSavesTheBillFirstAndRunsTheReportSystem) {
    LadingFolders folders;
    folders.addRow(schema::kConsFile, {{"CoNo", "C1"}, {"CoName", "Harbor Supply"}});
    folders.addBill(QStringLiteral("BL-9"), {{"LaCoNo", "C1"}});
    folders.addLine(QStringLiteral("BL-9"), 1, {{"DeDesc", "Crated lathe"}, {"DeUnits", 2}});
    // TextOutput is created before the window so it is destroyed after it, and stays installed
    // through the print.
    QTemporaryDir out;
    TextOutput output(out.filePath(QStringLiteral("bill.txt")));
    Desk desk(folders);
    desk.selectBill(QStringLiteral("BL-9"));
    // Emailing the bill is available once a bill is open.
    EXPECT_TRUE(desk.find<QPushButton>(QStringLiteral("BtnEmailBOL"))->isEnabled());
    // An unsaved change, which the print must save first.
    desk.type(QStringLiteral("EFLaCoRef"), QStringLiteral("PO-77"));

    // The print button on the open bill.
    desk.click(QStringLiteral("BtnRptStrSh"));

    // The only box tells where the file went.
    EXPECT_EQ(desk.dialogs.calls.size(), 1);
    // The path in the message uses the platform's native separators.
    EXPECT_EQ(desk.dialogs.informations(),
              QStringList{QStringLiteral("The report was saved as \"%1\".")
                              .arg(QDir::toNativeSeparators(out.filePath(QStringLiteral("bill.txt"))))});
    // The output choice was asked once, with the title "Output Options".
    EXPECT_EQ(output.titles, QStringList{"Output Options"});
    // The print saved the bill, so nothing is pending.
    EXPECT_FALSE(desk.pending());
    EXPECT_EQ(folders.billField(QStringLiteral("BL-9"), "LaCoRef"), QStringLiteral("PO-77"));
    QFile file(out.filePath(QStringLiteral("bill.txt")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is read as UTF-8. Bill number, consignee name, reference (shown in parentheses) and
    // line text must all appear in it.
    const QString printed = QString::fromUtf8(file.readAll());
    for (const char* text : {"BL-9", "Harbor Supply", "(PO-77)", "Crated lathe"})
        EXPECT_TRUE(printed.contains(QString::fromLatin1(text))) << text;
    // The report table is closed again after printing.
    EXPECT_FALSE(desk.form.session().Data.Report.isOpen());
}

// The DEFCARRIER setting under $SYS makes a new bill take the carrier numbered "Home". Without
// that carrier, the carrier stays empty rather than taking another one.
TEST(BillTabs, NewBillTakesTheHomeCarrierOnlyWhenThereIsOne) {
    // Each pass builds its own folders and window, so the two cases share nothing.
    for (const bool homeExists : {false, true}) {
        SCOPED_TRACE(homeExists ? "with a Home carrier" : "without a Home carrier");
        LadingFolders folders;
        // AAA sorts before Home, so the empty carrier in the first pass shows that no first
        // carrier is chosen in its place.
        folders.addRow(schema::kCarriersFile, {{"CaNo", "AAA"}, {"CaName", "First Freight"}});
        if (homeExists) folders.addRow(schema::kCarriersFile, {{"CaNo", "Home"}, {"CaName", "Own Trucks"}});
        // A settings row for user $SYS named DEFCARRIER with the value "1".
        folders.addRow(schema::kPathFile,
                       {{"Path_UserID", "$SYS"}, {"Path_ReportLink", "DEFCARRIER"}, {"Path_Path", "1"}});
        folders.setFirstRow(schema::kDefaultsFile, {{"DefNoPrefix", "BL-"}, {"DefNoWidth", 4}});
        Desk desk(folders);

        desk.click(QStringLiteral("BtnBillAdd"));

        // Only the Home carrier is stored and shown, and only when it exists.
        EXPECT_EQ(folders.billField(QStringLiteral("BL-0001"), "LaCaNo"),
                  homeExists ? QStringLiteral("Home") : QString());
        EXPECT_EQ(desk.find<lading::LookupCombo>(QStringLiteral("LULaCaNo"))->edit()->text(),
                  homeExists ? QStringLiteral("Own Trucks") : QString());
    }
}

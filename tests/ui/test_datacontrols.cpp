// Data-aware entry fields, radio groups, check boxes, the memo dialog and shape buttons over a
// real table file: loading is not a change, user edits reach the cursor, refusals keep the data.
#include "platform/db/Db.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/MemoDialog.h"
#include "platform/ui/ShapeButton.h"

#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

using db::FieldType;
using db::Table;

namespace {

// Builds a small table file in a temporary folder, opens a cursor on it with two rows, and checks
// the data-aware widgets bound to that cursor by driving them with simulated keys and clicks. The
// fixture's SetUp creates the file, connects, opens `parts` ordered by PaNo, appends rows A and B
// and leaves the cursor on A in browse state. Each test then binds widgets to `parts`, acts as the
// user or as the program would, and compares the cursor's state and values, the widgets' text and
// signals, and the messages collected by `dialogs`. Row A's stored values (width 6, fee 12.50,
// kind H, flag set) are the fallback that refused entries must show again.
const QString kNo = QStringLiteral("PaNo");
const QString kName = QStringLiteral("PaName");
const QString kState = QStringLiteral("PaState");
const QString kFee = QStringLiteral("PaFee");
const QString kWidth = QStringLiteral("PaWidth");
const QString kClass = QStringLiteral("PaClass");
const QString kWeight = QStringLiteral("PaWeight");
const QString kFlag = QStringLiteral("PaFlag");
const QString kKind = QStringLiteral("PaKind");
const QString kYes = QStringLiteral("PaYes");
const QString kNotes = QStringLiteral("PaNotes");
const QString kDate = QStringLiteral("PaDate");

// Twelve fields. The Text sizes (10, 30, 2, 1, 1) are what bound entry fields take as their
// character limit when no width is set, which gives the limits 2 and 30 checked later. Other types
// carry size 0.
db::TableDef partsDef() {
    db::TableDef d;
    d.fileName = QStringLiteral("Parts.adt");
    d.tableName = QStringLiteral("Parts");
    d.fields = {
        {kNo, FieldType::Text, 10},     {kName, FieldType::Text, 30},     {kState, FieldType::Text, 2},
        {kFee, FieldType::Currency, 0}, {kWidth, FieldType::SmallInt, 0}, {kClass, FieldType::SmallInt, 0},
        {kWeight, FieldType::Float, 0}, {kFlag, FieldType::Boolean, 0},   {kKind, FieldType::Text, 1},
        {kYes, FieldType::Text, 1},     {kNotes, FieldType::Memo, 0},     {kDate, FieldType::Date, 0}};
    // The single order on PaNo matches `setIndexFieldNames(kNo)` in SetUp, so rows come back as A
    // then B and `next()` moves from A to B.
    d.orders = {{QStringLiteral("PANO"), {kNo}}};
    return d;
}

// Each test gets a new temporary folder, table file, connection and cursor, so edits made in one
// test never reach another.
class DataControlsTest : public ::testing::Test {
protected:
    // The steps depend on their order. The file must exist before `connect()` sets the folder that
    // `setTableName` resolves against, and the cursor must be open before rows can be appended.
    // The ASSERT stops the test before anything is written when no temporary folder could be made.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db::createTableFile(dir.filePath(QStringLiteral("Parts.adt")), partsDef());
        conn.setConnectPath(dir.path());
        conn.connect();
        parts.setTableName(QStringLiteral("Parts.adt"));
        parts.setIndexFieldNames(kNo);
        parts.open();
        // Row A fills most fields. Row B leaves PaFee, PaClass, PaWeight, PaNotes and PaDate
        // unset, which is why B's fee field later shows empty text.
        addRow({{kNo, "A"},
                {kName, "Alpha"},
                {kFee, "12.5"},
                {kWidth, 6},
                {kFlag, true},
                {kKind, "H"},
                {kYes, "Y"},
                {kNotes, "first note"}});
        addRow({{kNo, "B"}, {kName, "Beta"}, {kWidth, 8}, {kFlag, false}, {kKind, "F"}, {kYes, "N"}});
        // Leaves the cursor on A and not editing, the state that `expectUntouched` compares
        // against.
        parts.first();
    }

    // One append and post per call, so each call adds one saved row. Fields not listed are not
    // set.
    void addRow(const QList<QPair<QString, QVariant>>& values) {
        parts.append();
        for (const auto& [field, value] : values)
            parts.setValue(field, value);
        parts.post();
    }

    // A "Digits to Display" kind of field: mask "ii", 4 to 16.
    ui::DbEdit* makeWidthField() {
        // The widget is created without a parent. The caller owns it, either through a
        // `unique_ptr` or by handing it to `showActive`, whose layout reparents it to the window.
        auto* edit = new ui::DbEdit(QStringLiteral("EFPaWidth"));
        edit->setPictureMask(QStringLiteral("ii"));
        edit->setRange(4, 16);
        edit->setDataField(&parts, kWidth);
        return edit;
    }

    // Lays the widgets out in the window, shows it and makes it the active one (focus, shortcuts).
    static bool showActive(QWidget& window, const QList<QWidget*>& widgets) {
        // Making the layout on `window` reparents each widget to it, so widgets passed in as bare
        // `new` pointers are deleted with the window. Callers ASSERT the result because focus-out
        // and default-button checks need an active window; it is false when the window does not
        // become active in time.
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : widgets)
            layout->addWidget(w);
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }

    // The cursor as a clerk's edit left it: not editing, nothing modified.
    void expectUntouched() {
        EXPECT_EQ(parts.state(), Table::State::Browse);
        EXPECT_FALSE(parts.modified());
    }

    // Members are destroyed in reverse order, so `dir` and its table file outlive the cursor.
    // `parts` is built with `&conn` after `conn` is constructed, because `conn` is declared first.
    QTemporaryDir dir;
    db::Connection conn;
    Table parts{&conn};
    ScriptedDialogs dialogs;
};

// ---------------------------------------------------------------------------------------------
// Loading

TEST_F(DataControlsTest, LoadingRowsFillsTheControlsWithoutCountingAsAChange) {
    ui::DbEdit name(QStringLiteral("EFPaName"));
    name.setDataField(&parts, kName);
    ui::DbEdit fee(QStringLiteral("EFPaFee"));
    fee.setPictureMask(QStringLiteral("$##,###.##"));
    fee.setDataField(&parts, kFee);
    ui::DbRadioGroup kind(QStringLiteral("RGPaKind"), QStringLiteral("Kind"), {"Nothing", "Home", "First"});
    kind.setValues({"N", "H", "F"});
    kind.setDataField(&parts, kKind);
    ui::DbCheckBox flag(QStringLiteral("CkPaFlag"));
    flag.setDataField(&parts, kFlag);
    // The spies are attached after binding. They therefore cover the later `next()`, `refresh()`
    // and `close()`, all of which must stay silent, as the sum checked below shows.
    QSignalSpy nameSpy(&name, &ui::DbEdit::fieldChanged), feeSpy(&fee, &ui::DbEdit::fieldChanged),
        kindSpy(&kind, &ui::DbRadioGroup::fieldChanged), flagSpy(&flag, &ui::DbCheckBox::fieldChanged);

    EXPECT_EQ(name.objectName(), QStringLiteral("EFPaName"));
    EXPECT_EQ(name.text(), QStringLiteral("Alpha"));
    EXPECT_EQ(fee.text(), QStringLiteral("$12.50"));
    // "H" is the second of the values {"N", "H", "F"}, so index 1.
    EXPECT_EQ(kind.itemIndex(), 1);
    EXPECT_TRUE(flag.isChecked());

    parts.next();
    EXPECT_EQ(name.text(), QStringLiteral("Beta"));
    // Row B stores no fee, so the masked field shows nothing rather than "$0.00".
    EXPECT_EQ(fee.text(), QString());
    EXPECT_EQ(kind.itemIndex(), 2);
    EXPECT_FALSE(flag.isChecked());

    // Re-reading the current row is also a load, not a user change. Closing the cursor then
    // empties the text and clears every radio button.
    name.link()->refresh();
    parts.close();
    EXPECT_EQ(name.text(), QString());
    EXPECT_EQ(kind.itemIndex(), -1);

    EXPECT_EQ(nameSpy.count() + feeSpy.count() + kindSpy.count() + flagSpy.count(), 0);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    // After reopening, the cursor must be browsing and unmodified. That shows no load above
    // started an edit.
    parts.open();
    expectUntouched();
}

TEST_F(DataControlsTest, AFieldChangedByTheProgramShowsAndTextBeingTypedElsewhereStays) {
    ui::DbEdit name(QStringLiteral("EFPaName"));
    name.setDataField(&parts, kName);
    const std::unique_ptr<ui::DbEdit> width(makeWidthField());

    // The field starts as "6". End and Backspace empty it, and then "1" is a partial entry below
    // the range of 4 to 16 that is kept as text without any message.
    QTest::keyClick(width.get(), Qt::Key_End);
    QTest::keyClick(width.get(), Qt::Key_Backspace);
    QTest::keyClicks(width.get(), QStringLiteral("1")); // on the way to 12; not yet a valid width
    EXPECT_EQ(width->text(), QStringLiteral("1"));

    parts.setString(kName, QStringLiteral("Renamed")); // the cursor is editing since the keystrokes
    EXPECT_EQ(name.text(), QStringLiteral("Renamed"));
    // The program's write refreshes the name field, but the width field keeps the half-typed "1"
    // instead of reloading the stored 6.
    EXPECT_EQ(width->text(), QStringLiteral("1"));
    QTest::keyClicks(width.get(), QStringLiteral("2"));
    // The second digit completes 12, which is inside the range and so reaches the cursor.
    EXPECT_EQ(parts.asInteger(kWidth), 12);
    EXPECT_TRUE(dialogs.calls.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Entry fields

TEST_F(DataControlsTest, TypingWritesIntoTheRowAndSignalsEachChange) {
    ui::DbEdit name(QStringLiteral("EFPaName"));
    name.setDataField(&parts, kName);
    QSignalSpy changed(&name, &ui::DbEdit::fieldChanged);

    // Selecting everything first makes the typed text replace "Alpha" rather than add to it.
    name.selectAll();
    QTest::keyClicks(&name, QStringLiteral("Gamma"));

    // One signal for each of the five keystrokes. The first keystroke also puts the cursor into
    // Edit.
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(parts.state(), Table::State::Edit);
    EXPECT_TRUE(parts.modified());
    EXPECT_EQ(parts.asString(kName), QStringLiteral("Gamma"));
    parts.post();
    // After the post, `first()` reloads row A from the cursor, so this checks that the saved value
    // persisted and that the field was refreshed from it.
    parts.first();
    EXPECT_EQ(parts.asString(kName), QStringLiteral("Gamma"));
    EXPECT_EQ(name.text(), QStringLiteral("Gamma"));
}

TEST_F(DataControlsTest, WidthComesFromTheFieldUnlessSetAndUpperCaseIsForcedWhileTyping) {
    ui::DbEdit state(QStringLiteral("EFPaState"));
    state.setUpperCase(true);
    state.setDataField(&parts, kState);
    // The limit is PaState's size of 2 from `partsDef`. An unbound field has no limit of its own,
    // and its `maxLength` is QLineEdit's default.
    EXPECT_EQ(state.characterLimit(), 2);
    EXPECT_EQ(ui::DbEdit().characterLimit(), 0);
    EXPECT_EQ(ui::DbEdit().maxLength(), 32767);

    QTest::keyClicks(&state, QStringLiteral("tx7"));
    // The letters are forced to upper case as they are typed, and the "7" is refused because the
    // limit of 2 is already reached.
    EXPECT_EQ(state.text(), QStringLiteral("TX"));
    EXPECT_EQ(parts.asString(kState), QStringLiteral("TX"));

    ui::DbEdit name(QStringLiteral("EFPaName"));
    // A width set before binding takes precedence over the field's size of 30.
    name.setWidth(4);
    name.setDataField(&parts, kName);
    EXPECT_EQ(name.characterLimit(), 4);
    name.setWidth(0); // back to the field's width
    EXPECT_EQ(name.characterLimit(), 30);

    // The width counts characters: one outside the basic range fills one place and is never split.
    ui::DbEdit ten(QStringLiteral("EFPaName"));
    ten.setWidth(10);
    ten.setDataField(&parts, kName);
    ten.selectAll();
    QTest::keyClicks(&ten, QStringLiteral("123456789"));
    ten.insert(QStringLiteral("\U0001D11E"));
    ten.insert(QStringLiteral("x")); // an eleventh character is refused
    EXPECT_EQ(ten.text(), QStringLiteral("123456789\U0001D11E"));
    // `commit` reports whether the write succeeded. The ASSERT keeps the next check from reading a
    // value that was never written.
    ASSERT_TRUE(ten.commit());
    EXPECT_EQ(parts.asString(kName), QStringLiteral("123456789\U0001D11E"));
}

// One row of the table-driven test. `low` and `high` are used only when `ranged` is set. The
// trailing members have defaults so rows can stop after `error`. `stored` holds a `qint64` in
// currency units for PaFee, a double for PaWeight and a `qint64` otherwise. For example, "1234.5"
// becomes $1,234.50, stored as 12345000, which is the amount times 10000.
struct MaskCase {
    const char* mask;
    bool ranged;
    qint64 low, high;
    QString field;
    const char* typed; // replaces the whole text, then Return
    const char* shown; // the field's text afterwards
    QVariant stored;   // the cursor's value afterwards (null: an empty field)
    QString error;     // message, or empty
    const char* caption = "";
    bool blankAllowed = false;
    bool fraction = false;
};

TEST_F(DataControlsTest, PictureMasksAndRangesAcceptGoodValuesAndRefuseTheOthers) {
    // The wording used when no caption is set. With a caption, the message names the field
    // instead, as the last rows show.
    const QString wholeRange = QStringLiteral("Please enter a whole number from 4 to 16.");
    const QString classRange = QStringLiteral("Please enter a whole number from -32768 to 32767.");
    const MaskCase cases[] = {
        // amounts: digits, optional decimals, shown with separators and two decimals
        {"$##,###.##", false, 0, 0, kFee, "1234.5", "$1,234.50", qint64(12345000), {}},
        {"$##,###.##", false, 0, 0, kFee, "$12,345.67", "$12,345.67", qint64(123456700), {}},
        {"$##,###.##", false, 0, 0, kFee, "123456", "$12,345.00", qint64(123450000), {}}, // sixth digit
                                                                                          // refused
        {"$##,###.##", false, 0, 0, kFee, "1.239", "$1.23", qint64(12300), {}}, // third decimal refused
        {"$##,###.##", false, 0, 0, kFee, "ab-7", "$7.00", qint64(70000), {}},  // letters, sign refused
        {"$##,###.##", false, 0, 0, kFee, ".", "$12.50", qint64(125000),
         QStringLiteral("Please enter an amount such as $1,234.50.")},
        // whole numbers of up to ten digits; a decimal point is not dropped but refused
        {"##########", false, 0, 0, kWeight, "42", "42", 42.0, {}},
        {"##########", false, 0, 0, kWeight, "-12345678901", "1234567890", 1234567890.0, {}},
        {"##########", false, 0, 0, kWeight, "12.5", "", QVariant(),
         QStringLiteral("Please enter a whole number.")},
        {"##########", false, 0, 0, kWeight, "12.5", "", QVariant(),
         QStringLiteral("Current Number must be a whole number."), "Current Number"},
        // with a fraction (a weight)
        {"##########", false, 0, 0, kWeight, "21.5", "21.5", 21.5, {}, "Weight", false, true},
        {"##########", false, 0, 0, kWeight, "3.25", "3.25", 3.25, {}, "Weight", false, true},
        {"##########", false, 0, 0, kWeight, ".5", "0.5", 0.5, {}, "Weight", false, true},
        {"##########", false, 0, 0, kWeight, "40.", "40", 40.0, {}, "Weight", false, true},
        {"##########",
         false,
         0,
         0,
         kWeight,
         "12345678901.5",
         "1234567890.5",
         1234567890.5,
         {},
         "Weight",
         false,
         true}, // eleventh whole digit refused
        {"##########", false, 0, 0, kWeight, "-2.5", "2.5", 2.5, {}, "Weight", false, true}, // no sign
        {"##########", false, 0, 0, kWeight, "1.2.5", "1.25", 1.25, {}, "Weight", false, true},
        {"##########", false, 0, 0, kWeight, ".", "", QVariant(),
         QStringLiteral("Weight must be a number such as 21.5."), "Weight", false, true},
        // "ii" with a range
        {"ii", true, 4, 16, kWidth, "16", "16", qint64(16), {}},
        {"ii", true, 4, 16, kWidth, "4", "4", qint64(4), {}},
        {"ii", true, 4, 16, kWidth, "3", "6", qint64(6), wholeRange},
        {"ii", true, 4, 16, kWidth, "17", "6", qint64(6), wholeRange},
        {"ii", true, 4, 16, kWidth, "", "6", qint64(6), wholeRange},
        // signed whole numbers
        {"iiiiii", true, -32768, 32767, kClass, "-32768", "-32768", qint64(-32768), {}},
        {"iiiiii", true, -32768, 32767, kClass, "32767", "32767", qint64(32767), {}},
        {"iiiiii", true, -32768, 32767, kClass, "32768", "", QVariant(), classRange},
        {"iiiiii", true, -32768, 32767, kClass, "-", "", QVariant(), classRange},
        {"iiiiii", true, -32768, 32767, kClass, "1-2x", "12", qint64(12), {}},
        {"iiiiii", true, -32768, 32767, kClass, "3.5", "", QVariant(), classRange},
        // named by their captions; emptied where blank is allowed
        {"ii", true, 4, 16, kWidth, "20", "6", qint64(6),
         QStringLiteral("Digits to Display must be a whole number from 4 to 16."), "Digits to Display"},
        {"iiiiii", true, -32768, 32767, kClass, "40000", "", QVariant(),
         QStringLiteral("Classification Number must be a whole number from -32768 to 32767."),
         "Classification Number", true},
        {"ii", true, 4, 16, kWidth, "", "", QVariant(), {}, "", true},
        {"$##,###.##", false, 0, 0, kFee, ".", "$12.50", qint64(125000),
         QStringLiteral("COD Fee must be an amount such as $1,234.50."), "COD Fee"},
    };
    // Each case begins with `cancel()` and `first()`, which drop the previous case's edit and put
    // row A back. A refused fee therefore shows "$12.50" again, a refused width shows "6", and
    // PaWeight and PaClass show empty because A stored neither.
    for (const MaskCase& c : cases) {
        // Labels any failure with the mask and typed text, because the loop runs many cases inside
        // one test.
        SCOPED_TRACE(std::string(c.mask) + " typed " + c.typed);
        const QString& error = c.error;
        parts.cancel();
        parts.first();
        dialogs.clear();
        // A new field is created on every pass and destroyed at its end, so a case's caption,
        // blank and fraction settings never carry over to the next case.
        ui::DbEdit edit(QStringLiteral("EFPa"));
        edit.setPictureMask(QString::fromLatin1(c.mask));
        if (c.ranged) edit.setRange(c.low, c.high);
        edit.setCaption(QString::fromLatin1(c.caption));
        edit.setBlankAllowed(c.blankAllowed);
        edit.setFractionAllowed(c.fraction);
        edit.setDataField(&parts, c.field);
        QSignalSpy changed(&edit, &ui::DbEdit::fieldChanged);

        // Select-all and Delete empty the field, so the typed text replaces the whole value.
        // Return then ends the entry, which is when the mask and range are checked.
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        QTest::keyClick(&edit, Qt::Key_Return);

        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
        // Either no message at all or exactly the one expected. A second message, or one for an
        // accepted value, fails the case.
        EXPECT_EQ(dialogs.errors(), error.isEmpty() ? QStringList() : QStringList{error});
        EXPECT_GT(changed.count(), 0);
        // The cursor is read with the accessor for the field's type: currency units for the fee, a
        // double for the weight and an integer otherwise. A null expectation means the field was
        // emptied.
        if (c.stored.isNull())
            EXPECT_TRUE(parts.isNull(c.field));
        else if (c.field == kFee)
            EXPECT_EQ(parts.asCurrencyUnits(c.field), c.stored.toLongLong());
        else if (c.field == kWeight)
            EXPECT_EQ(parts.asFloat(c.field), c.stored.toDouble());
        else
            EXPECT_EQ(parts.asInteger(c.field), c.stored.toLongLong());
    }
}

TEST_F(DataControlsTest, LeavingTheFieldChecksTheValueAndAStoredFractionStaysVisible) {
    QWidget window;
    ui::DbEdit* width = makeWidthField();
    auto* other = new ui::DbEdit(QStringLiteral("EFPaName"));
    // Checking on focus-out needs real focus changes, which only an active, shown window provides.
    ASSERT_TRUE(showActive(window, {width, other}));

    width->setFocus();
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("99"));
    // Moving focus away ends the entry. 99 is outside 4 to 16, so the range message appears and
    // both the field and the cursor keep row A's 6.
    other->setFocus();
    EXPECT_EQ(dialogs.errors(), QStringList{QStringLiteral("Please enter a whole number from 4 to 16.")});
    EXPECT_EQ(width->text(), QStringLiteral("6"));
    EXPECT_EQ(parts.asInteger(kWidth), 6);

    // A whole-number field shows a stored fraction as it is rather than hiding it.
    parts.edit();
    parts.setFloat(kWeight, 12.9);
    ui::DbEdit weight(QStringLiteral("EFPaWeight"));
    weight.setPictureMask(QStringLiteral("##########"));
    weight.setDataField(&parts, kWeight);
    EXPECT_EQ(weight.text(), QStringLiteral("12.9"));
}

TEST_F(DataControlsTest, ValuesTheCursorRefusesAreReportedAndTheStoredValueShown) {
    // Without a mask the cursor itself checks: partial input is kept quietly while typing and
    // judged when the user finishes.
    ui::DbEdit width(QStringLiteral("EFPaWidth"));
    width.setDataField(&parts, kWidth);
    width.selectAll();
    // With no mask, digits are not refused as they are typed and no message appears yet, even
    // though 99999 cannot fit a SmallInt.
    QTest::keyClicks(&width, QStringLiteral("99999"));
    EXPECT_TRUE(dialogs.calls.isEmpty());
    // Return hands the text to the cursor, which refuses it and reports the allowed range. The
    // field then shows the stored 6 again.
    QTest::keyClick(&width, Qt::Key_Return);
    ASSERT_EQ(dialogs.errors().size(), 1);
    EXPECT_TRUE(dialogs.errors().first().contains(QStringLiteral("allowed are -32768 to 32767")));
    EXPECT_EQ(width.text(), QStringLiteral("6"));
    EXPECT_EQ(parts.asInteger(kWidth), 6);

    dialogs.clear();
    ui::DbEdit date(QStringLiteral("EFPaDate"));
    date.setDataField(&parts, kDate);
    // Typed as month/day/year, the text is accepted by the cursor as 15 March 2024 and shown back
    // in the same form.
    QTest::keyClicks(&date, QStringLiteral("03/15/2024"));
    QTest::keyClick(&date, Qt::Key_Return);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_EQ(parts.asDate(kDate), QDate(2024, 3, 15));
    EXPECT_EQ(date.text(), QStringLiteral("03/15/2024"));

    // A cursor with no row to edit.
    parts.cancel();
    parts.zap();
    dialogs.clear();
    ui::DbEdit name(QStringLiteral("EFPaName"));
    name.setDataField(&parts, kName);
    QSignalSpy changed(&name, &ui::DbEdit::fieldChanged);
    // With no row, the keystroke is refused with one message, the text stays empty and no change
    // is signalled.
    QTest::keyClicks(&name, QStringLiteral("x"));
    EXPECT_EQ(dialogs.errors().size(), 1);
    EXPECT_EQ(name.text(), QString());
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(DataControlsTest, UnboundEntryFieldsWorkAsPlainFields) {
    ui::DbEdit data(QStringLiteral("EFDefVehNoData"));
    // With no field to take a size from, the width of 5 set here is the only limit.
    data.setWidth(5);
    QSignalSpy changed(&data, &ui::DbEdit::fieldChanged);
    QTest::keyClicks(&data, QStringLiteral("truck 12"));
    // Only the first five characters fit, so " 12" is refused. One signal is sent for each
    // accepted character.
    EXPECT_EQ(data.text(), QStringLiteral("truck"));
    EXPECT_EQ(changed.count(), 5);
    data.setText(QStringLiteral("set"));
    // Text set by the program is not a user change and sends no signal.
    EXPECT_EQ(changed.count(), 5);
    expectUntouched();
}

// ---------------------------------------------------------------------------------------------
// Radio groups and check boxes

TEST_F(DataControlsTest, RadioGroupsReadAndWriteTextAndBooleanFields) {
    ui::DbRadioGroup kind(QStringLiteral("RGPaKind"), QStringLiteral("On new bills, set Origin to:"),
                          {"Nothing", "\"Home\" Origin", "First Origin in file"});
    kind.setValues({"N", "H", "F"});
    kind.setDataField(&parts, kKind);
    ui::DbRadioGroup flag(QStringLiteral("RGPaFlag"), QStringLiteral("COD Fee"), {"Prepaid", "Collect"});
    // On a Boolean field the item values are "True" and "False". Item 1 ("Collect") therefore
    // stores false.
    flag.setValues({"True", "False"});
    flag.setDataField(&parts, kFlag);
    QSignalSpy kindChanged(&kind, &ui::DbRadioGroup::fieldChanged),
        flagChanged(&flag, &ui::DbRadioGroup::fieldChanged);
    EXPECT_EQ(kind.itemIndex(), 1);
    EXPECT_EQ(flag.itemIndex(), 0);
    // Each button is named after the group plus "Item" and its index, so "RGPaKindItem2" is the
    // third button.
    ASSERT_NE(kind.findChild<QRadioButton*>(QStringLiteral("RGPaKindItem2")), nullptr);

    kind.button(1)->click(); // the chosen item again: the user's change, with nothing to write
    EXPECT_EQ(kindChanged.count(), 1);
    EXPECT_EQ(kind.itemIndex(), 1);
    expectUntouched();

    kind.button(2)->click();
    flag.button(1)->click();
    EXPECT_EQ(kindChanged.count(), 2);
    EXPECT_EQ(flagChanged.count(), 1);
    EXPECT_EQ(parts.asString(kKind), QStringLiteral("F"));
    EXPECT_FALSE(parts.asBoolean(kFlag));
    EXPECT_TRUE(parts.modified());

    // Cancelling reverts the row, and both groups re-read the stored "H" and true.
    parts.cancel();
    EXPECT_EQ(kind.itemIndex(), 1);
    EXPECT_EQ(flag.itemIndex(), 0);

    // A stored value that no item stands for leaves every button clear.
    parts.edit();
    // "X" is not among {"N", "H", "F"}, so no item stands for it.
    parts.setString(kKind, QStringLiteral("X"));
    EXPECT_EQ(kind.itemIndex(), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(kind.button(i)->isChecked());
}

TEST_F(DataControlsTest, UnboundRadioGroupsReportTheirItemAndLayOutColumns) {
    ui::DbRadioGroup refPo(QStringLiteral("RGDefCarrier"), QStringLiteral("On new bills, set Carrier to:"),
                           {"Nothing", "\"Home\" Carrier", "First Carrier in file"});
    QSignalSpy changed(&refPo, &ui::DbRadioGroup::fieldChanged);
    // Choosing an item from the program is not a user change and sends no signal. Every click
    // does, including a click on the item already chosen.
    refPo.setItemIndex(2);
    EXPECT_EQ(refPo.itemIndex(), 2);
    EXPECT_EQ(changed.count(), 0);
    refPo.button(0)->click();
    EXPECT_EQ(refPo.itemIndex(), 0);
    EXPECT_EQ(changed.count(), 1);
    refPo.button(0)->click(); // again
    EXPECT_EQ(refPo.itemIndex(), 0);
    EXPECT_EQ(changed.count(), 2);

    // Two columns fill top to bottom: items 0 and 1 in the first column, 2 in the second.
    refPo.setColumns(2);
    // Showing the group and running pending events lays the buttons out, so the positions read
    // below are real ones.
    refPo.resize(400, 120);
    refPo.show();
    QApplication::processEvents();
    EXPECT_EQ(refPo.button(0)->x(), refPo.button(1)->x());
    EXPECT_LT(refPo.button(0)->y(), refPo.button(1)->y());
    EXPECT_GT(refPo.button(2)->x(), refPo.button(0)->x());
    EXPECT_EQ(refPo.button(2)->y(), refPo.button(0)->y());
    expectUntouched();
}

TEST_F(DataControlsTest, CheckBoxesReadAndWriteBooleanAndTextFields) {
    ui::DbCheckBox flag(QStringLiteral("CkPaFlag"), QStringLiteral("Hazardous"));
    flag.setDataField(&parts, kFlag);
    ui::DbCheckBox yes(QStringLiteral("CkPaYes"));
    // A Text field needs the strings for checked and unchecked. The Boolean PaFlag needs none.
    yes.setValues(QStringLiteral("Y"), QStringLiteral("N"));
    yes.setDataField(&parts, kYes);
    QSignalSpy flagChanged(&flag, &ui::DbCheckBox::fieldChanged),
        yesChanged(&yes, &ui::DbCheckBox::fieldChanged);
    EXPECT_TRUE(flag.isChecked());
    EXPECT_TRUE(yes.isChecked());

    flag.click();
    yes.click();
    EXPECT_FALSE(parts.asBoolean(kFlag));
    EXPECT_EQ(parts.asString(kYes), QStringLiteral("N"));
    EXPECT_EQ(flagChanged.count(), 1);
    EXPECT_EQ(yesChanged.count(), 1);
    // Saves row A, so the move to B below starts from a cursor that is not editing.
    parts.post();

    // Row B stores false and "N", so both boxes load unchecked.
    parts.next();
    EXPECT_FALSE(flag.isChecked());
    EXPECT_FALSE(yes.isChecked());
    yes.click();
    EXPECT_EQ(parts.asString(kYes), QStringLiteral("Y"));
    // Cancelling reverts B's "Y" back to "N", and the box follows.
    parts.cancel();
    EXPECT_FALSE(yes.isChecked());
}

// ---------------------------------------------------------------------------------------------
// Memo dialog

TEST_F(DataControlsTest, MemoDialogWritesOnOkAndLeavesTheRowOnCancel) {
    ui::MemoDialog notes(QStringLiteral("MMDPaNotes"));
    notes.setCaption(QStringLiteral("Carrier Notes"));
    notes.setDataField(&parts, kNotes);
    EXPECT_EQ(notes.windowTitle(), QStringLiteral("Carrier Notes"));
    // The size the dialog has when no size has been set on it.
    EXPECT_EQ(notes.size(), QSize(561, 396));

    // `execute()` runs a modal loop, and the zero-delay timer fires inside that loop. The timer
    // finds the active modal dialog, records the text the dialog opened with, replaces that text
    // and clicks the button named after the dialog plus "OK" or "Cancel". The returned pair is the
    // result of `execute()` and the text the dialog first showed.
    const auto answer = [&](const QString& text, const char* button) {
        QString seen;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<ui::MemoDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            seen = dialog->editor()->toPlainText();
            dialog->editor()->setPlainText(text);
            dialog->findChild<QPushButton*>(QStringLiteral("MMDPaNotes") + QLatin1String(button))->click();
        });
        const bool ok = notes.execute();
        return std::make_pair(ok, seen);
    };

    // Cancel returns false, and the dialog had shown the stored note, which stays unchanged in a
    // cursor that is not editing.
    const auto cancelled = answer(QStringLiteral("thrown away"), "Cancel");
    EXPECT_FALSE(cancelled.first);
    EXPECT_EQ(cancelled.second, QStringLiteral("first note"));
    EXPECT_EQ(parts.asString(kNotes), QStringLiteral("first note"));
    expectUntouched();

    // OK writes the new text into the row, leaving the cursor editing and modified but not posted.
    const auto accepted = answer(QStringLiteral("call before noon\ndock 4"), "OK");
    EXPECT_TRUE(accepted.first);
    EXPECT_EQ(parts.state(), Table::State::Edit);
    EXPECT_TRUE(parts.modified());
    EXPECT_EQ(parts.asString(kNotes), QStringLiteral("call before noon\ndock 4"));
}

// ---------------------------------------------------------------------------------------------
// Shape buttons

TEST(ShapeButtonTest, PostRuleTabColourWhilePendingSilverAndDisabledOtherwise) {
    const QColor fuchsia(0xFF, 0x00, 0xFF);
    ui::ShapeButton post(QStringLiteral("BtnCarriersPost"), ui::ShapeButton::Check);
    post.setColor(fuchsia);
    post.setHint(QStringLiteral("Press this to save your changes"));
    post.resize(25, 25);
    EXPECT_EQ(post.objectName(), QStringLiteral("BtnCarriersPost"));
    EXPECT_EQ(post.toolTip(), QStringLiteral("Press this to save your changes"));
    EXPECT_EQ(post.statusTip(), QStringLiteral("Press this to save your changes"));

    // Grabs the painted widget and samples a pixel inside its face, so the check covers the colour
    // actually drawn and not just the stored property.
    const auto faceOnScreen = [&] { return post.grab().toImage().pixelColor(3, 3); };
    // Pending changes enable the button and paint it in its own colour. With none pending it is
    // disabled and silver (C0C0C0).
    post.setPending(true);
    EXPECT_TRUE(post.isEnabled());
    EXPECT_EQ(post.faceColor(), fuchsia);
    EXPECT_EQ(faceOnScreen(), fuchsia);

    post.setPending(false);
    EXPECT_FALSE(post.isEnabled());
    EXPECT_EQ(post.faceColor(), ui::ShapeButton::silver());
    EXPECT_EQ(faceOnScreen(), QColor(0xC0, 0xC0, 0xC0));
}

TEST_F(DataControlsTest, ReturnInThePanelPressesTheEnabledDefaultButtonAfterTheFieldHandsOver) {
    QWidget panel;
    ui::DbEdit* width = makeWidthField();
    auto* post = new ui::ShapeButton(QStringLiteral("BtnPartsPost"), ui::ShapeButton::Check);
    // The button becomes the panel's default, which Return presses when the focused field lets the
    // key through.
    post->makeDefaultIn(&panel);
    QSignalSpy pressed(post, &QToolButton::clicked);
    ASSERT_TRUE(showActive(panel, {width, post}));
    width->setFocus();

    // A button with nothing pending is disabled, so Return presses nothing.
    post->setPending(false);
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 0);

    post->setPending(true);
    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("2"));
    // The range check refuses 2 and shows one message. Return stops at the field and does not
    // reach the button.
    QTest::keyClick(width, Qt::Key_Return); // 2 is below the range: refused, no save
    EXPECT_EQ(pressed.count(), 0);
    EXPECT_EQ(dialogs.errors().size(), 1);

    width->selectAll();
    QTest::keyClicks(width, QStringLiteral("12"));
    // 12 passes the range check and is written first. Only then does Return reach the default
    // button, which is pressed once.
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(parts.asInteger(kWidth), 12);
}

} // namespace

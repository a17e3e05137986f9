/*
 * Builds the Equipment tab of the record editor on RecordTab: a names table sets the page, the
 * grid columns, the buttons and their hints, and the constructor adds edit rows for part number,
 * description, hazardous materials, class and weight. m_dir is built from the main and shadow
 * tables. StartUp must run first, to open the three cursors; each handler then forwards to the
 * matching RecordTab operation.
 */
#include "lading/EquipTab.h"

#include "lading/LadingWidgets.h"
#include "platform/ui/DataControls.h"

#include <QHBoxLayout>

namespace {

// The grid shows two columns, part number at width 15 and description at width 36, both taken from
// the number and name fields set just above.
RecordTab::Names equipNames() {
    RecordTab::Names n;
    n.tab = {lading::PageEquipment, QStringLiteral("Equipment"), lading::colour::kTeal, 90};
    n.page = QStringLiteral("Page6");
    n.heading = QStringLiteral("Equipment");
    n.headingLbl = QStringLiteral("LblEquipHdr");
    n.grid = QStringLiteral("DBGEquip");
    n.panel = QStringLiteral("PnlEquip");
    n.add = QStringLiteral("BtnEquipAdd");
    n.del = QStringLiteral("BtnEquipDel");
    n.post = QStringLiteral("BtnEquipPost");
    n.addHint = QStringLiteral("Add a new part");
    n.delHint = QStringLiteral("Delete a part");
    n.numberField = QStringLiteral("EqPartNo");
    n.nameField = QStringLiteral("EqPartName");
    n.columns = {{n.numberField, QStringLiteral("Part No."), 15},
                 {n.nameField, QStringLiteral("Description"), 36}};
    n.titleText = Qt::white;
    n.panelFillsHeight = false;
    return n;
}

} // namespace

EquipTab::EquipTab(LadingSession& session, db::Table& main, db::Table& shadow, db::Table& search,
                   QWidget* parent)
    : RecordTab(session, equipNames(), main, parent), m_dir(main, shadow), m_shadow(shadow),
      m_search(search) {
    EFNo = lading::makeEdit(m_editor, m_main, QStringLiteral("EqPartNo"), 20);
    m_rows->addRow(QStringLiteral("Number"))->addWidget(EFNo);
    EFName = lading::makeEdit(m_editor, m_main, QStringLiteral("EqPartName"), 40);
    m_rows->addRow(QStringLiteral("Desc."))->addWidget(EFName);
    m_rows->addRow(QStringLiteral("Hazardous Materials"))
        ->addWidget(lading::makeEdit(m_editor, m_main, QStringLiteral("EqHazMat"), 5));

    // Creates an edit that accepts up to `chars` characters and shows `shown` of them; the caption
    // names both the edit and its row.
    const auto numberField = [this](const QString& field, int chars, int shown, const QString& caption) {
        ui::DbEdit* edit = lading::makeEdit(m_editor, m_main, field, chars, shown);
        edit->setCaption(caption);
        m_rows->addRow(caption)->addWidget(edit);
        return edit;
    };
    // Emptied: the part has no class (a detail line then gets none either).
    ui::DbEdit* eqClass =
        numberField(QStringLiteral("EqClass"), 6, 6, QStringLiteral("Classification Number"));
    eqClass->setPictureMask(QStringLiteral("iiiiii"));
    eqClass->setRange(reference::kClassMin, reference::kClassMax);
    eqClass->setBlankAllowed(true);
    // A weight is a float and parts weigh 21.5 or 3.25: the ten digits of the mask come before
    // the point, and a fraction may follow (room for four decimals). Digits alone would turn a
    // typed 21.5 into 215.
    ui::DbEdit* weight = numberField(QStringLiteral("EqWeight"), 15, 10, QStringLiteral("Weight"));
    weight->setPictureMask(QStringLiteral("##########"));
    weight->setFractionAllowed(true);
    // Called only after every row has been added, so the panel is finished with all of its fields.
    finishPanel();
}

void EquipTab::StartUp() {
    // The main, shadow and search cursors are opened before the post and the row refresh run, so
    // both work on open data.
    openCursors({&m_main, &m_shadow, &m_search});
    BtnEquipPostClick();
    DBGEquipRowChanged();
}

// Returns post()'s result, so a caller can tell whether the post succeeded.
bool EquipTab::BtnEquipPostClick() {
    return post();
}

void EquipTab::DBGEquipRowChanged() {
    rowChanged();
}

void EquipTab::EquipFieldChanged() {
    fieldChanged();
}

void EquipTab::BtnEquipAddClick() {
    add();
}

void EquipTab::BtnEquipDelClick() {
    del();
}

// Clicking a column title sorts the grid by that column's field.
void EquipTab::DBGEquipTitleButtonClick(const QString& field) {
    sort(field);
}

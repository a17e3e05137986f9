#include "lading/EquipTab.h"

#include "lading/LadingWidgets.h"

namespace {

RecordTab::Names equipNames() {
    RecordTab::Names n;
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
    n.numberLabel = QStringLiteral("Number");
    n.nameLabel = QStringLiteral("Desc.");
    n.numberWidth = 20;
    n.nameWidth = 40;
    n.colour = lading::colour::kTeal;
    return n;
}

} // namespace

EquipTab::EquipTab(TFormLading& form, db::Table& main, db::Table& shadow, db::Table& search, QWidget* parent)
    : RecordTab(form, equipNames(), main, parent), m_shadow(shadow), m_search(search) {}

void EquipTab::StartUp() {
    openCursors({&m_main, &m_shadow, &m_search});
    BtnEquipPostClick();
    DBGEquipRowChanged();
}

void EquipTab::BtnEquipPostClick() { post(); }

void EquipTab::DBGEquipRowChanged() { rowChanged(); }

void EquipTab::EquipFieldChanged() { fieldChanged(); }

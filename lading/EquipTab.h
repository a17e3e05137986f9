// The "Equipment" tab: the parts that bills are often filled from.
#pragma once

#include "lading/RecordTab.h"
#include "lading/reference/EquipmentList.h"

class EquipTab : public RecordTab {
    Q_OBJECT
public:
    // main: Equip; shadow: Equip2; search: EquipShadow.
    EquipTab(LadingSession& session, db::Table& main, db::Table& shadow, db::Table& search,
             QWidget* parent = nullptr);

    // Start-up: opens the three cursors, shows PnlEquip only when there are parts, runs Post and
    // Row changed.
    void StartUp() override;

    // --- handlers ---
    bool BtnEquipPostClick();
    void DBGEquipRowChanged();
    void EquipFieldChanged();
    void BtnEquipAddClick();
    void BtnEquipDelClick();
    void DBGEquipTitleButtonClick(const QString& field);

protected:
    reference::RecordDirectory& directory() override { return m_dir; }

private:
    reference::EquipmentList m_dir;
    db::Table& m_shadow;
    db::Table& m_search;
};

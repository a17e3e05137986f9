// The "Equipment" tab: the parts that bills are often filled from.
#pragma once

#include "lading/RecordTab.h"

class EquipTab : public RecordTab {
    Q_OBJECT
public:
    // main: Equip; shadow: Equip2; search: EquipShadow.
    EquipTab(TFormLading& form, db::Table& main, db::Table& shadow, db::Table& search, QWidget* parent = nullptr);

    // Start-up: opens the three cursors, shows PnlEquip only when there are parts, runs Post and
    // Row changed.
    void StartUp();

    void BtnEquipPostClick();
    void DBGEquipRowChanged();
    void EquipFieldChanged();

private:
    db::Table& m_shadow;
    db::Table& m_search;
};

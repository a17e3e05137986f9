// The party directories: one class for the three tabs "Origins", "Carriers" and "Consignees".
// Member names drop the directory word; the controls' object names keep it (DBGCarriers,
// PnlCarriers, BtnCarriersPost, EFCaNo, ...).
#pragma once

#include "lading/RecordTab.h"

class PartyTab : public RecordTab {
    Q_OBJECT
public:
    struct Config {
        Names names;
        QString copy;     // "BtnCarriersCopy"
        QString copyHint; // "Copy a carrier (clone)"
    };
    static Config origins();
    static Config carriers();
    static Config consignees();

    // main, shadow and lookup: the directory's three cursors of the main window.
    PartyTab(TFormLading& form, const Config& config, db::Table& main, db::Table& shadow, db::Table& lookup,
             QWidget* parent = nullptr);

    // Start-up: opens the three cursors, shows the editor panel only when there are records,
    // runs Post and Row changed.
    void StartUp();

    void BtnPostClick();
    void DBGRowChanged();
    void FieldChanged();

    ui::ShapeButton* BtnCopy = nullptr;

private:
    db::Table& m_shadow;
    db::Table& m_lookup;
};

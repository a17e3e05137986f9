// The party directories: one class for the three tabs "Origins", "Carriers" and "Consignees".
// Member names drop the directory word; the controls' object names keep it (DBGCarriers,
// PnlCarriers, BtnCarriersPost, EFCaNo, BtnCaNotes, ...).
#pragma once

#include "lading/RecordTab.h"
#include "lading/reference/PartyDirectory.h"

class QPushButton;
namespace ui {
class MemoDialog;
}

class PartyTab : public RecordTab {
    Q_OBJECT
public:
    struct Config {
        Names names;
        reference::PartyKind kind;
        QString prefix;       // field prefix, "Ca"
        QString word;         // directory word of the control names, "Carriers"
        QString copy;         // "BtnCarriersCopy"
        QString copyHint;     // "Copy a carrier (clone)"
        QString notesHint;    // "View / edit carrier notes"
        QString notesCaption; // "Carrier Notes"
    };
    static Config origins();
    static Config carriers();
    static Config consignees();

    // main, shadow and lookup: the directory's three cursors of the session.
    PartyTab(LadingSession& session, const Config& config, db::Table& main, db::Table& shadow, db::Table& lookup,
             QWidget* parent = nullptr);

    // Start-up: opens the three cursors, shows the editor panel only when there are records,
    // runs Post and Row changed.
    void StartUp() override;

    // --- handlers ---
    bool BtnPostClick();
    void DBGRowChanged();
    void FieldChanged();
    void BtnAddClick();
    void BtnDelClick();
    void BtnCopyClick();
    void DBGTitleButtonClick(const QString& field);
    // E-mail button 1 (company address), 2 (contact #1) or 3 (contact #2).
    void BtnEMailClick(int button);
    void BtnWebClick();
    void BtnNotesClick();

protected:
    reference::RecordDirectory& directory() override { return m_dir; }

private:
    void buildEditor(const Config& config);

    ui::ShapeButton* BtnCopy = nullptr;
    QPushButton* BtnEMail = nullptr;
    QPushButton* BtnEMail2 = nullptr;
    QPushButton* BtnEMail3 = nullptr;
    QPushButton* BtnWeb = nullptr;
    QPushButton* BtnNotes = nullptr;
    ui::MemoDialog* MMDNotes = nullptr;

    reference::PartyDirectory m_dir;
    db::Table& m_shadow;
    db::Table& m_lookup;
};

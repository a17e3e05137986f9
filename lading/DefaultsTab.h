// The "Defaults" tab: bill numbering with its live sample, the values new bills start with, and
// four settings rows of the path table (RGDefRefPO, RGDefCarrier, EFDefVehNoData,
// EFDefRouteData). The rule and the saving are reference::BillDefaults; this window collects the
// input and shows the sample.
#pragma once

#include "lading/LadingTab.h"
#include "lading/reference/BillDefaults.h"

#include <optional>

class QLabel;
namespace db {
class Table;
}
namespace ui {
class DbEdit;
class DbRadioGroup;
class ShapeButton;
} // namespace ui

// The tab works on the session's numbering (reference::BillDefaults), which the bill editor takes
// the numbers of new bills from.
class DefaultsTab : public LadingTab {
    Q_OBJECT
public:
    DefaultsTab(LadingSession& session, QWidget* parent = nullptr);

    // Start-up: opens Defaults, chooses "English", loads the four settings rows (creating each
    // missing one with its default), shows the sample and runs Defaults Post.
    void StartUp() override;

    // --- handlers ---
    bool BtnDefaultsPostClick();
    void DefaultsFieldChanged();
    void RGDefLangChange();

    bool saveIfChanged() override;

    // The number of a new or copied bill: pending edits of this tab are saved, the number is the
    // sample, and the current number goes up by one. None when refused (message shown; the current
    // number stays).
    std::optional<QString> TakeBillNumber();

    // A new or copied bill is about to take its number (BillEditor::billNumberWanted): what the
    // fields show is handed to the numbering. *ready is cleared when a field refused its text
    // (message shown, focus on it).
    void handOverNumbering(bool* ready);
    // A number was taken: the sample shows the next one, the Post button whether anything is left
    // to save.
    void showNumbering();

signals:
    // The language of the window was chosen (at start-up and on RGDefLang): dates are shown anew.
    void languageChanged();

private:
    // What the plain controls show.
    reference::DefaultsSettings shownSettings() const;
    // LblDefNo: the number the next bill gets (the record with its unsaved edits).
    void showSample();

    db::Table& m_defaults;
    reference::BillDefaults& m_logic;

    QLabel* LblDefHdr = nullptr;
    ui::DbEdit* EFDefNoPrefix = nullptr;
    ui::DbEdit* EFDefNo = nullptr;
    ui::DbEdit* EFDefNoSuffix = nullptr;
    ui::DbEdit* EFDefNoWidth = nullptr;
    QLabel* LblDefNo = nullptr; // the sample
    ui::DbRadioGroup* RGDefThird = nullptr;
    ui::DbRadioGroup* RGDefOrigins = nullptr;
    ui::DbRadioGroup* RGDefPrintConsignor = nullptr;
    ui::DbRadioGroup* RGDefVehNoLabel = nullptr;
    ui::DbRadioGroup* RGDefRouteLabel = nullptr;
    ui::DbRadioGroup* RGDefLookForUpdates = nullptr;
    ui::DbRadioGroup* RGDefLang = nullptr; // hidden
    ui::DbRadioGroup* RGDefRefPO = nullptr;
    ui::DbRadioGroup* RGDefCarrier = nullptr;
    ui::DbEdit* EFDefVehNoData = nullptr;
    ui::DbEdit* EFDefRouteData = nullptr;
    ui::ShapeButton* BtnDefaultsPost = nullptr;
};

// The "Defaults" tab: bill numbering with its live sample, the values new bills start with, and
// four settings rows of the path table (RGDefRefPO, RGDefCarrier, EFDefVehNoData,
// EFDefRouteData). The rule and the saving are reference::BillDefaults; this window collects the
// input and shows the sample.
#pragma once

#include "lading/reference/BillDefaults.h"

#include <QWidget>

#include <optional>

class QLabel;
class TFormLading;
namespace db {
class Table;
}
namespace ui {
class DbEdit;
class DbRadioGroup;
class ShapeButton;
} // namespace ui

class DefaultsTab : public QWidget {
    Q_OBJECT
public:
    // lading2: the second bill cursor, for the look-up of a taken bill number.
    DefaultsTab(TFormLading& form, db::Table& defaults, db::Table& pathTab, db::Table& lading2,
                QWidget* parent = nullptr);

    // Start-up: opens Defaults, chooses "English", loads the four settings rows (creating each
    // missing one with its default), shows the sample and runs Defaults Post.
    void StartUp();

    // --- handlers ---
    bool BtnDefaultsPostClick();
    void DefaultsFieldChanged();
    void RGDefLangChange();

    // Leaving the tab (or the program): saves pending edits; false when refused (stay).
    bool saveIfChanged();

    // The number of a new or copied bill (the bill editor calls it before it writes anything):
    // pending edits of this tab are saved, the number is the sample, and the current number goes
    // up by one. None when refused (message shown; the current number stays).
    std::optional<QString> TakeBillNumber();

    reference::BillDefaults& Logic() { return m_logic; }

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

private:
    // What the plain controls show.
    reference::DefaultsSettings shownSettings() const;
    void showSample();

    TFormLading& m_form;
    db::Table& m_defaults;
    reference::BillDefaults m_logic;
};

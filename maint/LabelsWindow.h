// The labels window: pallet labels on Avery sheets and the Dymo address label of the bill
// shown in the main window (BillNo of the context record).
//
// The Avery page composes one label in its preview from the bill and the nine stored choices,
// works out how many labels and sheets to print and prints them through RvProjectLabels; the
// label logic itself is labels::PalletLabels. The Dymo page puts the bill's ship-from and
// ship-to addresses into two objects of a DYMO label file and prints it through the label
// software (dymo::LabelWriter); where there is none, the page is disabled.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"
#include "maint/labels/PalletLabels.h"
#include "platform/report/ReportSystem.h"

#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;

namespace ui {
class DbRadioGroup;
}
namespace dymo {
class LabelWriter;
}

class TFormLabels final : public TMaintForm {
    Q_OBJECT
public:
    // This window unit's copy of the caller's context record.
    static inline TMaintContext Context{};

    // Makes the label software of the Dymo page; nullptr when there is none. By default the
    // machine's own (dymo::createLabelWriter); tests install a double.
    using LabelWriterFactory = std::function<std::unique_ptr<dymo::LabelWriter>()>;
    static void setLabelWriterFactory(LabelWriterFactory factory); // empty: the default again

    explicit TFormLabels(QWidget* parent = nullptr);
    ~TFormLabels() override;

    // Data sets on the caller's connection.
    db::Table* Report = nullptr; // RptLabels.adt, opened exclusively when labels are printed
    db::Query QyLading;          // the bill
    db::Query QyOrigins;         // its origin
    db::Query QyCons;            // its consignee (or deliver-to)
    db::Query QyCarriers;        // its carrier
    db::Query Qy1;               // its detail lines

    // The report system and the three sheet forms.
    report::ReportSystem RvSystem1;
    report::Project RvProjectLabels;

    QTabWidget* NBLabel = nullptr; // pages "Avery" and "Dymo"

    // Avery page.
    ui::DbRadioGroup* RGPalletLabelStyle = nullptr;
    ui::DbRadioGroup* RGPalletLabelOriginAddr = nullptr;
    ui::DbRadioGroup* RGPalletLabelOriginPhone = nullptr;
    ui::DbRadioGroup* RGPalletLabelConsPhone = nullptr;
    ui::DbRadioGroup* RGPalletLabelAttnLine = nullptr;
    ui::DbRadioGroup* RGPalletlabelCarrierName = nullptr;
    ui::DbRadioGroup* RGPalletLabelRefNo = nullptr;
    ui::DbRadioGroup* RGPalletLabelLogo = nullptr;
    ui::DbRadioGroup* RGPalletLabelQty = nullptr;
    QSpinBox* EFPalletLabelQty = nullptr;
    QSpinBox* EFPalletLabelQtyStart = nullptr;
    QSpinBox* EFPalletLabelSkip = nullptr;
    ui::DbRadioGroup* RGPrintType = nullptr; // "Count in ...": Labels, Sheets
    QSpinBox* EFTotlabels = nullptr;
    QSpinBox* EFRsltLbls = nullptr;
    QSpinBox* EFRsltShts = nullptr;
    QPushButton* BtnCalcQty = nullptr;
    QPushButton* BtnCalcFinal = nullptr;
    QPushButton* SBPalletLabel = nullptr;
    QFrame* PnlPreview = nullptr;
    QLabel* LblPvwOrAddr[5] = {};
    QLabel* LblPvwConsAddr[7] = {};
    QLabel* LblPvwRefNo = nullptr;
    QLabel* LblPvwCarrierName = nullptr;
    QLabel* LblPvwQty = nullptr;
    QLabel* ImgPvw = nullptr;

    // Dymo page.
    QLineEdit* EFDefDymoLabelFile = nullptr;
    QPushButton* BtnDymoLabelFileLookup = nullptr;
    QComboBox* CBDefDymoShipFrom = nullptr;
    QComboBox* CBDefDymoShipTo = nullptr;
    ui::DbRadioGroup* RGDefDymoPostnet = nullptr;
    ui::DbRadioGroup* RGDymoTray = nullptr;
    QSpinBox* EFDymoCopies = nullptr; // its arrows are the spinner SpnDymoCopies
    QPushButton* SBDymoLabel = nullptr;

    // Handlers.
    void FieldChange(QObject* sender);
    void BtnCalcQtyClick();
    void BtnCalcFinalClick();
    void SBPalletLabelClick();
    void BtnDymoLabelFileLookupClick();
    void SpnDymoCopiesClick(bool up);
    void SBDymoLabelClick();
    void GetDymoFields();

    // The label logic behind the Avery page (bill, choices, counts as last read from the page).
    const labels::PalletLabels& palletLabels() const { return m_labels; }
    dymo::LabelWriter* labelWriter() const { return m_writer.get(); }

protected:
    void bindDataSets() override;
    void loadData() override;
    void saveSettings() override;

private:
    QWidget* buildAveryPage();
    QWidget* buildDymoPage();
    void prepareDymoPage();
    void readCounts();
    void showCounts();
    void updatePreview();
    QString dymoAddress(const labels::Address& a, bool withCountry) const;

    labels::PalletLabels m_labels;
    labels::LabelTexts m_texts; // the preview's texts
    std::unique_ptr<dymo::LabelWriter> m_writer;
    bool m_tracking = false; // edits count (not while loading, calculating or updating the preview)
};

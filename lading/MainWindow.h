// The main window: the notebook with every tab, the main menu, the connection and the cursors,
// the start-up that runs on activation, and the menu commands.
#pragma once

#include "common/MaintContext.h"
#include "lading/LadingCursors.h"
#include "lading/app/Startup.h"
#include "lading/bills/BillEditorLogic.h"
#include "platform/report/ReportSystem.h"

#include <QDate>
#include <QMainWindow>

class QAction;
class QFrame;
class QMenuBar;
class QTabWidget;
class PartyTab;
class EquipTab;
class CompanyTab;
class DefaultsTab;
class BillEditor;
class BillList;
class ReportsTab;
class TFormEmail;

class TFormLading : public QMainWindow {
    Q_OBJECT
public:
    // Notebook pages by index.
    enum Page { PageBill = 0, PageBill2, PageCompany, PageOrigins, PageCarriers, PageConsignees, PageEquipment,
                PageDefaults, PageReports };

    explicit TFormLading(QWidget* parent = nullptr);
    ~TFormLading() override;

    // The e-mail window, created by the program entry right after this window.
    void setFormEmail(TFormEmail* form) { FormEmail = form; }

    // The program folder the start-up records (default: the folder of the program file).
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }

    // --- handlers ---
    void FormCreate();
    void FormActivate();
    void SetMenuEntries();
    void CloseAllFiles();

    void Exit1Click();
    void LookForUpdates1Click();
    void Backup1Click();
    void EmailDefaults1Click();
    void About1Click();
    void Help2Click();
    void RevisionHistory1Click();
    void BackupFiles1Click();
    void WhereisLogosfolder1Click();
    void BtnLabelsClick();
    // The notebook shows another tab: the tab left behind saves its pending edits first (with the
    // checks of its Post); when that refuses, the notebook goes back to it.
    void NBLadingChange(int index);

    // Saves the pending edits of a tab (the Post of that tab, run only when there is something to
    // save). false when refused: the message has been shown and the edits are kept.
    bool SaveTab(int index);
    // A party tab renumbered bills: the open bill and the bill list show them afresh.
    void BillsRenumbered();
    // Saves the open bill's pending changes (closing the program, closing the tables). false when
    // that failed (message shown).
    bool SaveOpenBill();

    // --- the shared messages ---
    void MissingFileError(const QString& fileName);
    void AlreadyExistsError(const QString& code);
    // Names the first bill of the current result of Qy1.
    void DeleteError(const QString& name);
    bool DeleteConfirmation(const QString& name);

    // True once a start-up failure has ended the program.
    bool programEnded() const { return m_programEnded; }

    // --- state read by the tabs ---
    bool StartingUp = true;

    // The state of the bills is kept by the bill logic (bills::BillState) and read from it here.
    // BillOpen: a bill is open in the editor. Setting it opens the bill the Lading cursor stands on
    // (true) or leaves the open bill with its changes saved (false).
    class BillOpenState {
    public:
        explicit BillOpenState(TFormLading& form) : m_form(form) {}
        operator bool() const { return m_form.billState().billOpen; }
        BillOpenState& operator=(bool open);

    private:
        TFormLading& m_form;
    };
    template <typename T, T bills::BillState::*Member> class BillStateValue {
    public:
        explicit BillStateValue(const TFormLading& form) : m_form(form) {}
        operator T() const { return m_form.billState().*Member; }

    private:
        const TFormLading& m_form;
    };
    BillOpenState BillOpen{*this};
    // Detail-grid edits mark the bill as changed.
    BillStateValue<bool, &bills::BillState::detailTracking> DetailTracking{*this};
    // The highest line number of the open bill.
    BillStateValue<int, &bills::BillState::lastDetailSubNo> LastDetailSubNo{*this};
    const bills::BillState& billState() const;

    bool WebConnected = false;
    QDate StartupDate;
    QString UpdatePassword;
    TMaintContext Context;
    LadingCursors Data;

    // --- controls ---
    QMenuBar* MainMenu1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* LookForUpdates1 = nullptr;
    QAction* Backup1 = nullptr;
    QAction* EmailDefaults1 = nullptr;
    QAction* About1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* RevisionHistory1 = nullptr;
    QAction* DataRecovery1 = nullptr;
    QAction* WhereisLogosfolder1 = nullptr;
    QTabWidget* NBLading = nullptr;
    QFrame* PnlSneakPeek = nullptr;

    // The tabs.
    BillEditor* TabBill = nullptr;     // pages "Bill" and "Bill 2"
    BillList* TabBillList = nullptr;   // the bill list on page "Bill"
    CompanyTab* TabCompany = nullptr;
    PartyTab* TabOrigins = nullptr;
    PartyTab* TabCarriers = nullptr;
    PartyTab* TabCons = nullptr;
    EquipTab* TabEquip = nullptr;
    DefaultsTab* TabDefaults = nullptr;
    ReportsTab* TabReports = nullptr;

    TFormEmail* FormEmail = nullptr;

    // The report system of the window ("Output Options", preview, printer, files) and the bill of
    // lading run through it.
    report::ReportSystem RvSystem1;
    report::Project RvProjectBOL;

protected:
    bool event(QEvent* e) override;
    // Closing the main window ends the program, also while other windows (help) are open.
    void closeEvent(QCloseEvent* e) override;

private:
    void buildMenu();
    void buildNotebook();
    void layoutTabs();
    bool startUp();
    void loadTabs();
    void endProgram();
    void AutoUpdateCheck();

    lading::Startup m_startup{Context, Data.AdsConn};
    QString m_programFolder;
    bool m_inActivate = false;
    bool m_programEnded = false;
    int m_currentPage = PageBill; // the tab shown, for NBLadingChange
    bool m_returningToPage = false;
};

// The main window: the notebook with every tab, the main menu, the session (connection, cursors,
// bill logic, report system) the tabs work with, the start-up that runs on activation, and the
// menu commands. The tabs know nothing of this window: they tell what happened with signals, which
// connectTabs() connects.
#pragma once

#include "lading/LadingSession.h"
#include "lading/LadingTab.h"
#include "lading/app/Startup.h"

#include <QMainWindow>

#include <array>

class QAction;
class QFrame;
class UpdatePanel;
class QTabWidget;
class BillEditor;
class DefaultsTab;
class RecordTab;
class ReportsTab;
class TFormEmail;

class TFormLading : public QMainWindow {
    Q_OBJECT
public:
    // Notebook pages by index.
    using Page = lading::Page;
    using enum lading::Page;

    explicit TFormLading(QWidget* parent = nullptr);
    ~TFormLading() override;

    // The e-mail window, created by the program entry right after this window.
    void setFormEmail(TFormEmail* form) { m_formEmail = form; }
    // The program folder the start-up records (default: the folder of the program file).
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }

    LadingSession& session() { return m_session; }
    // True once a start-up failure has ended the program.
    bool programEnded() const { return m_programEnded; }

    // --- handlers ---
    void FormActivate();
    void CloseAllFiles();
    void Backup1Click();

protected:
    bool event(QEvent* e) override;
    // Closing the main window ends the program, also while other windows (help) are open.
    void closeEvent(QCloseEvent* e) override;

private:
    void FormCreate();
    void buildMenu();
    void buildNotebook();
    // Every signal of the tabs, connected in one place.
    void connectTabs();
    bool startUp();
    void loadTabs();
    void endProgram();
    void AutoUpdateCheck();
    void SetMenuEntries();

    void Exit1Click();
    void LookForUpdates1Click();
    void LblPeekURLClick();
    // "Look for updates every 90 days" is on "Yes".
    bool LookForUpdatesOn() const;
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
    // Saves the pending edits of the tab on a page. false when refused: the message has been
    // shown and the edits are kept.
    bool SaveTab(int index);
    // A party tab renumbered bills: the open bill and the bill list show them afresh.
    void BillsRenumbered();

    LadingSession m_session;
    lading::Startup m_startup{m_session.Context, m_session.Data.AdsConn};

    QAction* LookForUpdates1 = nullptr;
    QTabWidget* NBLading = nullptr;
    UpdatePanel* PnlSneakPeek = nullptr;

    // The tabs, by page; and those whose signals are connected.
    std::array<LadingTab*, lading::PageCount> m_tabs{};
    std::array<RecordTab*, 4> m_directories{}; // origins, carriers, consignees, equipment
    BillEditor* m_bill = nullptr;
    DefaultsTab* m_defaults = nullptr;
    ReportsTab* m_reports = nullptr;
    TFormEmail* m_formEmail = nullptr;

    QString m_programFolder;
    bool m_inActivate = false;
    bool m_programEnded = false;
    bool m_checkingForUpdates = false;
    int m_currentPage = PageBill; // the tab shown, for NBLadingChange
    bool m_returningToPage = false;
};

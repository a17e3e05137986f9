/*
 * Builds the main window: its menu, a notebook of tabs made over one shared session, and the
 * signals that tie the tabs together. Construction opens no data. The first activation, or the
 * first show where no activation comes, runs startUp: it connects, checks the Control table and
 * calls each tab's StartUp in a fixed order before clearing StartingUp. Leaving a page, closing
 * the window and backing up all save the current tab and the open bill first, and a refusal keeps
 * the user where they are. Backup closes everything, calls the maintenance library and reruns the
 * start-up.
 */
#include "lading/MainWindow.h"

#include "lading/AboutBox.h"
#include "lading/BillEditor.h"
#include "lading/EmailWindow.h"
#include "lading/CompanyTab.h"
#include "lading/DefaultsTab.h"
#include "lading/EquipTab.h"
#include "lading/LadingWidgets.h"
#include "lading/PartyTab.h"
#include "lading/RecordTab.h"
#include "lading/ReportsTab.h"
#include "lading/UpdatePanel.h"
#include "lading/app/Maintenance.h"
#include "common/Routines.h"
#include "platform/os/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QThread>
#include <QTimer>

namespace {

// Help topics.
constexpr int kHelpGettingStarted = 40;
// Help topic numbers are passed to showHelp and set as help-context properties.
constexpr int kHelpRevisionHistory = 110;
constexpr int kHelpDataRecovery = 20;
constexpr int kHelpNotebook = 100;

// Ends the application's event loop when one runs (before it runs there is nothing to end).
void quitApplication() {
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
}

} // namespace

TFormLading::TFormLading(QWidget* parent) : QMainWindow(parent) {
    // Only builds the window; the data is loaded later by FormActivate.
    FormCreate();
}

TFormLading::~TFormLading() {
    // The cursors are closed and the connection dropped before the tabs are deleted. The session
    // member itself is destroyed only after this body.
    m_session.Data.closeAll();
    m_session.Data.AdsConn.disconnect();
    delete NBLading; // the tabs go before the session they work with
}

void TFormLading::FormCreate() {
    setObjectName(QStringLiteral("FormLading"));
    setWindowTitle(QStringLiteral("Waybrook Lite"));
    setFont(lading::windowFont());
    // This size is the restored size under the maximized state set at the end.
    resize(792, 586);
    m_programFolder = os::programDir();
    buildMenu();
    buildNotebook();
    connectTabs();
    setWindowState(Qt::WindowMaximized);
    // Marks the start-up as pending, so the first activation or show runs startUp.
    m_session.StartingUp = true;
}

void TFormLading::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Makes a named menu action with an optional shortcut, wired to a handler of this window. The
    // action is returned so the caller can keep it.
    const auto item = [this](QMenu* menu, const char* name, const QString& caption, void (TFormLading::*handler)(),
                             const QKeySequence& shortcut = QKeySequence()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    item(file, "Exit1", QStringLiteral("E&xit"), &TFormLading::Exit1Click, QKeySequence(Qt::ALT | Qt::Key_X));
    file->addSeparator();
    LookForUpdates1 =
        item(file, "LookForUpdates1", QStringLiteral("Look For Updates"), &TFormLading::LookForUpdates1Click);
    LookForUpdates1->setVisible(false); // shown once the start-up has run
    file->addSeparator();
    item(file, "Backup1", QStringLiteral("Backup / Restore Files"), &TFormLading::Backup1Click);

    // An action placed straight on the menu bar, with no drop-down menu.
    QAction* emailDefaults = bar->addAction(QStringLiteral("E-mail Defaults"));
    emailDefaults->setObjectName(QStringLiteral("EmailDefaults1"));
    connect(emailDefaults, &QAction::triggered, this, &TFormLading::EmailDefaults1Click);

    QMenu* help = bar->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    item(help, "About1", QStringLiteral("About"), &TFormLading::About1Click);
    item(help, "Help2", QStringLiteral("Help"), &TFormLading::Help2Click, QKeySequence(Qt::Key_F1));
    help->addSeparator();
    item(help, "RevisionHistory1", QStringLiteral("Revision History"), &TFormLading::RevisionHistory1Click);
    help->addSeparator();
    // This item shows the Data Recovery help topic; it does not back anything up.
    item(help, "DataRecovery1", QStringLiteral("Data Recovery"), &TFormLading::BackupFiles1Click);
    help->addSeparator();
    item(help, "WhereisLogosfolder1", QStringLiteral("Where is \"Logos\" folder?"),
         &TFormLading::WhereisLogosfolder1Click);
}

void TFormLading::buildNotebook() {
    NBLading = new QTabWidget(this);
    NBLading->setObjectName(QStringLiteral("NBLading"));
    NBLading->setProperty("helpContext", kHelpNotebook);
    NBLading->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    setCentralWidget(NBLading);

    LadingCursors& data = m_session.Data;
    // The bill editor, Defaults and Reports tabs are kept as members so that connectTabs can wire
    // their signals.
    m_bill = new BillEditor(m_session);
    m_defaults = new DefaultsTab(m_session);
    m_reports = new ReportsTab(m_session);
    // The four directory tabs, each with its main, shadow and lookup cursors; connectTabs links
    // their renumbering signal.
    m_directories = {
        new PartyTab(m_session, PartyTab::origins(), data.Origins, data.Origins2, data.OriginsLU),
        new PartyTab(m_session, PartyTab::carriers(), data.Carriers, data.Carriers2, data.CarriersLU),
        new PartyTab(m_session, PartyTab::consignees(), data.Cons, data.Cons2, data.ConsLU),
        new EquipTab(m_session, data.Equip, data.Equip2, data.EquipShadow)};
    QList<LadingTab*> tabs{m_bill, m_bill->secondPage(), new CompanyTab(m_session, data.Shipper), m_defaults,
                           m_reports};
    for (RecordTab* tab : m_directories)
        tabs.append(tab);
    // Each tab is stored at its own Page value, whatever its place in this list.
    for (LadingTab* tab : std::as_const(tabs))
        m_tabs.at(tab->page().index) = tab;
    // Pages are added in Page order, so a notebook index equals the Page value. SaveTab and
    // loadTabs rely on this.
    for (LadingTab* tab : m_tabs) {
        const int index = NBLading->addTab(tab, tab->page().caption);
        NBLading->tabBar()->setTabTextColor(index, tab->page().colour);
    }

    // Ctrl+Tab and Ctrl+PgDn (with Shift, and Ctrl+PgUp, backwards) turn the pages wherever the
    // focus is, a grid included: the window takes the keys before any control can.
    const auto turn = [this](const QKeySequence& keys, int step) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step] {
            const int count = NBLading->count();
            // Adding count keeps the index non-negative before the modulo, so paging wraps around.
            // Example with 9 pages: from page 0 with step -1, (0-1+9)%9=8; from page 8 with step
            // 1, 9%9=0.
            NBLading->setCurrentIndex((NBLading->currentIndex() + step + count) % count);
        });
    };
    turn(QKeySequence(Qt::CTRL | Qt::Key_Tab), 1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1);
    // Qt reports Shift+Tab as Backtab, so both forms are bound.
    turn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1);
    turn(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), -1);
    turn(QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1);

    // The update panel is a child of the notebook, so it shows over the pages.
    PnlSneakPeek = new UpdatePanel(NBLading);
    connect(PnlSneakPeek, &UpdatePanel::upgradeWanted, this, &TFormLading::LblPeekURLClick);
}

void TFormLading::connectTabs() {
    // Every page change goes through NBLadingChange, which saves the page being left.
    connect(NBLading, &QTabWidget::currentChanged, this, &TFormLading::NBLadingChange);
    for (RecordTab* tab : m_directories)
        connect(tab, &RecordTab::billsRenumbered, this, &TFormLading::BillsRenumbered);
    // A new bill takes its number from the defaults as the Defaults tab shows them.
    connect(m_bill, &BillEditor::billNumberWanted, m_defaults, &DefaultsTab::handOverNumbering);
    // Once the bill editor takes a number, the Defaults tab shows the numbering again.
    connect(m_bill, &BillEditor::billNumberTaken, m_defaults, &DefaultsTab::showNumbering);
    connect(m_bill, &BillEditor::labelsRequested, this, &TFormLading::BtnLabelsClick);
    connect(m_bill, &BillEditor::emailWindowWanted, this, [this](const printing::BillMailJob& job) {
        // The e-mail window is made on the first request and reused afterwards. exec shows it
        // modally.
        if (!m_formEmail) m_formEmail = new TFormEmail(this);
        m_formEmail->setJob(job);
        m_formEmail->exec();
    });
    // The quick-set buttons of the Reports tab follow the start date.
    connect(m_bill, &BillEditor::billListShown, m_reports, &ReportsTab::SetUpCalendars);
    connect(m_bill, &BillEditor::billSelected, m_reports, &ReportsTab::SetUpCalendars);
    connect(m_defaults, &DefaultsTab::languageChanged, m_reports, &ReportsTab::SetUpCalendars);
}

bool TFormLading::event(QEvent* e) {
    // The base class handles the event first, so the window is active before FormActivate runs.
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (e->type() == QEvent::Show && m_session.StartingUp) {
        // Where nothing activates a new window (no window manager), the start-up still runs once
        // the window is on screen.
        QTimer::singleShot(0, this, [this] {
            if (m_session.StartingUp)
                FormActivate();
        });
    }
    return result;
}

void TFormLading::closeEvent(QCloseEvent* e) {
    // Typed edits are saved, not dropped, when the program ends; when they cannot be, it goes on.
    if (!m_programEnded && !m_session.StartingUp && (!SaveTab(NBLading->currentIndex()) || !m_bill->saveOpenBill())) {
        e->ignore();
        return;
    }
    QMainWindow::closeEvent(e);
    if (e->isAccepted())
        quitApplication();
}

void TFormLading::FormActivate() {
    // Message boxes shown here activate the window again when they close: those activations
    // find the start-up still running and leave it alone.
    if (m_inActivate || m_programEnded)
        return;
    // Guards against re-entry while message boxes re-activate the window.
    m_inActivate = true;
    if (m_session.StartingUp && isVisible()) {
        // Make sure the window stands maximized and in front when the tabs load. Minimizing it
        // first, as an old trick to force a fresh maximize, leaves it iconified on X11 window
        // managers after a reload.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        raise();
        activateWindow();
    }
    // A failed start-up has already ended the program, so the update check is skipped.
    if (m_session.StartingUp && !startUp()) {
        m_inActivate = false;
        return;
    }
    AutoUpdateCheck();
    m_inActivate = false;
}

bool TFormLading::startUp() {
    try {
        // Order matters: connect, then check the Control table, then read the update password and
        // start date, then load the tabs. Each failure ends the program; a database error anywhere
        // in between shows its message first.
        m_startup.setProgramDir(m_programFolder);
        if (!m_startup.connect()) {
            endProgram();
            return false;
        }
        // Cleared on every start-up, including the reload after a restore.
        m_session.WebConnected = false;
        if (!m_startup.check(m_session.Data.Control)) {
            endProgram();
            return false;
        }
        m_session.UpdatePassword = m_startup.updatePassword();
        m_session.StartupDate = m_startup.startupDate();
        loadTabs();
    } catch (const db::DbError& e) {
        ui::dialogs().error(e.message());
        endProgram();
        return false;
    }
    return true;
}

void TFormLading::loadTabs() {
    {
        // The hourglass lasts only through the loading, so the welcome message below shows the
        // normal cursor.
        lading::Hourglass hourglass;
        SetMenuEntries();
        // The calendars first: the bill list labels the quick-set buttons from them.
        for (int page : {PageReports, PageCarriers, PageEquipment, PageConsignees, PageDefaults, PageBill,
                         PageOrigins, PageCompany})
            m_tabs.at(page)->StartUp();
        // PathTab is opened here if no tab's StartUp opened it.
        if (!m_session.Data.PathTab.isOpen())
            m_session.Data.PathTab.open();
    }

    NBLading->setCurrentIndex(PageBill);
    // With bills on file, the bill editor opens one; with none, the welcome message and the
    // Getting Started topic are shown instead.
    if (m_session.Data.Lading.recordCount() > 0) {
        m_bill->BtnBillEditClick();
    } else {
        ui::dialogs().information(
            QStringLiteral("Welcome to Waybrook Lite! To begin, please read the help topic \"Getting Started.\" "
                           "(It will automatically display after this message.)"));
        ui::dialogs().showHelp(kHelpGettingStarted);
    }
    // The report preview opens at the window's current size.
    m_session.RvSystem1.previewSize = size();
    // Cleared only once every tab is loaded. The bill logic keeps its own flag and is cleared
    // alongside.
    m_session.StartingUp = false;
    m_session.bill.setStartingUp(false);
    m_defaults->RGDefLangChange();
}

void TFormLading::endProgram() {
    // Set first, so that closeEvent closes without saving and FormActivate returns at once.
    m_programEnded = true;
    m_session.Data.closeAll();
    m_session.Data.AdsConn.disconnect();
    quitApplication();
    close();
}

void TFormLading::AutoUpdateCheck() {
    // Runs only after start-up, while the program is running, when no check is under way and the
    // Defaults row allows it.
    if (m_session.StartingUp || m_programEnded || m_checkingForUpdates || !LookForUpdatesOn())
        return;
    lading::Hourglass hourglass;
    // takeScheduledCheck decides from the start-up date whether a check is due.
    if (update::takeScheduledCheck(m_session.StartupDate))
        LookForUpdates1Click();
}

bool TFormLading::LookForUpdatesOn() const {
    const db::Table& defaults = m_session.Data.Defaults;
    // False unless the Defaults cursor is open and on a row.
    return defaults.isOpen() && !defaults.eof() && defaults.asBoolean(QStringLiteral("DefLookForUpdates"));
}

void TFormLading::SetMenuEntries() {
    LookForUpdates1->setVisible(true);
    setWindowTitle(QStringLiteral("Waybrook Lite"));
}

void TFormLading::CloseAllFiles() {
    // The open bill is left before its tables close, and the editor then shows its closed state.
    if (m_session.bill.isOpen()) m_session.bill.leaveBill(); // the open bill is left, its changes saved
    m_session.Data.closeAll();
    m_bill->showState();
}

void TFormLading::Exit1Click() {
    close();
    quitApplication();
}

void TFormLading::LookForUpdates1Click() {
    // Set before runCheck waits and cleared after it, so a second request during the wait returns
    // here.
    if (m_checkingForUpdates) // the window stays live while the check waits
        return;
    m_checkingForUpdates = true;
    update::CheckInput input;
    input.dataDir = m_session.Context.DataDir.get();
    input.password = m_session.UpdatePassword;
    input.automaticOn = LookForUpdatesOn();
    // The callback shows the panel's texts as the check proceeds. repaint draws them while
    // runCheck is still waiting.
    const update::CheckResult result = update::runCheck(input, [this](const update::PanelTexts& texts) {
        PnlSneakPeek->showTexts(texts);
        PnlSneakPeek->show();
        PnlSneakPeek->raise();
        repaint();
    });
    // Only a new version leaves the panel showing, with the result's texts; any other outcome
    // hides it.
    if (result.outcome == update::CheckOutcome::NewVersion)
        PnlSneakPeek->showTexts(result.texts);
    else
        PnlSneakPeek->hide();
    m_checkingForUpdates = false;
}

void TFormLading::LblPeekURLClick() {
    LaunchProgram(update::ServerSettings::fromSettings().upgradePage, QString(), kShowMaximized,
                  m_session.Context.ProgramDir.get());
    // The window closes after the upgrade page is launched; the close still goes through
    // closeEvent's saves.
    close();
}

void TFormLading::Backup1Click() {
    // Closing the tables would drop typed edits: they are saved first.
    if (!SaveTab(NBLading->currentIndex()) || !m_bill->saveOpenBill())
        return;
    // Backup runs only when both saves succeed. The tables are then closed so the library can work
    // on the files.
    CloseAllFiles();
    // The library receives the address of the connection pointer variable together with the
    // context record.
    lading::CallMaintenance(lading::kMaintLibrary, QString::fromLatin1(maint::kBackupMenu),
                            &m_session.Data.AdsConnVar, &m_session.Context);
    QCoreApplication::processEvents();
    m_session.Data.AdsConn.disconnect();
    // Setting StartingUp and activating again reconnects and reloads every tab, as at the first
    // start-up.
    m_session.StartingUp = true;
    FormActivate();
}

void TFormLading::NBLadingChange(int index) {
    const int left = m_currentPage;
    m_currentPage = index;
    // m_currentPage is updated before the early returns, so it always tracks the shown page.
    if (m_returningToPage || m_session.StartingUp || left == index)
        return;
    if (SaveTab(left))
        return;
    // Example: on page 3 a refused save while moving to 5 sets the page back to 3. The
    // currentChanged this raises returns early because of m_returningToPage, and m_currentPage
    // ends at 3.
    m_returningToPage = true;
    NBLading->setCurrentIndex(left);
    m_currentPage = left;
    m_returningToPage = false;
}

bool TFormLading::SaveTab(int index) {
    // An index outside the tabs, such as -1 from an empty notebook, counts as saved.
    return index < 0 || index >= int(m_tabs.size()) || m_tabs.at(index)->saveIfChanged();
}

void TFormLading::BillsRenumbered() {
    // The open bill is opened again on its number and a shown list is built afresh.
    m_session.billList.billsRenumbered();
}

void TFormLading::EmailDefaults1Click() {
    lading::CallMaintenance(lading::kMaintLibrary, QString::fromLatin1(maint::kDefaultsMenu),
                            &m_session.Data.AdsConnVar, &m_session.Context);
    QCoreApplication::processEvents();
}

void TFormLading::BtnLabelsClick() {
    db::Table& lading = m_session.Data.Lading;
    // The bill number is handed to the labels library only when the Lading cursor is open with
    // rows; otherwise an empty number is passed.
    const bool onBill = lading.isOpen() && lading.recordCount() > 0;
    m_session.Context.BillNo.set(onBill ? lading.asString(QStringLiteral("LaNo")) : QString());
    lading::CallMaintenance(lading::kMaintLibrary, QString::fromLatin1(maint::kLabelsMenu),
                            &m_session.Data.AdsConnVar, &m_session.Context);
    QCoreApplication::processEvents();
}

void TFormLading::About1Click() {
    // Shown modally, with the Control table and the program folder.
    TFormAbout about(m_session.Data.Control, m_session.Context.ProgramDir.get(), this);
    about.exec();
}

void TFormLading::Help2Click() { ui::dialogs().showHelp(kHelpGettingStarted); }

void TFormLading::RevisionHistory1Click() { ui::dialogs().showHelp(kHelpRevisionHistory); }

void TFormLading::BackupFiles1Click() { ui::dialogs().showHelp(kHelpDataRecovery); }

void TFormLading::WhereisLogosfolder1Click() {
    // The message is built from the context's data folder.
    ui::dialogs().information(QStringLiteral("The logos folder is located under the \"") +
                              m_session.Context.DataDir.get() + QStringLiteral("\" folder."));
}

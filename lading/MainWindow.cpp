#include "lading/MainWindow.h"

#include "lading/BillEditor.h"
#include "lading/BillList.h"
#include "lading/CompanyTab.h"
#include "lading/DefaultsTab.h"
#include "lading/DetailLines.h"
#include "lading/EquipTab.h"
#include "lading/AboutBox.h"
#include "lading/app/Messages.h"
#include "lading/LadingWidgets.h"
#include "lading/app/Maintenance.h"
#include "lading/PartyTab.h"
#include "lading/RecordTab.h"
#include "lading/ReportsTab.h"
#include "lading/forms/LadingForms.h"
#include "platform/os/Paths.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QThread>
#include <QTimer>

namespace {

// Help topics.
constexpr int kHelpGettingStarted = 40;
constexpr int kHelpRevisionHistory = 110;
constexpr int kHelpDataRecovery = 20;
constexpr int kHelpNotebook = 100;

// Ends the application's event loop when one runs (before it runs there is nothing to end).
void quitApplication() {
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::quit();
}

} // namespace

TFormLading::TFormLading(QWidget* parent)
    : QMainWindow(parent), RvProjectBOL({forms::billOfLadingForm()}) {
    FormCreate();
}

TFormLading::~TFormLading() {
    Data.closeAll();
    Data.AdsConn.disconnect();
}

void TFormLading::FormCreate() {
    setObjectName(QStringLiteral("FormLading"));
    setWindowTitle(QStringLiteral("Waybrook Lite"));
    setFont(QFont(QStringLiteral("Courier New"), 9));
    resize(792, 586);
    m_programFolder = os::programDir();
    forms::setUpReportSystem(RvSystem1);
    RvProjectBOL.setEngine(&RvSystem1);
    buildMenu();
    buildNotebook();
    setWindowState(Qt::WindowMaximized);
    StartingUp = true;
}

void TFormLading::buildMenu() {
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    const auto item = [this](QMenu* menu, const QString& name, const QString& caption, void (TFormLading::*handler)(),
                             const QKeySequence& shortcut = QKeySequence()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };

    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Exit1 = item(file, QStringLiteral("Exit1"), QStringLiteral("E&xit"), &TFormLading::Exit1Click,
                 QKeySequence(Qt::ALT | Qt::Key_X));
    file->addSeparator();
    LookForUpdates1 = item(file, QStringLiteral("LookForUpdates1"), QStringLiteral("Look For Updates"),
                           &TFormLading::LookForUpdates1Click);
    LookForUpdates1->setVisible(false); // shown once the start-up has run
    file->addSeparator();
    Backup1 = item(file, QStringLiteral("Backup1"), QStringLiteral("Backup / Restore Files"), &TFormLading::Backup1Click);

    EmailDefaults1 = MainMenu1->addAction(QStringLiteral("E-mail Defaults"));
    EmailDefaults1->setObjectName(QStringLiteral("EmailDefaults1"));
    connect(EmailDefaults1, &QAction::triggered, this, &TFormLading::EmailDefaults1Click);

    QMenu* help = MainMenu1->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("Help1"));
    About1 = item(help, QStringLiteral("About1"), QStringLiteral("About"), &TFormLading::About1Click);
    Help2 = item(help, QStringLiteral("Help2"), QStringLiteral("Help"), &TFormLading::Help2Click, QKeySequence(Qt::Key_F1));
    help->addSeparator();
    RevisionHistory1 = item(help, QStringLiteral("RevisionHistory1"), QStringLiteral("Revision History"),
                            &TFormLading::RevisionHistory1Click);
    help->addSeparator();
    DataRecovery1 =
        item(help, QStringLiteral("DataRecovery1"), QStringLiteral("Data Recovery"), &TFormLading::BackupFiles1Click);
    help->addSeparator();
    WhereisLogosfolder1 = item(help, QStringLiteral("WhereisLogosfolder1"), QStringLiteral("Where is \"Logos\" folder?"),
                               &TFormLading::WhereisLogosfolder1Click);
}

void TFormLading::buildNotebook() {
    NBLading = new QTabWidget(this);
    NBLading->setObjectName(QStringLiteral("NBLading"));
    NBLading->setProperty("helpContext", kHelpNotebook);
    NBLading->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab:selected { font-weight: bold; }"));
    setCentralWidget(NBLading);

    // The bill editor takes its numbers from the defaults; the party tabs take the open bill into
    // account when they renumber bills.
    TabDefaults = new DefaultsTab(*this, Data.Defaults, Data.PathTab, Data.Lading2);
    TabBill = new BillEditor(*this, Data, TabDefaults->Logic(), this);
    TabBillList = new BillList(*this, TabBill->Logic(), Data.LadLU, TabBill->Page1);
    TabCompany = new CompanyTab(*this, Data.Shipper);
    TabOrigins = new PartyTab(*this, PartyTab::origins(), Data.Origins, Data.Origins2, Data.OriginsLU);
    TabCarriers = new PartyTab(*this, PartyTab::carriers(), Data.Carriers, Data.Carriers2, Data.CarriersLU);
    TabCons = new PartyTab(*this, PartyTab::consignees(), Data.Cons, Data.Cons2, Data.ConsLU);
    TabEquip = new EquipTab(*this, Data.Equip, Data.Equip2, Data.EquipShadow);
    TabReports = new ReportsTab(*this);
    TabReports->setReportSystem(&RvSystem1);

    struct PageDef {
        QWidget* page;
        const char* caption;
        QColor colour;
        int helpContext;
    };
    using namespace lading::colour;
    const PageDef pages[] = {
        {TabBill->Page1, "Bill", kGreen, 100},       {TabBill->Page8, "Bill 2", kGreen, 100},
        {TabCompany, "Company", kRed, 60},           {TabOrigins, "Origins", kBlue, 65},
        {TabCarriers, "Carriers", kFuchsia, 70},     {TabCons, "Consignees", kNavy, 80},
        {TabEquip, "Equipment", kTeal, 90},          {TabDefaults, "Defaults", kPurple, 50},
        {TabReports, "Reports", kMaroon, 120},
    };
    for (const PageDef& p : pages) {
        const int index = NBLading->addTab(p.page, QString::fromLatin1(p.caption));
        NBLading->tabBar()->setTabTextColor(index, p.colour);
        p.page->setProperty("helpContext", p.helpContext);
    }

    connect(NBLading, &QTabWidget::currentChanged, this, &TFormLading::NBLadingChange);

    PnlSneakPeek = new QFrame(NBLading);
    PnlSneakPeek->setObjectName(QStringLiteral("PnlSneakPeek"));
    PnlSneakPeek->setFrameShape(QFrame::Panel);
    PnlSneakPeek->setGeometry(150, 100, 480, 260);
    PnlSneakPeek->hide();
}

bool TFormLading::event(QEvent* e) {
    const bool result = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate) {
        FormActivate();
    } else if (e->type() == QEvent::Show && StartingUp) {
        // Where nothing activates a new window (no window manager), the start-up still runs once
        // the window is on screen.
        QTimer::singleShot(0, this, [this] {
            if (StartingUp)
                FormActivate();
        });
    }
    return result;
}

void TFormLading::closeEvent(QCloseEvent* e) {
    // Typed edits are saved, not dropped, when the program ends; when they cannot be, it goes on.
    if (!m_programEnded && !StartingUp && (!SaveTab(NBLading->currentIndex()) || !SaveOpenBill())) {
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
    m_inActivate = true;
    if (StartingUp && isVisible()) {
        // Make sure the window stands maximized and in front when the tabs load. Minimizing it
        // first, as an old trick to force a fresh maximize, leaves it iconified on X11 window
        // managers after a reload.
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
        raise();
        activateWindow();
    }
    layoutTabs();
    if (StartingUp && !startUp()) {
        m_inActivate = false;
        return;
    }
    AutoUpdateCheck();
    m_inActivate = false;
}

void TFormLading::layoutTabs() {
    const int tabHeight = NBLading->tabBar()->height();
    const auto freeHeight = [&](const QWidget* w) { return NBLading->height() - tabHeight - w->y() - 30; };
    BillEditor& bill = *TabBill;
    DetailLines& detail = *bill.PnlDetail;

    bill.PnlBillEdit->resize(NBLading->width() - bill.PnlBillEdit->x() - 20, freeHeight(bill.PnlBillEdit));
    bill.PnlBillEdit2->resize(bill.PnlBillEdit->size());

    bill.LblBillDetFooter->move(bill.LblBillDetFooter->x(), bill.PnlBillEdit->height() - 17);
    detail.resize(bill.PnlBillEdit->width() - detail.x() - 10, bill.LblBillDetFooter->y() - detail.y() - 4);

    const int labelLeft = detail.width() - detail.LblBillTotWt->width() - 4;
    for (QLabel* label : {detail.LblBillTotWt, detail.LblWeight, detail.LblBillTotUnits, detail.LblUnits})
        label->move(labelLeft, label->y());

    for (QPushButton* button : {detail.BtnRptStrSh, detail.BtnEmailBOL, detail.BtnLabels})
        button->move(detail.width() - button->width() - 4, button->y());

    QTableView* grid = detail.DBGDetail;
    grid->resize(detail.BtnRptStrSh->x() - grid->x() - 2, detail.height() - grid->y() - 8);

    QPushButton* labels = detail.BtnLabels;
    QPushButton* email = detail.BtnEmailBOL;
    QPushButton* print = detail.BtnRptStrSh;
    labels->move(labels->x(), grid->y() + grid->height() - labels->height());
    email->move(email->x(), labels->y() - email->height() - 4);
    print->move(print->x(), email->y() - print->height() - 4);
    TabBillList->layoutPanel(); // the list stands exactly where the editor stands

    for (RecordTab* tab : std::initializer_list<RecordTab*>{TabOrigins, TabCarriers, TabCons, TabEquip})
        tab->DBG->resize(tab->DBG->width(), freeHeight(tab->DBG));
    for (RecordTab* tab : {TabOrigins, TabCarriers})
        tab->Pnl->resize(tab->Pnl->width(), tab->DBG->height());
    TabCons->Pnl->resize(TabCons->Pnl->width(), freeHeight(TabCons->Pnl));
}

bool TFormLading::startUp() {
    try {
        TabBill->LblLaNo->clear();
        TabBill->LblLaNo2->clear();
        m_startup.setProgramDir(m_programFolder);

        if (!m_startup.connect()) {
            endProgram();
            return false;
        }
        TabReports->SetToday();
        WebConnected = false;
        if (!m_startup.check(Data.Control)) {
            endProgram();
            return false;
        }
        UpdatePassword = m_startup.updatePassword();
        StartupDate = m_startup.startupDate();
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
        lading::Hourglass hourglass;
        SetMenuEntries();
        TabCarriers->StartUp();
        TabEquip->StartUp();
        TabCons->StartUp();
        TabDefaults->StartUp();
        TabBill->StartUp();
        if (!Data.PathTab.isOpen())
            Data.PathTab.open();
        TabOrigins->StartUp();
        TabCompany->StartUp();
    }

    NBLading->setCurrentIndex(PageBill);
    if (Data.Lading.recordCount() > 0) {
        TabBillList->BtnBillEditClick();
    } else {
        ui::dialogs().information(
            QStringLiteral("Welcome to Waybrook Lite! To begin, please read the help topic \"Getting Started.\" "
                           "(It will automatically display after this message.)"));
        ui::dialogs().showHelp(kHelpGettingStarted);
    }
    RvSystem1.previewSize = size();
    StartingUp = false;
    TabBill->Logic().setStartingUp(false);
    TabDefaults->RGDefLangChange();
}

void TFormLading::endProgram() {
    m_programEnded = true;
    Data.closeAll();
    Data.AdsConn.disconnect();
    quitApplication();
    close();
}

void TFormLading::AutoUpdateCheck() {
    // The scheduled update check runs here when "Look for updates every 90 days" is on "Yes".
}

void TFormLading::SetMenuEntries() {
    LookForUpdates1->setVisible(true);
    setWindowTitle(QStringLiteral("Waybrook Lite"));
}

void TFormLading::CloseAllFiles() {
    BillOpen = false; // the open bill is left, its changes saved
    Data.closeAll();
    TabBill->showState();
    TabBillList->showState();
}

void TFormLading::Exit1Click() {
    close();
    quitApplication();
}

void TFormLading::LookForUpdates1Click() {
    // The update check on request runs here.
}

void TFormLading::Backup1Click() {
    if (!SaveTab(NBLading->currentIndex()) || !SaveOpenBill()) // closing the tables would drop typed edits
        return;
    CloseAllFiles();
    lading::CallMaintenance(lading::kMaintLibrary, QString::fromLatin1(maint::kBackupMenu), &Data.AdsConnVar, &Context);
    QCoreApplication::processEvents();
    Data.AdsConn.disconnect();
    StartingUp = true;
    FormActivate();
}

void TFormLading::NBLadingChange(int index) {
    const int left = m_currentPage;
    m_currentPage = index;
    if (m_returningToPage || StartingUp || left == index)
        return;
    if (SaveTab(left))
        return;
    m_returningToPage = true;
    NBLading->setCurrentIndex(left);
    m_currentPage = left;
    m_returningToPage = false;
}

bool TFormLading::SaveTab(int index) {
    QWidget* page = NBLading->widget(index);
    if (auto* tab = qobject_cast<RecordTab*>(page))
        return tab->saveIfChanged();
    if (page == TabCompany)
        return TabCompany->saveIfChanged();
    if (page == TabDefaults)
        return TabDefaults->saveIfChanged();
    return true;
}

void TFormLading::BillsRenumbered() {
    // The open bill is opened again on its number and a shown list is built afresh.
    TabBillList->Logic().billsRenumbered();
}

bool TFormLading::SaveOpenBill() {
    bills::BillEditorLogic& bill = TabBill->Logic();
    if (!bill.isOpen()) return true;
    if (!TabBill->commitTyping()) return false;
    return !bill.hasUnsavedChanges() || TabBill->BtnBillPostClick();
}

const bills::BillState& TFormLading::billState() const {
    static const bills::BillState none;
    return TabBill ? TabBill->Logic().state() : none;
}

TFormLading::BillOpenState& TFormLading::BillOpenState::operator=(bool open) {
    BillEditor* editor = m_form.TabBill;
    if (!editor) return *this;
    bills::BillEditorLogic& bill = editor->Logic();
    if (!open) {
        if (bill.isOpen()) bill.leaveBill();
        return *this;
    }
    db::Table& lading = m_form.Data.Lading;
    if (bill.isOpen() || !lading.isOpen() || lading.isEmpty()) return *this;
    bill.showBill(lading.asString(QStringLiteral("LaNo")));
    return *this;
}

void TFormLading::EmailDefaults1Click() {
    lading::CallMaintenance(lading::kMaintLibrary, QString::fromLatin1(maint::kDefaultsMenu), &Data.AdsConnVar,
                            &Context);
    QCoreApplication::processEvents();
}

void TFormLading::BtnLabelsClick() {
    const bool onBill = Data.Lading.isOpen() && Data.Lading.recordCount() > 0;
    Context.BillNo.set(onBill ? Data.Lading.asString(QStringLiteral("LaNo")) : QString());
    lading::CallMaintenance(lading::kMaintLibrary, QString::fromLatin1(maint::kLabelsMenu), &Data.AdsConnVar, &Context);
    QCoreApplication::processEvents();
}

void TFormLading::About1Click() {
    TFormAbout about(Data.Control, Context.ProgramDir.get(), this);
    about.exec();
}

void TFormLading::Help2Click() { ui::dialogs().showHelp(kHelpGettingStarted); }

void TFormLading::RevisionHistory1Click() { ui::dialogs().showHelp(kHelpRevisionHistory); }

void TFormLading::BackupFiles1Click() { ui::dialogs().showHelp(kHelpDataRecovery); }

void TFormLading::WhereisLogosfolder1Click() {
    ui::dialogs().information(QStringLiteral("The logos folder is located under the \"") + Context.DataDir.get() +
                              QStringLiteral("\" folder."));
}

void TFormLading::MissingFileError(const QString& fileName) { lading::MissingFileError(fileName, Context.DataDir.get()); }

void TFormLading::AlreadyExistsError(const QString& code) { lading::AlreadyExistsError(code); }

void TFormLading::DeleteError(const QString& name) {
    const bool row = Data.Qy1.isOpen() && !Data.Qy1.eof();
    lading::DeleteError(name, row ? Data.Qy1.asString(QStringLiteral("LaNo")) : QString());
}

bool TFormLading::DeleteConfirmation(const QString& name) { return lading::DeleteConfirmation(name); }

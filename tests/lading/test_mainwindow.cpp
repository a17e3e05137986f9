// The main window: its notebook and menu, the start-up on activation, the menu commands and the
// reload after "Backup / Restore Files".
#include "StartedWindow.h"
#include "lading/BillEditor.h"
#include "lading/BillList.h"
#include "lading/DefaultsTab.h"
#include "lading/DetailLines.h"
#include "lading/MainWindow.h"
#include "lading/AboutBox.h"
#include "lading/LadingWidgets.h"
#include "lading/EquipTab.h"
#include "lading/PartyTab.h"
#include "lading/ReportsTab.h"
#include "platform/os/Shell.h"
#include "platform/ui/DataControls.h"

#include <QAction>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace {

const QString kWelcome = QStringLiteral("Welcome to Waybrook Lite! To begin, please read the help topic \"Getting "
                                        "Started.\" (It will automatically display after this message.)");
const QString kNoLibrary =
    QStringLiteral("The specified module could not be found. (Error = 126) Please contact support.");

// The menu's entries in order: caption (with its "&"), short cut, object name; "-" for a separator.
QStringList entries(const QMenu* menu) {
    QStringList out;
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-")
                                 : a->text() + QLatin1Char('|') + a->shortcut().toString() + QLatin1Char('|') +
                                       a->objectName());
    return out;
}

} // namespace

TEST(FormLading, NotebookPagesInOrder) {
    ScriptedDialogs dialogs;
    TFormLading form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Waybrook Lite"));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(form.StartingUp);

    QTabWidget* nb = form.findChild<QTabWidget*>(QStringLiteral("NBLading"));
    ASSERT_EQ(nb, form.NBLading);
    EXPECT_EQ(nb->property("helpContext").toInt(), 100);
    const struct {
        const char *page, *caption;
        QColor colour;
        int help;
        const char *headingName, *heading;
    } pages[] = {
        {"Page1", "Bill", lading::colour::kGreen, 100, "LblBillHdr", "Bill of Lading"},
        {"Page8", "Bill 2", lading::colour::kGreen, 100, "LblBill2Hdr", "Bill of Lading"},
        {"Page3", "Company", lading::colour::kRed, 60, "LblShHdr", "Company Information"},
        {"Page7", "Origins", lading::colour::kBlue, 65, "LblOrHdr", "Origins"},
        {"Page4", "Carriers", lading::colour::kFuchsia, 70, "LblCaHdr", "Carriers"},
        {"Page5", "Consignees", lading::colour::kNavy, 80, "LblCoHdr", "Consignees / Destinations"},
        {"Page6", "Equipment", lading::colour::kTeal, 90, "LblEquipHdr", "Equipment"},
        {"Page2", "Defaults", lading::colour::kPurple, 50, "LblDefHdr", "Default Values"},
        {"Reports", "Reports", lading::colour::kMaroon, 120, "LblRptHdr", "Reports"},
    };
    ASSERT_EQ(nb->count(), 9);
    for (int i = 0; i < nb->count(); ++i) {
        SCOPED_TRACE(pages[i].caption);
        QWidget* page = nb->widget(i);
        EXPECT_EQ(page->objectName(), QString::fromLatin1(pages[i].page));
        EXPECT_EQ(nb->tabText(i), QString::fromLatin1(pages[i].caption));
        EXPECT_EQ(nb->tabBar()->tabTextColor(i), pages[i].colour);
        EXPECT_EQ(page->property("helpContext").toInt(), pages[i].help);
        auto* heading = page->findChild<QLabel*>(QString::fromLatin1(pages[i].headingName));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), QString::fromLatin1(pages[i].heading));
    }

    // The controls the start-up and the layout work on, each under its own name.
    for (const char* name :
         {"PnlBillEdit", "PnlBillEdit2", "LblBillDetFooter", "PnlDetail", "LblBillTotWt", "LblWeight",
          "LblBillTotUnits", "LblUnits", "DBGDetail", "DBGOrigins", "DBGCarriers", "DBGCons", "DBGEquip", "PnlOrigins",
          "PnlCarriers", "PnlCons", "PnlEquip", "PnlBillLU", "LblLaNo", "LblLaNo2", "CalStartDate", "CalEndDate",
          "RGDefLang", "RGDefRefPO", "RGDefCarrier", "EFDefVehNoData", "EFDefRouteData", "RGDefLookForUpdates",
          "BtnBillAdd", "BtnBillEdit", "BtnCarriersPost", "BtnOriginsPost", "BtnConsPost", "BtnEquipPost",
          "BBtnConsCopy", "BtnCarriersCopy", "BtnOriginsCopy", "EFCaNo", "EFOrNo", "EFCoNo", "EFEqPartNo",
          "PnlSneakPeek"})
        EXPECT_NE(form.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"BtnRptStrSh", "Print Bill"}, {"BtnEmailBOL", "E-mail Bill"}, {"BtnLabels", "Print Labels"}};
    for (const auto& b : buttons) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromLatin1(b.caption));
    }
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("RGDefLang"))->isHidden());
    EXPECT_TRUE(form.PnlSneakPeek->isHidden());
}

TEST(FormLading, MainMenuAsTabled) {
    ScriptedDialogs dialogs;
    TFormLading form;
    QMenuBar* bar = form.findChild<QMenuBar*>(QStringLiteral("MainMenu1"));
    ASSERT_NE(bar, nullptr);
    const QList<QAction*> top = bar->actions();
    ASSERT_EQ(top.size(), 3);
    EXPECT_EQ(top[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(top[1]->text(), QStringLiteral("E-mail Defaults"));
    EXPECT_EQ(top[1]->objectName(), QStringLiteral("EmailDefaults1"));
    EXPECT_EQ(top[1]->menu(), nullptr); // a command on the bar itself
    EXPECT_EQ(top[2]->text(), QStringLiteral("Help"));

    EXPECT_EQ(entries(top[0]->menu()), (QStringList{QStringLiteral("E&xit|Alt+X|Exit1"), QStringLiteral("-"),
                                                     QStringLiteral("Look For Updates||LookForUpdates1"),
                                                     QStringLiteral("-"),
                                                     QStringLiteral("Backup / Restore Files||Backup1")}));
    EXPECT_EQ(entries(top[2]->menu()),
              (QStringList{QStringLiteral("About||About1"), QStringLiteral("Help|F1|Help2"), QStringLiteral("-"),
                           QStringLiteral("Revision History||RevisionHistory1"), QStringLiteral("-"),
                           QStringLiteral("Data Recovery||DataRecovery1"), QStringLiteral("-"),
                           QStringLiteral("Where is \"Logos\" folder?||WhereisLogosfolder1")}));
}

TEST(FormLading, StartUpOnAnEmptyBillTableWelcomesAndShowsGettingStarted) {
    LadingFolders folders;
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;

    EXPECT_FALSE(form.programEnded());
    EXPECT_FALSE(form.StartingUp);
    EXPECT_EQ(dialogs.informations(), QStringList{kWelcome});
    EXPECT_EQ(dialogs.helpTopics(), QList<int>{40});
    ASSERT_EQ(dialogs.calls.size(), 2);
    EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Kind::Information); // the box first, then the topic

    EXPECT_EQ(form.Context.Connected, 1);
    EXPECT_EQ(form.Context.ProgramDir.get(), folders.programDir);
    EXPECT_EQ(form.Context.DataDir.get(), folders.dataDir);
    EXPECT_EQ(form.Context.DbVersionText.get(), QStringLiteral("2.30"));
    EXPECT_EQ(form.UpdatePassword.size(), 8);
    EXPECT_EQ(form.StartupDate, QDate::currentDate());
    EXPECT_TRUE(form.DetailTracking);
    EXPECT_FALSE(form.BillOpen);
    EXPECT_EQ(form.NBLading->currentIndex(), 0);
    EXPECT_TRUE(form.LookForUpdates1->isVisible());
    EXPECT_EQ(form.TabReports->CalStartDate->selectedDate(), QDate::currentDate());
    EXPECT_EQ(form.TabReports->CalEndDate->selectedDate(), QDate::currentDate());

    // Empty directories show their grid without the editor panel; nothing is open in the editor.
    for (const char* panel : {"PnlOrigins", "PnlCarriers", "PnlCons", "PnlEquip", "PnlBillEdit", "PnlBillEdit2",
                              "PnlBillLU"})
        EXPECT_TRUE(form.findChild<QWidget*>(QString::fromLatin1(panel))->isHidden()) << panel;
    for (const ui::ShapeButton* b : {form.TabBill->BtnBillAdd, form.TabBill->BtnBillEdit}) {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->faceColor(), lading::colour::kGreen);
    }
    for (const ui::ShapeButton* post : {form.TabCarriers->BtnPost, form.TabCons->BtnPost, form.TabOrigins->BtnPost,
                              form.TabEquip->BtnPost, form.TabDefaults->BtnDefaultsPost, form.TabBill->BtnBillPost})
        EXPECT_FALSE(post->isPending()) << post->objectName().toStdString();

    // The four settings rows of the defaults were created with their defaults and loaded.
    EXPECT_EQ(form.TabDefaults->RGDefLang->itemIndex(), 0);
    EXPECT_EQ(form.TabDefaults->RGDefRefPO->itemIndex(), 0);
    EXPECT_EQ(form.TabDefaults->RGDefCarrier->itemIndex(), 0);
    form.close();
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFREFPO")), QStringLiteral("0"));
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFCARRIER")), QStringLiteral("0"));
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFVEHNODATA")), QString());
    EXPECT_EQ(settingValue(folders.dataDir, QStringLiteral("DEFROUTEDATA")), QString());
}

TEST(FormLading, StartUpWithBillsOpensTheBillListWithoutABox) {
    LadingFolders folders;
    folders.addBill(QStringLiteral("BL-000001"));
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    EXPECT_FALSE(form.StartingUp);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(form.TabBillList->isHidden());
    EXPECT_TRUE(form.TabBill->PnlBillEdit->isHidden());
}

TEST(FormLading, StoredDefaultsAreSelectedAgain) {
    LadingFolders folders;
    {
        db::Connection conn;
        conn.setConnectPath(folders.dataDir);
        conn.connect();
        db::Table path(&conn);
        path.setTableName(schema::kPathFile);
        ASSERT_TRUE(PathWrite(schema::settings::kUser, QStringLiteral("DEFREFPO"), QStringLiteral("1"), path,
                              QDateTime(), QString()));
        ASSERT_TRUE(PathWrite(schema::settings::kUser, QStringLiteral("DEFCARRIER"), QStringLiteral("2"), path,
                              QDateTime(), QString()));
        ASSERT_TRUE(PathWrite(schema::settings::kUser, QStringLiteral("DEFROUTEDATA"), QStringLiteral("Route 9"), path,
                              QDateTime(), QString()));
    }
    StartedWindow started(folders);
    TFormLading& form = started.form;
    EXPECT_EQ(form.TabDefaults->RGDefRefPO->itemIndex(), 1);
    EXPECT_EQ(form.TabDefaults->RGDefCarrier->itemIndex(), 2);
    EXPECT_EQ(form.TabDefaults->EFDefRouteData->text(), QStringLiteral("Route 9"));
    EXPECT_EQ(form.TabDefaults->EFDefVehNoData->text(), QString());
}

TEST(FormLading, LayoutFollowsTheNotebookOnEveryActivation) {
    LadingFolders folders;
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    ASSERT_FALSE(form.StartingUp);

    for (const QSize size : {QSize(1000, 700), QSize(760, 560)}) {
        SCOPED_TRACE(size.width());
        form.setWindowState(Qt::WindowNoState);
        form.resize(size);
        QCoreApplication::processEvents();
        form.FormActivate(); // a later activation: layout again, no start-up
        EXPECT_EQ(dialogs.calls.size(), 2);

        QTabWidget* nb = form.NBLading;
        const int tabHeight = nb->tabBar()->height();
        const auto freeHeight = [&](const QWidget* w) { return nb->height() - tabHeight - w->y() - 30; };
        const BillEditor& bill = *form.TabBill;
        const DetailLines& d = *bill.PnlDetail;
        EXPECT_EQ(bill.PnlBillEdit->width(), nb->width() - bill.PnlBillEdit->x() - 20);
        EXPECT_EQ(bill.PnlBillEdit->height(), freeHeight(bill.PnlBillEdit));
        EXPECT_EQ(bill.PnlBillEdit2->size(), bill.PnlBillEdit->size());
        EXPECT_EQ(bill.LblBillDetFooter->y(), bill.PnlBillEdit->height() - 17);
        EXPECT_EQ(d.height(), bill.LblBillDetFooter->y() - d.y() - 4);
        EXPECT_EQ(d.width(), bill.PnlBillEdit->width() - d.x() - 10);
        for (const QLabel* l : {d.LblBillTotWt, d.LblWeight, d.LblBillTotUnits, d.LblUnits})
            EXPECT_EQ(l->x(), d.width() - d.LblBillTotWt->width() - 4);
        for (const QPushButton* b : {d.BtnRptStrSh, d.BtnEmailBOL, d.BtnLabels})
            EXPECT_EQ(b->x(), d.width() - b->width() - 4);
        EXPECT_EQ(d.DBGDetail->width(), d.BtnRptStrSh->x() - d.DBGDetail->x() - 2);
        EXPECT_EQ(d.DBGDetail->height(), d.height() - d.DBGDetail->y() - 8);
        EXPECT_EQ(d.BtnLabels->geometry().bottom(), d.DBGDetail->geometry().bottom());
        EXPECT_EQ(d.BtnEmailBOL->y(), d.BtnLabels->y() - d.BtnEmailBOL->height() - 4);
        EXPECT_EQ(d.BtnRptStrSh->y(), d.BtnEmailBOL->y() - d.BtnRptStrSh->height() - 4);
        for (const RecordTab* tab : {static_cast<RecordTab*>(form.TabOrigins), static_cast<RecordTab*>(form.TabCarriers),
                                     static_cast<RecordTab*>(form.TabCons), static_cast<RecordTab*>(form.TabEquip)})
            EXPECT_EQ(tab->DBG->height(), freeHeight(tab->DBG)) << tab->DBG->objectName().toStdString();
        EXPECT_EQ(form.TabOrigins->Pnl->height(), form.TabOrigins->DBG->height());
        EXPECT_EQ(form.TabCarriers->Pnl->height(), form.TabCarriers->DBG->height());
        EXPECT_EQ(form.TabCons->Pnl->height(), freeHeight(form.TabCons->Pnl));
    }
}

// Every failing start-up ends the program with its message and writes nothing to the data folder.
TEST(FormLading, FailedStartUpEndsTheProgram) {
    const struct {
        const char* what;
        std::function<void(LadingFolders&)> breakIt;
        std::function<QString(const LadingFolders&)> message;
    } cases[] = {
        {"missing file", [](LadingFolders& f) { f.removeTable(QStringLiteral("Equip.ADT")); },
         [](const LadingFolders& f) {
             return QStringLiteral("Database file \"Equip.ADT\" cannot be found in directory \"%1\".").arg(f.dataDir);
         }},
        {"version", [](LadingFolders& f) { f.setVersion(2.0, 0.31); },
         [](const LadingFolders&) {
             return QStringLiteral("You are attemping to run Waybrook Lite with programs for version 2.30, but the "
                                   "data files are on version 2.31.");
         }},
        {"connection", [](LadingFolders& f) { f.writeConnectFile(f.path(QStringLiteral("nowhere"))); },
         [](const LadingFolders&) { return QStringLiteral("Connection to Waybrook failed."); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LadingFolders folders;
        c.breakIt(folders);
        const auto before = folders.snapshot();
        ScriptedDialogs dialogs;
        {
            TFormLading form;
            form.setProgramFolder(folders.programDir);
            activate(form);
            EXPECT_TRUE(form.programEnded());
            EXPECT_FALSE(form.isVisible());
            EXPECT_TRUE(form.StartingUp); // no further step ran
            EXPECT_FALSE(form.LookForUpdates1->isVisible());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            form.FormActivate(); // nothing more happens once the program is ending
        }
        EXPECT_EQ(dialogs.errors(), QStringList{c.message(folders)});
        EXPECT_EQ(dialogs.calls.size(), 1);
        EXPECT_EQ(folders.snapshot(), before);
    }
}

TEST(FormLading, BackupReloadsEvenWhenTheLibraryCannotBeLoaded) {
    LadingFolders folders;
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    ASSERT_FALSE(form.StartingUp);
    form.NBLading->setCurrentIndex(TFormLading::PageEquipment);
    form.BillOpen = true;
    folders.addBill(QStringLiteral("BL-000007")); // only a fresh start-up sees it
    dialogs.clear();

    form.Backup1Click();

    EXPECT_EQ(dialogs.errors(), QStringList{kNoLibrary});
    EXPECT_TRUE(dialogs.informations().isEmpty()); // bills exist now: the list, no welcome
    EXPECT_FALSE(form.programEnded());
    EXPECT_FALSE(form.StartingUp);
    EXPECT_FALSE(form.BillOpen);
    EXPECT_EQ(form.NBLading->currentIndex(), TFormLading::PageBill);
    EXPECT_FALSE(form.TabBillList->isHidden());
    EXPECT_TRUE(form.Data.AdsConn.isConnected());
    EXPECT_TRUE(form.Data.Lading.isOpen());
    EXPECT_EQ(form.Data.Lading.recordCount(), 1);
}

TEST(FormLading, CloseAllFilesClosesEveryCursor) {
    LadingFolders folders;
    StartedWindow started(folders);
    TFormLading& form = started.form;
    form.BillOpen = true;
    form.CloseAllFiles();
    EXPECT_FALSE(form.BillOpen);
    LadingCursors& d = form.Data;
    for (const db::Table* t : {&d.Carriers, &d.Carriers2, &d.CarriersLU, &d.Cons, &d.Cons2, &d.ConsLU, &d.Control,
                               &d.Defaults, &d.Detail, &d.Equip, &d.Equip2, &d.EquipShadow, &d.Lading, &d.Lading2,
                               &d.LadLU, &d.Origins, &d.Origins2, &d.OriginsLU, &d.PathTab, &d.Report, &d.RptSummary,
                               &d.Shipper})
        EXPECT_FALSE(t->isOpen()) << t->tableName().toStdString();
    EXPECT_FALSE(d.Qy1.isOpen());
}

TEST(FormLading, MenuCommandsWithoutTheLibrary) {
    LadingFolders folders;
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    dialogs.clear();

    form.Help2->trigger();
    form.RevisionHistory1->trigger();
    form.DataRecovery1->trigger();
    EXPECT_EQ(dialogs.helpTopics(), (QList<int>{40, 110, 20}));

    dialogs.clear();
    form.WhereisLogosfolder1->trigger();
    EXPECT_EQ(dialogs.informations(),
              QStringList{QStringLiteral("The logos folder is located under the \"%1\" folder.").arg(folders.dataDir)});

    // "E-mail Defaults" without the library: the system's text with code 126; the window stays as it was.
    dialogs.clear();
    form.NBLading->setCurrentIndex(TFormLading::PageDefaults);
    form.EmailDefaults1->trigger();
    EXPECT_EQ(dialogs.errors(), QStringList{kNoLibrary});
    EXPECT_EQ(form.NBLading->currentIndex(), TFormLading::PageDefaults);
    EXPECT_TRUE(form.Data.Defaults.isOpen());
}

TEST(FormLading, PrintLabelsHandsTheOpenBillNumber) {
    LadingFolders folders;
    const QString longNo = QStringLiteral("BL-0123456789-0123456789-ABCDE"); // 30 characters, the field's width
    ASSERT_EQ(longNo.size(), 30);
    folders.addBill(longNo);
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    dialogs.clear();
    form.TabBill->PnlDetail->BtnLabels->click();
    EXPECT_EQ(form.Context.BillNo.get(), longNo);
    EXPECT_EQ(dialogs.errors(), QStringList{kNoLibrary});
}

TEST(FormAbout, ShowsTheDataVersionAndOpensTheWebAddress) {
    LadingFolders folders;
    folders.setVersion(2.0, 0.304);
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;

    TFormAbout about(form.Data.Control, form.Context.ProgramDir.get(), &form);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Waybrook (tm)"));
    EXPECT_EQ(about.size(), QSize(400, 307));
    EXPECT_EQ(about.LblVerHdr->text(), QStringLiteral("Version"));
    EXPECT_EQ(about.LblVersion->text(), QStringLiteral("2.30"));
    EXPECT_EQ(about.LblWebHdr->text(), QStringLiteral("Web"));
    EXPECT_EQ(about.fcLabel1->text(), QStringLiteral("Waybrook Lite"));
    EXPECT_FALSE(about.LblCopyright->text().isEmpty());
    EXPECT_TRUE(about.LblURL->text().contains(kProductUrl));

    QList<QUrl> opened;
    const os::UrlOpener previous = os::setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    about.LblURLClick();
    os::setUrlOpener(previous);
    EXPECT_EQ(opened, QList<QUrl>{QUrl(kProductUrl)});
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

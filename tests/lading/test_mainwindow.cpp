// The main window: its notebook and menu, the start-up on activation, the menu commands and the
// reload after "Backup / Restore Files".
#include "StartedWindow.h"
#include "lading/AboutBox.h"
#include "lading/LadingWidgets.h"
#include "lading/MainWindow.h"
#include "lading/RecordTab.h"
#include "platform/os/Shell.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/DbGrid.h"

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

// The information box of a start-up on a data folder without bills; the Getting Started help topic
// follows it.
const QString kWelcome = QStringLiteral("Welcome to Waybrook Lite! To begin, please read the help topic \"Getting "
                                        "Started.\" (It will automatically display after this message.)");
// The error every maintenance-library call shows in these tests, where the library can't be
// loaded.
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

// A control of the window by its object name.
template <typename T = QWidget> T* child(const QObject& form, const char* name) {
    // A missing control is reported by name as a test failure, and nullptr is returned.
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}
QTabWidget* notebook(const TFormLading& form) { return child<QTabWidget>(form, "NBLading"); }

// A record in each directory: origin "O", carrier "C", consignee "K", part "P".
void addToEveryDirectory(LadingFolders& folders) {
    folders.addRow(schema::kOriginsFile, {{"OrNo", "O"}, {"OrName", "Origin"}});
    folders.addRow(schema::kCarriersFile, {{"CaNo", "C"}, {"CaName", "Carrier"}});
    folders.addRow(schema::kConsFile, {{"CoNo", "K"}, {"CoName", "Consignee"}});
    folders.addRow(schema::kEquipFile, {{"EqPartNo", "P"}, {"EqPartName", "Part"}});
}

} // namespace

// The window is constructed but never activated, so StartingUp is still true.
TEST(FormLading, NotebookPagesInOrder) {
    ScriptedDialogs dialogs;
    TFormLading form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Waybrook Lite"));
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_TRUE(form.session().StartingUp);

    QTabWidget* nb = form.findChild<QTabWidget*>(QStringLiteral("NBLading"));
    ASSERT_NE(nb, nullptr);
    EXPECT_EQ(form.centralWidget(), nb);
    EXPECT_EQ(nb->property("helpContext").toInt(), 100);
    // One row per page in tab order: page object name, tab caption, tab text colour, help context,
    // heading label name and heading text.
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
    // Checked before the loop, so pages[i] stays in range for every tab.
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
    // The language group and the sneak-peek panel start hidden.
    EXPECT_TRUE(form.findChild<QWidget*>(QStringLiteral("RGDefLang"))->isHidden());
    EXPECT_TRUE(child(form, "PnlSneakPeek")->isHidden());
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
    // A plain command on the menu bar, with no drop-down of its own.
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

// An empty bill table at start-up shows the welcome box and then help topic 40, in that order.
TEST(FormLading, StartUpOnAnEmptyBillTableWelcomesAndShowsGettingStarted) {
    LadingFolders folders;
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;

    EXPECT_FALSE(form.programEnded());
    EXPECT_FALSE(form.session().StartingUp);
    EXPECT_EQ(dialogs.informations(), QStringList{kWelcome});
    EXPECT_EQ(dialogs.helpTopics(), QList<int>{40});
    ASSERT_EQ(dialogs.calls.size(), 2);
    EXPECT_EQ(dialogs.calls[0].kind, ScriptedDialogs::Kind::Information); // the box first, then the topic

    const LadingSession& session = form.session();
    EXPECT_EQ(session.Context.Connected, 1);
    EXPECT_EQ(session.Context.ProgramDir.get(), folders.programDir);
    EXPECT_EQ(session.Context.DataDir.get(), folders.dataDir);
    EXPECT_EQ(session.Context.DbVersionText.get(), QStringLiteral("2.30"));
    // The update password is generated with 8 characters.
    EXPECT_EQ(session.UpdatePassword.size(), 8);
    EXPECT_EQ(session.StartupDate, QDate::currentDate());
    EXPECT_TRUE(session.bill.state().detailTracking);
    EXPECT_FALSE(session.bill.isOpen());
    EXPECT_EQ(notebook(form)->currentIndex(), 0);
    EXPECT_TRUE(child<QAction>(form, "LookForUpdates1")->isVisible());
    EXPECT_EQ(child<QCalendarWidget>(form, "CalStartDate")->selectedDate(), QDate::currentDate());
    EXPECT_EQ(child<QCalendarWidget>(form, "CalEndDate")->selectedDate(), QDate::currentDate());

    // Empty directories show their grid without the editor panel; nothing is open in the editor.
    for (const char* panel : {"PnlOrigins", "PnlCarriers", "PnlCons", "PnlEquip", "PnlBillEdit", "PnlBillEdit2",
                              "PnlBillLU"})
        EXPECT_TRUE(form.findChild<QWidget*>(QString::fromLatin1(panel))->isHidden()) << panel;
    for (const char* name : {"BtnBillAdd", "BtnBillEdit"}) {
        const auto* b = child<ui::ShapeButton>(form, name);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(b->faceColor(), lading::colour::kGreen);
    }
    for (const char* post : {"BtnCarriersPost", "BtnConsPost", "BtnOriginsPost", "BtnEquipPost", "BtnDefaultsPost",
                             "BtnBillPost"})
        EXPECT_FALSE(child<ui::ShapeButton>(form, post)->isPending()) << post;

    // The four settings rows of the defaults were created with their defaults and loaded.
    EXPECT_EQ(child<ui::DbRadioGroup>(form, "RGDefLang")->itemIndex(), 0);
    EXPECT_EQ(child<ui::DbRadioGroup>(form, "RGDefRefPO")->itemIndex(), 0);
    EXPECT_EQ(child<ui::DbRadioGroup>(form, "RGDefCarrier")->itemIndex(), 0);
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
    EXPECT_FALSE(form.session().StartingUp);
    EXPECT_TRUE(dialogs.calls.isEmpty());
    EXPECT_FALSE(child(form, "PnlBillLU")->isHidden());
    EXPECT_TRUE(child(form, "PnlBillEdit")->isHidden());
}

// The settings are written through a separate connection, in a block that ends before the window
// starts. The window then has to pick them up from the folder.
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
    EXPECT_EQ(child<ui::DbRadioGroup>(form, "RGDefRefPO")->itemIndex(), 1);
    EXPECT_EQ(child<ui::DbRadioGroup>(form, "RGDefCarrier")->itemIndex(), 2);
    EXPECT_EQ(child<ui::DbEdit>(form, "EFDefRouteData")->text(), QStringLiteral("Route 9"));
    // A row never written shows an empty field.
    EXPECT_EQ(child<ui::DbEdit>(form, "EFDefVehNoData")->text(), QString());
}

// Every page fills the notebook at any window size: the editor panels, the detail lines and the
// grids grow with it; the totals and the bill's buttons keep to the right of the detail grid.
TEST(FormLading, PagesFillTheNotebookAtEveryWindowSize) {
    LadingFolders folders;
    addToEveryDirectory(folders); // their editor panels shown
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    ASSERT_FALSE(form.session().StartingUp);
    // Adding a bill opens it, so both bill editor panels are shown and can be measured.
    child<QAbstractButton>(form, "BtnBillAdd")->click(); // a bill open: the editor panels shown

    QTabWidget* nb = notebook(form);
    // Events are processed after each page change so that page's layout is applied before anything
    // is measured.
    const auto show = [nb](int page) {
        nb->setCurrentIndex(page);
        QCoreApplication::processEvents();
        return nb->currentWidget();
    };
    for (const QSize size : {QSize(1000, 700), QSize(760, 560)}) {
        SCOPED_TRACE(size.width());
        // The window starts maximised; leaving that state lets resize() take effect.
        form.setWindowState(Qt::WindowNoState);
        form.resize(size);
        QCoreApplication::processEvents();
        // The calls are still the 2 from start-up (welcome and help), so a later activation
        // doesn't repeat start-up.
        form.FormActivate(); // a later activation: no start-up
        EXPECT_EQ(dialogs.calls.size(), 2);

        // What a page leaves free below and right of a widget.
        const auto freeWidth = [](const QWidget* page, const QWidget* w) {
            return page->width() - w->x() - lading::kPageRight;
        };
        const auto freeHeight = [](const QWidget* page, const QWidget* w) {
            return page->height() - w->y() - lading::kPageBottom;
        };
        const QWidget* page = show(TFormLading::PageBill);
        const auto* edit = child(form, "PnlBillEdit");
        const auto* footer = child(form, "LblBillDetFooter");
        const auto* d = child(form, "PnlDetail");
        const auto* grid = child(form, "DBGDetail");
        const auto* totalWeight = child(form, "LblBillTotWt");
        const auto* print = child(form, "BtnRptStrSh");
        const auto* email = child(form, "BtnEmailBOL");
        const auto* labels = child(form, "BtnLabels");
        EXPECT_EQ(edit->width(), freeWidth(page, edit));
        EXPECT_EQ(edit->height(), freeHeight(page, edit));
        // The footer sits 17 pixels above the bill editor's bottom, the detail panel ends 4 above
        // the footer, and it keeps 10 pixels clear on its right.
        EXPECT_EQ(footer->y(), edit->height() - 17);
        EXPECT_EQ(d->height(), footer->y() - d->y() - 4);
        EXPECT_EQ(d->width(), edit->width() - d->x() - 10);
        for (const char* label : {"LblBillTotWt", "LblWeight", "LblBillTotUnits", "LblUnits"})
            EXPECT_EQ(child(form, label)->x(), d->width() - totalWeight->width() - 4) << label;
        for (const QWidget* b : {print, email, labels})
            EXPECT_EQ(b->x(), d->width() - b->width() - 4) << b->objectName().toStdString();
        EXPECT_EQ(grid->width(), print->x() - grid->x() - 2);
        EXPECT_EQ(grid->height(), d->height() - grid->y() - 8);
        // The buttons stack upward from the grid's bottom. For example, if Labels is at y 300 and
        // every button is 25 high, E-mail is at 300 - 25 - 4 = 271 and Print at 271 - 25 - 4 =
        // 242.
        EXPECT_EQ(labels->geometry().bottom(), grid->geometry().bottom());
        EXPECT_EQ(email->y(), labels->y() - email->height() - 4);
        EXPECT_EQ(print->y(), email->y() - print->height() - 4);
        show(TFormLading::PageBill2);
        EXPECT_EQ(child(form, "PnlBillEdit2")->size(), edit->size());

        const struct {
            int page;
            const char *grid, *panel;
        } directories[] = {{TFormLading::PageOrigins, "DBGOrigins", "PnlOrigins"},
                           {TFormLading::PageCarriers, "DBGCarriers", "PnlCarriers"},
                           {TFormLading::PageConsignees, "DBGCons", "PnlCons"},
                           {TFormLading::PageEquipment, "DBGEquip", "PnlEquip"}};
        for (const auto& dir : directories) {
            page = show(dir.page);
            const auto* dbg = child<ui::DbGrid>(form, dir.grid);
            EXPECT_EQ(dbg->height(), freeHeight(page, dbg)) << dir.grid;
            // The equipment panel is only as high as its fields, so only its grid is checked.
            if (dir.page == TFormLading::PageEquipment) continue; // its panel is as high as its fields
            const auto* panel = child(form, dir.panel);
            EXPECT_EQ(panel->height(), dbg->height()) << dir.panel;
            EXPECT_EQ(panel->height(), freeHeight(page, panel)) << dir.panel;
        }
    }
}

// Every failing start-up ends the program with its message and writes nothing to the data folder.
TEST(FormLading, FailedStartUpEndsTheProgram) {
    // Each case breaks a fresh folder one way and gives the single error text it must produce.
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
        // A snapshot is taken before start-up and compared after the window is gone, so writes
        // during closing count too.
        const auto before = folders.snapshot();
        ScriptedDialogs dialogs;
        {
            TFormLading form;
            form.setProgramFolder(folders.programDir);
            activate(form);
            EXPECT_TRUE(form.programEnded());
            EXPECT_FALSE(form.isVisible());
            // StartingUp stays true because start-up stopped at the failing step.
            EXPECT_TRUE(form.session().StartingUp); // no further step ran
            EXPECT_FALSE(child<QAction>(form, "LookForUpdates1")->isVisible());
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
            // Once the program is ending, a further activation shows nothing: the call count stays
            // 1.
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
    LadingSession& session = form.session();
    ASSERT_FALSE(session.StartingUp);
    notebook(form)->setCurrentIndex(TFormLading::PageEquipment);
    // A bill is open and the Equipment page is showing, so the reload can be seen to undo both.
    session.bill.openCurrentBill();
    // Added behind the running window's back; only a fresh start-up counts it.
    folders.addBill(QStringLiteral("BL-000007")); // only a fresh start-up sees it
    dialogs.clear();

    // The library can't be loaded, yet the reload still runs: the bill is closed, the notebook is
    // back on the Bill page, and the new bill is found.
    form.Backup1Click();

    EXPECT_EQ(dialogs.errors(), QStringList{kNoLibrary});
    // The folder now holds a bill, so the reload shows the bill list rather than the welcome box.
    EXPECT_TRUE(dialogs.informations().isEmpty()); // bills exist now: the list, no welcome
    EXPECT_FALSE(form.programEnded());
    EXPECT_FALSE(session.StartingUp);
    EXPECT_FALSE(session.bill.isOpen());
    EXPECT_EQ(notebook(form)->currentIndex(), TFormLading::PageBill);
    EXPECT_FALSE(child(form, "PnlBillLU")->isHidden());
    EXPECT_TRUE(session.Data.AdsConn.isConnected());
    EXPECT_TRUE(session.Data.Lading.isOpen());
    EXPECT_EQ(session.Data.Lading.recordCount(), 1);
}

TEST(FormLading, CloseAllFilesClosesEveryCursor) {
    LadingFolders folders;
    StartedWindow started(folders);
    TFormLading& form = started.form;
    form.session().bill.openCurrentBill();
    form.CloseAllFiles();
    EXPECT_FALSE(form.session().bill.isOpen());
    LadingCursors& d = form.session().Data;
    // Every cursor of the session is listed here, and the query Qy1 is checked after them.
    for (const db::Table* t : {&d.Carriers, &d.Carriers2, &d.CarriersLU, &d.Cons, &d.Cons2, &d.ConsLU, &d.Control,
                               &d.Defaults, &d.Detail, &d.Equip, &d.Equip2, &d.EquipShadow, &d.Lading, &d.Lading2,
                               &d.LadLU, &d.Origins, &d.Origins2, &d.OriginsLU, &d.PathTab, &d.Report, &d.RptSummary,
                               &d.Shipper})
        EXPECT_FALSE(t->isOpen()) << t->tableName().toStdString();
    EXPECT_FALSE(d.Qy1.isOpen());
}

// Closing the tables under directories that show a record (before a restore, and when the window
// goes): the grids lose their record without reading the closed tables, and no box is shown.
TEST(FormLading, ClosingTheTablesUnderFilledDirectoriesShowsNoMessage) {
    LadingFolders folders;
    addToEveryDirectory(folders);
    ScriptedDialogs dialogs;
    {
        TFormLading form;
        form.setProgramFolder(folders.programDir);
        activate(form);
        // Start-up left the carrier "C" showing on the Carriers tab.
        ASSERT_EQ(child<RecordTab>(form, "Page4")->SavedNo(), QStringLiteral("C"));
        // Clears the welcome box of a folder without bills, so that only boxes from closing
        // remain.
        dialogs.clear(); // the welcome of a folder without bills
        form.CloseAllFiles();
        EXPECT_TRUE(dialogs.calls.isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
        for (const char* page : {"Page7", "Page4", "Page5", "Page6"})
            EXPECT_EQ(child<RecordTab>(form, page)->SavedNo(), QString()) << page;
        // Reopens one table, so destroying the window also meets an open table under a directory;
        // no box may appear then either.
        form.session().Data.Carriers.open(); // the window goes with a table open again
    }
    EXPECT_TRUE(dialogs.calls.isEmpty()) << dialogs.errors().join(QLatin1Char('\n')).toStdString();
}

TEST(FormLading, MenuCommandsWithoutTheLibrary) {
    LadingFolders folders;
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    dialogs.clear();

    for (const char* action : {"Help2", "RevisionHistory1", "DataRecovery1"})
        child<QAction>(form, action)->trigger();
    // The help topics come in the order the actions were triggered: 40, 110 and 20.
    EXPECT_EQ(dialogs.helpTopics(), (QList<int>{40, 110, 20}));

    dialogs.clear();
    child<QAction>(form, "WhereisLogosfolder1")->trigger();
    EXPECT_EQ(dialogs.informations(),
              QStringList{QStringLiteral("The logos folder is located under the \"%1\" folder.").arg(folders.dataDir)});

    // "E-mail Defaults" without the library: the system's text with code 126; the window stays as it was.
    dialogs.clear();
    notebook(form)->setCurrentIndex(TFormLading::PageDefaults);
    // The library call fails with code 126. The Defaults page stays current, and its table stays
    // open.
    child<QAction>(form, "EmailDefaults1")->trigger();
    EXPECT_EQ(dialogs.errors(), QStringList{kNoLibrary});
    EXPECT_EQ(notebook(form)->currentIndex(), TFormLading::PageDefaults);
    EXPECT_TRUE(form.session().Data.Defaults.isOpen());
}

TEST(FormLading, PrintLabelsHandsTheOpenBillNumber) {
    LadingFolders folders;
    // Thirty characters, the full field width, checking that the number reaches the library
    // context without being cut.
    const QString longNo = QStringLiteral("BL-0123456789-0123456789-ABCDE"); // 30 characters, the field's width
    ASSERT_EQ(longNo.size(), 30);
    folders.addBill(longNo);
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;
    dialogs.clear();
    child<QPushButton>(form, "BtnLabels")->click();
    // The bill number is put into the context before the library call fails.
    EXPECT_EQ(form.session().Context.BillNo.get(), longNo);
    EXPECT_EQ(dialogs.errors(), QStringList{kNoLibrary});
}

TEST(FormAbout, ShowsTheDataVersionAndOpensTheWebAddress) {
    LadingFolders folders;
    folders.setVersion(2.0, 0.304);
    StartedWindow started(folders);
    ScriptedDialogs& dialogs = started.dialogs;
    TFormLading& form = started.form;

    TFormAbout about(form.session().Data.Control, form.session().Context.ProgramDir.get(), &form);
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Waybrook (tm)"));
    EXPECT_EQ(about.size(), QSize(400, 307));
    EXPECT_EQ(about.LblVerHdr->text(), QStringLiteral("Version"));
    // The data folder was set with setVersion(2.0, 0.304), and the label shows "2.30".
    EXPECT_EQ(about.LblVersion->text(), QStringLiteral("2.30"));
    EXPECT_EQ(about.LblWebHdr->text(), QStringLiteral("Web"));
    EXPECT_EQ(about.fcLabel1->text(), QStringLiteral("Waybrook Lite"));
    EXPECT_FALSE(about.LblCopyright->text().isEmpty());
    EXPECT_TRUE(about.LblURL->text().contains(kProductUrl));

    QList<QUrl> opened;
    // setUrlOpener returns the opener it replaces. The old one is put back right after the click,
    // so later tests get the real opener.
    const os::UrlOpener previous = os::setUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    about.LblURLClick();
    os::setUrlOpener(previous);
    // The click opens exactly one address, kProductUrl, and shows no error.
    EXPECT_EQ(opened, QList<QUrl>{QUrl(kProductUrl)});
    EXPECT_TRUE(dialogs.errors().isEmpty());
}

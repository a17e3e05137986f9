/*
 * Edits and prints labels for the bill named in Context, on two tabs. The Avery tab sets
 * pallet-label options and quantities, shows a one-label preview, and prints sheets through a
 * report over the Report table. The Dymo tab picks a label file, maps the ship-from and ship-to
 * objects, and prints through a label writer. m_labels holds the bill, the options and the counts:
 * readCounts copies the controls into it, showCounts copies the counts back, and updatePreview
 * runs both around m_labels.preview(). m_tracking gates FieldChange, so controls being filled by
 * code neither mark the window changed nor rebuild the preview. Settings rows are read from and
 * written to PathTab.
 */
#include "maint/LabelsWindow.h"

#include "common/Schema.h"
#include "common/SettingsRows.h"
#include "lading/forms/LadingForms.h"
#include "platform/dymo/Dymo.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

using namespace schema::settings;

// A function-local static, so one factory is shared by every labels window; it stays empty until
// setLabelWriterFactory sets one.
TFormLabels::LabelWriterFactory& writerFactory() {
    static TFormLabels::LabelWriterFactory factory;
    return factory;
}

// The copies field: its arrows run the spinner's handler instead of stepping by themselves.
class CopiesSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    // Called with true for an upward step and false for a downward one; the value itself is
    // changed only by whatever this handler does.
    std::function<void(bool)> onClick;
    // The arrows and arrow keys never change the value directly; every step goes to onClick, and
    // SpnDymoCopiesClick keeps the range.
    void stepBy(int steps) override {
        if (onClick) onClick(steps > 0);
    }

protected:
    // Both arrows stay enabled even at the range limits, so every click reaches stepBy and the
    // handler decides whether the value moves.
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// A plain number field from 0 to max with no arrows; the read-only ones only show results of the
// calculations.
QSpinBox* numberField(QWidget* parent, const char* name, int max, bool readOnly = false) {
    auto* f = new QSpinBox(parent);
    f->setObjectName(QLatin1String(name));
    f->setRange(0, max);
    f->setButtonSymbols(QAbstractSpinBox::NoButtons);
    f->setReadOnly(readOnly);
    f->setMaximumWidth(80);
    return f;
}

ui::DbRadioGroup* radioGroup(QWidget* parent, const char* name, const QString& title,
                             const QStringList& items) {
    return new ui::DbRadioGroup(QLatin1String(name), title, items, parent);
}

QLabel* label(QWidget* parent, const QString& text, bool wrap = false) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(wrap);
    return l;
}

// A stored index as the item to select: -1 for a text that is no number.
int storedIndex(const QString& text) {
    // For example, " 2 " gives 2, while an empty or non-numeric row gives -1.
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : -1;
}

// Accepts either separator, because a stored folder may end with a slash or a backslash.
bool endsWithSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'));
}

} // namespace

void TFormLabels::setLabelWriterFactory(LabelWriterFactory factory) {
    // Setting an empty factory makes prepareDymoPage fall back to dymo::createLabelWriter.
    writerFactory() = std::move(factory);
}

TFormLabels::TFormLabels(QWidget* parent)
    : TMaintForm(QStringLiteral("FormLabels"), tr("Waybrook Lite Labels"), 140, true, parent),
      RvProjectLabels(labels::labelForms()) {
    // The report table has no connection yet; bindDataSets gives it one, and it is opened only
    // while pallet labels print.
    Report = new db::Table(nullptr, this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setTableName(schema::kRptLabelsFile);
    Report->setExclusive(true);
    forms::setUpReportSystem(RvSystem1);
    RvProjectLabels.setEngine(&RvSystem1);
    RvProjectLabels.setDataSet(Report);

    NBLabel = new QTabWidget(body());
    NBLabel->setObjectName(QStringLiteral("NBLabel"));
    NBLabel->addTab(buildAveryPage(), tr("Avery"));
    // The Dymo page is tab 1; prepareDymoPage disables it when no label writer can be made.
    NBLabel->addTab(buildDymoPage(), tr("Dymo"));
    NBLabel->setTabToolTip(1, tr("Dymo labels"));
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(NBLabel);
}

TFormLabels::~TFormLabels() = default;

QWidget* TFormLabels::buildAveryPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabAvery"));
    const QStringList noYes{tr("No"), tr("Yes")};

    // The item index of each group is the option value that loadData sets and readCounts reads
    // back into m_labels.options.
    RGPalletLabelStyle =
        radioGroup(page, "RGPalletLabelStyle", tr("Label Print Style"),
                   {tr("Avery 5164 (6 per page, 2x3, portrait)"), tr("Avery 5165 (1 per page, landscape)"),
                    tr("Avery 5168 (4 per page, 2x2, landscape)")});
    RGPalletLabelOriginAddr =
        radioGroup(page, "RGPalletLabelOriginAddr", tr("Include Origin Return Address?"), noYes);
    setHint(RGPalletLabelOriginAddr, tr("Include the origin's address? (Name will print.)"));
    RGPalletLabelOriginPhone =
        radioGroup(page, "RGPalletLabelOriginPhone", tr("Include Origin Phone Number?"), noYes);
    RGPalletLabelConsPhone =
        radioGroup(page, "RGPalletLabelConsPhone", tr("Include Consignee Phone Number?"), noYes);
    RGPalletLabelAttnLine =
        radioGroup(page, "RGPalletLabelAttnLine", tr("Print the Consignee \"Attn:\" Line?"), noYes);
    RGPalletlabelCarrierName =
        radioGroup(page, "RGPalletlabelCarrierName", tr("Print the Carrier's Name?"), noYes);
    RGPalletLabelRefNo = radioGroup(
        page, "RGPalletLabelRefNo", tr("Print the Ref. No./PO?"),
        {tr("Yes, use field from Origin"), tr("Yes, use field from Consignee"), tr("No, do not print")});
    RGPalletLabelLogo = radioGroup(page, "RGPalletLabelLogo", tr("Print Logo?"), noYes);
    RGPalletLabelQty = radioGroup(
        page, "RGPalletLabelQty", tr("Print Quantity?"),
        {tr("Yes, print as \"Qty: nn\""), tr("Yes, print as \"nn of nn\""), tr("No, do not print")});
    // The yes/no groups lay their two items side by side.
    for (ui::DbRadioGroup* g : {RGPalletLabelOriginAddr, RGPalletLabelOriginPhone, RGPalletLabelConsPhone,
                                RGPalletLabelAttnLine, RGPalletlabelCarrierName, RGPalletLabelLogo})
        g->setColumns(2);

    auto* options = new QGridLayout;
    options->addWidget(RGPalletLabelStyle, 0, 0, 1, 2);
    options->addWidget(RGPalletLabelOriginAddr, 1, 0);
    options->addWidget(RGPalletLabelOriginPhone, 1, 1);
    options->addWidget(RGPalletLabelConsPhone, 2, 0);
    options->addWidget(RGPalletLabelAttnLine, 2, 1);
    options->addWidget(RGPalletlabelCarrierName, 3, 0);
    options->addWidget(RGPalletLabelLogo, 3, 1);
    options->addWidget(RGPalletLabelRefNo, 4, 0, 1, 2);
    options->addWidget(RGPalletLabelQty, 5, 0, 1, 2);
    options->setRowStretch(6, 1);

    // Quantities.
    EFPalletLabelQty = numberField(page, "EFPalletLabelQty", labels::kMaxQuantity);
    EFPalletLabelQtyStart = numberField(page, "EFPalletLabelQtyStart", labels::kMaxQuantity);
    EFPalletLabelSkip = numberField(page, "EFPalletLabelSkip", labels::kMaxQuantity);
    RGPrintType = radioGroup(page, "RGPrintType", tr("Count in ..."), {tr("Labels"), tr("Sheets")});
    RGPrintType->setColumns(2);
    // The total and the two result fields allow up to 9999, beyond the quantity limit used by the
    // three fields above.
    EFTotlabels = numberField(page, "EFTotlabels", 9999);
    EFRsltLbls = numberField(page, "EFRsltLbls", 9999, true);
    EFRsltShts = numberField(page, "EFRsltShts", 9999, true);
    BtnCalcQty = new QPushButton(tr("Calculate Qty for You"), page);
    BtnCalcQty->setObjectName(QStringLiteral("BtnCalcQty"));
    setHint(BtnCalcQty,
            tr("This will calulate the number of labels based on your \"Print Quantity?\" input"));
    BtnCalcFinal = new QPushButton(tr("Calc Results Based on Qty"), page);
    BtnCalcFinal->setObjectName(QStringLiteral("BtnCalcFinal"));
    setHint(BtnCalcFinal, tr("Calculate results based on above quantity ONLY"));
    SBPalletLabel = new QPushButton(tr("Print Pallet Labels"), page);
    SBPalletLabel->setObjectName(QStringLiteral("SBPalletLabel"));

    auto* qty = new QGridLayout;
    int row = 0;
    qty->addWidget(label(page, tr("Quantity:")), row, 0);
    qty->addWidget(EFPalletLabelQty, row++, 1);
    qty->addWidget(label(page, tr("For \"nn of nn\", starting #:")), row, 0);
    qty->addWidget(EFPalletLabelQtyStart, row++, 1);
    qty->addWidget(label(page,
                         tr("For multi-label sheets, you may indicate how many labels to skip on the "
                            "first sheet:"),
                         true),
                   row, 0);
    qty->addWidget(EFPalletLabelSkip, row++, 1);
    qty->addWidget(BtnCalcQty, row++, 0, 1, 2);
    auto* howMany = label(page, tr("How many to print?"));
    QFont bold = howMany->font();
    bold.setBold(true);
    howMany->setFont(bold);
    qty->addWidget(howMany, row++, 0, 1, 2);
    qty->addWidget(RGPrintType, row++, 0, 1, 2);
    qty->addWidget(label(page, tr("Quantity:")), row, 0);
    qty->addWidget(EFTotlabels, row++, 1);
    qty->addWidget(BtnCalcFinal, row++, 0, 1, 2);
    qty->addWidget(label(page, tr("Use this button only if calculating based on the above quantity."), true),
                   row++, 0, 1, 2);
    auto* resulting = label(page, tr("Resulting in ..."));
    resulting->setFont(bold);
    qty->addWidget(resulting, row++, 0, 1, 2);
    qty->addWidget(label(page, tr("Labels")), row, 0);
    qty->addWidget(EFRsltLbls, row++, 1);
    qty->addWidget(label(page, tr("Sheets")), row, 0);
    qty->addWidget(EFRsltShts, row++, 1);
    qty->addWidget(SBPalletLabel, row++, 0, 1, 2);
    qty->addWidget(label(page, tr("Labels print left to right, top to bottom.")), row++, 0, 1, 2);
    qty->setRowStretch(row, 1);

    // Preview of one label.
    PnlPreview = new QFrame(page);
    PnlPreview->setObjectName(QStringLiteral("PnlPreview"));
    PnlPreview->setFrameStyle(QFrame::Box | QFrame::Plain);
    PnlPreview->setAutoFillBackground(true);
    QPalette white = PnlPreview->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    PnlPreview->setPalette(white);
    PnlPreview->setFixedSize(440, 380);
    auto* pv = new QGridLayout(PnlPreview);
    pv->setVerticalSpacing(1);
    const auto named = [this](const QString& name) {
        auto* l = new QLabel(PnlPreview);
        l->setObjectName(name);
        return l;
    };
    auto* from = new QLabel(tr("From:"), PnlPreview);
    from->setFont(bold);
    pv->addWidget(from, 0, 0, Qt::AlignTop);
    // The five origin lines take rows 0 to 4, and the logo spans those same rows in column 2 at
    // the right.
    for (int i = 0; i < 5; ++i) {
        LblPvwOrAddr[i] = named(QStringLiteral("LblPvwOrAddr%1").arg(i + 1));
        pv->addWidget(LblPvwOrAddr[i], i, 1);
    }
    ImgPvw = named(QStringLiteral("ImgPvw"));
    ImgPvw->setFixedSize(80, 80);
    ImgPvw->setScaledContents(true);
    ImgPvw->hide();
    pv->addWidget(ImgPvw, 0, 2, 5, 1, Qt::AlignTop | Qt::AlignRight);
    auto* rule = new QFrame(PnlPreview);
    rule->setFrameShape(QFrame::HLine);
    rule->setLineWidth(2);
    pv->addWidget(rule, 5, 0, 1, 3);
    auto* to = new QLabel(tr("To:"), PnlPreview);
    to->setFont(bold);
    pv->addWidget(to, 6, 0, Qt::AlignTop);
    QFont big = bold;
    big.setPointSizeF(bold.pointSizeF() * 1.25);
    // The seven consignee lines take rows 6 to 12 in a larger bold font; the stretch on row 13
    // pushes the reference, carrier and quantity lines to the bottom rows 14 and 15.
    for (int i = 0; i < 7; ++i) {
        LblPvwConsAddr[i] = named(QStringLiteral("LblPvwConsAddr%1").arg(i + 1));
        LblPvwConsAddr[i]->setFont(big);
        pv->addWidget(LblPvwConsAddr[i], 6 + i, 1, 1, 2);
    }
    pv->setRowStretch(13, 1);
    LblPvwRefNo = named(QStringLiteral("LblPvwRefNo"));
    LblPvwCarrierName = named(QStringLiteral("LblPvwCarrierName"));
    LblPvwQty = named(QStringLiteral("LblPvwQty"));
    LblPvwQty->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pv->addWidget(LblPvwRefNo, 14, 0, 1, 3);
    pv->addWidget(LblPvwCarrierName, 15, 0, 1, 2);
    pv->addWidget(LblPvwQty, 15, 2);
    pv->setColumnStretch(1, 1);

    auto* preview = new QVBoxLayout;
    preview->addWidget(PnlPreview);
    preview->addStretch(1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(options, 3);
    layout->addSpacing(12);
    layout->addLayout(qty, 2);
    layout->addSpacing(12);
    layout->addLayout(preview, 0);

    // Every option change goes through runHandler to FieldChange with its group as the sender, so
    // it both marks the window changed and refreshes the preview.
    for (ui::DbRadioGroup* g : {RGPalletLabelStyle, RGPalletLabelOriginAddr, RGPalletLabelOriginPhone,
                                RGPalletLabelConsPhone, RGPalletLabelAttnLine, RGPalletlabelCarrierName,
                                RGPalletLabelRefNo, RGPalletLabelLogo, RGPalletLabelQty})
        connect(g, &ui::DbRadioGroup::fieldChanged, this,
                [this, g] { runHandler([this, g] { FieldChange(g); }); });
    // The three quantity fields also refresh the preview, but FieldChange does not let them mark
    // the window changed.
    for (QSpinBox* f : {EFPalletLabelQty, EFPalletLabelQtyStart, EFPalletLabelSkip})
        connect(f, &QSpinBox::valueChanged, this, [this, f] { runHandler([this, f] { FieldChange(f); }); });
    connect(BtnCalcQty, &QPushButton::clicked, this, [this] { runHandler([this] { BtnCalcQtyClick(); }); });
    connect(BtnCalcFinal, &QPushButton::clicked, this,
            [this] { runHandler([this] { BtnCalcFinalClick(); }); });
    connect(SBPalletLabel, &QPushButton::clicked, this,
            [this] { runHandler([this] { SBPalletLabelClick(); }); });
    return page;
}

QWidget* TFormLabels::buildDymoPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabDymo"));
    auto* heading = label(page, tr("Dymo (Costar)"));
    QFont big = heading->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.4);
    heading->setFont(big);

    EFDefDymoLabelFile = new QLineEdit(page);
    EFDefDymoLabelFile->setObjectName(QStringLiteral("EFDefDymoLabelFile"));
    // Read-only: the file name is set only by the browse button or by prepareDymoPage.
    EFDefDymoLabelFile->setReadOnly(true);
    EFDefDymoLabelFile->setMaxLength(200);
    EFDefDymoLabelFile->setMinimumWidth(420);
    BtnDymoLabelFileLookup = new QPushButton(QStringLiteral("..."), page);
    BtnDymoLabelFileLookup->setObjectName(QStringLiteral("BtnDymoLabelFileLookup"));
    BtnDymoLabelFileLookup->setMaximumWidth(40);
    setHint(BtnDymoLabelFileLookup, tr("Browse to find file"));
    // The combos are editable but with NoInsert, so typed names are not added to the list; only
    // the current text is used when saving and printing.
    const auto combo = [page](const char* name, const QString& hint) {
        auto* c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        c->setMinimumWidth(240);
        setHint(c, hint);
        return c;
    };
    CBDefDymoShipFrom = combo("CBDefDymoShipFrom", tr("Ship From mapping to Dymo label"));
    CBDefDymoShipTo = combo("CBDefDymoShipTo", tr("Ship To mapping to Dymo label"));
    RGDefDymoPostnet =
        radioGroup(page, "RGDefDymoPostnet", tr("USPS Postnet Code"), {tr("None"), tr("Top"), tr("Bottom")});
    setHint(RGDefDymoPostnet, tr("Print location of postnet code"));
    RGDymoTray = radioGroup(page, "RGDymoTray", tr("Tray / Roll"), {tr("L"), tr("R"), tr("Auto")});
    RGDymoTray->setColumns(3);
    // The copies field uses CopiesSpinBox, so its arrows run SpnDymoCopiesClick through
    // runHandler.
    auto* copies = new CopiesSpinBox(page);
    copies->onClick = [this](bool up) { runHandler([this, up] { SpnDymoCopiesClick(up); }); };
    EFDymoCopies = copies;
    EFDymoCopies->setObjectName(QStringLiteral("EFDymoCopies"));
    EFDymoCopies->setRange(0, 99);
    EFDymoCopies->setMaximumWidth(80);
    setHint(EFDymoCopies, tr("+ / -"));
    SBDymoLabel = new QPushButton(tr("Print Dymo Label"), page);
    SBDymoLabel->setObjectName(QStringLiteral("SBDymoLabel"));
    setHint(SBDymoLabel, tr("Prints a Dymo Label"));

    auto* grid = new QGridLayout;
    grid->addWidget(label(page, tr("Label File Selected")), 0, 0);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(EFDefDymoLabelFile, 1);
    fileRow->addWidget(BtnDymoLabelFileLookup);
    grid->addLayout(fileRow, 0, 1);
    grid->addWidget(label(page, tr("Ship From Field")), 1, 0);
    grid->addWidget(CBDefDymoShipFrom, 1, 1, Qt::AlignLeft);
    grid->addWidget(label(page, tr("Ship To Field")), 2, 0);
    grid->addWidget(CBDefDymoShipTo, 2, 1, Qt::AlignLeft);
    grid->addWidget(RGDefDymoPostnet, 3, 1, Qt::AlignLeft);
    grid->addWidget(RGDymoTray, 4, 1, Qt::AlignLeft);
    grid->addWidget(label(page, tr("Copies to Print")), 5, 0);
    grid->addWidget(EFDymoCopies, 5, 1, Qt::AlignLeft);
    grid->addWidget(SBDymoLabel, 6, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* column = new QVBoxLayout;
    column->addWidget(heading);
    column->addLayout(grid);
    column->addStretch(1);
    auto* layout = new QHBoxLayout(page);
    layout->addLayout(column, 0);
    layout->addStretch(1);

    // Each Dymo control reports itself as the sender, so every one of them marks the window
    // changed.
    const auto changed = [this](QObject* sender) { runHandler([this, sender] { FieldChange(sender); }); };
    connect(EFDefDymoLabelFile, &QLineEdit::textChanged, this,
            [changed, this] { changed(EFDefDymoLabelFile); });
    connect(CBDefDymoShipFrom, &QComboBox::editTextChanged, this,
            [changed, this] { changed(CBDefDymoShipFrom); });
    connect(CBDefDymoShipTo, &QComboBox::editTextChanged, this,
            [changed, this] { changed(CBDefDymoShipTo); });
    connect(RGDefDymoPostnet, &ui::DbRadioGroup::fieldChanged, this,
            [changed, this] { changed(RGDefDymoPostnet); });
    connect(RGDymoTray, &ui::DbRadioGroup::fieldChanged, this, [changed, this] { changed(RGDymoTray); });
    connect(EFDymoCopies, &QSpinBox::valueChanged, this, [changed, this] { changed(EFDymoCopies); });
    connect(BtnDymoLabelFileLookup, &QPushButton::clicked, this,
            [this] { runHandler([this] { BtnDymoLabelFileLookupClick(); }); });
    connect(SBDymoLabel, &QPushButton::clicked, this, [this] { runHandler([this] { SBDymoLabelClick(); }); });
    return page;
}

void TFormLabels::bindDataSets() {
    // The report table and the five queries get the connection only after the base class has bound
    // its own data sets.
    TMaintForm::bindDataSets();
    Report->setConnection(connection());
    for (db::Query* q : {&QyLading, &QyOrigins, &QyCons, &QyCarriers, &Qy1})
        q->setConnection(connection());
}

void TFormLabels::loadData() {
    // The tabs stay hidden and tracking stays off until every control is filled, so filling them
    // raises no edits and no half-built previews.
    NBLabel->hide();
    m_tracking = false;
    // Loads the bill named by Context.BillNo into m_labels through the five queries; the counts it
    // leaves are shown with the print type reset to Labels.
    m_labels.loadBill({QyLading, QyOrigins, QyCons, QyCarriers, Qy1}, Context.BillNo.get());
    RGPrintType->setItemIndex(0);
    showCounts();

    TMaintForm::loadData();
    // The stored options are read after the base loadData, and only then put into the radio
    // groups.
    m_labels.readOptions(*PathTab);
    const labels::LabelOptions& o = m_labels.options;
    RGPalletLabelStyle->setItemIndex(o.style);
    RGPalletLabelOriginAddr->setItemIndex(o.originAddr);
    RGPalletLabelOriginPhone->setItemIndex(o.originPhone);
    RGPalletLabelConsPhone->setItemIndex(o.consPhone);
    RGPalletLabelAttnLine->setItemIndex(o.attnLine);
    RGPalletlabelCarrierName->setItemIndex(o.carrierName);
    RGPalletLabelRefNo->setItemIndex(o.refNo);
    RGPalletLabelLogo->setItemIndex(o.logo);
    RGPalletLabelQty->setItemIndex(o.qty);

    const QString dataDir = Context.DataDir.get();
    // A logo left over from an earlier run is removed before a logo is chosen for the bill's
    // origin number.
    logos::removeLeftOverLogo(dataDir);
    m_labels.logo = logos::chooseLogo(dataDir, m_labels.bill.laOrNo);

    prepareDymoPage();

    NBLabel->show();
    m_tracking = true;
    // The preview is built last, from the fully filled controls, with tracking back on.
    updatePreview();
}

void TFormLabels::readCounts() {
    labels::PalletLabels& l = m_labels;
    labels::LabelOptions& o = l.options;
    o.style = RGPalletLabelStyle->itemIndex();
    o.originAddr = RGPalletLabelOriginAddr->itemIndex();
    o.originPhone = RGPalletLabelOriginPhone->itemIndex();
    o.consPhone = RGPalletLabelConsPhone->itemIndex();
    o.attnLine = RGPalletLabelAttnLine->itemIndex();
    o.carrierName = RGPalletlabelCarrierName->itemIndex();
    o.refNo = RGPalletLabelRefNo->itemIndex();
    o.logo = RGPalletLabelLogo->itemIndex();
    o.qty = RGPalletLabelQty->itemIndex();
    l.counts.qty = EFPalletLabelQty->value();
    l.counts.start = EFPalletLabelQtyStart->value();
    l.counts.skip = EFPalletLabelSkip->value();
    // The count is in sheets when the second item, "Sheets", is selected; any other index counts
    // labels.
    l.counts.sheets = RGPrintType->itemIndex() == 1;
    l.counts.totLabels = EFTotlabels->value();
    l.counts.rsltLbls = EFRsltLbls->value();
    l.counts.rsltShts = EFRsltShts->value();
}

void TFormLabels::showCounts() {
    // The earlier value is restored rather than set to true, so a call made from loadData while
    // tracking is off leaves it off; while it is off, the setValue signals do not re-enter
    // FieldChange.
    const bool tracking = m_tracking;
    m_tracking = false;
    const labels::LabelCounts& c = m_labels.counts;
    EFPalletLabelQty->setValue(c.qty);
    EFPalletLabelQtyStart->setValue(c.start);
    EFPalletLabelSkip->setValue(c.skip);
    EFTotlabels->setValue(c.totLabels);
    EFRsltLbls->setValue(c.rsltLbls);
    EFRsltShts->setValue(c.rsltShts);
    m_tracking = tracking;
}

void TFormLabels::FieldChange(QObject* sender) {
    // Nothing happens while controls are filled by code.
    if (!m_tracking) return;
    if (sender != EFPalletLabelQty && sender != EFPalletLabelQtyStart && sender != EFPalletLabelSkip)
        markChanged();
    updatePreview();
}

// Reads the controls, builds the preview texts, writes back the start and skip as preview() left
// them, then fills the labels.
void TFormLabels::updatePreview() {
    readCounts();
    m_texts = m_labels.preview();
    showCounts(); // the start and the skip as the preview left them
    for (int i = 0; i < 5; ++i)
        LblPvwOrAddr[i]->setText(m_texts.orLines.value(i));
    for (int i = 0; i < 7; ++i)
        LblPvwConsAddr[i]->setText(m_texts.coLines.value(i));
    LblPvwRefNo->setText(m_texts.refNo);
    LblPvwCarrierName->setText(m_texts.carrier);
    LblPvwQty->setText(m_texts.qty);
    // The logo is hidden unless the picture has data; the data is read as BMP.
    ImgPvw->hide();
    const QByteArray picture = m_labels.logoPicture();
    if (!picture.isEmpty()) {
        QPixmap pixmap;
        pixmap.loadFromData(picture, "BMP");
        ImgPvw->setPixmap(pixmap);
        ImgPvw->show();
    }
}

void TFormLabels::BtnCalcQtyClick() {
    readCounts();
    // Works out the quantity from the options and counts, then shows the new counts.
    m_labels.calculateQty();
    showCounts();
}

void TFormLabels::BtnCalcFinalClick() {
    readCounts();
    // The counts are shown even when the calculation fails, and the error appears afterwards.
    const bool ok = m_labels.calculateResults();
    showCounts();
    if (!ok) ui::dialogs().error(labels::noQuantityMessage());
}

void TFormLabels::SBPalletLabelClick() {
    readCounts();
    // Nothing prints while the resulting label count is zero.
    if (m_labels.counts.rsltLbls == 0) return;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // Restores the cursor on every exit, including an exception from filling the rows or running
    // the report.
    struct RestoreCursor {
        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    // The table is closed while the rows are filled and reopened to read them; CloseReport,
    // declared after the cursor guard, closes it again before the cursor is restored.
    Report->close();
    m_labels.fillRows(*connection(), m_texts);
    Report->open();
    struct CloseReport {
        db::Table* t;
        ~CloseReport() { t->close(); }
    } closeReport{Report};
    // Picks the report for the chosen sheet style and starts at the first row.
    RvProjectLabels.selectReport(labels::sheetStyle(m_labels.options.style).report);
    Report->first();
    RvProjectLabels.execute();
}

void TFormLabels::saveSettings() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    struct RestoreCursor {
        ~RestoreCursor() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    const bool tracking = m_tracking;
    m_tracking = false;
    // Tracking is off while focus leaves the fields and the options are written.
    NBLabel->setFocus();
    readCounts();
    m_labels.writeOptions(*PathTab);

    // Every row in this save gets the same timestamp.
    const QDateTime now = QDateTime::currentDateTime();
    const auto write = [this, &now](const QString& key, const QString& value,
                                    const QString& fileName = QString()) {
        if (!PathWrite(kUser, key, value, *PathTab, now, fileName))
            throw db::DbError(tr("The setting %1 could not be saved.").arg(key));
    };
    // The label file is split into a folder and a name: "C:\Labels\ship.label" gives the folder
    // "C:\Labels\" and the name "ship.label", and an empty field writes both empty.
    const QString file = EFDefDymoLabelFile->text();
    QString folder, name;
    if (!file.isEmpty()) {
        const QFileInfo info(file);
        folder = QDir::toNativeSeparators(info.path());
        if (!endsWithSeparator(folder)) folder += QDir::separator();
        name = info.fileName();
    }
    write(kDymoLabelFile, folder, name);
    write(kDymoLabelShipFrom, CBDefDymoShipFrom->currentText());
    write(kDymoLabelShipTo, CBDefDymoShipTo->currentText());
    write(kDymoLabelPostnet, QString::number(RGDefDymoPostnet->itemIndex()));
    write(kDymoLabelTray, QString::number(RGDymoTray->itemIndex()));
    write(kDymoLabelCopies, QString::number(EFDymoCopies->value()));
    m_tracking = tracking;
}

// --- Dymo page ---

void TFormLabels::prepareDymoPage() {
    // The injected factory wins; otherwise the platform writer is made. With no writer, the Dymo
    // tab is disabled and none of its rows are read.
    m_writer = writerFactory() ? writerFactory()() : dymo::createLabelWriter();
    if (!m_writer) {
        NBLabel->setTabEnabled(NBLabel->indexOf(NBLabel->widget(1)), false);
        return;
    }
    // Called while the file field is still empty, this only resets both combos to a single blank
    // item.
    GetDymoFields();

    const auto readRow = [this](const QString& key) {
        if (!PathReadOrCreate(kUser, key, defaultFor(key), *PathTab, true, QDateTime(), QString()))
            throw db::DbError(tr("The setting %1 could not be read.").arg(key));
    };
    readRow(kDymoLabelFile);
    QString file;
    const QString folder = PathTab->asString(QStringLiteral("Path_Path"));
    // Rebuilds the full path: the folder "D:\Labels" and the name "ship.label" give
    // "D:\Labels\ship.label"; with an empty folder the name stands alone.
    if (!folder.isEmpty()) file = endsWithSeparator(folder) ? folder : folder + QDir::separator();
    file += PathTab->asString(QStringLiteral("Path_FileName"));
    EFDefDymoLabelFile->setText(file);
    // With the file now known, the combos are filled with that label's object names before the
    // stored mappings are put in.
    GetDymoFields();

    readRow(kDymoLabelShipFrom);
    CBDefDymoShipFrom->setEditText(PathTab->asString(QStringLiteral("Path_Path")));
    readRow(kDymoLabelShipTo);
    CBDefDymoShipTo->setEditText(PathTab->asString(QStringLiteral("Path_Path")));
    readRow(kDymoLabelPostnet);
    RGDefDymoPostnet->setItemIndex(storedIndex(PathTab->asString(QStringLiteral("Path_Path"))));

    // The tray choice is shown and its row read only for a printer the writer reports as a twin
    // model.
    const bool twoRolls = m_writer->isTwinTurbo(m_writer->currentPrinterName());
    RGDymoTray->setVisible(twoRolls);
    if (twoRolls) {
        readRow(kDymoLabelTray);
        RGDymoTray->setItemIndex(storedIndex(PathTab->asString(QStringLiteral("Path_Path"))));
    }

    readRow(kDymoLabelCopies);
    EFDymoCopies->setMinimum(1); // a stored 0 (or no number) shows as 1
    EFDymoCopies->setValue(qMax(1, storedIndex(PathTab->asString(QStringLiteral("Path_Path")))));
}

// Each combo keeps its current text across the reset, and has a blank first item followed by the
// label's object names.
void TFormLabels::GetDymoFields() {
    for (QComboBox* c : {CBDefDymoShipFrom, CBDefDymoShipTo}) {
        const QString text = c->currentText();
        c->clear();
        c->addItem(QString());
        c->setEditText(text);
    }
    if (!m_writer || EFDefDymoLabelFile->text().isEmpty()) return;
    if (!m_writer->open(EFDefDymoLabelFile->text())) return;
    // Names come '|'-separated, and empty pieces are dropped: "From|To||" gives two names.
    const QStringList names = m_writer->objectNames(true).split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (QComboBox* c : {CBDefDymoShipFrom, CBDefDymoShipTo}) {
        const QString text = c->currentText();
        c->addItems(names);
        c->setEditText(text);
    }
}

void TFormLabels::BtnDymoLabelFileLookupClick() {
    QString start;
    {
        // The dialog starts in the label folder that the DYMO LabelWriter settings record for the
        // user, if there is one.
        QSettings dymoSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("DYMO"),
                               QStringLiteral("LabelWriter"));
        start = dymoSettings.value(QStringLiteral("Directories/Label Directory")).toString();
    }
    const QString file = ui::dialogs().openFileName(tr("Open"), start, tr("All files (*)"));
    if (file.isEmpty()) return;
    // Tracking is off while the mappings and the postnet choice are reset for the new file; the
    // single FieldChange at the end then marks the change and refreshes the preview.
    m_tracking = false;
    EFDefDymoLabelFile->setText(QDir::toNativeSeparators(file));
    CBDefDymoShipFrom->setEditText(QString());
    CBDefDymoShipTo->setEditText(QString());
    RGDefDymoPostnet->setItemIndex(0);
    GetDymoFields();
    m_tracking = true;
    FieldChange(EFDefDymoLabelFile);
}

void TFormLabels::SpnDymoCopiesClick(bool up) {
    const int copies = EFDymoCopies->value();
    // Up stops at 99 and down stops at 1, so the copies stay within 1 to 99 whatever the arrows
    // send.
    if (up && copies < 99) EFDymoCopies->setValue(copies + 1);
    if (!up && copies >= 2) EFDymoCopies->setValue(copies - 1);
}

// The lines are joined with CR LF. For example, "Acme", "1 Main", "Troy", "NY" and "12180" give
// "Acme\r\n1 Main\r\nTroy, NY 12180 ", with a trailing space. Empty address lines are skipped, and
// the country is added only when withCountry is set.
QString TFormLabels::dymoAddress(const labels::Address& a, bool withCountry) const {
    const QString lineBreak = QStringLiteral("\r\n");
    QString text = a.name;
    for (const QString& line : {a.addr1, a.addr2})
        if (!line.isEmpty()) text += lineBreak + line;
    if (!a.city.isEmpty() || !a.state.isEmpty() || !a.postal.isEmpty()) {
        text += lineBreak;
        if (!a.city.isEmpty()) text += a.city + QStringLiteral(", ");
        if (!a.state.isEmpty()) text += a.state + QLatin1Char(' ');
        if (!a.postal.isEmpty()) text += a.postal + QLatin1Char(' ');
    }
    if (withCountry && !a.country.isEmpty()) text += lineBreak + a.country;
    return text;
}

void TFormLabels::SBDymoLabelClick() {
    if (!m_writer) return;
    const labels::LabelBill& bill = m_labels.bill;
    const QString shipFrom = CBDefDymoShipFrom->currentText();
    // A mapped ship-from object gets the origin address only when the bill has an origin number;
    // otherwise it is set to an empty text.
    if (!shipFrom.isEmpty())
        m_writer->setField(shipFrom, bill.laOrNo.isEmpty() ? QString() : dymoAddress(bill.origin, false));
    const QString shipTo = CBDefDymoShipTo->currentText();
    if (!shipTo.isEmpty()) {
        const QString text = bill.laCoNo.isEmpty() ? QString() : dymoAddress(bill.cons, true);
        // The barcode position is set only for a consignee with a number and a postal code; an
        // index outside 0 to 2 gives "NONE".
        if (!bill.laCoNo.isEmpty() && !bill.cons.postal.isEmpty()) {
            static const QString kPositions[] = {QStringLiteral("NONE"), QStringLiteral("TOP"),
                                                 QStringLiteral("BOTTOM")};
            const int item = RGDefDymoPostnet->itemIndex();
            m_writer->setAddressBarcodePosition(m_writer->addressObject(),
                                                kPositions[item >= 0 && item < 3 ? item : 0]);
        }
        m_writer->setField(shipTo, text);
    }
    // Prints the number of copies shown in the copies field.
    m_writer->print(EFDymoCopies->value(), false);
}

/*
 * Builds the "Bill" tab and a separate "Bill 2" page, wires their controls to the session's
 * BillEditorLogic, and mirrors that logic's state back on screen. Data-aware controls write into
 * the Lading row and report edits through fieldChanged to LadingFieldChanged. Lookups, the minus
 * buttons and the COD and third-party boxes call the logic's party and switch methods instead. The
 * logic's changed signal drives showEditor, which reads back the open state, the bill number, the
 * unsaved flag and the COD state. Actions that save or leave a bill first run commitTyping so
 * typed text reaches the row. Printing posts the bill first, then hands the Report table to a
 * print or e-mail output mode.
 */
#include "lading/BillEditor.h"

#include "lading/BillControls.h"
#include "lading/BillList.h"
#include "lading/DetailLines.h"
#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "lading/printing/BillPrintData.h"
#include "lading/printing/EmailBill.h"
#include "platform/report/Form.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MemoDialog.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using bills::BillParty;

namespace {

// A money-green editor panel on a page.
QFrame* editorPanel(QWidget* page, const QString& name) {
    // The panel is parented to the page and owned by it; the caller only keeps the pointer.
    auto* panel = new QFrame(page);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    // Without auto-fill the frame would not paint its own Window colour, and the page's background
    // would show through instead of the green.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, lading::colour::kMoneyGreen);
    panel->setPalette(palette);
    return panel;
}

// What an editor panel leaves free around its contents, measured from its outer edges.
void panelMargins(QLayout* layout, const QFrame* panel) {
    // The layout sits inside the frame, so the frame width is taken off each margin. With a
    // 1-pixel frame the margins become 7, 7, 9 and 0, putting the contents 8, 8, 10 and 1 pixels
    // from the outer edges.
    const int frame = panel->frameWidth();
    layout->setContentsMargins(8 - frame, 8 - frame, 10 - frame, 1 - frame);
}

// The row of Post, Close and the bill number at the top of an editor panel.
QHBoxLayout* panelTop(ui::ShapeButton* post, ui::ShapeButton* close, QLabel* billNo) {
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    // Each widget is followed by its own gap: 4 pixels after Post, 8 after Close and none after
    // the number.
    for (const auto& [widget, gap] : {std::pair<QWidget*, int>{post, 4}, {close, 8}, {billNo, 0}}) {
        // Freezes the size the widget already has (28x25 from the buttons' rects, 320x24 from
        // billNumberLabel), so the row never stretches or squeezes it.
        widget->setFixedSize(widget->size());
        row->addWidget(widget);
        row->addSpacing(gap);
    }
    // The trailing stretch takes the spare width, keeping the three widgets packed at the left.
    row->addStretch(1);
    return row;
}

// The label is sized 320x24 here because panelTop fixes whatever size it finds; its font is bold
// and two points above the inherited size.
QLabel* billNumberLabel(QWidget* panel, const QString& name) {
    auto* label = new QLabel(panel);
    label->setObjectName(name);
    label->resize(320, 24);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

// The lookup list of a directory: Name, Number, Address, City, "St/Pr", Country (and Phone).
lading::LookupList partyList(const QString& caption, const QString& p, bool phone) {
    // The prefix builds every field name: with "Or" the columns read OrName, OrNo, OrAddr1,
    // OrCity, OrState and OrCountry. Here numberField and nameField are set first so the column
    // list can reuse them.
    lading::LookupList list;
    list.caption = caption;
    list.numberField = p + QStringLiteral("No");
    list.nameField = p + QStringLiteral("Name");
    list.columns = {
        {list.nameField, QStringLiteral("Name"), 30},
        {list.numberField, QStringLiteral("Number"), 10},
        {p + QStringLiteral("Addr1"), QStringLiteral("Address"), 30},
        {p + QStringLiteral("City"), QStringLiteral("City"), 25},
        {p + QStringLiteral("State"), QStringLiteral("St/Pr"), 5}, // two letters, under a wider title
        {p + QStringLiteral("Country"), QStringLiteral("Country"), 30}};
    // Phone is appended last, so a list with phone has seven columns and one without has six.
    if (phone) list.columns.append({p + QStringLiteral("Phone"), QStringLiteral("Phone"), 14});
    return list;
}

// The group is bound to the field named after the control minus its two-letter prefix, and values
// map to items position by position.
ui::DbRadioGroup* radioGroup(QWidget* parent, db::Table& table, const QString& name, const QString& title,
                             const QStringList& items, const QStringList& values, int columns) {
    auto* group = new ui::DbRadioGroup(name, title, items, parent);
    group->setValues(values);
    group->setColumns(columns);
    // For example "RGLaPrepaid" binds to "LaPrepaid" and "RGLaCODPrepaid" to "LaCODPrepaid".
    group->setDataField(&table, name.mid(2));
    return group;
}

// Paired with kTrueFalse by position: choosing Prepaid stores "True" and Collect stores "False".
const QStringList kPrepaidCollect{QStringLiteral("Prepaid"), QStringLiteral("Collect")};
const QStringList kTrueFalse{QStringLiteral("True"), QStringLiteral("False")};

// Print mode of the shared print handler: the bill of lading through the report system.
class PrintMode : public printing::BillOutputMode {
public:
    // Holds references only, so the project and system must outlive the object; BtnRptStrShClick
    // keeps it on its stack for the length of one output run.
    PrintMode(report::Project& project, report::ReportSystem& system)
        : m_project(project), m_system(system) {}
    // The summary is not used; the report table becomes the project's data set only for this run.
    void output(const printing::BillPrintSummary&, db::Table& report) override {
        m_project.setEngine(&m_system);
        m_project.setDataSet(&report);
        try {
            m_project.execute();
        } catch (const report::ReportError& e) {
            ui::dialogs().error(e.message());
        }
        // Reached both after success and after a ReportError, so the project is not left pointing
        // at the Report table.
        m_project.setDataSet(nullptr);
    }

private:
    report::Project& m_project;
    report::ReportSystem& m_system;
};

} // namespace

// m_logic refers to the session's bill logic, which is shared with the second page and the detail
// lines rather than owned here.
BillEditor::BillEditor(LadingSession& session, QWidget* parent)
    : LadingTab(session, QStringLiteral("Page1"),
                {lading::PageBill, QStringLiteral("Bill"), lading::colour::kGreen, 100}, parent),
      m_logic(session.bill) {
    setFont(lading::windowFont()); // sizes below are measured in the window's font
    // Both pages must exist before the loops and connections below, and before showEditor, which
    // touches widgets from both.
    buildBill();
    buildBill2();

    // findChildren searches recursively, so edits and radio groups nested in the header, the COD
    // box and the Bill 2 body are all connected.
    for (QWidget* panel : {static_cast<QWidget*>(PnlBillEdit), static_cast<QWidget*>(PnlBillEdit2)}) {
        for (ui::DbEdit* edit : panel->findChildren<ui::DbEdit*>())
            connect(edit, &ui::DbEdit::fieldChanged, this, &BillEditor::LadingFieldChanged);
        for (ui::DbRadioGroup* group : panel->findChildren<ui::DbRadioGroup*>())
            connect(group, &ui::DbRadioGroup::fieldChanged, this, &BillEditor::LadingFieldChanged);
    }
    // The date field and the remit-to checkbox are not caught by the loops above, so each is
    // connected on its own.
    connect(EFLaDate, &lading::DateField::fieldChanged, this, &BillEditor::LadingFieldChanged);
    connect(CkLaUseCoRefAsRemitTo, &ui::DbCheckBox::fieldChanged, this, &BillEditor::LadingFieldChanged);
    // These two checkboxes go to their own handlers, which pass the new state to the logic instead
    // of only marking the bill as changed.
    connect(CkLaCODEnabled, &ui::DbCheckBox::fieldChanged, this, &BillEditor::CkLaCODEnabledClick);
    connect(CkLaThird, &ui::DbCheckBox::fieldChanged, this, &BillEditor::CkLaThirdClick);
    // Each lookup passes the chosen number; the consignee and carrier lookups go through named
    // handlers, the other three through choose directly.
    connect(LULaCoNo, &lading::LookupCombo::chosen, this, &BillEditor::LULaCoNoChange);
    connect(LULaCaNo, &lading::LookupCombo::chosen, this, &BillEditor::LULaCaNoChange);
    connect(LULaOrNo, &lading::LookupCombo::chosen, this,
            [this](const QString& no) { choose(BillParty::Origin, no); });
    connect(LULaDestCoNo, &lading::LookupCombo::chosen, this,
            [this](const QString& no) { choose(BillParty::DeliverTo, no); });
    connect(LULaRemitToOrNo, &lading::LookupCombo::chosen, this,
            [this](const QString& no) { choose(BillParty::RemitTo, no); });
    connect(BtnBillOrNoDel, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillOrNoDelClick);
    connect(BtnBillCaNoDel, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillCaNoDelClick);
    connect(BtnBillCoNoDel, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillCoNoDelClick);
    connect(BtnBillDestCoNoDel, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillDestCoNoDelClick);
    connect(BtnBillRemitToOrNoDel, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillRemitToOrNoDelClick);

    // The lambda fixes copy to false; the bill list's copy request below calls the same handler
    // with true.
    connect(BtnBillAdd, &ui::ShapeButton::clicked, this, [this] { BtnBillAddClick(); });
    connect(BtnBillEdit, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillEditClick);
    // Both Post buttons share one handler; the lambda drops its bool result.
    for (ui::ShapeButton* post : {BtnBillPost, BtnBillPost2})
        connect(post, &ui::ShapeButton::clicked, this, [this] { BtnBillPostClick(); });
    for (ui::ShapeButton* close : {BtnBillClose, BtnBillClose2})
        connect(close, &ui::ShapeButton::clicked, this, &BillEditor::BtnBillCloseClick);
    connect(BtnLaNotes, &QPushButton::clicked, this, &BillEditor::BtnLaNotesClick);
    // The detail panel's print and label requests are handled or re-emitted here, because the
    // output needs the session and the bill number.
    connect(PnlDetail, &DetailLines::printRequested, this, &BillEditor::BtnRptStrShClick);
    connect(PnlDetail, &DetailLines::labelsRequested, this, &BillEditor::labelsRequested);
    connect(m_list, &BillList::copyRequested, this, [this] { BtnBillAddClick(true); });
    connect(m_list, &BillList::listShown, this, &BillEditor::billListShown);
    connect(m_list, &BillList::billSelected, this, &BillEditor::billSelected);

    // Every change the logic reports redraws the editor; the call below shows the starting state
    // before any change arrives.
    connect(&m_logic, &bills::BillEditorLogic::changed, this, &BillEditor::showEditor);
    showEditor();
}

BillEditor::~BillEditor() {
    // m_page2 is a QPointer, so it is null once the notebook has deleted the page; a page that
    // still has a parent is left to that parent.
    if (m_page2 && !m_page2->parent()) delete m_page2; // never placed in a notebook
}

void BillEditor::buildBill() {
    using lading::colour::kGreen;
    // All data-aware controls below bind to cursors held by the session, not to copies.
    LadingCursors& data = m_session.Data;
    LblBillHdr =
        lading::makeHeading(this, QStringLiteral("LblBillHdr"), QStringLiteral("Bill of Lading"), kGreen);
    BtnBillAdd = lading::makeShape(this, QStringLiteral("BtnBillAdd"), ui::ShapeButton::Plus, kGreen,
                                   QStringLiteral("Start a new Bill of Lading"), QRect(430, 8, 28, 25));
    BtnBillEdit = lading::makeShape(this, QStringLiteral("BtnBillEdit"), ui::ShapeButton::Triangle, kGreen,
                                    QStringLiteral("Open an existing bill of lading"), QRect(462, 8, 28, 25));

    // The panel holds everything shown for an open bill; the header, detail lines and footer are
    // parented to it.
    PnlBillEdit = editorPanel(this, QStringLiteral("PnlBillEdit"));
    BtnBillPost = lading::makePost(PnlBillEdit, QStringLiteral("BtnBillPost"), kGreen, QRect(8, 8, 28, 25));
    BtnBillClose = lading::makeShape(PnlBillEdit, QStringLiteral("BtnBillClose"), ui::ShapeButton::Cross,
                                     kGreen, QStringLiteral("Close this bill"), QRect(40, 8, 28, 25));
    LblLaNo = billNumberLabel(PnlBillEdit, QStringLiteral("LblLaNo"));

    // The header: the parties and their references at the left, terms at the right.
    auto* header = new QWidget(PnlBillEdit);
    header->setObjectName(QStringLiteral("PnlBillHeader"));
    auto* columns = new QHBoxLayout(header);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(16);
    auto* leftColumn = new QVBoxLayout;
    leftColumn->setSpacing(3);
    columns->addLayout(leftColumn);
    auto* left = new QGridLayout;
    left->setHorizontalSpacing(6);
    left->setVerticalSpacing(3);
    leftColumn->addLayout(left);

    // Captions are parented to the header, so they live and hide with it.
    const auto caption = [header](const QString& text) { return lading::makeLabel(header, text); };
    // The width of 30 characters in the header's font plus 18 pixels, shared by every party lookup
    // so they line up.
    const int lookupWidth = lading::fieldWidth(header, 30) + 18;
    // A party's row: its caption, its lookup and the minus button that clears it.
    const auto partyRow = [&](int row, const char* text, const char* name, const lading::LookupList& list,
                              db::Table& lookupCursor, const char* field, const char* del,
                              const char* delHint, lading::LookupCombo*& combo, ui::ShapeButton*& clear) {
        // The combo stores the chosen number in the given Lading field, while lookupCursor
        // supplies the rows it offers.
        combo = new lading::LookupCombo(QString::fromLatin1(name), list, lookupCursor, header);
        combo->setDataField(&data.Lading, QString::fromLatin1(field));
        combo->setFixedWidth(lookupWidth);
        // The rect's position is ignored once the layout places the button; the fixed size keeps
        // it at 20x20.
        clear = lading::makeShape(header, QString::fromLatin1(del), ui::ShapeButton::Bar, kGreen,
                                  QString::fromLatin1(delHint), QRect(0, 0, 20, 20));
        clear->setFixedSize(20, 20);
        left->addWidget(caption(QString::fromLatin1(text)), row, 0);
        left->addWidget(combo, row, 1);
        left->addWidget(clear, row, 2);
    };
    // Origin and Other Origin share one list and cursor; consignee and deliver-to both use the
    // "Co" fields and ConsLU and differ only in caption.
    const lading::LookupList origins = partyList(QStringLiteral("Lookup Origin"), QStringLiteral("Or"), true);
    const lading::LookupList consignees =
        partyList(QStringLiteral("Lookup Consignee"), QStringLiteral("Co"), false);
    const lading::LookupList deliverTo =
        partyList(QStringLiteral("Lookup Delivery Address"), QStringLiteral("Co"), false);
    const lading::LookupList carriers =
        partyList(QStringLiteral("Lookup Carrier"), QStringLiteral("Ca"), true);

    // The date takes row 0 alone, aligned left at 10 characters plus 18 pixels, narrower than the
    // party lookups.
    EFLaDate = new lading::DateField(QStringLiteral("EFLaDate"), header);
    EFLaDate->setDataField(&data.Lading, QStringLiteral("LaDate"));
    EFLaDate->setFixedWidth(lading::fieldWidth(header, 10) + 18);
    left->addWidget(caption(QStringLiteral("Date")), 0, 0);
    left->addWidget(EFLaDate, 0, 1, Qt::AlignLeft);
    // Row 1 holds only this heading in column 3, above the two reference edits in rows 2 and 4.
    auto* refHeading = caption(QStringLiteral("Reference/PO"));
    refHeading->setObjectName(QStringLiteral("LblBillRefPO"));
    left->addWidget(refHeading, 1, 3);

    // Parties fill rows 2 to 5 and 7; row 6 is kept for the remit-to checkbox.
    partyRow(2, "Origin *", "LULaOrNo", origins, data.OriginsLU, "LaOrNo", "BtnBillOrNoDel",
             "Removes origin from this bill", LULaOrNo, BtnBillOrNoDel);
    EFLaOrRef = lading::makeEdit(header, data.Lading, QStringLiteral("LaOrRef"), 15);
    left->addWidget(EFLaOrRef, 2, 3);
    partyRow(3, "Carrier *", "LULaCaNo", carriers, data.CarriersLU, "LaCaNo", "BtnBillCaNoDel",
             "Removes carrier from this bill", LULaCaNo, BtnBillCaNoDel);
    partyRow(4, "Consigned to *", "LULaCoNo", consignees, data.ConsLU, "LaCoNo", "BtnBillCoNoDel",
             "Removes consignee from this bill", LULaCoNo, BtnBillCoNoDel);
    EFLaCoRef = lading::makeEdit(header, data.Lading, QStringLiteral("LaCoRef"), 15);
    left->addWidget(EFLaCoRef, 4, 3);
    partyRow(5, "Deliver to *", "LULaDestCoNo", deliverTo, data.ConsLU, "LaDestCoNo", "BtnBillDestCoNoDel",
             "Removes \"deliver to\" from this bill", LULaDestCoNo, BtnBillDestCoNoDel);

    // The caption starts empty; showEditor sets it from the logic's remitToCaption each time the
    // state is shown. Checked stores "Y", unchecked "N".
    CkLaUseCoRefAsRemitTo = new ui::DbCheckBox(QStringLiteral("CkLaUseCoRefAsRemitTo"), QString(), header);
    CkLaUseCoRefAsRemitTo->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    CkLaUseCoRefAsRemitTo->setDataField(&data.Lading, QStringLiteral("LaUseCoRefAsRemitTo"));
    CkLaUseCoRefAsRemitTo->setLayoutDirection(Qt::RightToLeft); // the text on the left
    // AlignAbsolute keeps AlignLeft meaning the left edge even though the box's own direction is
    // right-to-left.
    left->addWidget(CkLaUseCoRefAsRemitTo, 6, 1, Qt::AlignLeft | Qt::AlignAbsolute);

    partyRow(7, "Other Origin", "LULaRemitToOrNo", origins, data.OriginsLU, "LaRemitToOrNo",
             "BtnBillRemitToOrNoDel", "Removes \"other origin\" from this bill", LULaRemitToOrNo,
             BtnBillRemitToOrNoDel);

    // The vehicle and route boxes: which caption prints, and what.
    const auto boxRow = [&](ui::DbRadioGroup* group, ui::DbEdit* edit) {
        auto* box = new QHBoxLayout;
        box->setSpacing(6);
        box->addWidget(group);
        box->addWidget(edit, 0, Qt::AlignVCenter);
        box->addStretch(1);
        leftColumn->addLayout(box);
    };
    // The group stores "V" or "P" in LaVehNoLabel to pick the caption that prints, and the edit
    // beside it holds the text.
    RGLaVehNoLabel = radioGroup(header, data.Lading, QStringLiteral("RGLaVehNoLabel"), QString(),
                                {QStringLiteral("Veh. No."), QStringLiteral("Pick-Up")},
                                {QStringLiteral("V"), QStringLiteral("P")}, 2);
    EFLaVehNoData = lading::makeEdit(header, data.Lading, QStringLiteral("LaVehNoData"), 50, 40);
    boxRow(RGLaVehNoLabel, EFLaVehNoData);
    // Same pattern for the route: "R" or "D" in LaRouteLabel, text in LaRouteData.
    RGLaRouteLabel = radioGroup(header, data.Lading, QStringLiteral("RGLaRouteLabel"), QString(),
                                {QStringLiteral("Route"), QStringLiteral("Delivery")},
                                {QStringLiteral("R"), QStringLiteral("D")}, 2);
    EFLaRouteData = lading::makeEdit(header, data.Lading, QStringLiteral("LaRouteData"), 80, 50);
    boxRow(RGLaRouteLabel, EFLaRouteData);
    // Column 4 holds no widgets, so it absorbs any extra width.
    left->setColumnStretch(4, 1); // the captions keep their width

    // Terms.
    auto* right = new QVBoxLayout;
    right->setSpacing(4);
    columns->addLayout(right);
    // Whether this box shows, and whether its amount, fee and prepaid controls are enabled, is
    // decided by the logic in showEditor.
    PnlCOD = new QGroupBox(QStringLiteral("C.O.D."), header);
    PnlCOD->setObjectName(QStringLiteral("PnlCOD"));
    auto* cod = new QGridLayout(PnlCOD);
    cod->setVerticalSpacing(3);
    CkLaCODEnabled = new ui::DbCheckBox(QStringLiteral("CkLaCODEnabled"), QStringLiteral("Enabled"), PnlCOD);
    CkLaCODEnabled->setDataField(&data.Lading, QStringLiteral("LaCODEnabled"));
    EFLaCODAmt = lading::makeEdit(PnlCOD, data.Lading, QStringLiteral("LaCODAmt"), 0, 15);
    EFLaCODFee = lading::makeEdit(PnlCOD, data.Lading, QStringLiteral("LaCODFee"), 0, 15);
    // Both money edits get the same thousands mask and right alignment.
    for (ui::DbEdit* money : {EFLaCODAmt, EFLaCODFee}) {
        money->setPictureMask(QStringLiteral("###,###,###.##"));
        money->setAlignment(Qt::AlignRight);
    }
    // A single column puts Prepaid above Collect; the group spans the box's three rows in column
    // 2.
    RGLaCODPrepaid = radioGroup(PnlCOD, data.Lading, QStringLiteral("RGLaCODPrepaid"),
                                QStringLiteral("COD Fee"), kPrepaidCollect, kTrueFalse, 1);
    cod->addWidget(CkLaCODEnabled, 0, 0, 1, 2);
    cod->addWidget(lading::makeLabel(PnlCOD, QStringLiteral("Amount")), 1, 0);
    cod->addWidget(EFLaCODAmt, 1, 1);
    cod->addWidget(lading::makeLabel(PnlCOD, QStringLiteral("Fee")), 2, 0);
    cod->addWidget(EFLaCODFee, 2, 1);
    cod->addWidget(RGLaCODPrepaid, 0, 2, 3, 1);
    right->addWidget(PnlCOD);

    CkLaThird = new ui::DbCheckBox(QStringLiteral("CkLaThird"), QStringLiteral("Third Party"), header);
    CkLaThird->setDataField(&data.Lading, QStringLiteral("LaThird"));
    right->addWidget(CkLaThird);
    RGLaPrepaid = radioGroup(header, data.Lading, QStringLiteral("RGLaPrepaid"),
                             QStringLiteral("Freight Charges"), kPrepaidCollect, kTrueFalse, 2);
    right->addWidget(RGLaPrepaid);
    // Blank stores "N" and Shipper stores "S".
    RGLaPrintConsignor = radioGroup(
        header, data.Lading, QStringLiteral("RGLaPrintConsignor"), QStringLiteral("Signature of Consignor"),
        {QStringLiteral("Blank"), QStringLiteral("Shipper")}, {QStringLiteral("N"), QStringLiteral("S")}, 2);
    right->addWidget(RGLaPrintConsignor);
    right->addStretch(1);
    // The trailing stretch keeps both columns packed at the left when the panel is wider.
    columns->addStretch(1);

    // The detail lines take the logic with the Detail and EquipShadow cursors; commitTyping and
    // showEditor call into this widget.
    PnlDetail = new DetailLines(m_logic, data.Detail, data.EquipShadow, PnlBillEdit);
    LblBillDetFooter = new QLabel(
        QStringLiteral("* New origins, carriers and consignees must be defined before they can be used."),
        PnlBillEdit);
    LblBillDetFooter->setObjectName(QStringLiteral("LblBillDetFooter"));
    LblBillDetFooter->setFixedSize(700, 16);

    // In the panel: Post, Close and the number; the header as it needs; the detail lines filling
    // the rest down to the footer.
    auto* panel = new QVBoxLayout(PnlBillEdit);
    panelMargins(panel, PnlBillEdit);
    panel->setSpacing(0);
    panel->addLayout(panelTop(BtnBillPost, BtnBillClose, LblLaNo));
    panel->addSpacing(5);
    // The size hint is taken only after every header widget has been added; anything added later
    // would not enlarge the header.
    header->setFixedSize(header->sizeHint()); // the size it is built with; the lines take the rest
    panel->addWidget(header);
    panel->addSpacing(5);
    // Stretch factor 1 gives the detail lines every pixel the other rows leave.
    panel->addWidget(PnlDetail, 1);
    panel->addSpacing(4);
    panel->addWidget(LblBillDetFooter);

    // The bill list stands exactly where the editor panel stands.
    m_list = new BillList(m_session, this);
    // Panel and list share grid cell 0,0, so whichever of them is visible fills the same space
    // below the heading.
    auto* place = new QGridLayout;
    place->setContentsMargins(0, 0, 0, 0);
    place->addWidget(PnlBillEdit, 0, 0);
    place->addWidget(m_list, 0, 0);
    lading::pageLayout(this, LblBillHdr, {BtnBillAdd, BtnBillEdit})->addLayout(place, 1);
}

void BillEditor::buildBill2() {
    using lading::colour::kGreen;
    LadingCursors& data = m_session.Data;
    // The page is created without a parent; the destructor deletes it if it is never placed.
    m_page2 = new LadingTab(m_session, QStringLiteral("Page8"),
                            {lading::PageBill2, QStringLiteral("Bill 2"), kGreen, 100});
    // Having no parent, the page would not inherit this tab's font, so it is set here as well.
    m_page2->setFont(lading::windowFont());
    LblBill2Hdr =
        lading::makeHeading(m_page2, QStringLiteral("LblBill2Hdr"), QStringLiteral("Bill of Lading"), kGreen);
    PnlBillEdit2 = editorPanel(m_page2, QStringLiteral("PnlBillEdit2"));
    BtnBillPost2 =
        lading::makePost(PnlBillEdit2, QStringLiteral("BtnBillPost2"), kGreen, QRect(8, 8, 28, 25));
    BtnBillClose2 = lading::makeShape(PnlBillEdit2, QStringLiteral("BtnBillClose2"), ui::ShapeButton::Cross,
                                      kGreen, QStringLiteral("Close this bill"), QRect(40, 8, 28, 25));
    LblLaNo2 = billNumberLabel(PnlBillEdit2, QStringLiteral("LblLaNo2"));

    // The body keeps its natural width and is aligned left in the panel.
    auto* body = new QWidget(PnlBillEdit2);
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto* value =
        lading::makeLabel(body, QStringLiteral("The agreed or declared value of the property is hereby "
                                               "specifically stated by the shipper to be not exceeding"));
    value->setObjectName(QStringLiteral("LblLaDecVal"));
    rows->addWidget(value);
    auto* declared = new QHBoxLayout;
    // Both declared-value edits are 20 wide, joined by "per".
    EFLaDecVal1 = lading::makeEdit(body, data.Lading, QStringLiteral("LaDecVal1"), 20);
    EFLaDecVal2 = lading::makeEdit(body, data.Lading, QStringLiteral("LaDecVal2"), 20);
    declared->addWidget(EFLaDecVal1);
    declared->addWidget(lading::makeLabel(body, QStringLiteral("per")));
    declared->addWidget(EFLaDecVal2);
    declared->addStretch(1);
    rows->addLayout(declared);
    rows->addSpacing(16);
    rows->addWidget(lading::makeLabel(body, QStringLiteral("\"Attn:\" line for labels")));
    auto* attn = new QHBoxLayout;
    EFLaAttn = lading::makeEdit(body, data.Lading, QStringLiteral("LaAttn"), 40);
    attn->addWidget(EFLaAttn);
    attn->addWidget(
        lading::makeLabel(body, QStringLiteral("(\"Attn:\" will print for you, so do not include it.)")));
    attn->addStretch(1);
    rows->addLayout(attn);
    rows->addSpacing(16);
    auto* notes = new QHBoxLayout;
    BtnLaNotes = lading::makeButton(body, QStringLiteral("BtnLaNotes"), QStringLiteral("Notes"),
                                    QStringLiteral("View / edit bill notes"));
    // Keeps the Notes button from acting as an auto-default button.
    BtnLaNotes->setAutoDefault(false);
    notes->addWidget(BtnLaNotes);
    notes->addStretch(1);
    rows->addLayout(notes);

    auto* panel = new QVBoxLayout(PnlBillEdit2);
    panelMargins(panel, PnlBillEdit2);
    panel->setSpacing(0);
    panel->addLayout(panelTop(BtnBillPost2, BtnBillClose2, LblLaNo2));
    panel->addSpacing(11);
    panel->addWidget(body, 0, Qt::AlignLeft);
    // The stretch holds the body at the top of the panel.
    panel->addStretch(1);
    // Without an open bill the page says where to get one instead of standing empty.
    LblBill2NoBill = new QLabel(QStringLiteral("No bill is open. Open one from the list on the \"Bill\" tab, "
                                               "or add a new bill there with the plus button."),
                                m_page2);
    LblBill2NoBill->setObjectName(QStringLiteral("LblBill2NoBill"));
    // The no-bill label and the panel come after the heading; showEditor keeps exactly one of them
    // visible.
    QVBoxLayout* page2 = lading::pageLayout(m_page2, LblBill2Hdr);
    page2->addWidget(LblBill2NoBill);
    page2->addWidget(PnlBillEdit2, 1);
    page2->addStretch(0);

    // The memo dialog edits LaNotes directly; it is opened only through BtnLaNotesClick.
    MMDLaNotes = new ui::MemoDialog(QStringLiteral("MMDLaNotes"), PnlBillEdit2);
    MMDLaNotes->setCaption(QStringLiteral("Bill Notes"));
    MMDLaNotes->setDataField(&data.Lading, QStringLiteral("LaNotes"));
}

void BillEditor::StartUp() {
    // The flag is set before startUp so the logic runs in start-up mode; the list and editor are
    // shown after it has finished.
    m_logic.setStartingUp(true);
    m_logic.startUp();
    m_list->showState();
    showEditor();
}

bool BillEditor::commitTyping() {
    // Order matters: the grid's cell is handed over first. A refused date stops here, before the
    // lookups and edits are committed.
    PnlDetail->commitEditing();
    if (!EFLaDate->commit()) return false;
    // A lookup's commit has no result to check, so a lookup never blocks the rest.
    for (lading::LookupCombo* lookup : {LULaOrNo, LULaCaNo, LULaCoNo, LULaDestCoNo, LULaRemitToOrNo})
        lookup->commit();
    // && short-circuits, so when the first panel refuses a text the Bill 2 edits stay uncommitted.
    return lading::commitEdits(PnlBillEdit) && lading::commitEdits(PnlBillEdit2);
}

void BillEditor::showState() {
    showEditor();
    m_list->showState();
}

void BillEditor::showEditor() {
    // Both editor panels follow the same open flag, and the no-bill label on Bill 2 shows the
    // opposite.
    const bool open = m_logic.isOpen();
    PnlBillEdit->setVisible(open);
    PnlBillEdit2->setVisible(open);
    LblBill2NoBill->setVisible(!open);
    LblLaNo->setText(m_logic.billNo());
    LblLaNo2->setText(m_logic.billNo());
    showUnsaved(m_logic.hasUnsavedChanges());
    // Only the amount, fee and prepaid choice follow this flag; CkLaCODEnabled stays usable so it
    // can turn them back on.
    const bool cod = m_logic.codControlsEnabled();
    for (QWidget* w : {static_cast<QWidget*>(EFLaCODAmt), static_cast<QWidget*>(EFLaCODFee),
                       static_cast<QWidget*>(RGLaCODPrepaid)})
        w->setEnabled(cod);
    PnlCOD->setVisible(m_logic.codPanelVisible());
    CkLaUseCoRefAsRemitTo->setText(m_logic.remitToCaption());
    PnlDetail->showTotals();
}

void BillEditor::showUnsaved(bool unsaved) {
    // Both Post buttons mirror the same flag, so Bill 2 shows unsaved changes too.
    for (ui::ShapeButton* post : {BtnBillPost, BtnBillPost2})
        post->setPending(unsaved);
    for (ui::ShapeButton* b : {BtnBillAdd, BtnBillEdit})
        b->setEnabled(!unsaved); // green when enabled, silver when not
}

void BillEditor::BtnBillAddClick(bool copy) {
    // Typed text is committed first so a new or copied bill never starts while a field still holds
    // a refused value.
    if (!commitTyping()) return;
    bool ready = true;
    // ready is read right after the emit, so only a receiver that runs during the emit can stop
    // the new bill.
    emit billNumberWanted(&ready); // the numbering works with the defaults as shown
    if (!ready) return;
    bool made = false;
    {
        // The hourglass covers creating the bill and the billNumberTaken signal, which is sent
        // whether or not the bill was made.
        lading::Hourglass hourglass;
        made = copy ? m_session.billList.copy() : m_logic.newBill();
        emit billNumberTaken();
    }
    // Focus moves to the date only when a bill was actually made.
    if (made) EFLaDate->setFocus();
}

void BillEditor::BtnBillEditClick() {
    // The list's open call does the work; this editor redraws through the logic's change signal.
    lading::Hourglass hourglass;
    m_session.billList.open();
}

bool BillEditor::BtnBillPostClick() {
    // The session's start-up flag is copied into the logic on every Post, not only in StartUp.
    const bool starting = m_session.StartingUp;
    m_logic.setStartingUp(starting);
    // During start-up nothing is committed and focus is left alone.
    if (!starting) {
        if (!commitTyping()) return false;
        if (m_logic.isOpen()) {
            // When this tab is not the one shown, focus goes to the first field of Bill 2 instead
            // of the date.
            if (!isVisibleTo(window())) // another page is shown
                EFLaDecVal1->setFocus();
            else
                EFLaDate->setFocus();
        }
    }
    // The open state is captured before post so a bill that vanished during the save can be told
    // apart from one that was never open.
    const bool wasOpen = m_logic.isOpen();
    const bool saved = m_logic.post();
    // Another user deleted the bill meanwhile (the clerk has been told): back to the list.
    if (!starting && wasOpen && !m_logic.isOpen()) BtnBillEditClick();
    // Returned unchanged so print and saveOpenBill can stop when the save failed.
    return saved;
}

void BillEditor::BtnBillCloseClick() {
    // A refused text keeps the bill open and leaves focus on the refusing field.
    if (!commitTyping()) return;
    lading::Hourglass hourglass;
    m_session.billList.closeBill();
}

void BillEditor::LadingFieldChanged() {
    // The controls have already written their value into the row; the logic only has to note the
    // change.
    m_logic.fieldChanged();
}

void BillEditor::choose(BillParty party, const QString& number) {
    m_logic.chooseParty(party, number);
}

void BillEditor::clear(BillParty party) {
    m_logic.clearParty(party);
}

void BillEditor::LULaCoNoChange(const QString& number) {
    choose(BillParty::Consignee, number);
}

void BillEditor::LULaCaNoChange(const QString& number) {
    choose(BillParty::Carrier, number);
}

void BillEditor::CkLaCODEnabledClick() {
    // Runs after the checkbox reported its change, so isChecked already holds the new state.
    m_logic.setCODEnabled(CkLaCODEnabled->isChecked());
}

void BillEditor::CkLaThirdClick() {
    m_logic.setThirdParty(CkLaThird->isChecked());
}

void BillEditor::BtnBillOrNoDelClick() {
    clear(BillParty::Origin);
}

void BillEditor::BtnBillCaNoDelClick() {
    clear(BillParty::Carrier);
}

void BillEditor::BtnBillCoNoDelClick() {
    clear(BillParty::Consignee);
}

void BillEditor::BtnBillDestCoNoDelClick() {
    clear(BillParty::DeliverTo);
}

void BillEditor::BtnBillRemitToOrNoDelClick() {
    clear(BillParty::RemitTo);
}

void BillEditor::BtnLaNotesClick() {
    // Opening notes does nothing without a bill; a confirmed edit marks the bill changed, lighting
    // the Post buttons, since the dialog writes LaNotes directly.
    if (m_logic.isOpen() && MMDLaNotes->execute()) LadingFieldChanged();
}

void BillEditor::BtnRptStrShClick(bool email) {
    // No open bill means no print or e-mail at all.
    if (!m_logic.isOpen()) return;
    {
        // The hourglass covers only the save; the output step sets its own wait cursor through the
        // busy callback below.
        lading::Hourglass hourglass;
        if (!BtnBillPostClick()) return; // a bill that could not be saved is not printed
    }
    printing::BillPrintData data(m_session.Data.AdsConn, m_session.Context.DataDir.get());
    // The prefix flag is on for every refPO setting other than 1.
    data.setRefPOPrefix(m_session.numbering.settings().refPO != 1); // as the Defaults tab shows it
    PrintMode print(m_session.RvProjectBOL, m_session.RvSystem1);
    // Both modes are built on each call, but only the one chosen below is used; the mail mode
    // re-emits its job as emailWindowWanted.
    printing::EmailMode mail(m_session.Data.AdsConn, m_session.Context.DataDir.get(), m_session.Data.PathTab,
                             m_session.RvProjectBOL,
                             [this](const printing::BillMailJob& job) { emit emailWindowWanted(job); });
    // The cast gives both branches of the conditional the common base type.
    printing::BillOutputMode& mode = email ? static_cast<printing::BillOutputMode&>(mail) : print;
    // Each busy true pushes a wait cursor and each false pops it, so the calls must come in pairs
    // to leave the cursor as it was.
    printing::runBillOutput(data, m_logic.billNo(), m_session.Data.Report, mode, [](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
}

bool BillEditor::saveOpenBill() {
    // With no open bill there is nothing to save, which counts as success.
    if (!m_logic.isOpen()) return true;
    if (!commitTyping()) return false;
    // An unchanged bill is not posted again; only pending changes go through Post.
    return !m_logic.hasUnsavedChanges() || BtnBillPostClick();
}

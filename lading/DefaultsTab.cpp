/*
 * Builds the Defaults tab. The numbering edits and most radio groups are bound to the Defaults
 * table. Four plain controls (RGDefRefPO, RGDefCarrier, EFDefVehNoData, EFDefRouteData) hold no
 * table field; their values reach the session's BillDefaults logic through shownSettings. Any edit
 * or group in the block marks Post as pending and pushes those settings to the logic, and changes
 * to the Defaults table refresh the sample number from m_logic.sample(). Posting commits open
 * edits, passes the settings and calls post(). TakeBillNumber, handOverNumbering and showNumbering
 * let the bill editor draw the next number while the sample and Post button stay current.
 */
#include "lading/DefaultsTab.h"

#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "platform/db/Db.h"
#include "platform/ui/DataControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// A radio group; bound to a field of Defaults when `field` is given, its items standing for `values`.
ui::DbRadioGroup* radioGroup(QWidget* parent, db::Table* defaults, const QString& field, const QString& name,
                             const QString& title, const QStringList& items, const QStringList& values = {},
                             int columns = 1) {
    auto* group = new ui::DbRadioGroup(name, title, items, parent);
    group->setColumns(columns);
    // When values are given, item i stores values[i].
    if (!values.isEmpty()) group->setValues(values);
    // Without a table the group is left unbound, and its choice is read through itemIndex.
    if (defaults) group->setDataField(defaults, field);
    return group;
}

} // namespace

DefaultsTab::DefaultsTab(LadingSession& session, QWidget* parent)
    : LadingTab(session, QStringLiteral("Page2"),
                {lading::PageDefaults, QStringLiteral("Defaults"), lading::colour::kPurple, 50}, parent),
      m_defaults(session.Data.Defaults), m_logic(session.numbering) {
    setFont(lading::windowFont());
    LblDefHdr = lading::makeHeading(this, QStringLiteral("LblDefHdr"), QStringLiteral("Default Values"),
                                    lading::colour::kPurple);
    BtnDefaultsPost = lading::makePost(this, QStringLiteral("BtnDefaultsPost"), lading::colour::kPurple,
                                       QRect(430, 8, 28, 25));
    connect(BtnDefaultsPost, &ui::ShapeButton::clicked, this, &DefaultsTab::BtnDefaultsPostClick);

    auto* block = new QWidget(this);
    auto* columns = new QGridLayout(block);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setHorizontalSpacing(24);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    left->setSpacing(10);
    right->setSpacing(10);
    columns->addLayout(left, 0, 0, Qt::AlignTop);
    columns->addLayout(right, 0, 1, Qt::AlignTop);

    // Bill numbering and its sample.
    auto* numbering = new lading::FormRows(block);
    left->addLayout(numbering);
    const auto numberingField = [&](const QString& field, int chars, const QString& caption) {
        ui::DbEdit* edit = lading::makeEdit(block, m_defaults, field, chars);
        edit->setCaption(caption);
        numbering->addRow(caption)->addWidget(edit);
        return edit;
    };
    EFDefNoPrefix = numberingField(QStringLiteral("DefNoPrefix"), 5, QStringLiteral("Prefix"));
    // A running number: whole, although the field holds a float.
    EFDefNo = numberingField(QStringLiteral("DefNo"), 10, QStringLiteral("Current Number"));
    EFDefNo->setPictureMask(QStringLiteral("##########"));
    EFDefNoSuffix = numberingField(QStringLiteral("DefNoSuffix"), 5, QStringLiteral("Suffix"));
    EFDefNoWidth = numberingField(QStringLiteral("DefNoWidth"), 2, QStringLiteral("Digits to Display"));
    EFDefNoWidth->setPictureMask(QStringLiteral("ii"));
    // The number of digits shown is limited to the range given by the two reference constants.
    EFDefNoWidth->setRange(reference::kDefNoWidthMin, reference::kDefNoWidthMax);
    LblDefNo = new QLabel(block);
    LblDefNo->setObjectName(QStringLiteral("LblDefNo"));
    QFont bold = LblDefNo->font();
    bold.setBold(true);
    LblDefNo->setFont(bold);
    // The sample label gets room for 26 characters: a 5-character prefix, 16 for the number and a
    // 5-character suffix.
    LblDefNo->setMinimumWidth(lading::fieldWidth(LblDefNo, 5 + 16 + 5));
    numbering->addRow(QStringLiteral("Sample:"))->addWidget(LblDefNo);
    numbering->finish();

    // q wraps some option texts in quotation marks.
    const QString q = QStringLiteral("\"");
    const QStringList trueFalse{QStringLiteral("True"), QStringLiteral("False")};
    db::Table* d = &m_defaults;
    RGDefThird = radioGroup(block, d, QStringLiteral("DefThird"), QStringLiteral("RGDefThird"),
                            QStringLiteral("We are a third party shipper"), trueFalse, trueFalse, 2);
    // The stored codes match the items by position, so choosing "First Origin in file" stores "F".
    RGDefOrigins = radioGroup(block, d, QStringLiteral("DefOrigins"), QStringLiteral("RGDefOrigins"),
                              QStringLiteral("On new bills, set Origin to:"),
                              {QStringLiteral("Nothing"), QStringLiteral("\"Home\" Origin"),
                               QStringLiteral("First Origin in file")},
                              {QStringLiteral("N"), QStringLiteral("H"), QStringLiteral("F")});
    RGDefPrintConsignor =
        radioGroup(block, d, QStringLiteral("DefPrintConsignor"), QStringLiteral("RGDefPrintConsignor"),
                   QStringLiteral("On new bills, set \"Signature of Consignor\" to:"),
                   {QStringLiteral("Blank"), QStringLiteral("Shipper's Name")},
                   {QStringLiteral("N"), QStringLiteral("S")}, 2);
    // Plain: kept as settings rows of the path table.
    RGDefRefPO = radioGroup(
        block, nullptr, {}, QStringLiteral("RGDefRefPO"),
        QStringLiteral("When printing Reference/PO on BOL:"),
        {QStringLiteral("Print \"Ref./PO:\" before data"), QStringLiteral("Print Reference/PO data only")});
    // The left column's order: numbering first, then these four groups.
    for (QWidget* w :
         std::initializer_list<QWidget*>{RGDefThird, RGDefOrigins, RGDefPrintConsignor, RGDefRefPO})
        left->addWidget(w);

    // "&&" shows an ampersand in a button's text.
    RGDefVehNoLabel =
        radioGroup(block, d, QStringLiteral("DefVehNoLabel"), QStringLiteral("RGDefVehNoLabel"),
                   QStringLiteral("On new bills, use:"),
                   {q + QStringLiteral("Vehicle Number") + q, q + QStringLiteral("Pick-Up Date && Time") + q},
                   {QStringLiteral("V"), QStringLiteral("P")});
    EFDefVehNoData = new ui::DbEdit(QStringLiteral("EFDefVehNoData"), block);
    // Whatever width setWidth sets, the control is always 36 characters wide on screen.
    EFDefVehNoData->setWidth(reference::kVehNoDataWidth);
    EFDefVehNoData->setFixedWidth(lading::fieldWidth(EFDefVehNoData, 36));
    RGDefRouteLabel =
        radioGroup(block, d, QStringLiteral("DefRouteLabel"), QStringLiteral("RGDefRouteLabel"),
                   QStringLiteral("On new bills, use:"),
                   {q + QStringLiteral("Route") + q, q + QStringLiteral("Delivery Date && Time") + q},
                   {QStringLiteral("R"), QStringLiteral("D")});
    EFDefRouteData = new ui::DbEdit(QStringLiteral("EFDefRouteData"), block);
    EFDefRouteData->setWidth(reference::kRouteDataWidth);
    EFDefRouteData->setFixedWidth(lading::fieldWidth(EFDefRouteData, 36));
    RGDefCarrier = radioGroup(block, nullptr, {}, QStringLiteral("RGDefCarrier"),
                              QStringLiteral("On new bills, set Carrier to:"),
                              {QStringLiteral("Nothing"), QStringLiteral("\"Home\" Carrier"),
                               QStringLiteral("First Carrier in file")});
    // The items read Yes and No, but the field stores "True" or "False".
    RGDefLookForUpdates =
        radioGroup(block, d, QStringLiteral("DefLookForUpdates"), QStringLiteral("RGDefLookForUpdates"),
                   QStringLiteral("Look for updates every 90 days"),
                   {QStringLiteral("Yes"), QStringLiteral("No")}, trueFalse, 2);
    // Each label group is followed by its default-value edit, indented 8 px with 8 px below it.
    for (const auto& [group, edit] :
         {std::pair{RGDefVehNoLabel, EFDefVehNoData}, {RGDefRouteLabel, EFDefRouteData}}) {
        right->addWidget(group);
        auto* rows = new lading::FormRows(block);
        rows->addRow(QStringLiteral("Default Value"))->addWidget(edit);
        rows->finish();
        rows->setContentsMargins(8, 0, 0, 8);
        right->addLayout(rows);
    }
    right->addWidget(RGDefCarrier);
    right->addWidget(RGDefLookForUpdates);

    // RGDefLang belongs to the tab, not the block, so the loops below miss it. Choosing a language
    // therefore never marks Post as pending.
    RGDefLang = radioGroup(this, nullptr, {}, QStringLiteral("RGDefLang"), QString(),
                           {QStringLiteral("English"), QStringLiteral("Fran\u00e7ais")});
    RGDefLang->hide();
    connect(RGDefLang, &ui::DbRadioGroup::fieldChanged, this, &DefaultsTab::RGDefLangChange);

    // findChildren searches recursively, so the plain controls are connected too. Changing them
    // also pushes the shown settings to the logic.
    for (ui::DbEdit* edit : block->findChildren<ui::DbEdit*>())
        connect(edit, &ui::DbEdit::fieldChanged, this, &DefaultsTab::DefaultsFieldChanged);
    for (ui::DbRadioGroup* group : block->findChildren<ui::DbRadioGroup*>())
        connect(group, &ui::DbRadioGroup::fieldChanged, this, &DefaultsTab::DefaultsFieldChanged);

    // The sample follows the record, typed edits included, whatever changed it: a typed value,
    // a refused one put back, a number taken for a new bill.
    for (const auto signal : {&db::Table::rowChanged, &db::Table::dataChanged, &db::Table::stateChanged})
        connect(&m_defaults, signal, this, &DefaultsTab::showSample);

    QVBoxLayout* page = lading::pageLayout(this, LblDefHdr, {BtnDefaultsPost});
    page->addWidget(block, 0, Qt::AlignLeft);
    page->addStretch(1);
}

reference::DefaultsSettings DefaultsTab::shownSettings() const {
    reference::DefaultsSettings s;
    // itemIndex gives -1 when no item is chosen; max clamps that to the first item, 0.
    s.refPO = std::max(0, RGDefRefPO->itemIndex());
    s.carrier = std::max(0, RGDefCarrier->itemIndex());
    s.vehNoData = EFDefVehNoData->text();
    s.routeData = EFDefRouteData->text();
    return s;
}

void DefaultsTab::showSample() {
    // The fields write every acceptable keystroke into the record and put a refused text back, so
    // the record with its unsaved edits is what the next bill's number is made of.
    if (!m_defaults.isOpen() ||
        (m_defaults.state() == db::Table::State::Browse && m_defaults.bookmark() == 0))
        return;
    // The sample comes from the logic, which builds it from the record together with its unsaved
    // edits.
    LblDefNo->setText(m_logic.sample());
}

void DefaultsTab::StartUp() {
    m_defaults.open();
    RGDefLang->setItemIndex(0);
    // The settings are loaded before the controls are set from them. Setting the controls fires
    // fieldChanged, which would otherwise push the old values back.
    m_logic.loadSettings();
    const reference::DefaultsSettings& s = m_logic.settings();
    RGDefRefPO->setItemIndex(s.refPO);
    RGDefCarrier->setItemIndex(s.carrier);
    EFDefVehNoData->setText(s.vehNoData);
    EFDefRouteData->setText(s.routeData);
    // This marks Post as pending and draws the sample. The post right after clears the mark if it
    // succeeds.
    DefaultsFieldChanged(); // as loading the controls does: the sample
    BtnDefaultsPostClick();
}

bool DefaultsTab::BtnDefaultsPostClick() {
    if (!m_session.StartingUp && !lading::commitEdits(this)) return false;
    // The logic gets the controls' values right before posting, so the post saves what is shown.
    m_logic.setSettings(shownSettings());
    if (!m_logic.post()) return false;
    BtnDefaultsPost->setPending(false);
    return true;
}

void DefaultsTab::DefaultsFieldChanged() {
    BtnDefaultsPost->setPending(true);
    m_logic.setSettings(shownSettings());
    showSample();
}

bool DefaultsTab::saveIfChanged() {
    if (!m_defaults.isOpen()) // closed with all tables (nothing can be pending)
        return true;
    // A refused edit stops the save before anything is posted.
    if (!lading::commitEdits(this)) return false;
    m_logic.setSettings(shownSettings());
    // Post runs only when the logic reports unsaved changes. Otherwise the pending mark is simply
    // cleared.
    if (m_logic.hasUnsavedChanges()) return BtnDefaultsPostClick();
    BtnDefaultsPost->setPending(false);
    return true;
}

// When handing over is refused, the result is nullopt and takeBillNumber is never called, so the
// current number stays the same.
std::optional<QString> DefaultsTab::TakeBillNumber() {
    bool ready = true;
    handOverNumbering(&ready);
    if (!ready) return std::nullopt;
    std::optional<QString> number = m_logic.takeBillNumber();
    showNumbering();
    return number;
}

void DefaultsTab::handOverNumbering(bool* ready) {
    // A refused field clears *ready and returns before any settings are passed to the logic.
    if (!lading::commitEdits(this)) {
        *ready = false;
        return;
    }
    DefaultsFieldChanged(); // the numbering works with the defaults as shown
}

void DefaultsTab::showNumbering() {
    DefaultsFieldChanged(); // the sample shows the next number
    // After a number is taken, the logic can hold unsaved changes; the pending mark reflects
    // whatever hasUnsavedChanges reports.
    BtnDefaultsPost->setPending(m_logic.hasUnsavedChanges());
}

void DefaultsTab::RGDefLangChange() {
    // The hourglass object lives until the function returns, so it covers every handler connected
    // to languageChanged.
    lading::Hourglass hourglass;
    emit languageChanged();
}

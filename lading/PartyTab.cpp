#include "lading/PartyTab.h"

#include "lading/LadingWidgets.h"


namespace {

RecordTab::Names partyNames(const QString& page, const QString& word, const QString& prefix, const QString& heading,
                            const QColor& colour, const QString& party, const QString& article) {
    RecordTab::Names n;
    n.page = page;
    n.heading = heading;
    n.headingLbl = QStringLiteral("Lbl") + prefix + QStringLiteral("Hdr");
    n.grid = QStringLiteral("DBG") + word;
    n.panel = QStringLiteral("Pnl") + word;
    n.add = QStringLiteral("Btn") + word + QStringLiteral("Add");
    n.del = QStringLiteral("Btn") + word + QStringLiteral("Del");
    n.post = QStringLiteral("Btn") + word + QStringLiteral("Post");
    n.addHint = QStringLiteral("Add a new ") + party;
    n.delHint = QStringLiteral("Delete ") + article + QLatin1Char(' ') + party;
    n.numberField = prefix + QStringLiteral("No");
    n.nameField = prefix + QStringLiteral("Name");
    n.numberLabel = QStringLiteral("Number");
    n.nameLabel = QStringLiteral("Name");
    n.numberWidth = 10;
    n.nameWidth = 30;
    n.colour = colour;
    return n;
}

} // namespace

PartyTab::Config PartyTab::origins() {
    return {partyNames(QStringLiteral("Page7"), QStringLiteral("Origins"), QStringLiteral("Or"),
                       QStringLiteral("Origins"), lading::colour::kBlue, QStringLiteral("origin"), QStringLiteral("an")),
            QStringLiteral("BtnOriginsCopy"), QStringLiteral("Copy an origin (clone)")};
}

PartyTab::Config PartyTab::carriers() {
    return {partyNames(QStringLiteral("Page4"), QStringLiteral("Carriers"), QStringLiteral("Ca"),
                       QStringLiteral("Carriers"), lading::colour::kFuchsia, QStringLiteral("carrier"),
                       QStringLiteral("a")),
            QStringLiteral("BtnCarriersCopy"), QStringLiteral("Copy a carrier (clone)")};
}

PartyTab::Config PartyTab::consignees() {
    return {partyNames(QStringLiteral("Page5"), QStringLiteral("Cons"), QStringLiteral("Co"),
                       QStringLiteral("Consignees / Destinations"), lading::colour::kNavy,
                       QStringLiteral("consignee"), QStringLiteral("a")),
            QStringLiteral("BBtnConsCopy"), QStringLiteral("Copy a consignee (clone)")};
}

PartyTab::PartyTab(TFormLading& form, const Config& config, db::Table& main, db::Table& shadow, db::Table& lookup,
                   QWidget* parent)
    : RecordTab(form, config.names, main, parent), m_shadow(shadow), m_lookup(lookup) {
    BtnCopy = lading::makeShape(this, config.copy, ui::ShapeButton::None, config.names.colour, config.copyHint,
                                QRect(494, 8, 56, 25));
    BtnCopy->setText(QStringLiteral(" Copy"));
}

void PartyTab::StartUp() {
    openCursors({&m_main, &m_shadow, &m_lookup});
    BtnPostClick();
    DBGRowChanged();
}

void PartyTab::BtnPostClick() { post(); }

void PartyTab::DBGRowChanged() { rowChanged(); }

void PartyTab::FieldChanged() { fieldChanged(); }

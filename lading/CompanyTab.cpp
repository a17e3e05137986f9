/*
 * Builds the Company tab: edit fields bound to the shipper table for the shipper's own address
 * and, under a bold heading, a second set for the remit-to party. A Post button saves both sets
 * through a ShipperRecord built on the same table. Any field change marks Post as pending, and a
 * successful post clears it. StartUp opens the table and posts once. saveIfChanged treats a closed
 * table as already saved.
 */
#include "lading/CompanyTab.h"

#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "platform/ui/DataControls.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CompanyTab::CompanyTab(LadingSession& session, db::Table& shipper, QWidget* parent)
    : LadingTab(session, QStringLiteral("Page3"),
                {lading::PageCompany, QStringLiteral("Company"), lading::colour::kRed, 60}, parent),
      m_shipper(shipper), m_rec(shipper) {
    setFont(lading::windowFont());
    LblShHdr = lading::makeHeading(this, QStringLiteral("LblShHdr"), QStringLiteral("Company Information"),
                                   lading::colour::kRed);
    BtnShipperPost =
        lading::makePost(this, QStringLiteral("BtnShipperPost"), lading::colour::kRed, QRect(430, 8, 28, 25));
    connect(BtnShipperPost, &ui::ShapeButton::clicked, this, &CompanyTab::BtnShipperPostClick);

    auto* block = new QWidget(this);
    auto* rows = new lading::FormRows(block);
    block->setLayout(rows);
    // The shipper's own address, then the remit-to party ("Rem") under its heading.
    for (const QString& part : {QString(), QStringLiteral("Rem")}) {
        // The field names are built from parts: the first pass gives names such as ShName and
        // ShCity, the second ShRemName and ShRemCity.
        const QString p = QStringLiteral("Sh") + part;
        // Each edit is bound to its field, 'chars' characters wide, and any change to it sets the
        // Post button pending.
        const auto field = [&](const QString& name, int chars) {
            ui::DbEdit* edit = lading::makeEdit(block, m_shipper, p + name, chars);
            connect(edit, &ui::DbEdit::fieldChanged, this, &CompanyTab::ShipperFieldChanged);
            return edit;
        };
        // The remit-to heading is added only on the second pass, above that pass's rows.
        if (!part.isEmpty()) {
            LblShRemHdr =
                new QLabel(QStringLiteral("COD or Ship-To Remit To Information (if different)"), block);
            LblShRemHdr->setObjectName(QStringLiteral("LblShRemHdr"));
            QFont bold = LblShRemHdr->font();
            bold.setBold(true);
            LblShRemHdr->setFont(bold);
            LblShRemHdr->setContentsMargins(0, 12, 0, 4);
            rows->addWide(LblShRemHdr);
        }
        rows->addRow(QStringLiteral("Name"))->addWidget(field(QStringLiteral("Name"), 30));
        rows->addRow(QStringLiteral("Address"))->addWidget(field(QStringLiteral("Addr1"), 30));
        rows->addRow(QString())->addWidget(field(QStringLiteral("Addr2"), 30));
        QHBoxLayout* city = rows->addRow(QStringLiteral("City"));
        city->addWidget(field(QStringLiteral("City"), 25));
        // State and Postal share the City row, at 2 and 10 characters, and their text is
        // upper-cased.
        for (const auto& [name, chars] : {std::pair{"State", 2}, {"Postal", 10}}) {
            ui::DbEdit* edit = field(QString::fromLatin1(name), chars);
            edit->setUpperCase(true);
            city->addWidget(edit);
        }
        rows->addRow(QStringLiteral("Country"))->addWidget(field(QStringLiteral("Country"), 30));
    }
    rows->finish();
    QVBoxLayout* page = lading::pageLayout(this, LblShHdr, {BtnShipperPost});
    page->addWidget(block, 0, Qt::AlignLeft);
    page->addStretch(1);
}

void CompanyTab::StartUp() {
    m_shipper.open();
    BtnShipperPostClick();
}

bool CompanyTab::BtnShipperPostClick() {
    // While the session is starting up, the commit of open edits is skipped. Otherwise a refused
    // edit stops the post and leaves Post pending.
    if (!m_session.StartingUp && !lading::commitEdits(this)) return false;
    // A failed post returns false and leaves the pending mark set.
    if (!m_rec.post()) return false;
    BtnShipperPost->setPending(false);
    return true;
}

void CompanyTab::ShipperFieldChanged() {
    BtnShipperPost->setPending(true);
}

bool CompanyTab::saveIfChanged() {
    // A closed table has nothing to save. Otherwise the result is the post's, so the caller gets
    // false when a commit or the post was refused.
    return !m_shipper.isOpen() || BtnShipperPostClick();
}

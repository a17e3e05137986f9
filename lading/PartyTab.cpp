/*
 * Builds the three party directory tabs (origins, carriers, consignees) from one class. A Config
 * per kind supplies the object names, hints and grid columns. RecordTab's constructor and
 * buildEditor turn that Config into controls. The constructor adds a Copy button, hands the
 * session's open bill to the directory, builds the editor rows and a notes memo on the main
 * cursor. Most handlers pass straight to RecordTab's shared post, add, delete and sort logic,
 * while Copy, e-mail and web go to the PartyDirectory. StartUp opens the cursors, so it runs after
 * construction.
 */
#include "lading/PartyTab.h"

#include "common/Routines.h"
#include "lading/LadingSession.h"
#include "lading/LadingWidgets.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MemoDialog.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace {

// Derives every control and field name from prefix and word. For carriers, prefix "Ca" and word
// "Carriers" give heading label "LblCaHdr", grid "DBGCarriers", Add button "BtnCarriersAdd" and
// number field "CaNo". numberColumn and nameColumn go to the grid's Number and Name columns.
PartyTab::Config partyConfig(reference::PartyKind kind, const lading::PageInfo& tab, const QString& page,
                             const QString& word, const QString& prefix, const QString& heading,
                             const QColor& titleText, const QString& party, const QString& article,
                             const QString& copyName, int numberColumn, int nameColumn) {
    PartyTab::Config c;
    c.kind = kind;
    c.prefix = prefix;
    c.word = word;
    RecordTab::Names& n = c.names;
    n.tab = tab;
    n.page = page;
    n.heading = heading;
    n.headingLbl = QStringLiteral("Lbl") + prefix + QStringLiteral("Hdr");
    n.grid = QStringLiteral("DBG") + word;
    n.panel = QStringLiteral("Pnl") + word;
    n.add = QStringLiteral("Btn") + word + QStringLiteral("Add");
    n.del = QStringLiteral("Btn") + word + QStringLiteral("Del");
    n.post = QStringLiteral("Btn") + word + QStringLiteral("Post");
    n.addHint = QStringLiteral("Add a new ") + party;
    // The article makes the hint read right, e.g. "Delete an origin" but "Delete a carrier".
    n.delHint = QStringLiteral("Delete ") + article + QLatin1Char(' ') + party;
    n.numberField = prefix + QStringLiteral("No");
    n.nameField = prefix + QStringLiteral("Name");
    n.columns = {{n.numberField, QStringLiteral("Number"), numberColumn},
                 {n.nameField, QStringLiteral("Name"), nameColumn}};
    n.titleText = titleText;
    c.copy = copyName;
    c.copyHint = QStringLiteral("Copy ") + article + QLatin1Char(' ') + party + QStringLiteral(" (clone)");
    c.notesHint = QStringLiteral("View / edit ") + party + QStringLiteral(" notes");
    // Capitalises the first letter, so "carrier" gives "Carrier Notes"; party must not be empty,
    // since at(0) reads its first character.
    c.notesCaption = party.at(0).toUpper() + party.mid(1) + QStringLiteral(" Notes");
    return c;
}

} // namespace

PartyTab::Config PartyTab::origins() {
    return partyConfig(reference::PartyKind::Origins,
                       {lading::PageOrigins, QStringLiteral("Origins"), lading::colour::kBlue, 65},
                       QStringLiteral("Page7"), QStringLiteral("Origins"), QStringLiteral("Or"),
                       QStringLiteral("Origins"), Qt::white,
                       QStringLiteral("origin"), QStringLiteral("an"), QStringLiteral("BtnOriginsCopy"), 10,
                       31);
}

PartyTab::Config PartyTab::carriers() {
    return partyConfig(reference::PartyKind::Carriers,
                       {lading::PageCarriers, QStringLiteral("Carriers"), lading::colour::kFuchsia, 70},
                       QStringLiteral("Page4"), QStringLiteral("Carriers"), QStringLiteral("Ca"),
                       QStringLiteral("Carriers"), Qt::black,
                       QStringLiteral("carrier"), QStringLiteral("a"), QStringLiteral("BtnCarriersCopy"), 10,
                       31);
}

// Consignees use word "Cons", so their grid is "DBGCons" and their buttons "BtnConsAdd" and so on,
// while the heading spells the page out in full.
PartyTab::Config PartyTab::consignees() {
    return partyConfig(reference::PartyKind::Consignees,
                       {lading::PageConsignees, QStringLiteral("Consignees"), lading::colour::kNavy, 80},
                       QStringLiteral("Page5"), QStringLiteral("Cons"), QStringLiteral("Co"),
                       QStringLiteral("Consignees / Destinations"), Qt::white, QStringLiteral("consignee"), QStringLiteral("a"),
                       QStringLiteral("BBtnConsCopy"), 11, 30);
}

PartyTab::PartyTab(LadingSession& session, const Config& config, db::Table& main, db::Table& shadow,
                   db::Table& lookup, QWidget* parent)
    : RecordTab(session, config.names, main, parent), m_dir(config.kind, main, shadow, lookup), m_shadow(shadow),
      m_lookup(lookup) {
    // Placed to the right of Add (x 430) and Delete (x 462); finishPanel later puts it in the
    // heading row after them.
    BtnCopy = lading::makeShape(this, config.copy, ui::ShapeButton::None, config.names.tab.colour,
                                config.copyHint, QRect(494, 8, 56, 25));
    BtnCopy->setText(QStringLiteral(" Copy"));
    connect(BtnCopy, &ui::ShapeButton::clicked, this, &PartyTab::BtnCopyClick);

    // A renumbering saves the bill being edited first, so its later saves keep the new number.
    m_dir.setOpenBill(session.bill.openBillForRenumbering());

    // Must come before MMDNotes is made: finishPanel, called at the end of buildEditor, wires only
    // the data controls under m_editor. The memo is a child of the tab, so its edits reach Field
    // changed through BtnNotesClick instead.
    buildEditor(config);

    MMDNotes = new ui::MemoDialog(QStringLiteral("MMD") + config.prefix + QStringLiteral("Notes"), this);
    MMDNotes->setCaption(config.notesCaption);
    MMDNotes->setDataField(&main, config.prefix + QStringLiteral("Notes"));
}

void PartyTab::buildEditor(const Config& config) {
    const QString& p = config.prefix;
    const QString& word = config.word;
    // chars is the field's length; shown, when not 0, is the width shown where text may scroll
    // beyond it.
    const auto field = [this](const QString& name, int chars, int shown = 0) {
        return lading::makeEdit(m_editor, m_main, name, chars, shown);
    };
    const auto button = [this](const QString& name, const QString& caption, const QString& hint) {
        QPushButton* b = lading::makeButton(m_editor, name, caption, hint);
        b->setAutoDefault(false);
        return b;
    };
    const auto upper = [](ui::DbEdit* edit) {
        edit->setUpperCase(true);
        return edit;
    };
    constexpr int kLinkShown = 40; // e-mail and web addresses scroll beyond this

    BtnNotes = button(QStringLiteral("Btn") + p + QStringLiteral("Notes"), QStringLiteral("Notes"),
                      config.notesHint);
    m_panelTop->addWidget(BtnNotes);
    connect(BtnNotes, &QPushButton::clicked, this, &PartyTab::BtnNotesClick);

    // EFNo and EFName must be set here, because RecordTab's post and refused move the focus to
    // them.
    EFNo = field(p + QStringLiteral("No"), 10);
    m_rows->addRow(QStringLiteral("Number"))->addWidget(EFNo);
    EFName = field(p + QStringLiteral("Name"), 30);
    m_rows->addRow(QStringLiteral("Name"))->addWidget(EFName);
    m_rows->addRow(QStringLiteral("Address"))->addWidget(field(p + QStringLiteral("Addr1"), 30));
    m_rows->addRow(QString())->addWidget(field(p + QStringLiteral("Addr2"), 30));
    QHBoxLayout* city = m_rows->addRow(QStringLiteral("City"));
    city->addWidget(field(p + QStringLiteral("City"), 25));
    city->addWidget(upper(field(p + QStringLiteral("State"), 2)));
    city->addWidget(upper(field(p + QStringLiteral("Postal"), 10)));
    // Only consignees have a county, and its field name is written out rather than built from the
    // prefix.
    if (config.kind == reference::PartyKind::Consignees)
        m_rows->addRow(QStringLiteral("County"))->addWidget(field(QStringLiteral("CoCounty"), 25));
    m_rows->addRow(QStringLiteral("Country"))->addWidget(field(p + QStringLiteral("Country"), 30));
    QHBoxLayout* phone = m_rows->addRow(QStringLiteral("Phone"));
    phone->addWidget(field(p + QStringLiteral("Phone"), 14));
    phone->addSpacing(8);
    phone->addWidget(lading::makeLabel(m_editor, QStringLiteral("Fax")));
    phone->addWidget(field(p + QStringLiteral("Fax"), 14));

    // Index 0 is the company address, 1 and 2 the two contacts, so the list needs at least three
    // entries.
    const QStringList& mail = m_dir.partyConfig().emailFields;
    const QString mailHint = QStringLiteral("Starts an e-mail to the recipient listed to the right");
    const QString email = QStringLiteral("Btn") + word + QStringLiteral("EMail");
    BtnEMail = button(email, QStringLiteral("EMail"), mailHint);
    m_rows->addRow(BtnEMail)->addWidget(field(mail.at(0), 60, kLinkShown));
    BtnWeb = button(QStringLiteral("Btn") + word + QStringLiteral("Web"), QStringLiteral("Web"),
                    QStringLiteral("Goes to the website listed to the right"));
    m_rows->addRow(BtnWeb)->addWidget(field(m_dir.partyConfig().webField, 60, kLinkShown));

    if (config.kind == reference::PartyKind::Carriers) {
        ui::DbEdit* fee = field(QStringLiteral("CaCODFee"), 10);
        fee->setPictureMask(QStringLiteral("$##,###.##"));
        m_rows->addRow(QStringLiteral("COD Fee"))->addWidget(fee);
        m_rows->addRow(QStringLiteral("Hazmat Reg. #"))
            ->addWidget(field(QStringLiteral("CaHazmatRegNo"), 15));
    } else if (config.kind == reference::PartyKind::Consignees) {
        // One row holds two radio groups. Each stores "True" for Prepaid and "False" for Collect
        // in the field named after the group without its "RG", e.g. "RGCoCODPrepaid" writes
        // "CoCODPrepaid".
        QHBoxLayout* terms = m_rows->addRow(QString());
        for (const auto& [name, title] :
             {std::pair{"RGCoCODPrepaid", "COD Fee"}, {"RGCoFreightPrepaid", "Freight"}}) {
            auto* group =
                new ui::DbRadioGroup(QString::fromLatin1(name), QString::fromLatin1(title),
                                     {QStringLiteral("Prepaid"), QStringLiteral("Collect")}, m_editor);
            group->setValues({QStringLiteral("True"), QStringLiteral("False")});
            group->setColumns(2);
            group->setDataField(&m_main, QString::fromLatin1(name).mid(2));
            terms->addWidget(group);
        }
    }

    QPushButton* contactMail[] = {nullptr, nullptr};
    for (int c = 1; c <= 2; ++c) {
        const QString n = QString::number(c);
        auto* heading = new QLabel(QStringLiteral("Contact #") + n, m_editor);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        heading->setContentsMargins(0, 8, 0, 0);
        m_rows->addWide(heading);
        m_rows->addRow(QStringLiteral("Name"))->addWidget(field(p + QStringLiteral("Contact") + n, 30));
        QHBoxLayout* contactPhone = m_rows->addRow(QStringLiteral("Phone"));
        contactPhone->addWidget(field(p + QStringLiteral("Phone") + n, 14));
        contactPhone->addSpacing(8);
        contactPhone->addWidget(lading::makeLabel(m_editor, QStringLiteral("Ext.")));
        contactPhone->addWidget(field(p + QStringLiteral("Ext") + n, 5));
        // Contact buttons take numbers 2 and 3 after the company button, e.g. "BtnCarriersEMail2"
        // and "BtnCarriersEMail3".
        contactMail[c - 1] = button(email + QString::number(c + 1), QStringLiteral("EMail"), mailHint);
        m_rows->addRow(contactMail[c - 1])->addWidget(field(mail.at(c), 60, kLinkShown));
    }
    BtnEMail2 = contactMail[0];
    BtnEMail3 = contactMail[1];

    const QPushButton* mailButtons[] = {BtnEMail, BtnEMail2, BtnEMail3};
    // b is captured by value, so the three buttons send 1, 2 and 3 as BtnEMailClick expects.
    for (int b = 0; b < 3; ++b)
        connect(mailButtons[b], &QPushButton::clicked, this, [this, b] { BtnEMailClick(b + 1); });
    connect(BtnWeb, &QPushButton::clicked, this, &PartyTab::BtnWebClick);
    // Runs after every field exists, so all of them get wired to Field changed and counted in the
    // panel's size.
    finishPanel({BtnCopy});
}

// Post runs while the session is starting up, which skips handing over typed text and showing a
// refusal. Row changed then records the saved number and clears the Post button's pending mark.
void PartyTab::StartUp() {
    openCursors({&m_main, &m_shadow, &m_lookup});
    BtnPostClick();
    DBGRowChanged();
}

bool PartyTab::BtnPostClick() {
    return post();
}

void PartyTab::DBGRowChanged() {
    rowChanged();
}

void PartyTab::FieldChanged() {
    fieldChanged();
}

void PartyTab::BtnAddClick() {
    add();
}

void PartyTab::BtnDelClick() {
    del();
}

void PartyTab::DBGTitleButtonClick(const QString& field) {
    sort(field);
}

void PartyTab::BtnCopyClick() {
    lading::Hourglass hourglass;
    // Pending edits are saved first with the checks of Post; when that refuses, nothing is copied.
    // A successful copy refreshes the saved number and Post state as a row change does.
    if (!saveIfChanged()) return;
    if (m_dir.copy()) DBGRowChanged();
}

void PartyTab::BtnEMailClick(int button) {
    // Without an open main cursor there is no record to address. The web button makes no such
    // check before handing over.
    if (!m_main.isOpen()) return;
    m_dir.sendEMail(button, m_session.Context.ProgramDir.get());
}

void PartyTab::BtnWebClick() {
    m_dir.openWeb(m_session.Context.ProgramDir.get());
}

void PartyTab::BtnNotesClick() {
    // Needs a current record. An accepted memo edit marks Post pending by hand, because
    // finishPanel did not wire the memo.
    if (m_main.recordCount() > 0 && MMDNotes->execute()) FieldChanged();
}

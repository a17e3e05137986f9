/*
 * Builds the three party directories from one pattern of field names and adds Copy, E-mail and Web
 * on top of RecordDirectory. Copy saves pending edits, then, in one transaction over the
 * directory's file, finds the first free number made from the stored one plus a suffix. It inserts
 * a copy of the current row by SQL and moves the main cursor to it. E-mail and Web hand an address
 * from the main cursor to LaunchProgram.
 */
#include "lading/reference/PartyDirectory.h"

#include "common/Schema.h"
#include "common/Routines.h"
#include "lading/reference/Internal.h"
#include "platform/ui/Dialogs.h"

#include <QUrl>

namespace reference {

using detail::guarded;
using detail::ident;

namespace {

PartyDirectory::Config makeConfig(const QString& file, const QString& p, const QString& newName,
                                  QStringList billFields, const QString& tooMany, const QString& eMail,
                                  const QString& kind) {
    PartyDirectory::Config c;
    // Field names are the prefix plus a fixed ending. "Ca" gives CaNo, CaName, the order CANO, the
    // e-mail fields CaEMail, CaEmail2 and CaEmail3, and CaWeb. Consignees pass "Email", so their
    // first e-mail field is CoEmail.
    c.directory = {file, p + QStringLiteral("No"), p + QStringLiteral("Name"), newName, std::move(billFields), kind};
    c.order = p.toUpper() + QStringLiteral("NO");
    c.tooManyCopies = tooMany;
    c.emailFields = {p + eMail, p + QStringLiteral("Email2"), p + QStringLiteral("Email3")};
    c.webField = p + QStringLiteral("Web");
    return c;
}

} // namespace

PartyDirectory::Config PartyDirectory::config(PartyKind kind) {
    switch (kind) {
    case PartyKind::Origins:
        return makeConfig(schema::kOriginsFile, QStringLiteral("Or"), QStringLiteral("New Origin"),
                          {QStringLiteral("LaOrNo"), QStringLiteral("LaRemitToOrNo")},
                          QStringLiteral("Too many origins have the same base key. Cannot copy."),
                          QStringLiteral("EMail"), QStringLiteral("Origin"));
    case PartyKind::Carriers:
        return makeConfig(schema::kCarriersFile, QStringLiteral("Ca"), QStringLiteral("New Carrier"),
                          {QStringLiteral("LaCaNo")},
                          QStringLiteral("Too many Carriers have the same base key. Cannot copy."),
                          QStringLiteral("EMail"), QStringLiteral("Carrier"));
    // Consignees, and any value outside the enum, fall through to the configuration after the
    // switch.
    case PartyKind::Consignees:
        break;
    }
    return makeConfig(schema::kConsFile, QStringLiteral("Co"), QStringLiteral("New Consignee"),
                      {QStringLiteral("LaCoNo"), QStringLiteral("LaDestCoNo")},
                      QStringLiteral("Too many Consignees have the same base key. Cannot copy."),
                      QStringLiteral("Email"), QStringLiteral("Consignee"));
}

PartyDirectory::PartyDirectory(PartyKind kind, db::Table& main, db::Table& shadow, db::Table& lookup)
    : RecordDirectory(config(kind).directory, main, shadow, &lookup), m_kind(kind), m_party(config(kind)) {}

const QString& PartyDirectory::copySuffixes() {
    static const QString suffixes = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return suffixes;
}

bool PartyDirectory::copy() {
    // An empty directory copies nothing and shows no message. A data error while counting also
    // gives false, because guarded then yields true.
    if (guarded(true, [&] { return m_shadow.recordCount() == 0; })) return false;
    // Pending edits must reach the file first, because the copy is made by SQL from the stored
    // row.
    if (!saveIfChanged()) return false;
    return guarded(false, [&] {
        const int width = m_main.fieldDef(m_cfg.numberField).width;
        // A trailing blank of an old value is no part of the number.
        QString base = db::fitText(storedNumber(), 0);
        // The base is cut so that base plus one suffix fits the field. With width 10, "ABCDEFGHIJ"
        // becomes "ABCDEFGHI" and the first try is "ABCDEFGHI0"; "CA1" first tries "CA10".
        if (db::charCount(base) >= width) base = db::leftChars(base, width - 1);
        const QString table = ident(tableName());
        const QString key = ident(m_cfg.numberField);
        QStringList columns, copied;
        // Both lists follow the table's field order. Only the number column is selected as a
        // parameter, so the copy gets the new number and every other value of the source row.
        for (const db::FieldDef& f : m_main.fields()) {
            columns << ident(f.name);
            copied << (f.name.compare(m_cfg.numberField, Qt::CaseInsensitive) == 0 ? QStringLiteral("?")
                                                                                   : ident(f.name));
        }
        const db::Bookmark row = m_main.bookmark();
        QString made;
        // The search and the insert run in one transaction, so another user cannot take the chosen
        // number between them.
        m_main.connection()->transaction({m_cfg.fileName}, [&](db::Transaction& t) {
            for (const QChar suffix : copySuffixes()) {
                const QString candidate = base + suffix;
                if (!t.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table, key),
                              {candidate})
                         .isValid()) {
                    made = candidate;
                    break;
                }
            }
            if (made.isEmpty()) return;
            const QString insert =
                QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE rowid = ?")
                    .arg(table, columns.join(QStringLiteral(", ")), copied.join(QStringLiteral(", ")));
            // The bookmark is bound as the source rowid. If no row is inserted, that row has gone.
            if (t.exec(insert, {made, row}) != 1)
                throw db::DbError(
                    QStringLiteral("The record to copy is no longer in \"%1\".").arg(m_cfg.fileName));
        });
        if (made.isEmpty()) {
            ui::dialogs().error(m_party.tooManyCopies);
            return false;
        }
        m_main.locate(m_cfg.numberField, made);
        refreshLookup();
        return true;
    });
}

QString PartyDirectory::mailLink(const QString& address) {
    return QStringLiteral("MAILTO:") + QString::fromLatin1(QUrl::toPercentEncoding(address.trimmed(), "@"));
}

bool PartyDirectory::sendEMail(int button, const QString& programDir) {
    // Buttons are numbered from 1; a button outside the e-mail fields gives false without a
    // message.
    if (button < 1 || button > m_party.emailFields.size()) return false;
    return guarded(false, [&] {
        const QString address = m_main.asString(m_party.emailFields.at(button - 1));
        if (LaunchProgram(mailLink(address), QString(), kShowMaximized, programDir))
            return true;
        ui::dialogs().error(QStringLiteral("E-mail creation was not successful."));
        return false;
    });
}

bool PartyDirectory::openWeb(const QString& programDir) {
    return guarded(false, [&] {
        const QString address = m_main.asString(m_party.webField);
        if (address.isEmpty()) return false;
        if (LaunchProgram(address, QString(), kShowMaximized, programDir)) return true;
        ui::dialogs().error(QStringLiteral("Link was not successful."));
        return false;
    });
}

} // namespace reference

// The party directories: one class for origins, carriers and consignees, configured by kind.
// Add, Post (with the renumbering of bills), Delete, Sort and saveIfChanged come from
// RecordDirectory; this class adds Copy, E-mail and Web. Messages: see RecordDirectory.h.
//
//   kind        file           number  bill fields (renumbered by Post, checked by Delete, in order)
//   Origins     Origins.ADT    OrNo    LaOrNo, LaRemitToOrNo
//   Carriers    Carriers.adt   CaNo    LaCaNo
//   Consignees  Cons.adt       CoNo    LaCoNo, LaDestCoNo
#pragma once

#include "lading/reference/RecordDirectory.h"

#include <QString>

namespace reference {

enum class PartyKind { Origins, Carriers, Consignees };

class PartyDirectory : public RecordDirectory {
public:
    struct Config {
        DirectoryConfig directory;
        QString order;           // the number order, "CANO"
        QString tooManyCopies;   // "Too many Carriers have the same base key. Cannot copy."
        QStringList emailFields; // the three e-mail fields, for the buttons EMail, EMail2, EMail3
        QString webField;
    };
    static Config config(PartyKind kind);

    // main, shadow, lookup: the directory's three cursors of the main window (Carriers, Carriers2,
    // CarriersLU, ...).
    PartyDirectory(PartyKind kind, db::Table& main, db::Table& shadow, db::Table& lookup);

    PartyKind kind() const { return m_kind; }
    const Config& partyConfig() const { return m_party; }

    // Copy ("clone"): saves pending edits first (saveIfChanged; false when refused). Base := the
    // stored number, its first 9 characters when it fills the whole 10; the copy's number is the
    // first of base + "0" ... "9", "A" ... "Z" that no record has. Every field of the record is
    // copied, the copy is saved and the main cursor put on it (run Row changed). All 36 taken:
    // the directory's too-many message, nothing copied. false when nothing was copied.
    bool copy();

    // E-mail button 1, 2 or 3: opens "MAILTO:" + the address of that field (also when empty: a
    // blank message) with the desktop, folder for relative paths programDir; "E-mail creation was
    // not successful." when that fails.
    bool sendEMail(int button, const QString& programDir);
    // "MAILTO:" and the address percent-encoded, so that a stored address cannot add
    // parameters ("?attach=...") or further recipients to the message.
    static QString mailLink(const QString& address);
    // Web button: opens the web address unchanged; nothing when it is empty; "Link was not
    // successful." when that fails.
    bool openWeb(const QString& programDir);

    // The number suffixes Copy tries, in order.
    static const QString& copySuffixes();

private:
    PartyKind m_kind;
    Config m_party;
};

} // namespace reference

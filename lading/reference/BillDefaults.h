// The "Defaults" tab without its widgets: the bill-number rule and its live sample, Defaults Post
// (the Defaults record and four settings rows of Path.adt), and taking the number of a new bill.
//
// The tab window binds its data-aware fields to the Defaults cursor and keeps the four plain
// controls (RGDefRefPO, RGDefCarrier, EFDefVehNoData, EFDefRouteData) in settings(): load them from
// settings() at start-up (after loadSettings()) and hand every change to setSettings(). Messages are
// shown by this class through ui::dialogs() (see RecordDirectory.h); nothing is thrown.
//
// Unsaved edits: leaving the tab runs saveIfChanged(); when it refuses (its message has been
// shown), stay on the tab.
#pragma once

#include <QString>

#include <optional>

namespace db {
class Table;
class Transaction;
} // namespace db

namespace reference {

// "Digits to Display": the width the running number is zero-filled to.
inline constexpr int kDefNoWidthMin = 4;
inline constexpr int kDefNoWidthMax = 16;
// Longest default contents of the vehicle and route boxes of a new bill.
inline constexpr int kVehNoDataWidth = 50;
inline constexpr int kRouteDataWidth = 80;

// The four defaults kept as settings rows of user "$SYS" rather than in the Defaults record.
struct DefaultsSettings {
    int refPO = 0;   // "DEFREFPO", RGDefRefPO: 0 print "Ref./PO:" before the reference, 1 the reference only
    int carrier = 0; // "DEFCARRIER", RGDefCarrier: 0 nothing, 1 the "Home" carrier, 2 the first carrier
    QString vehNoData; // "DEFVEHNODATA", EFDefVehNoData: default content of the vehicle box
    QString routeData; // "DEFROUTEDATA", EFDefRouteData: default content of the route box
    bool operator==(const DefaultsSettings&) const = default;
};

class BillDefaults {
public:
    // defaults: the cursor Defaults (its single record); pathTab: PathTab; lading2: the second bill
    // cursor, for the look-up of a taken number. All open.
    BillDefaults(db::Table& defaults, db::Table& pathTab, db::Table& lading2);
    BillDefaults(const BillDefaults&) = delete;
    BillDefaults& operator=(const BillDefaults&) = delete;

    // The bill number rule: prefix + the number with its fraction cut off (toward zero), written
    // with at least width digits (zeros in front, after a minus sign; a longer number is written in
    // full) + suffix. ("BL", 7, 4, "-X") -> "BL0007-X".
    static QString billNumber(const QString& prefix, double number, int width, const QString& suffix);
    // The sample LblDefNo shows: the rule applied to the Defaults record, unsaved edits included.
    QString sample() const;

    // Start-up: reads the four settings rows into settings(), creating a missing row with its
    // default ("0", "0", empty, empty). A stored index that is not one of the choices reads as 0.
    // false when the rows could not be read (message shown; settings() keeps the defaults).
    bool loadSettings();
    const DefaultsSettings& settings() const { return m_settings; }
    // The window's plain controls changed; texts are kept to their widths (50 and 80 characters).
    void setSettings(const DefaultsSettings& settings);

    // The Defaults record or the settings have changes that Post has not written (Post button lit).
    bool hasUnsavedChanges() const;

    // Defaults Post: saves the record's pending edits, refusing a "Digits to Display" outside 4 to
    // 16 ("Digits to Display must be a whole number from 4 to 16."; the record stays in editing and
    // nothing is written), then writes the four settings rows with the current time when they
    // changed. Another user's change of the record meanwhile: the record shows it with what was
    // typed on top, the user is told, nothing is written. false when refused or failed; on true
    // grey the Post button.
    bool post();
    // Post when there are unsaved changes; true when nothing is pending afterwards.
    bool saveIfChanged();

    // Taking a bill number for a new or copied bill: Defaults Post, then the number is the sample.
    // When a bill has that number: "Bill "<number>" already exists. Please fix Current Number
    // field on Defaults page." and no number (the current number stays). Otherwise the current
    // number goes up by one (saved) and the taken number is returned; refresh the sample
    // afterwards. The check and the count happen in one transaction: two users taking a number at
    // the same moment get two numbers.
    std::optional<QString> takeBillNumber();
    // The same inside a write transaction over Defaults.ADT and Lading.ADT that also writes the
    // bill (the bill editor, after post()): the number as the Defaults record in the file gives it
    // now, in *number; when no bill has it, the current number goes up by one and true is returned;
    // otherwise nothing changes and false (show takenMessage(*number) once the transaction is over).
    static bool takeBillNumber(db::Transaction& t, QString* number);
    static QString takenMessage(const QString& number);

    // A typed "Digits to Display", for its entry field: a whole number from 4 to 16 is accepted;
    // anything else is refused with the message of post() and the field keeps its previous value.
    static bool acceptWidth(const QString& text);

private:
    db::Table& m_defaults;
    db::Table& m_path;
    db::Table& m_lading2;
    DefaultsSettings m_settings;
    DefaultsSettings m_written; // as the rows hold them
};

} // namespace reference

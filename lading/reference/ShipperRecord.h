// The "Company" tab without its widgets: the single shipper record (ShNo 1). The data-aware
// fields edit the Shipper cursor's record; Post saves it. There is no validation. Messages: a
// failure of the data layer is shown through ui::dialogs(); nothing is thrown.
#pragma once

namespace db {
class Table;
}

namespace reference {

class ShipperRecord {
public:
    explicit ShipperRecord(db::Table& shipper); // the cursor Shipper, open
    ShipperRecord(const ShipperRecord&) = delete;
    ShipperRecord& operator=(const ShipperRecord&) = delete;

    // The record has edits that are not saved (Post button lit).
    bool hasUnsavedChanges() const;
    // Shipper Post: saves pending edits. false when saving failed (message shown, edits kept);
    // on true grey the Post button.
    bool post();
    // Leaving the tab: the same as Post (nothing to check).
    bool saveIfChanged() { return post(); }

private:
    db::Table& m_shipper;
};

} // namespace reference

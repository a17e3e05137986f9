// The labels window: pallet labels on Avery sheets and the Dymo address label of the bill
// shown in the main window (BillNo of the context record).
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"

class TFormLabels final : public TMaintForm {
    Q_OBJECT
public:
    // This window unit's copy of the caller's context record.
    static inline TMaintContext Context{};

    explicit TFormLabels(QWidget* parent = nullptr);

    // Data sets on the caller's connection.
    db::Table* Report = nullptr; // RptLabels.adt, opened exclusively when labels are printed
    db::Query QyLading;          // the bill
    db::Query QyOrigins;         // its origin
    db::Query QyCons;            // its consignee (or deliver-to)
    db::Query QyCarriers;        // its carrier
    db::Query Qy1;               // its detail lines

protected:
    void bindDataSets() override;
};

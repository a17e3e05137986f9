// The backup window: backs the data up into a password-protected zip file, restores it from
// one, and sends the last backup to support.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"

class TFormBackup final : public TMaintForm {
    Q_OBJECT
public:
    // This window unit's copy of the caller's context record.
    static inline TMaintContext Context{};

    explicit TFormBackup(QWidget* parent = nullptr);

    // Data sets on the caller's connection.
    db::Query Qy1;                 // copies each table for the backup
    db::Table* WorkTab = nullptr;  // a live table while it is restored
    db::Table* WorkTab2 = nullptr; // its copy from the archive

protected:
    void bindDataSets() override;
};

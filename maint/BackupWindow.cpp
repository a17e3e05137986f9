#include "maint/BackupWindow.h"

TFormBackup::TFormBackup(QWidget* parent)
    : TMaintForm(QStringLiteral("FormBackup"), tr("Waybrook Lite Backup / Restore"), 150, false, parent) {
    WorkTab = new db::Table(nullptr, this);
    WorkTab->setObjectName(QStringLiteral("WorkTab"));
    WorkTab2 = new db::Table(nullptr, this);
    WorkTab2->setObjectName(QStringLiteral("WorkTab2"));

    setPlaceholder(tr("Backup / Restore"),
                   tr("The last backup, the Backup and Restore commands and the upload of a backup to "
                      "Support will be here."));
}

void TFormBackup::bindDataSets() {
    TMaintForm::bindDataSets();
    WorkTab->setConnection(connection());
    WorkTab2->setConnection(connection());
    Qy1.setConnection(connection());
}

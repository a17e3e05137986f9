#include "maint/LabelsWindow.h"

#include "common/Schema.h"

TFormLabels::TFormLabels(QWidget* parent)
    : TMaintForm(QStringLiteral("FormLabels"), tr("Waybrook Lite Labels"), 140, true, parent) {
    Report = new db::Table(nullptr, this);
    Report->setObjectName(QStringLiteral("Report"));
    Report->setTableName(schema::kRptLabelsFile);
    Report->setExclusive(true);

    const QString bill = Context.BillNo.get();
    setPlaceholder(tr("Labels"),
                   bill.isEmpty()
                       ? tr("The Avery and Dymo label pages will appear here.")
                       : tr("The Avery and Dymo label pages for bill %1 will appear here.").arg(bill));
}

void TFormLabels::bindDataSets() {
    TMaintForm::bindDataSets();
    Report->setConnection(connection());
    for (db::Query* q : {&QyLading, &QyOrigins, &QyCons, &QyCarriers, &Qy1})
        q->setConnection(connection());
}

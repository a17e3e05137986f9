// The program's reports and its report system settings.
//
//   RvSystem1 (report::ReportSystem)      setUpReportSystem(RvSystem1)
//   RvProjectBOL (report::Project)        report::Project RvProjectBOL({forms::billOfLadingForm()});
//   RvProjectRptSummary                   report::Project RvProjectRptSummary({forms::summaryForm()});
//
// Each project is run over its staging table, opened by the caller (Report.ADT, RptSummary.ADT):
//   RvProjectBOL.setEngine(&RvSystem1); RvProjectBOL.setDataSet(&report); RvProjectBOL.execute();
// E-mail: writeSilentPdf(RvProjectBOL, dataDir + "/BOL.pdf").
#pragma once

#include "platform/report/ReportSystem.h"

#include <QString>

namespace forms {

// "ReportBOL": the bill of lading over the rows of Report.ADT, 12 rows to a page.
const report::Form& billOfLadingForm();
// "RptSummary": the bills of a date range over the rows of RptSummary.ADT, counted by date.
const report::Form& summaryForm();

// The maker's notice line printed at the foot of every report page.
QString noticeLine();
// The maker's web address: the author of the PDF files the program writes.
QString webAddress();

// The program's file formats: PDF (with the program's document information), HTML, RTF and
// plain text at 10 characters and 6 lines per inch.
const report::PdfRenderer& pdfRenderer();
const QVector<const report::Renderer*>& fileRenderers();

// The settings of the main window's report system: "Output Options" before output, default
// destination preview, the program's file formats; print jobs titled "Rave Report".
void setUpReportSystem(report::ReportSystem& system);

// Runs a project silently into a PDF file (overwritten): no dialog, no preview. The project's
// engine is restored afterwards, also on failure. Raises report::ReportError.
void writeSilentPdf(report::Project& project, const QString& fileName);

} // namespace forms

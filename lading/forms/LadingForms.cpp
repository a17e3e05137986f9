/*
 * Holds the program's maker details and the single PDF renderer, which carries that maker's
 * document information. Also holds the list of file formats and two report-system setups: the
 * interactive one for the main window and a silent one that writes a PDF file. The renderers are
 * function-local statics built on first use, so the pointers that fileRenderers hands out stay
 * valid for the whole run.
 */
#include "lading/forms/LadingForms.h"

namespace forms {

QString webAddress() {
    return QStringLiteral("https://www.waybrook.example/");
}

QString noticeLine() {
    return QStringLiteral("Waybrook Lite \u00A9 2003-2025 Brindlecot, Inc. All rights reserved. ") +
           webAddress();
}

const report::PdfRenderer& pdfRenderer() {
    // The lambda sets the document information once; every call returns that same renderer.
    static const report::PdfRenderer pdf = [] {
        report::PdfRenderer r;
        r.info.author = webAddress();
        r.info.creator = QStringLiteral("Waybrook Lite");
        r.info.producer = QStringLiteral("Brindlecot, Inc.");
        return r;
    }();
    return pdf;
}

const QVector<const report::Renderer*>& fileRenderers() {
    static const report::HtmlRenderer html;
    static const report::RtfRenderer rtf;
    static const report::TextRenderer text; // 10 characters, 6 lines per inch
    // PDF comes first and points at the very object pdfRenderer returns.
    static const QVector<const report::Renderer*> all{&pdfRenderer(), &html, &rtf, &text};
    return all;
}

void setUpReportSystem(report::ReportSystem& system) {
    system.setupTitle = QStringLiteral("Output Options");
    system.previewTitle = QStringLiteral("Report Preview");
    system.jobTitle = QStringLiteral("Rave Report");
    system.defaultDestination = report::Destination::Preview;
    system.showSetupDialog = true;
    system.renderers = fileRenderers();
    system.choicesKey = QStringLiteral("ReportOutput");
}

void writeSilentPdf(report::Project& project, const QString& fileName) {
    report::ReportSystem silent;
    silent.showSetupDialog = false;
    silent.defaultDestination = report::Destination::File;
    silent.renderObject = &pdfRenderer();
    silent.outputFileName = fileName;
    silent.jobTitle = QStringLiteral("Rave Report");
    // The engine is swapped only for this run. It is put back on both the normal and the exception
    // path, so the caller's engine survives a failed run.
    report::ReportSystem* previous = project.engine();
    project.setEngine(&silent);
    try {
        project.execute();
    } catch (...) {
        project.setEngine(previous);
        throw;
    }
    project.setEngine(previous);
}

} // namespace forms

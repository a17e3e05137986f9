#include "platform/report/ReportSystem.h"

#include "platform/db/Db.h"
#include "platform/report/Painter.h"

#include <QPainter>
#include <QPrinter>

namespace report {

namespace {
ReportUi* g_ui = nullptr;

ReportUi& requireUi() {
    if (!g_ui)
        throw ReportError(QStringLiteral("The report cannot be shown: no report windows are available."));
    return *g_ui;
}
} // namespace

ReportUi* ReportUi::instance() {
    return g_ui;
}
void ReportUi::install(ReportUi* ui) {
    g_ui = ui;
}

ReportSystem::ReportSystem() = default;
ReportSystem::~ReportSystem() = default;

QPrinter& ReportSystem::printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

bool ReportSystem::execute(const Document& doc) {
    OutputOptions options;
    options.destination = defaultDestination;
    options.renderer = renderObject;
    options.fileName = outputFileName;
    if (showSetupDialog && !requireUi().chooseOutput(*this, options)) return false;

    switch (options.destination) {
    case Destination::Preview:
        requireUi().preview(*this, doc);
        break;
    case Destination::Printer:
        print(doc, options);
        break;
    case Destination::File:
        if (!options.renderer) throw ReportError(QStringLiteral("No file format was chosen for the report."));
        if (options.fileName.isEmpty())
            throw ReportError(QStringLiteral("No file name was given for the report."));
        writeFile(doc, *options.renderer, options.fileName);
        break;
    }
    return true;
}

void ReportSystem::print(const Document& doc, const OutputOptions& options) {
    QPrinter& out = printer();
    if (out.printerName().isEmpty() && out.outputFileName().isEmpty())
        throw ReportError(QStringLiteral("No printer is installed. Choose the preview or a file instead."));
    const Form& form = doc.form();
    out.setDocName(jobTitle);
    out.setCopyCount(std::max(1, options.copies));
    out.setCollateCopies(options.collate);
    out.setDuplex(options.duplex == Duplex::LongSide    ? QPrinter::DuplexLongSide
                  : options.duplex == Duplex::ShortSide ? QPrinter::DuplexShortSide
                                                        : QPrinter::DuplexNone);
    out.setFullPage(true);
    out.setPageLayout(QPageLayout(QPageSize(form.pageSize), form.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(&out))
        throw ReportError(QStringLiteral("The printer \"%1\" could not be started.").arg(out.printerName()));
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) out.newPage();
        paintPage(painter, doc, i);
    }
    painter.end();
}

void ReportSystem::writeFile(const Document& doc, const Renderer& renderer, const QString& fileName) {
    renderer.write(doc, fileName);
}

// --- Project ---

Project::Project(QVector<Form> reports) : m_reports(std::move(reports)) {}

void Project::selectReport(const QString& name) {
    for (int i = 0; i < m_reports.size(); ++i)
        if (m_reports.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            m_selected = i;
            return;
        }
    throw ReportError(QStringLiteral("The report \"%1\" does not exist.").arg(name));
}

bool Project::execute() {
    if (m_reports.isEmpty()) throw ReportError(QStringLiteral("The report project holds no report."));
    if (!m_engine)
        throw ReportError(
            QStringLiteral("The report \"%1\" has no report system.").arg(selectedReport().name));
    if (!m_dataSet || !m_dataSet->isOpen())
        throw ReportError(
            QStringLiteral("The data of the report \"%1\" is not open.").arg(selectedReport().name));
    const Document doc(selectedReport(), RowSet::fromTable(*m_dataSet));
    return m_engine->execute(doc);
}

} // namespace report

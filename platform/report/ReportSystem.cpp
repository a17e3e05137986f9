/*
 * Runs a document to preview, printer or file and keeps the user's output choices.
 * ReportSystem::execute starts from its own defaults, overlays choices recalled from user
 * settings, asks the installed ReportUi's dialog, stores what was confirmed and then dispatches.
 * Widgets are reached only through the global ReportUi pointer, so runs that need them raise
 * ReportError when none is installed. The printer is created on first use and kept between runs.
 * Project holds forms, selects one by name and builds the Document from its data set before
 * handing it to the engine.
 */
#include "platform/report/ReportSystem.h"

#include "platform/db/Db.h"
#include "platform/os/Settings.h"
#include "platform/report/Painter.h"
#include "platform/ui/Dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>

namespace report {

namespace {
// Not owned: install() only stores the pointer, which the caller keeps alive.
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
    // Created on first use and kept, so settings made in the setup dialog's printer setup apply to
    // later prints.
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *m_printer;
}

namespace {
const QString kDestination = QStringLiteral("Destination");
const QString kFormat = QStringLiteral("Format");
const QString kFolder = QStringLiteral("Folder");

QString destinationName(Destination d) {
    switch (d) {
    case Destination::Printer:
        return QStringLiteral("Printer");
    case Destination::File:
        return QStringLiteral("File");
    case Destination::Preview:
        break;
    }
    return QStringLiteral("Preview");
}
} // namespace

void ReportSystem::recallChoices(OutputOptions& options) const {
    // Without a key nothing is read or written, and every run starts from the system's defaults.
    if (choicesKey.isEmpty()) return;
    // openExisting rather than openOrCreate: reading the choices never creates a settings store.
    const std::optional<os::Settings> settings = os::Settings::openExisting(os::Settings::Scope::User);
    if (!settings) return;
    // Names are the key followed by the field: key "BOL" reads "BOLDestination".
    const QString destination = settings->readString(choicesKey + kDestination);
    for (const Destination d : {Destination::Printer, Destination::Preview, Destination::File})
        if (destination == destinationName(d)) options.destination = d;
    const QString format = settings->readString(choicesKey + kFormat);
    for (const Renderer* r : renderers)
        if (r->name() == format) options.renderer = r;
}

void ReportSystem::rememberChoices(const OutputOptions& options) const {
    if (choicesKey.isEmpty()) return;
    std::optional<os::Settings> settings = os::Settings::openOrCreate(os::Settings::Scope::User);
    if (!settings) return; // nothing to remember them in: the defaults come back next time
    settings->writeString(choicesKey + kDestination, destinationName(options.destination));
    // With no renderer chosen, the stored format is left as it was.
    if (options.renderer) settings->writeString(choicesKey + kFormat, options.renderer->name());
}

QString ReportSystem::fileFolder() const {
    // The remembered folder must still exist; otherwise the stored one, then the documents folder,
    // then the home folder.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir()) return m_lastFolder;
    if (!choicesKey.isEmpty())
        if (const auto settings = os::Settings::openExisting(os::Settings::Scope::User)) {
            const QString folder = settings->readString(choicesKey + kFolder);
            if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
        }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void ReportSystem::fileWritten(const QString& fileName) {
    const QFileInfo file(fileName);
    // The file's folder made absolute, so a relative file name still yields a usable start folder.
    m_lastFolder = file.absolutePath();
    if (!choicesKey.isEmpty())
        if (auto settings = os::Settings::openOrCreate(os::Settings::Scope::User))
            settings->writeString(choicesKey + kFolder, m_lastFolder);
    ui::dialogs().information(
        QStringLiteral("The report was saved as \"%1\".").arg(QDir::toNativeSeparators(file.absoluteFilePath())));
}

bool ReportSystem::execute(const Document& doc) {
    OutputOptions options;
    options.destination = defaultDestination;
    options.renderer = renderObject;
    options.fileName = outputFileName;
    // Choices are recalled before the dialog and stored only after it is confirmed; a cancel
    // returns before anything is remembered.
    if (showSetupDialog) {
        recallChoices(options);
        if (!requireUi().chooseOutput(*this, options)) return false;
        rememberChoices(options);
    }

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
        // Silent runs tell the user nothing and leave the remembered folder untouched.
        if (showSetupDialog) fileWritten(options.fileName);
        break;
    }
    return true;
}

void ReportSystem::print(const Document& doc, const OutputOptions& options) {
    QPrinter& out = printer();
    // A printer with neither a name nor an output file means the system offers no printer.
    if (out.printerName().isEmpty() && out.outputFileName().isEmpty())
        throw ReportError(QStringLiteral("No printer is installed. Choose the preview or a file instead."));
    const Form& form = doc.form();
    out.setDocName(jobTitle);
    // Copy counts below 1 print one copy.
    out.setCopyCount(std::max(1, options.copies));
    out.setCollateCopies(options.collate);
    out.setDuplex(options.duplex == Duplex::LongSide    ? QPrinter::DuplexLongSide
                  : options.duplex == Duplex::ShortSide ? QPrinter::DuplexShortSide
                                                        : QPrinter::DuplexNone);
    // Full page with zero margins puts the painter's origin at the paper's corner, matching
    // paintPage.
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
    // The renderer raises ReportError itself when the file cannot be written.
    renderer.write(doc, fileName);
}

// --- Project ---

Project::Project(QVector<Form> reports) : m_reports(std::move(reports)) {}

void Project::selectReport(const QString& name) {
    // Names compare without case; the first match wins, and an unknown name leaves the selection
    // unchanged.
    for (int i = 0; i < m_reports.size(); ++i)
        if (m_reports.at(i).name.compare(name, Qt::CaseInsensitive) == 0) {
            m_selected = i;
            return;
        }
    throw ReportError(QStringLiteral("The report \"%1\" does not exist.").arg(name));
}

bool Project::execute() {
    // Checked first: selectedReport() indexes the list, and the error messages below call it.
    if (m_reports.isEmpty()) throw ReportError(QStringLiteral("The report project holds no report."));
    if (!m_engine)
        throw ReportError(
            QStringLiteral("The report \"%1\" has no report system.").arg(selectedReport().name));
    // The data set must be open before its rows are read into the document.
    if (!m_dataSet || !m_dataSet->isOpen())
        throw ReportError(
            QStringLiteral("The data of the report \"%1\" is not open.").arg(selectedReport().name));
    const Document doc(selectedReport(), RowSet::fromTable(*m_dataSet));
    return m_engine->execute(doc);
}

} // namespace report

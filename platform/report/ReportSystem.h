// The report system: runs a report to the destination the user chooses (printer, preview or a
// file) or silently into a file.
//
//   report::ReportSystem RvSystem1;            // settings: titles, default destination, renderers
//   report::Project RvProjectBOL({billForm});  // forms of the project
//   RvProjectBOL.setEngine(&RvSystem1);
//   RvProjectBOL.setDataSet(&reportTable);     // an open cursor over the staging table
//   RvProjectBOL.execute();                    // "Output Options", then preview, printer or file
//
// Silent output: a second system with showSetupDialog off, destination File, a renderer as
// renderObject and outputFileName.
//
// The dialogs and the preview are widgets: they live in wb_report_ui, which installs itself
// with report::ReportUi::install(). Without an installed interface, a run that needs the setup
// dialog or the preview raises ReportError.
#pragma once

#include "platform/report/Document.h"
#include "platform/report/Renderers.h"

#include <QSize>
#include <QString>
#include <QVector>

#include <memory>

class QPrinter;

namespace db {
class Table;
}

namespace report {

enum class Destination { Printer, Preview, File };
enum class Duplex { None, LongSide, ShortSide };

struct OutputOptions {
    Destination destination = Destination::Preview;
    int copies = 1;
    bool collate = false;
    Duplex duplex = Duplex::None;
    const Renderer* renderer = nullptr; // File: the format
    QString fileName;                   // File: the file
};

class ReportSystem;

// The widgets of the report system, installed by wb_report_ui (tests install doubles).
class ReportUi {
public:
    virtual ~ReportUi() = default;
    // The "Output Options" dialog: fills options; false when the user cancelled.
    virtual bool chooseOutput(ReportSystem& system, OutputOptions& options) = 0;
    // The modal "Report Preview".
    virtual void preview(ReportSystem& system, const Document& doc) = 0;

    static ReportUi* instance();
    static void install(ReportUi* ui); // the caller keeps ownership; nullptr uninstalls
};

class ReportSystem {
public:
    ReportSystem();
    ~ReportSystem();
    ReportSystem(const ReportSystem&) = delete;
    ReportSystem& operator=(const ReportSystem&) = delete;

    QString setupTitle = QStringLiteral("Output Options");
    QString previewTitle = QStringLiteral("Report Preview");
    QString jobTitle = QStringLiteral("Rave Report"); // title of print jobs
    Destination defaultDestination = Destination::Preview;
    bool showSetupDialog = true;
    const Renderer* renderObject = nullptr; // silent file output: the format
    QString outputFileName;                 // silent file output: the file
    QSize previewSize;                      // preferred size of the preview before it is maximized
    QVector<const Renderer*> renderers;     // offered for file output (not owned)
    // When set, the user's last destination, file format and file folder are kept in the user's
    // settings under names starting with this key, and the next "Output Options" starts from them.
    QString choicesKey;

    // The folder that file dialogs start in: the folder of the last file written, else the
    // user's documents folder.
    QString fileFolder() const;
    // A report was written to `fileName` on the user's request: its folder is remembered, and the
    // user is told where the file went.
    void fileWritten(const QString& fileName);

    // Runs a report: the setup dialog (when on), then the chosen destination. Returns false when
    // the user cancelled the setup dialog. Raises ReportError on failures.
    bool execute(const Document& doc);

    // Output to the printer, with the options' copies, collation and duplex.
    void print(const Document& doc, const OutputOptions& options);
    // Output to a file with a renderer.
    static void writeFile(const Document& doc, const Renderer& renderer, const QString& fileName);

    // The printer that the setup dialog's printer setup configures and print() uses.
    QPrinter& printer();

private:
    // The last choices the user made, read from the settings (when a key is set).
    void recallChoices(OutputOptions& options) const;
    void rememberChoices(const OutputOptions& options) const;

    std::unique_ptr<QPrinter> m_printer;
    QString m_lastFolder;
};

// A report project: one or more forms, one selected, run over one data set.
class Project {
public:
    explicit Project(QVector<Form> reports);

    void setEngine(ReportSystem* engine) { m_engine = engine; }
    ReportSystem* engine() const { return m_engine; }
    // Selects a report by its name; raises ReportError for a name the project does not hold.
    void selectReport(const QString& name);
    const Form& selectedReport() const { return m_reports.at(m_selected); }
    // The data set whose rows the reports print, from the first to the last (an open cursor).
    void setDataSet(db::Table* table) { m_dataSet = table; }

    // Runs the selected report over the data set's rows with the engine; false when cancelled.
    bool execute();

private:
    QVector<Form> m_reports;
    int m_selected = 0;
    ReportSystem* m_engine = nullptr;
    db::Table* m_dataSet = nullptr;
};

} // namespace report

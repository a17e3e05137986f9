/*
 * Qt dialogs through which the report system asks how to output a report and shows it on screen.
 * installReportWindows registers a static QtReportUi, which runs OutputOptionsDialog modally and
 * copies its options() back only on acceptance, and runs PreviewDialog modally for previews. Both
 * dialogs work on the ReportSystem's shared printer, renderer list and file folder: printer setup
 * and printing change that printer in place, and saving goes through the renderers. The widgets
 * are public members with object names, built in the constructors and read back by options() and
 * the click handlers.
 */
#include "platform/report/ReportWindows.h"

#include "platform/report/Painter.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace report {

namespace {

// Names a new widget and returns it with its own type, so creating, naming and storing fit in one
// expression; the name is what QObject::findChild looks up.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QLatin1String(name));
    return w;
}

// The file name with the format's first extension added when it has none.
QString withExtension(const QString& fileName, const Renderer& renderer) {
    if (!QFileInfo(fileName).suffix().isEmpty()) return fileName;
    const QString first = renderer.extensions().section(QLatin1Char(';'), 0, 0); // "*.pdf"
    // mid(1) drops the '*', so "report" with "*.pdf" first becomes "report.pdf"; any existing
    // suffix, even one of another format, is kept as it is.
    return fileName + first.mid(1);
}

// The renderer whose extensions match the file name; nullptr when none.
const Renderer* rendererFor(const QVector<const Renderer*>& renderers, const QString& fileName) {
    // Both sides are lowered, so the match ignores case: "Out.PDF" becomes "*.pdf" and matches a
    // list holding "*.PDF". The first matching renderer in list order wins.
    const QString suffix = QStringLiteral("*.") + QFileInfo(fileName).suffix().toLower();
    for (const Renderer* r : renderers)
        if (r->extensions().toLower().split(QLatin1Char(';')).contains(suffix)) return r;
    return nullptr;
}

QString allFilters(const QVector<const Renderer*>& renderers) {
    QStringList filters;
    for (const Renderer* r : renderers)
        filters << r->filter();
    return filters.join(QStringLiteral(";;"));
}

class QtReportUi : public ReportUi {
public:
    // The caller's options are replaced only on acceptance; on cancel they stay untouched and
    // false is returned.
    bool chooseOutput(ReportSystem& system, OutputOptions& options) override {
        OutputOptionsDialog dialog(system, options, QApplication::activeWindow());
        if (dialog.exec() != QDialog::Accepted) return false;
        options = dialog.options();
        return true;
    }
    void preview(ReportSystem& system, const Document& doc) override {
        PreviewDialog dialog(system, doc, QApplication::activeWindow());
        dialog.exec();
    }
};

} // namespace

// The static object lives until program exit, so the pointer given to ReportUi::install stays
// valid; a second call installs the same object.
void installReportWindows() {
    static QtReportUi ui;
    ReportUi::install(&ui);
}

// --- Output Options ---

OutputOptionsDialog::OutputOptionsDialog(ReportSystem& system, const OutputOptions& options, QWidget* parent)
    : QDialog(parent), m_system(system) {
    setObjectName(QStringLiteral("OutputOptions"));
    setWindowTitle(system.setupTitle);

    auto* destination = new QGroupBox(QStringLiteral("Report Destination"), this);
    auto* destLayout = new QVBoxLayout(destination);
    RBPrinter = named(new QRadioButton(QStringLiteral("P&rinter"), destination), "RBPrinter");
    RBPreview = named(new QRadioButton(QStringLiteral("Pre&view"), destination), "RBPreview");
    RBFile = named(new QRadioButton(QStringLiteral("&File"), destination), "RBFile");
    destLayout->addWidget(RBPrinter);
    destLayout->addWidget(RBPreview);
    destLayout->addWidget(RBFile);

    auto* printerBox = new QGroupBox(QStringLiteral("Printer"), this);
    auto* printerLayout = new QFormLayout(printerBox);
    LblPrinter = named(new QLabel(printerBox), "LblPrinter");
    SpinCopies = named(new QSpinBox(printerBox), "SpinCopies");
    SpinCopies->setRange(1, 999);
    CkCollate = named(new QCheckBox(QStringLiteral("Collate"), printerBox), "CkCollate");
    CBDuplex = named(new QComboBox(printerBox), "CBDuplex");
    // Item order must follow the Duplex enum values, because the constructor and options() convert
    // between them by index.
    CBDuplex->addItems({QStringLiteral("None"), QStringLiteral("Long side"), QStringLiteral("Short side")});
    BtnPrinterSetup =
        named(new QPushButton(QStringLiteral("Printer Setup..."), printerBox), "BtnPrinterSetup");
    printerLayout->addRow(QStringLiteral("Printer:"), LblPrinter);
    printerLayout->addRow(QStringLiteral("Copies:"), SpinCopies);
    printerLayout->addRow(QString(), CkCollate);
    printerLayout->addRow(QStringLiteral("Duplex:"), CBDuplex);
    printerLayout->addRow(QString(), BtnPrinterSetup);

    auto* fileBox = new QGroupBox(QStringLiteral("File"), this);
    auto* fileLayout = new QFormLayout(fileBox);
    CBFormat = named(new QComboBox(fileBox), "CBFormat");
    // Combo index i stands for system.renderers[i]; options() and BtnBrowseClick look renderers up
    // by that index.
    for (const Renderer* r : system.renderers)
        CBFormat->addItem(r->name());
    auto* fileRow = new QHBoxLayout;
    EFFileName = named(new QLineEdit(fileBox), "EFFileName");
    BtnBrowse = named(new QPushButton(QStringLiteral("Browse..."), fileBox), "BtnBrowse");
    fileRow->addWidget(EFFileName, 1);
    fileRow->addWidget(BtnBrowse);
    fileLayout->addRow(QStringLiteral("Format:"), CBFormat);
    auto* fileNameLabel = new QLabel(QStringLiteral("File &name:"), fileBox);
    fileNameLabel->setBuddy(EFFileName);
    fileLayout->addRow(fileNameLabel, fileRow);

    BtnOK = named(new QPushButton(QStringLiteral("OK"), this), "BtnOK");
    BtnCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "BtnCancel");
    BtnOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnCancel);

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(destination);
    top->addWidget(printerBox, 1);
    layout->addLayout(top);
    layout->addWidget(fileBox);
    layout->addLayout(buttons);

    // Current values.
    (options.destination == Destination::Printer ? RBPrinter
     : options.destination == Destination::File  ? RBFile
                                                 : RBPreview)
        ->setChecked(true);
    SpinCopies->setValue(std::max(1, options.copies));
    CkCollate->setChecked(options.collate);
    CBDuplex->setCurrentIndex(int(options.duplex));
    // indexOf gives -1 for a renderer not in the list, and a null renderer gives 0; both end on
    // the first format. With no renderers the combo stays empty at index -1, which options() and
    // accept() test.
    const int format = options.renderer ? int(system.renderers.indexOf(options.renderer)) : 0;
    CBFormat->setCurrentIndex(std::max(0, format));
    EFFileName->setText(QDir::toNativeSeparators(options.fileName));
    const QString printerName = system.printer().printerName();
    LblPrinter->setText(printerName.isEmpty() ? QStringLiteral("(none)") : printerName);

    // toggled fires for the button losing the check and the one gaining it, so updateEnabled may
    // run twice per switch; it reads only the final states.
    for (QRadioButton* rb : {RBPrinter, RBPreview, RBFile})
        connect(rb, &QRadioButton::toggled, this, [this] { updateEnabled(); });
    connect(BtnPrinterSetup, &QPushButton::clicked, this, [this] { BtnPrinterSetupClick(); });
    connect(BtnBrowse, &QPushButton::clicked, this, [this] { BtnBrowseClick(); });
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The radio button was checked before these connections existed, so the enabled states are set
    // once by hand.
    updateEnabled();
}

// Printer controls follow the Printer choice and file controls the File choice, so Preview
// disables both groups; the printer setup button stays enabled for every destination, and the
// format combo also stays off with no renderers.
void OutputOptionsDialog::updateEnabled() {
    const bool printer = RBPrinter->isChecked();
    const bool file = RBFile->isChecked();
    for (QWidget* w : {static_cast<QWidget*>(SpinCopies), static_cast<QWidget*>(CkCollate),
                       static_cast<QWidget*>(CBDuplex)})
        w->setEnabled(printer);
    CBFormat->setEnabled(file && CBFormat->count() > 0);
    EFFileName->setEnabled(file);
    BtnBrowse->setEnabled(file);
}

// QPrintDialog edits the shared printer directly; on acceptance its settings are copied into the
// controls, and on cancel the controls keep what they showed.
void OutputOptionsDialog::BtnPrinterSetupClick() {
    QPrintDialog dialog(&m_system.printer(), this);
    if (dialog.exec() == QDialog::Accepted) {
        LblPrinter->setText(m_system.printer().printerName());
        SpinCopies->setValue(std::max(1, m_system.printer().copyCount()));
        CkCollate->setChecked(m_system.printer().collateCopies());
        const QPrinter::DuplexMode d = m_system.printer().duplex();
        // Duplex modes other than long and short side show as None.
        CBDuplex->setCurrentIndex(d == QPrinter::DuplexLongSide ? 1 : d == QPrinter::DuplexShortSide ? 2 : 0);
    }
}

void OutputOptionsDialog::BtnBrowseClick() {
    if (CBFormat->currentIndex() < 0) return;
    const Renderer* r = m_system.renderers.at(CBFormat->currentIndex());
    const QString typed = EFFileName->text().trimmed();
    // A typed name, turned back to '/' separators, is where the save dialog starts; an empty field
    // starts at the system's file folder.
    const QString start = typed.isEmpty() ? m_system.fileFolder() : QDir::fromNativeSeparators(typed);
    const QString name = ui::dialogs().saveFileName(QStringLiteral("Save Report As"), start, r->filter());
    // A cancelled dialog returns an empty name and leaves the field alone; otherwise the missing
    // extension is added and the name shown with native separators, e.g. "C:/out/rep" appears as
    // "C:\out\rep.pdf" where backslashes are native.
    if (!name.isEmpty()) EFFileName->setText(QDir::toNativeSeparators(withExtension(name, *r)));
}

OutputOptions OutputOptionsDialog::options() const {
    OutputOptions o;
    o.destination = RBPrinter->isChecked() ? Destination::Printer
                    : RBFile->isChecked()  ? Destination::File
                                           : Destination::Preview;
    o.copies = SpinCopies->value();
    o.collate = CkCollate->isChecked();
    o.duplex = Duplex(CBDuplex->currentIndex());
    if (CBFormat->currentIndex() >= 0) {
        o.renderer = m_system.renderers.at(CBFormat->currentIndex());
        const QString name = EFFileName->text().trimmed();
        // An empty name stays empty, since withExtension would otherwise turn it into a bare
        // extension such as ".pdf".
        o.fileName = name.isEmpty() ? name : withExtension(QDir::fromNativeSeparators(name), *o.renderer);
    }
    return o;
}

// Overriding accept puts both OK and Enter through this check: with File chosen, a missing format
// or a blank name shows an error and the dialog stays open. Other destinations pass unchecked.
void OutputOptionsDialog::accept() {
    if (RBFile->isChecked()) {
        if (CBFormat->currentIndex() < 0) {
            ui::dialogs().error(QStringLiteral("No file format is available for the report."));
            return;
        }
        if (EFFileName->text().trimmed().isEmpty()) {
            ui::dialogs().error(QStringLiteral("Enter the name of the file to write the report to."));
            return;
        }
    }
    QDialog::accept();
}

// --- Report Preview ---

PreviewDialog::PreviewDialog(ReportSystem& system, const Document& doc, QWidget* parent)
    : QDialog(parent), m_system(system), m_doc(doc) {
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(system.previewTitle);
    setModal(true);
    if (system.previewSize.isValid()) resize(system.previewSize);
    setWindowState(windowState() | Qt::WindowMaximized);

    BtnPrint = named(new QPushButton(QStringLiteral("Print"), this), "BtnPrint");
    BtnSave = named(new QPushButton(QStringLiteral("Save"), this), "BtnSave");
    BtnFirst = named(new QPushButton(QStringLiteral("First"), this), "BtnFirst");
    BtnPrior = named(new QPushButton(QStringLiteral("Prior"), this), "BtnPrior");
    BtnNext = named(new QPushButton(QStringLiteral("Next"), this), "BtnNext");
    BtnLast = named(new QPushButton(QStringLiteral("Last"), this), "BtnLast");
    BtnClose = named(new QPushButton(QStringLiteral("Close"), this), "BtnClose");
    LblPage = named(new QLabel(this), "LblPage");
    auto* bar = new QHBoxLayout;
    for (QWidget* w :
         {static_cast<QWidget*>(BtnPrint), static_cast<QWidget*>(BtnSave), static_cast<QWidget*>(BtnFirst),
          static_cast<QWidget*>(BtnPrior), static_cast<QWidget*>(LblPage), static_cast<QWidget*>(BtnNext),
          static_cast<QWidget*>(BtnLast)})
        bar->addWidget(w);
    bar->addStretch(1);
    bar->addWidget(BtnClose);

    Page = named(new QLabel, "Page");
    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setWidget(Page);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(BtnFirst, &QPushButton::clicked, this, [this] { showPage(0); });
    // Prior and Next may pass -1 or pageCount; showPage clamps the index and disables these
    // buttons at the ends.
    connect(BtnPrior, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(BtnNext, &QPushButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(BtnLast, &QPushButton::clicked, this, [this] { showPage(m_doc.pageCount() - 1); });
    connect(BtnPrint, &QPushButton::clicked, this, [this] { BtnPrintClick(); });
    connect(BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(BtnClose, &QPushButton::clicked, this, &QDialog::accept);
    showPage(0);
}

void PreviewDialog::showPage(int index) {
    const int count = m_doc.pageCount();
    // With no pages the upper bound is 0, so m_page becomes 0, no picture is drawn and every page
    // button ends up disabled.
    m_page = std::clamp(index, 0, std::max(0, count - 1));
    // 100 %: an inch of the page is an inch of the screen.
    // The page is drawn with the screen's own dots (high-density screens included) and laid out
    // as on paper, so the preview shows what prints.
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    const double ratio = devicePixelRatioF();
    if (count > 0) {
        // The image is requested at dpi × ratio, e.g. 96 × 2 = 192 on a 2× screen; giving the
        // pixmap ratio 2 lays it out at half its pixel size, so it keeps its 96-dpi size on screen
        // while using every physical dot.
        QPixmap pixmap = QPixmap::fromImage(renderPage(m_doc, m_page, dpi * ratio));
        pixmap.setDevicePixelRatio(ratio);
        Page->setPixmap(pixmap);
        // The label in the scroll area keeps its own size, so it is resized to each new pixmap and
        // the scroll bars follow.
        Page->adjustSize();
    }
    LblPage->setText(QStringLiteral("Page %1 of %2").arg(m_page + 1).arg(count));
    BtnFirst->setEnabled(m_page > 0);
    BtnPrior->setEnabled(m_page > 0);
    BtnNext->setEnabled(m_page + 1 < count);
    BtnLast->setEnabled(m_page + 1 < count);
}

// Copies the print dialog's copies, collation and duplex into fresh options and prints the
// previewed document; the other option fields keep their defaults.
void PreviewDialog::BtnPrintClick() {
    QPrinter& printer = m_system.printer();
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    OutputOptions options;
    options.destination = Destination::Printer;
    options.copies = printer.copyCount();
    options.collate = printer.collateCopies();
    options.duplex = printer.duplex() == QPrinter::DuplexLongSide    ? Duplex::LongSide
                     : printer.duplex() == QPrinter::DuplexShortSide ? Duplex::ShortSide
                                                                     : Duplex::None;
    // A ReportError is shown as an error box and the preview stays open.
    try {
        m_system.print(m_doc, options);
    } catch (const ReportError& e) {
        ui::dialogs().error(e.message());
    }
}

void PreviewDialog::BtnSaveClick() {
    if (m_system.renderers.isEmpty()) return;
    const QString name = ui::dialogs().saveFileName(QStringLiteral("Save Report As"), m_system.fileFolder(),
                                                    allFilters(m_system.renderers));
    if (name.isEmpty()) return;
    const Renderer* renderer = rendererFor(m_system.renderers, name);
    // An extension matching no renderer, or none at all, means the first renderer: "report" gets
    // that renderer's extension added, while "report.xyz" keeps its name and is still written by
    // it.
    const QString fileName = renderer ? name : withExtension(name, *m_system.renderers.first());
    try {
        ReportSystem::writeFile(m_doc, renderer ? *renderer : *m_system.renderers.first(), fileName);
        // fileWritten runs only after writeFile returns, because a ReportError jumps straight to
        // the catch.
        m_system.fileWritten(fileName);
    } catch (const ReportError& e) {
        ui::dialogs().error(e.message());
    }
}

} // namespace report

// The windows of the report system: the "Output Options" dialog and the modal "Report Preview".
//
//   report::installReportWindows();   // once, at program start: the report system shows these
#pragma once

#include "platform/report/ReportSystem.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSpinBox;

namespace report {

void installReportWindows();

// Destination (printer, preview, file), copies, collation, duplex and printer setup; for file
// output the format and the file name.
class OutputOptionsDialog : public QDialog {
    Q_OBJECT
public:
    OutputOptionsDialog(ReportSystem& system, const OutputOptions& options, QWidget* parent = nullptr);
    OutputOptions options() const;

    QRadioButton* RBPrinter = nullptr;
    QRadioButton* RBPreview = nullptr;
    QRadioButton* RBFile = nullptr;
    QSpinBox* SpinCopies = nullptr;
    QCheckBox* CkCollate = nullptr;
    QComboBox* CBDuplex = nullptr;
    QPushButton* BtnPrinterSetup = nullptr;
    QLabel* LblPrinter = nullptr;
    QComboBox* CBFormat = nullptr;
    QLineEdit* EFFileName = nullptr;
    QPushButton* BtnBrowse = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

public slots:
    void accept() override;

private:
    void updateEnabled();
    void BtnPrinterSetupClick();
    void BtnBrowseClick();

    ReportSystem& m_system;
};

// The pages at 100 %, one at a time, with page buttons, printing and saving.
class PreviewDialog : public QDialog {
    Q_OBJECT
public:
    PreviewDialog(ReportSystem& system, const Document& doc, QWidget* parent = nullptr);

    int currentPage() const { return m_page; }
    void showPage(int index);

    QPushButton* BtnPrint = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnFirst = nullptr;
    QPushButton* BtnPrior = nullptr;
    QPushButton* BtnNext = nullptr;
    QPushButton* BtnLast = nullptr;
    QPushButton* BtnClose = nullptr;
    QLabel* LblPage = nullptr;
    QLabel* Page = nullptr;

private:
    void BtnPrintClick();
    void BtnSaveClick();

    ReportSystem& m_system;
    const Document& m_doc;
    QScrollArea* m_scroll = nullptr;
    int m_page = 0;
};

} // namespace report

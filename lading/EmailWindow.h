// The e-mail window: sends the bill of lading as a PDF file to the addresses the user marks, one
// message each. Created once at program start and reused; the print handler fills its list and
// shows it (setJob, then exec).
#pragma once

#include "lading/printing/EmailBill.h"

#include <QDialog>

class QAction;
class QLabel;
class QListWidget;
class QMenuBar;
class QPushButton;
class QToolButton;

class TFormEmail : public QDialog {
    Q_OBJECT
public:
    explicit TFormEmail(QWidget* parent = nullptr);

    // The settings, the PDF file and the list items (all unmarked) of the next showing.
    void setJob(const printing::BillMailJob& job);
    const printing::BillMailJob& job() const { return m_job; }
    // While messages are being sent: the window cannot send again or close.
    bool sending() const { return m_sending; }

    // Asks for the sign-in password where the credential store has none (a masked field); tests
    // replace it.
    printing::AskPassword askPassword;

    // --- handlers ---
    void SBExitClick();
    void SBSendClick();
    void SBHelpClick();
    void BtnMarkAllClick();
    void BtnUnmarkAllClick();

    // Controls (objectName = member name).
    QMenuBar* MainMenu1 = nullptr;
    QAction* Exit1 = nullptr; // File, "E&xit", Alt+X
    QAction* Help1 = nullptr; // Help, F1
    QToolButton* SBExit = nullptr;
    QToolButton* SBSend = nullptr;
    QToolButton* SBHelp = nullptr;
    QLabel* Label1 = nullptr;
    QListWidget* LCkEmails = nullptr;
    QPushButton* BtnMarkAll = nullptr;
    QPushButton* BtnUnmarkAll = nullptr;
    QLabel* LblMessage = nullptr;

protected:
    void done(int result) override;

private:
    void setMarks(bool marked);
    std::optional<QString> promptPassword();

    printing::BillMailJob m_job;
    bool m_sending = false;
};

/*
 * Builds the modal "Send BOL Via E-Mail" dialog, with a menu and a fixed 414 x 284 client area,
 * and sends the current mail job to the addresses the user checks. setJob replaces the job and
 * refills the checkable list. SBSendClick turns the checked items into addresses, gets a password
 * through printing::signInPassword with askPassword, and then calls printing::sendBill while the
 * controls are locked. The m_sending flag is shared by SBSendClick and done, and keeps the window
 * from closing or sending again until sendBill returns.
 */
#include "lading/EmailWindow.h"

#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Makes a flat (auto-raise) tool button whose hint serves as both tooltip and status-bar text; the
// caller sets its text or icon and its geometry.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& hint) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setStatusTip(hint);
    return b;
}

} // namespace

TFormEmail::TFormEmail(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormEmail"));
    setWindowTitle(QStringLiteral("Send BOL Via E-Mail"));
    setModal(true);
    // The default prompt is this dialog's own masked input; because askPassword is a public
    // member, it can be replaced before a send.
    askPassword = [this] { return promptPassword(); };

    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    Help1 = MainMenu1->addAction(QStringLiteral("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->setShortcut(QKeySequence(Qt::Key_F1));
    // The menu actions are also added to the dialog itself, so Alt+X and F1 belong to this
    // window's shortcuts.
    addAction(Exit1);
    addAction(Help1);

    // The client area: 414 x 284 pixels below the menu.
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("PnlClient"));
    client->setFixedSize(414, 284);

    SBExit = toolButton(client, QStringLiteral("SBExit"), QStringLiteral("Close and return"));
    SBExit->setText(QStringLiteral("X"));
    QFont bold = SBExit->font();
    bold.setBold(true);
    SBExit->setFont(bold);
    SBSend = toolButton(client, QStringLiteral("SBSend"), QStringLiteral("Send the e-mails"));
    SBSend->setIcon(style()->standardIcon(QStyle::SP_ArrowForward));
    SBHelp = toolButton(client, QStringLiteral("SBHelp"), QStringLiteral("Help"));
    SBHelp->setText(QStringLiteral("?"));
    SBHelp->setFont(bold);
    // The three buttons go left to right, 30 px wide with 2 px gaps, so they sit at x = 8, 40 and
    // 72.
    int x = 8;
    for (QToolButton* b : {SBExit, SBSend, SBHelp}) {
        b->setGeometry(x, 6, 30, 28);
        x += 32;
    }

    Label1 = new QLabel(QStringLiteral("Check mark the addresses below and press the send button above."), client);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 36, 380, 30);
    Label1->setWordWrap(true);

    LCkEmails = new QListWidget(client);
    LCkEmails->setObjectName(QStringLiteral("LCkEmails"));
    LCkEmails->setGeometry(24, 68, 366, 161);
    LCkEmails->setUniformItemSizes(true);
    QFont fixed = LCkEmails->font();
    fixed.setFamily(QStringLiteral("Liberation Mono")); // the labels are padded to one width
    fixed.setStyleHint(QFont::Monospace);
    LCkEmails->setFont(fixed);
    // A fixed 16 px row height, together with the uniform item sizes, keeps every row of the list
    // the same height.
    LCkEmails->setStyleSheet(QStringLiteral("QListWidget::item { height: 16px; }"));

    BtnMarkAll = new QPushButton(QStringLiteral("Mark All"), client);
    BtnMarkAll->setObjectName(QStringLiteral("BtnMarkAll"));
    BtnMarkAll->setToolTip(QStringLiteral("Check All Boxes"));
    BtnMarkAll->setGeometry(24, 238, 90, 25);
    BtnUnmarkAll = new QPushButton(QStringLiteral("Clear All marks"), client);
    BtnUnmarkAll->setObjectName(QStringLiteral("BtnUnmarkAll"));
    BtnUnmarkAll->setToolTip(QStringLiteral("Clear all marks"));
    BtnUnmarkAll->setGeometry(120, 238, 110, 25);
    // In a QDialog, Enter would otherwise press whichever of these buttons has focus.
    for (QPushButton* b : {BtnMarkAll, BtnUnmarkAll})
        b->setAutoDefault(false);

    LblMessage = new QLabel(client);
    LblMessage->setObjectName(QStringLiteral("LblMessage"));
    LblMessage->setGeometry(240, 242, 160, 18);
    QPalette red = LblMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    LblMessage->setPalette(red);
    // Stays hidden until a send starts; SBSendClick shows it to display the progress.
    LblMessage->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setMenuBar(MainMenu1);
    layout->addWidget(client);
    // The dialog takes exactly the size of the menu bar plus the client area and cannot be
    // resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Exit1, &QAction::triggered, this, &TFormEmail::SBExitClick);
    connect(SBExit, &QToolButton::clicked, this, &TFormEmail::SBExitClick);
    connect(Help1, &QAction::triggered, this, &TFormEmail::SBHelpClick);
    connect(SBHelp, &QToolButton::clicked, this, &TFormEmail::SBHelpClick);
    connect(SBSend, &QToolButton::clicked, this, &TFormEmail::SBSendClick);
    connect(BtnMarkAll, &QPushButton::clicked, this, &TFormEmail::BtnMarkAllClick);
    connect(BtnUnmarkAll, &QPushButton::clicked, this, &TFormEmail::BtnUnmarkAllClick);

    adjustSize();
    // Centres the window on the primary screen's available area; if there is no primary screen,
    // the position is left as it is.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Each item is enabled and user-checkable but not selectable, and starts unchecked; any progress
// text from an earlier send is cleared and hidden.
void TFormEmail::setJob(const printing::BillMailJob& job) {
    m_job = job;
    LCkEmails->clear();
    for (const QString& text : job.items) {
        auto* item = new QListWidgetItem(text, LCkEmails);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    LblMessage->clear();
    LblMessage->hide();
}

void TFormEmail::setMarks(bool marked) {
    for (int i = 0; i < LCkEmails->count(); ++i)
        LCkEmails->item(i)->setCheckState(marked ? Qt::Checked : Qt::Unchecked);
}

void TFormEmail::BtnMarkAllClick() {
    setMarks(true);
}

void TFormEmail::BtnUnmarkAllClick() {
    setMarks(false);
}

void TFormEmail::SBExitClick() {
    close();
}

void TFormEmail::SBHelpClick() {
    ui::dialogs().showHelp(100);
}

// QDialog routes Escape, reject and close() through done, so while m_sending is true every attempt
// to close leaves the window open.
void TFormEmail::done(int result) {
    if (m_sending) return; // closes once the messages are out
    QDialog::done(result);
}

std::optional<QString> TFormEmail::promptPassword() {
    bool ok = false;
    const QString password = QInputDialog::getText(
        this, windowTitle(),
        QStringLiteral("Authentication password for %1 on %2\n(kept until the program ends):")
            .arg(m_job.settings.user, m_job.settings.server),
        QLineEdit::Password, QString(), &ok);
    // Only Cancel gives nullopt; an empty field that is accepted returns an empty string.
    if (!ok) return std::nullopt;
    return password;
}

// The sender mail addresses are taken from the checked items in list order, each derived from the
// item's text by printing::itemAddress.
void TFormEmail::SBSendClick() {
    // Guards against a second send starting while one is still in progress.
    if (m_sending) return;
    QStringList addresses;
    for (int i = 0; i < LCkEmails->count(); ++i)
        if (LCkEmails->item(i)->checkState() == Qt::Checked)
            addresses.append(printing::itemAddress(LCkEmails->item(i)->text()));
    // With nothing checked, an error is shown and the window stays open; no password is asked for.
    if (addresses.isEmpty()) {
        ui::dialogs().error(printing::nothingMarkedMessage());
        LblMessage->clear();
        return;
    }
    const std::optional<QString> password = printing::signInPassword(m_job, askPassword);
    if (!password) return; // no password given: nothing is sent

    // m_sending is set before anything else, so done refuses to close the window during the send;
    // the menu's Exit action is disabled along with the buttons and the list.
    m_sending = true;
    const QList<QWidget*> locked{SBSend, SBExit, BtnMarkAll, BtnUnmarkAll, LCkEmails};
    for (QWidget* w : locked)
        w->setEnabled(false);
    Exit1->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    LblMessage->clear();
    LblMessage->show();
    const printing::SendOutcome outcome =
        printing::sendBill(m_job, *password, addresses, [this](int k) {
            // repaint() draws the new text at once instead of waiting for a queued paint event, so
            // each message number appears as it is sent.
            LblMessage->setText(QStringLiteral("Sending e-mail #") + QString::number(k));
            LblMessage->repaint();
        });
    QApplication::restoreOverrideCursor();
    for (QWidget* w : locked)
        w->setEnabled(true);
    Exit1->setEnabled(true);
    // The flag is cleared before the result message is shown, so after that message the window can
    // be closed normally.
    m_sending = false;
    if (outcome.ok)
        ui::dialogs().information(outcome.message);
    else
        ui::dialogs().error(outcome.message);
    // The label stays visible but empty until the next setJob hides it.
    LblMessage->clear();
}

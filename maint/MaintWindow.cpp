/*
 * Provides TMaintForm, the maximized modal base window of the maintenance screens: a menu bar, a
 * tool bar with Exit, an optional Save and Help, a body widget for the screen's own content, and a
 * message line at the bottom. Subclasses override bindDataSets, loadData and saveSettings;
 * useConnection binds the data sets, and the first window activation runs loadData under a busy
 * message. The Save button doubles as the unsaved-changes flag: markChanged enables it, and the
 * first load or a successful save disables it. Handlers run through runHandler, which turns any
 * exception into an error box.
 */
#include "maint/MaintWindow.h"

#include "common/Schema.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds a flat tool button of at least 28 by 28 pixels, parented to the window; the caller places
// it in the tool bar layout.
QToolButton* toolButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setMinimumSize(28, 28);
    return b;
}

} // namespace

TMaintForm::TMaintForm(const QString& name, const QString& caption, int helpContext, bool hasSave,
                       QWidget* parent)
    : QDialog(parent), m_helpContext(helpContext) {
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowState(Qt::WindowMaximized);

    // Menu: File with Exit; Help.
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("File1"));
    Exit1 = file->addAction(tr("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    Exit1->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    Help1 = MainMenu1->addAction(tr("Help"));
    Help1->setObjectName(QStringLiteral("Help1"));
    Help1->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(Exit1); // the shortcuts work wherever the focus is in the window
    addAction(Help1);

    // Tool bar.
    SBExit = toolButton(this, QStringLiteral("SBExit"));
    SBExit->setText(QStringLiteral("X"));
    QFont bold = SBExit->font();
    bold.setBold(true);
    SBExit->setFont(bold);
    setHint(SBExit, tr("Close and return"));
    // Only windows with hasSave get SBSave; otherwise it stays null, and markChanged,
    // hasUnsavedChanges and the connect below all check for that.
    if (hasSave) {
        SBSave = toolButton(this, QStringLiteral("SBSave"));
        SBSave->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
        SBSave->setText(tr("Save"));
        setHint(SBSave, tr("Save your edits"));
        // Starts disabled until markChanged, because its enabled state is what hasUnsavedChanges
        // reports.
        SBSave->setEnabled(false);
    }
    SBHelp = toolButton(this, QStringLiteral("SBHelp"));
    SBHelp->setText(QStringLiteral("?")); // the style's help icon reads as a broken picture
    SBHelp->setFont(bold);
    setHint(SBHelp, tr("Help"));

    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    tools->addWidget(SBExit);
    if (SBSave) tools->addWidget(SBSave);
    tools->addWidget(SBHelp);
    tools->addStretch(1);

    // Left without a layout here; setPlaceholder gives it one.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("PnlBody"));

    // Message line.
    PnlMessage = new QLabel(this);
    PnlMessage->setObjectName(QStringLiteral("PnlMessage"));
    PnlMessage->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Sized to one text line plus 8 pixels, so the line keeps its height while it is empty.
    PnlMessage->setMinimumHeight(PnlMessage->fontMetrics().height() + 8);
    PnlMessage->setIndent(4);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 4, 4);
    layout->setMenuBar(MainMenu1);
    layout->addLayout(tools);
    layout->addWidget(m_body, 1);
    layout->addWidget(PnlMessage);

    // Created without a connection; bindDataSets and loadData give it the caller's connection.
    PathTab = new db::Table(nullptr, this);
    PathTab->setObjectName(QStringLiteral("PathTab"));
    PathTab->setTableName(schema::kPathFile);

    connect(Exit1, &QAction::triggered, this, &TMaintForm::Exit1Click);
    connect(SBExit, &QToolButton::clicked, this, &TMaintForm::Exit1Click);
    connect(Help1, &QAction::triggered, this, &TMaintForm::SBHelpClick);
    connect(SBHelp, &QToolButton::clicked, this, &TMaintForm::SBHelpClick);
    if (SBSave) connect(SBSave, &QToolButton::clicked, this, &TMaintForm::SBSaveClick);
}

TMaintForm::~TMaintForm() {
    // A window destroyed while a busy message is up still gives back the wait cursor it pushed.
    if (m_overrideCursor) QGuiApplication::restoreOverrideCursor();
}

void TMaintForm::setHint(QWidget* w, const QString& hint) {
    w->setToolTip(hint);
    w->setStatusTip(hint);
}

void TMaintForm::useConnection(db::Connection* conn) {
    m_conn = conn;
    bindDataSets();
}

void TMaintForm::bindDataSets() {
    PathTab->setConnection(m_conn);
}

void TMaintForm::loadData() {
    // Rebinds only if the connection has changed since bindDataSets, then opens the path table.
    if (PathTab->connection() != m_conn) PathTab->setConnection(m_conn);
    PathTab->open();
}

void TMaintForm::setPlaceholder(const QString& heading, const QString& text) {
    auto* title = new QLabel(heading, m_body);
    title->setObjectName(QStringLiteral("LblHeading"));
    QFont big = title->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    auto* line = new QLabel(text, m_body);
    line->setObjectName(QStringLiteral("LblPlaceholder"));
    line->setWordWrap(true);
    auto* layout = new QVBoxLayout(m_body);
    layout->addWidget(title);
    layout->addWidget(line);
    layout->addStretch(1);
}

void TMaintForm::DisplayHint(const QString& hint) {
    PnlMessage->setText(hint);
}

void TMaintForm::DisplayNoHint() {}

void TMaintForm::DisplayMessage(const QString& text, bool busy) {
    m_busy = busy;
    QPalette pal = PnlMessage->palette();
    pal.setColor(QPalette::WindowText, busy ? QColor(Qt::red) : palette().color(QPalette::WindowText));
    PnlMessage->setPalette(pal);
    // m_overrideCursor makes sure the wait cursor is pushed at most once, so busy messages that
    // follow one another need exactly one restore.
    if (busy && !m_overrideCursor) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_overrideCursor = true;
    } else if (!busy && m_overrideCursor) {
        QGuiApplication::restoreOverrideCursor();
        m_overrideCursor = false;
    }
    PnlMessage->setText(text);
    // Painted at once, so a busy message shows before blocking work, such as loadData in
    // FormActivate, holds up the event loop.
    PnlMessage->repaint();
}

void TMaintForm::markChanged() {
    if (SBSave) SBSave->setEnabled(true);
}

bool TMaintForm::hasUnsavedChanges() const {
    return SBSave && SBSave->isEnabled();
}

void TMaintForm::FormActivate() {
    if (m_firstActivation) {
        // Cleared first: a load that fails is reported once, not again at every activation
        // (closing the error box activates the window again).
        m_firstActivation = false;
        DisplayMessage(tr("Opening Files..."), true);
        runHandler([this] { loadData(); });
        // Whatever loadData did to the Save button, the freshly loaded window starts with no
        // unsaved changes.
        if (SBSave) SBSave->setEnabled(false);
    }
    // Runs at every activation: it clears the busy message and restores the cursor.
    DisplayMessage(QString(), false);
}

// Returns at once on success. On failure it first clears the busy message and the wait cursor, so
// the error box does not appear under a wait cursor with a stale message.
void TMaintForm::runHandler(const std::function<void()>& handler) {
    QString failure;
    try {
        handler();
        return;
    } catch (const db::DbError& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromLocal8Bit(e.what());
    } catch (...) {
        failure = tr("An unexpected error occurred.");
    }
    DisplayMessage(QString(), false);
    ui::dialogs().error(failure);
}

bool TMaintForm::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::WindowActivate: {
        // Qt handles the activation first, so the window is already active when FormActivate loads
        // data or shows boxes.
        const bool handled = QDialog::event(e);
        FormActivate();
        return handled;
    }
    case QEvent::StatusTip:
        // While a busy message shows, status tips are dropped, so hovering over widgets cannot
        // overwrite it.
        if (m_busy)
            DisplayNoHint();
        else
            DisplayHint(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    default:
        return QDialog::event(e);
    }
}

void TMaintForm::keyPressEvent(QKeyEvent* e) {
    // The window closes through its X button and File, Exit only, not by a stray Escape.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TMaintForm::done(int result) {
    // close() reaches here through QDialog's close event and reject, so a false queryClose keeps
    // the window open.
    if (!queryClose()) return;
    QDialog::done(result);
}

void TMaintForm::Exit1Click() {
    close();
}

void TMaintForm::SBHelpClick() {
    ui::dialogs().showHelp(m_helpContext);
}

void TMaintForm::SBSaveClick() {
    // SBSave is non-null here, since this slot is only connected when the constructor created it.
    // If saveSettings throws, the button stays enabled and the edits still count as unsaved.
    runHandler([this] {
        saveSettings();
        SBSave->setEnabled(false);
    });
}

// What the windows of the maintenance library have in common: maximized, a menu (File with
// Exit; Help), a tool bar (SBExit, SBSave where the window has edits, SBHelp), the pages in the
// middle and the message line PnlMessage at the bottom, which shows the hint of the control
// under the mouse or the window's own messages.
//
// The window works on the caller's connection only. Its first activation (after
// setFirstActivation(true)) loads its data once; later activations load nothing.
#pragma once

#include "platform/db/Db.h"

#include <QDialog>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenuBar;
class QToolButton;

class TMaintForm : public QDialog {
    Q_OBJECT
public:
    TMaintForm(const QString& name, const QString& caption, int helpContext, bool hasSave,
               QWidget* parent = nullptr);
    ~TMaintForm() override;

    // Points the window's tables and queries at the caller's open connection (never opened,
    // closed or freed here).
    virtual void useConnection(db::Connection* conn);
    db::Connection* connection() const { return m_conn; }

    void setFirstActivation(bool on) { m_firstActivation = on; }
    bool firstActivation() const { return m_firstActivation; }
    int helpContext() const { return m_helpContext; }

    // Message line.
    void DisplayHint(const QString& hint); // shows the hint of the control under the mouse
    void DisplayNoHint();                  // while busy: hints show nothing
    // busy: red text, hourglass, hints suppressed; not busy: normal text and cursor, hints back.
    void DisplayMessage(const QString& text, bool busy);
    bool busy() const { return m_busy; }

    // A saved setting changed: enables SBSave. After loading and after saving it is disabled.
    void markChanged();
    bool hasUnsavedChanges() const;

    // Run on every activation of the window: the first one loads the data.
    void FormActivate();

    // Controls (objectName = member name).
    QMenuBar* MainMenu1 = nullptr;
    QAction* Exit1 = nullptr; // File, "E&xit", Alt+X
    QAction* Help1 = nullptr; // Help, F1
    QToolButton* SBExit = nullptr;
    QToolButton* SBSave = nullptr; // nullptr on windows without edits
    QToolButton* SBHelp = nullptr;
    QLabel* PnlMessage = nullptr;

    // The settings table (Path.adt) on the caller's connection.
    db::Table* PathTab = nullptr;

    // Gives a control its hint: tool tip and the text of the message line.
    static void setHint(QWidget* w, const QString& hint);

protected:
    // The area between tool bar and message line, for the window's pages.
    QWidget* body() const { return m_body; }
    // A heading and a line of text in the body, for a window whose pages are still to come.
    void setPlaceholder(const QString& heading, const QString& text);

    // Binds the window's tables and queries to connection() (the base: PathTab).
    virtual void bindDataSets();
    // Loads the window's data at its first activation (the base: opens PathTab).
    virtual void loadData();
    // Writes the saved settings (SBSave). The base has none.
    virtual void saveSettings() {}
    // Asked before the window closes; false keeps it open.
    virtual bool queryClose() { return true; }

    // Runs a handler: an error is shown in an error box and ends the handler; none escapes.
    void runHandler(const std::function<void()>& handler);

    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int result) override;

    void Exit1Click();
    void SBHelpClick();
    void SBSaveClick();

private:
    db::Connection* m_conn = nullptr;
    QWidget* m_body = nullptr;
    int m_helpContext = 0;
    bool m_firstActivation = false;
    bool m_busy = false;
    bool m_overrideCursor = false;
};

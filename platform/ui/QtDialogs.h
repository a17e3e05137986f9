// The production message boxes, file dialogs and help of the Dialogs service: QMessageBox,
// QFileDialog and the help viewer. Boxes carry the application's display name as title and
// are modal over the active window.
//
// File dialog filters are written the Qt way: "ZIP Files (*.ZIP);;All Files (*.*)". The first
// filter is selected; the save dialog takes the extension of that filter's first pattern as the
// default extension and asks nothing about an existing file (the caller decides).
#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/HelpViewer.h"

#include <QPointer>

#include <memory>

namespace ui {

class QtDialogs final : public Dialogs {
public:
    QtDialogs();
    ~QtDialogs() override; // closes and frees the help viewer
    QtDialogs(const QtDialogs&) = delete;
    QtDialogs& operator=(const QtDialogs&) = delete;

    void error(const QString& text) override;
    void information(const QString& text) override;
    void warning(const QString& text) override;
    Answer confirm(const QString& text) override;
    QString openFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& dir, const QString& filter) override;
    QString existingDirectory(const QString& caption, const QString& dir) override;
    void showHelp(int topic) override;

    // The one help viewer of this service (nullptr until help was first shown).
    HelpViewer* helpViewer() const { return m_viewer; }

private:
    QPointer<HelpViewer> m_viewer;
};

// Whether a service other than the silent default is installed (one for the program and the
// maintenance library, which share the core).
bool dialogsInstalled();

// Installs a QtDialogs for its lifetime when no service is installed, and removes it again
// afterwards; leaves an installed service (a test's scripted double) alone.
class ScopedQtDialogs {
public:
    ScopedQtDialogs();
    ~ScopedQtDialogs();
    ScopedQtDialogs(const ScopedQtDialogs&) = delete;
    ScopedQtDialogs& operator=(const ScopedQtDialogs&) = delete;

    bool installedHere() const { return m_own != nullptr; }

private:
    std::unique_ptr<QtDialogs> m_own;
};

} // namespace ui

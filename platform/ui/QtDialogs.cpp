/*
 * Implements the Dialogs service with Qt message boxes, file dialogs and a help viewer created on
 * first use, plus a scoped helper that installs it when no service is present. Without a
 * QApplication each call returns Cancel or an empty string instead of building widgets. Dialogs
 * are parented to the active modal window, or else to the active window.
 */
#include "platform/ui/QtDialogs.h"

#include "platform/ui/HelpViewer.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace ui {
namespace {

QWidget* dialogParent() {
    // Preferring the modal widget keeps a new box above a dialog that is already waiting.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

QString boxTitle() {
    return QGuiApplication::applicationDisplayName();
}

bool haveApplication() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

int showBox(QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons) {
    // A bare QCoreApplication cannot host widgets, so Cancel is returned, which confirm maps to
    // Answer::Cancel.
    if (!haveApplication()) return QMessageBox::Cancel;
    QMessageBox box(icon, boxTitle(), text, buttons, dialogParent());
    box.setObjectName(QStringLiteral("MessageBox"));
    return box.exec();
}

// "ZIP Files (*.ZIP);;All Files (*.*)" -> "ZIP"; empty when the first pattern names no extension.
QString defaultSuffix(const QString& filter) {
    // Captures the extension after the first "*." inside parentheses; "All Files (*.*)" gives no
    // match because the character after "*." is not alphanumeric.
    static const QRegularExpression firstPattern(QStringLiteral("\\(\\s*\\*\\.([A-Za-z0-9]+)[\\s;)]"));
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    const QRegularExpressionMatch m = firstPattern.match(first);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

QtDialogs::QtDialogs() = default;

QtDialogs::~QtDialogs() {
    // Widgets may only be freed while the application object exists.
    if (m_viewer && QCoreApplication::instance()) delete m_viewer.data();
}

void QtDialogs::error(const QString& text) {
    showBox(QMessageBox::Critical, text, QMessageBox::Ok);
}

void QtDialogs::information(const QString& text) {
    showBox(QMessageBox::Information, text, QMessageBox::Ok);
}

void QtDialogs::warning(const QString& text) {
    showBox(QMessageBox::Warning, text, QMessageBox::Ok);
}

Dialogs::Answer QtDialogs::confirm(const QString& text) {
    switch (showBox(QMessageBox::Question, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        return Answer::Cancel;
    }
}

QString QtDialogs::openFileName(const QString& caption, const QString& dir, const QString& filter) {
    if (!haveApplication()) return {};
    return QFileDialog::getOpenFileName(dialogParent(), caption, dir, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& dir, const QString& filter) {
    if (!haveApplication()) return {};
    QFileDialog dialog(dialogParent(), caption, dir, filter);
    dialog.setObjectName(QStringLiteral("SaveDialog"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(defaultSuffix(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

QString QtDialogs::existingDirectory(const QString& caption, const QString& dir) {
    if (!haveApplication()) return {};
    return QFileDialog::getExistingDirectory(dialogParent(), caption, dir);
}

void QtDialogs::showHelp(int topic) {
    if (!haveApplication()) return;
    // Created once and reused, so the page history carries over between help requests.
    if (!m_viewer) m_viewer = new HelpViewer;
    m_viewer->showTopic(topic);
}

bool dialogsInstalled() {
    // Detects a service by installing nullptr and checking whether instance() changes: if the
    // current one was already the silent default, it stays the same. The previous service is then
    // put back.
    Dialogs* current = &Dialogs::instance();
    Dialogs::install(nullptr);
    const bool installed = current != &Dialogs::instance();
    Dialogs::install(installed ? current : nullptr);
    return installed;
}

ScopedQtDialogs::ScopedQtDialogs() {
    if (dialogsInstalled()) return;
    m_own = std::make_unique<QtDialogs>();
    Dialogs::install(m_own.get());
}

ScopedQtDialogs::~ScopedQtDialogs() {
    // Uninstalls only while its own service is still current, so a service installed later
    // elsewhere is left in place.
    if (m_own && &Dialogs::instance() == m_own.get()) Dialogs::install(nullptr);
}

} // namespace ui

/*
 * Implements the memo editor dialog: a plain-text editor with OK and Cancel, tied to a table field
 * through a FieldLink. execute() reads the field into the editor and runs the dialog modally. On
 * OK it writes the text back through the link.
 */
#include "platform/ui/MemoDialog.h"

#include "platform/db/Db.h"
#include "platform/ui/DataControls.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

MemoDialog::MemoDialog(const QString& name, QWidget* parent)
    : QDialog(parent), m_link(new FieldLink(this, [] {})), m_editor(new QPlainTextEdit(this)) {
    setObjectName(name);
    // Child names derive from the dialog's name, e.g. "MMDCaNotes" gives "MMDCaNotesText",
    // "MMDCaNotesOK" and "MMDCaNotesCancel".
    m_editor->setObjectName(name + QStringLiteral("Text"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(name + QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(name + QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editor);
    layout->addWidget(buttons);
    resize(561, 396);
}

void MemoDialog::setDataField(db::Table* table, const QString& field) {
    m_link->bind(table, field);
}

bool MemoDialog::execute() {
    QString text;
    try {
        if (m_link->hasValue()) text = m_link->table()->asString(m_link->field());
    } catch (const db::DbError& e) {
        qWarning("%s", qPrintable(e.message()));
    }
    m_editor->setPlainText(text);
    // The caret is placed after the existing text, ready for appending.
    m_editor->moveCursor(QTextCursor::End);
    m_editor->setFocus();
    if (exec() != QDialog::Accepted) return false;
    // When unbound, OK still reports true and the edited text stays in the editor for the caller.
    if (!m_link->isBound()) return true;
    const QString edited = m_editor->toPlainText();
    return m_link->write([&](db::Table& t) { t.setString(m_link->field(), edited); });
}

} // namespace ui

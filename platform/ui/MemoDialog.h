// Modal dialog that edits a memo field of the cursor's current row.
//
//   auto* notes = new ui::MemoDialog(QStringLiteral("MMDCaNotes"), this);
//   notes->setCaption(QStringLiteral("Carrier Notes"));
//   notes->setDataField(carriers, QStringLiteral("CaNotes"));
//   if (notes->execute()) CarriersFieldChanged();
//
// execute() shows the field's text; OK writes the edited text into the row (the cursor goes into
// edit state and counts as modified; saving is left to the caller), Cancel changes nothing.
#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace db {
class Table;
}

namespace ui {

class FieldLink;

class MemoDialog : public QDialog {
    Q_OBJECT
public:
    explicit MemoDialog(const QString& name = QString(), QWidget* parent = nullptr);

    void setDataField(db::Table* table, const QString& field);
    FieldLink* link() const { return m_link; }
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QString caption() const { return windowTitle(); }

    // 561 by 396 pixels unless resized. Shows the dialog modally. True when closed with OK and the
    // text was written (unbound: when closed with OK; the text is in editor()).
    bool execute();
    // The text editor (named name + "Text"); its buttons are named name + "OK" and name + "Cancel".
    QPlainTextEdit* editor() const { return m_editor; }

private:
    FieldLink* m_link;
    QPlainTextEdit* m_editor;
};

} // namespace ui

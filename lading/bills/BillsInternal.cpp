/*
 * Carries out the writes that the bill logic makes inside transactions: it resolves a file's SQL
 * table name, inserts one row with its texts fitted as a cursor would store them, and settles a
 * cursor's pending edit.
 */
#include "lading/bills/BillsInternal.h"

#include "common/Schema.h"


namespace bills::detail {

QString table(const QString& fileName) {
    return ident(schema::tableName(fileName));
}

void insertRow(db::Transaction& t, const QString& fileName, const Values& values) {
    const db::TableDef* def = schema::find(fileName);
    QStringList names, marks;
    QVariantList params;
    for (const auto& [name, value] : values) {
        QVariant v = value;
        if (v.typeId() == QMetaType::QString) {
            QString text = v.toString();
            // The field is matched case-insensitively among the file's Text fields; an unknown
            // file, or a name that is not a Text field, leaves the text as it was given.
            if (def)
                for (const db::FieldDef& f : def->fields)
                    if (f.type == db::FieldType::Text && f.name.compare(name, Qt::CaseInsensitive) == 0)
                        text = db::fitText(text, f.width);
            // An empty text becomes NULL, so "" and a missing value are stored alike.
            v = text.isEmpty() ? QVariant() : QVariant(text);
        }
        names << ident(name);
        marks << QStringLiteral("?");
        params << v;
    }
    t.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
               .arg(table(fileName), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
           params);
}

void saveOrDrop(db::Table& cursor) {
    // A closed cursor, or one not in edit or insert state, has nothing pending and is left alone.
    if (!cursor.isOpen() || !isEditing(cursor)) return;
    if (cursor.modified())
        cursor.post();
    else
        cursor.cancel();
}

} // namespace bills::detail

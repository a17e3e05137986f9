// The rows of the bill list, LadLU.ADT: one per bill, with the names of its parties looked up,
// stored in bill-number order. A full rebuild empties the table and fills it from all bills; a
// refresh makes it equal to what a full rebuild would give at the cost of what changed:
//   - none of the files of the list changed since the last refresh (file stamps): nothing is read;
//   - the first time (a program just started): each log still ends where the list says it was
//     made, read file by file on the handles the connection keeps: nothing is written;
//   - bills or parties were written (by this program or another user): the change logs that
//     triggers keep in Lading.ADT, Origins.ADT, Carriers.adt and Cons.adt name them, and only the
//     rows of the bills concerned are rewritten, inserted or removed;
//   - what was written cannot be accounted for (a log missing or cut, a file replaced by a
//     restore or made anew, a log that does not go on from where the list was made): full rebuild.
// The row ids of the list follow the bill numbers with room between them, so a bill inserted
// later takes its place in the order; ties of any other order fall out as after a full rebuild.
// Where the logs stand when the list was made is kept in LadLU.ADT itself, written together with
// the rows.
#pragma once

#include "platform/db/ChangeLog.h"

#include <QHash>
#include <QString>

#include <vector>

namespace bills {

class BillListBuild {
public:
    enum class Outcome { Unchanged, Updated, Rebuilt };

    // Brings LadLU up to date, in one transaction over LadLU.ADT, Lading.ADT, Origins.ADT,
    // Carriers.adt and Cons.adt unless none of them changed since the last refresh through this
    // object. No cursor may hold LadLU (it is opened exclusively).
    Outcome refresh(db::Connection& conn);
    // Empties and refills LadLU.
    void rebuild(db::Connection& conn);

    // After a refresh that Updated the list: the row ids of LadLU it wrote or removed, and the
    // stamp of LadLU.ADT before it wrote (for Table::rowsWrittenWhileClosed()).
    const std::vector<qint64>& rowsWritten() const { return m_written; }
    const db::FileStamp& listBefore() const { return m_listBefore; }

private:
    Outcome run(db::Connection& conn, bool full);
    Outcome runOnce(db::Connection& conn, bool full, const QStringList& written, const QStringList& readOnly);
    bool unchanged(const db::Connection& conn) const;
    bool upToDateAsStored(db::Connection& conn);

    QString m_folder;
    QHash<QString, db::FileStamp> m_stamps; // file name -> stamp when the list was last made
    std::vector<qint64> m_written;
    db::FileStamp m_listBefore;
    bool m_logsInPlace = true; // as they are but for the first run ever or after an older program
};

} // namespace bills

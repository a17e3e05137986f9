// The data folder the benchmarks run on: 100,000 bills of a shipper with ten years of bills,
// made once into a cached folder (WB_BENCH_CACHE) and copied afresh for each benchmark program.
//   300 origins, 100 carriers, 2,000 consignees; bills BL00000001 ... dated one a day back from
//   2026-11-30 in about 27 bills a day (so a month holds about 830 bills); one bill in fifty
//   names an origin that does not exist, one in three has a deliver-to consignee; each bill has
//   two lines, and the last bill (BL00100000) thirteen.
#pragma once

#include "common/DataFolder.h"
#include "common/Schema.h"
#include "platform/db/Db.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace bench {

constexpr int kBills = 100000;
constexpr int kOrigins = 300, kCarriers = 100, kConsignees = 2000;
constexpr int kBillsPerDay = 27;

inline QString billNo(int n) {
    return QStringLiteral("BL%1").arg(n, 8, 10, QLatin1Char('0'));
}
inline QDate billDate(int n) {
    return QDate(2026, 11, 30).addDays(-(kBills - n) / kBillsPerDay);
}

inline void fill(db::Connection& conn) {
    conn.transaction({schema::kLadingFile, schema::kDetailFile, schema::kOriginsFile, schema::kCarriersFile,
                      schema::kConsFile},
                     [](db::Transaction& tx) {
                         for (int i = 0; i < kOrigins; ++i)
                             tx.exec(QStringLiteral("INSERT INTO Origins (OrNo, OrName, OrCity) VALUES (?, ?, 'Springfield')"),
                                     {QStringLiteral("OR%1").arg(i), QStringLiteral("Origin number %1").arg(i)});
                         for (int i = 0; i < kCarriers; ++i)
                             tx.exec(QStringLiteral("INSERT INTO Carriers (CaNo, CaName) VALUES (?, ?)"),
                                     {QStringLiteral("CA%1").arg(i), QStringLiteral("Carrier number %1").arg(i)});
                         for (int i = 0; i < kConsignees; ++i)
                             tx.exec(QStringLiteral("INSERT INTO Cons (CoNo, CoName, CoCity) VALUES (?, ?, ?)"),
                                     {QStringLiteral("CO%1").arg(i), QStringLiteral("Consignee number %1").arg(i),
                                      QStringLiteral("City %1").arg(i % 97)});
                         for (int n = 1; n <= kBills; ++n) {
                             const bool gone = n % 50 == 0;
                             tx.exec(QStringLiteral(
                                         "INSERT INTO Lading (LaNo, LaDate, LaShNo, LaOrNo, LaOrRef, LaCaNo, LaCoNo, "
                                         "LaCoRef, LaDestCoNo, LaThird, LaPrepaid, LaCODEnabled, LaNotes) "
                                         "VALUES (?, ?, 1, ?, 'PO 4711', ?, ?, 'REF 99', ?, 0, 1, 0, 'Keep dry.')"),
                                     {billNo(n), billDate(n).toString(Qt::ISODate),
                                      gone ? QStringLiteral("GONE") : QStringLiteral("OR%1").arg(n % kOrigins),
                                      QStringLiteral("CA%1").arg(n % kCarriers),
                                      QStringLiteral("CO%1").arg((n * 7) % kConsignees),
                                      n % 3 ? QVariant() : QVariant(QStringLiteral("CO%1").arg(n % kConsignees))});
                             const int lines = n == kBills ? 13 : 2;
                             for (int s = 1; s <= lines; ++s)
                                 tx.exec(QStringLiteral("INSERT INTO Detail (DeLaNo, DeSubNo, DeUnits, DeHazMat, "
                                                        "DeDesc, DeWeight, DeClass) VALUES (?, ?, ?, ?, ?, ?, 70)"),
                                         {billNo(n), s, 1 + s % 4, s % 5 ? QVariant() : QVariant(QStringLiteral("X")),
                                          QStringLiteral("Pallet of parts, line %1").arg(s), 120.5 * s});
                         }
                     });
}

// A copy of the cached folder, made on first use.
class Folder {
public:
    Folder() {
        const QString cache = QStringLiteral(WB_BENCH_CACHE "/bills-100k-v1");
        if (!QFile::exists(cache + QStringLiteral("/complete"))) {
            QDir(cache).removeRecursively();
            QDir().mkpath(cache);
            createDataFolder(cache);
            db::Connection c;
            c.setConnectPath(cache);
            c.connect();
            fill(c);
            QFile done(cache + QStringLiteral("/complete"));
            done.open(QIODevice::WriteOnly);
        }
        for (const QString& f : QDir(cache).entryList(QDir::Files))
            QFile::copy(cache + QLatin1Char('/') + f, m_dir.filePath(f));
        QFile::remove(m_dir.filePath(QStringLiteral("complete")));
        for (const QString& sub : QDir(cache).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QDir().mkpath(m_dir.filePath(sub));
            for (const QString& f : QDir(cache + QLatin1Char('/') + sub).entryList(QDir::Files))
                QFile::copy(cache + QLatin1Char('/') + sub + QLatin1Char('/') + f, m_dir.filePath(sub + QLatin1Char('/') + f));
        }
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace bench

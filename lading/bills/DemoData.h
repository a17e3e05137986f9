// Demo data: a small, believable shipping desk to try the program with.
#pragma once

#include <QString>

namespace bills {

// Fills a new data folder with a small company: the shipper with a remit-to address; origins,
// carriers and consignees with telephone numbers and e-mail addresses (example.com and
// example.net only), an origin and a carrier numbered "Home"; parts, one of them hazardous; the
// bill defaults (prefix "BL-", origin and carrier "Home"); and bills numbered through those
// defaults and made the way the bill editor makes them: among them one with more than a dozen lines,
// one cash on delivery, one billed to a third party and one delivered to another consignee's address.
//
// dataDir is made a new data folder first when it holds no table file yet. A folder that already
// holds bills, parties or parts is refused: demo data never mixes with real data.
// Raises db::DbError with a message on any failure.
void fillDemoData(const QString& dataDir);

} // namespace bills

// Shared by the tests of the library: a connection on a fresh data folder (FreshDataFolderTest),
// as the program holds one, and a context record as the program fills it.
#pragma once

#include "DataFolderFixture.h"

#include "common/MaintContext.h"

#include <cstring>

// A filled record in which every byte counts: the bytes behind the texts hold a pattern too,
// so that only a copy of the whole record gives it back unchanged.
inline TMaintContext filledContext(const QString& dataDir, const QString& programDir, const QString& billNo) {
    TMaintContext ctx;
    std::memset(static_cast<void*>(&ctx), 0xA5, sizeof ctx);
    ctx.Connected = 1;
    ctx.DataDir.set(dataDir);
    ctx.ProgramDir.set(programDir);
    ctx.DbVersionText.set(QStringLiteral("2.30"));
    ctx.BillNo.set(billNo);
    ctx.BillNo.chars[sizeof ctx.BillNo.chars - 1] = 'Z';
    return ctx;
}

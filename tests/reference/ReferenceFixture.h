// A fresh data folder with the main window's cursors on the bills file, for the reference-data
// tests.
#pragma once

#include "DataFolderFixture.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"

#include "common/Schema.h"
#include "platform/db/Db.h"

class DataFolderTest : public FreshDataFolderTest {
protected:
    ScriptedDialogs dialogs;
    db::Table Lading{&conn};
    db::Table Lading2{&conn};

    DataFolderTest() {
        openCursor(Lading, schema::kLadingFile, "LANO");
        openCursor(Lading2, schema::kLadingFile, "LANO");
    }
};

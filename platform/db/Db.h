// Embedded table engine: one SQLite database file per table file of the data folder.
//
//   Connection  the data folder; hands out SQLite handles per table file    (Connection.h)
//   Transaction one atomic unit of work over several table files (ATTACH)   (Connection.h)
//   Table       a navigable cursor over one table file (orders, seeks, locates, filters, edits)
//   Query       SQL over one table file with bound parameters; rows are read like a cursor
//   DbError, field types, table definitions, createTableFile                (DbTypes.h)
//
// Field types are stored in the files themselves as declared column types, so a cursor
// knows each field's type and width without outside help (see FieldType / declaredType()).
#pragma once

#include "platform/db/Connection.h"
#include "platform/db/DbTypes.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"

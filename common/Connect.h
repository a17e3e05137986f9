// Finding the data folder through the connection file and connecting to it.
#pragma once

#include <QString>

struct TMaintContext;
namespace db {
class Connection;
}

inline constexpr const char* kConnectFileName = "WyloConnect.ini";

// Starting in ctx.ProgramDir (made the current directory when it is not empty), looks for the
// connection file in the current directory and then in each folder above it, up to the root.
// The first one found gives the data folder: section "Connect", key "DataDir", ctx.ProgramDir when
// the section or key is missing, cut to 200 characters, stored in ctx.DataDir. Then connects conn
// to that folder and sets ctx.Connected to 1.
// Failures show their error box and leave ctx.Connected 0: no file, or an empty "DataDir"
// ("file not found" box, ctx.DataDir empty); a folder the engine refuses ("Connection to Waybrook
// failed.", ctx.DataDir kept). The current directory is left where the file was found (or where
// the search stopped).
void ConnectToDataDir(TMaintContext& ctx, db::Connection& conn);

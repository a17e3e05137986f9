// The common frame of the library's entry points.
#pragma once

#include "common/MaintContext.h"
#include "maint/MaintWindow.h"

#include <functional>

// Shows one window of the library modally on the caller's connection:
//  1. copies the caller's record into the window unit's own copy;
//  2. creates the window; makes the help topics and (unless a service is installed) the Qt
//     message boxes available;
//  3. points the window's tables and queries at the caller's connection (*conn; never opened,
//     closed or freed here) and sets its first-activation flag;
//  4. shows it modally;
//  5. whatever happened: copies the unit's copy back over the caller's record and frees the window.
// Nothing is shown without a QApplication on the calling thread. Nothing is thrown.
void runMaintWindow(TMaintContext& unitContext, const std::function<TMaintForm*()>& create,
                    db::Connection** conn, TMaintContext* ctx) noexcept;

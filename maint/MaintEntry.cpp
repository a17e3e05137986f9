/*
 * Implements runMaintWindow as a frame that never throws: the window is built and run only on the
 * QApplication's own thread, and every exception is caught so that the record is always copied
 * back and the window always freed.
 */
#include "maint/MaintEntry.h"

#include "help/HelpResources.h"
#include "platform/ui/QtDialogs.h"

#include <QApplication>
#include <QThread>

#include <optional>

void runMaintWindow(TMaintContext& unitContext, const std::function<TMaintForm*()>& create,
                    db::Connection** conn, TMaintContext* ctx) noexcept {
    if (!ctx) return;
    unitContext = *ctx;

    // Stays null when there is no QApplication on this thread, so the final delete does nothing.
    TMaintForm* window = nullptr;
    std::optional<ui::ScopedQtDialogs> boxes;
    try {
        const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app && QThread::currentThread() == app->thread()) {
            boxes.emplace();
            window = create();
            wb::initHelpResources();
            window->useConnection(conn ? *conn : nullptr);
            window->setFirstActivation(true);
            window->exec();
        }
    } catch (...) {
        // The window reports its own failures; whatever escapes it stops here.
    }

    *ctx = unitContext;
    try {
        delete window;
    } catch (...) {
    }
}

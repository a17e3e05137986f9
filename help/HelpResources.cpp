#include "help/HelpResources.h"

#include <QtGlobal>

// Q_INIT_RESOURCE may not be used inside a namespace.
static void initHelpQrc() {
    Q_INIT_RESOURCE(help);
}

namespace wb {

void initHelpResources() {
    initHelpQrc();
}

} // namespace wb

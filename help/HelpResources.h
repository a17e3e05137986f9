// The help topics, compiled in as resources ":/help/<number>.html" and ":/help/contents.html".
#pragma once

namespace wb {

// Makes the help topics available in the calling module (program or library); safe to call
// more than once.
void initHelpResources();

} // namespace wb

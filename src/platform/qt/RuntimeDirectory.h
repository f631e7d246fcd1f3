#pragma once

namespace pupitre::qt {

// Started outside a desktop session (a service account, a container, the demo over ssh, a build
// step) the runtime folder is not set; Qt then makes this same private folder itself, with a
// warning on every start. Call before the application object is made.
void ensureRuntimeDirectory();

} // namespace pupitre::qt

#pragma once

namespace pupitre {

class Application;

// Registers the IR database browser ("mcGCIRDB"), which the learning editor opens.
void registerIRCodeScreens(Application& app);

} // namespace pupitre

#pragma once

namespace pupitre {

class ScreenMakers;

// Registers the IR database browser ("mcGCIRDB"), which the learning editor opens.
void registerIRCodeScreens(ScreenMakers& screens);

} // namespace pupitre

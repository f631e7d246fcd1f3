/*
 * Passes its name on to FrontScreen and adds nothing else.
 */
#include "shell/PlaceholderScreen.h"

namespace pupitre {

PlaceholderScreen::PlaceholderScreen(std::string name) : FrontScreen(std::move(name)) {}

} // namespace pupitre

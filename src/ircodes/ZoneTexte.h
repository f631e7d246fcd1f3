#pragma once

#include <string>

namespace pupitre {

class Application;
namespace display {
class Element;
}

// A label and value pair on one line, the label in the text style of the skin entry "mcLbl1"
// and the value just after it in the style of "mcLbl2" (the learning editor's description lines
// and the IR database browser's captions). The line is a container of two text fields, "Lbl"
// and "Valeur", at (x, y); a value wider than what is left of the width is cut at the edge.
// An empty value draws nothing.
display::Element* chargeZoneTexte(Application& app, display::Element& parent, const std::string& name,
                                  const std::string& label, const std::string& value, double x, double y,
                                  double width);

} // namespace pupitre

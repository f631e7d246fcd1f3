#pragma once

#include <string>

namespace pupitre::test {

// Where this tree's sources and build live. Defined in one generated source of its own, so that
// every other source compiles alike in every clone and a shared compiler cache serves them.
const std::string& treeSourceDir();
const std::string& treeBuildDir();

} // namespace pupitre::test

#pragma once

namespace pupitre::service {

// The repository's web/ folder this program was built from. Defined in a generated source of
// its own, so that the rest of the service compiles alike in every clone and a shared compiler
// cache serves it.
const char* builtWebDir();

} // namespace pupitre::service

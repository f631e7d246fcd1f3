#pragma once

#include "platform/Http.h"

#include <string>

namespace pupitre {

// Whether a downloaded configuration file arrived whole and is what its type says, before it
// is kept: the body has the length its answer announced; a document ("xml") is well-formed XML
// and no HTML page; a picture ("img…") is a PNG within HttpRequest::PictureLimit.
class DownloadCheck {
public:
    // What is wrong with the file, or "" when it may be kept.
    static std::string problem(const std::string& type, const HttpResult& result);
};

} // namespace pupitre

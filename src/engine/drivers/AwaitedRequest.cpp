#include "engine/drivers/AwaitedRequest.h"

#include "engine/Emetteur.h"

namespace pupitre {

void AwaitedRequest::send(Emetteur& engine, HttpRequest request, StepEnd end) {
    engine.sendRequest(std::move(request), [&engine, end](const HttpResult& result) {
        if (result.ok) {
            engine.writeTrace("retourCommande");
            end();
            return;
        }
        traceFailure(engine, result.error);
        end.failed(EngineFailure::kindOf(result), result.error);
    });
}

void AwaitedRequest::traceFailure(Emetteur& engine, const std::string& description) {
    engine.writeTrace("ioErrorHandler: " + traceable(description));
}

std::string AwaitedRequest::traceable(const std::string& text) {
    std::string out = text;
    std::size_t from = 0;
    while ((from = out.find("://", from)) != std::string::npos) {
        std::size_t start = from + 3;
        std::size_t authorityEnd = out.find_first_of("/?# \t\r\n", start);
        if (authorityEnd == std::string::npos) authorityEnd = out.size();
        std::size_t at = out.rfind('@', authorityEnd);
        if (at != std::string::npos && at >= start && at < authorityEnd) {
            out.replace(start, at - start, "***");
            authorityEnd = start + 3 + (authorityEnd - at);
        }
        from = authorityEnd;
    }
    return out;
}

} // namespace pupitre

#include "ServiceRouter.h"

#include "FileListRule.h"
#include "QueryText.h"

#include <memory>

namespace pupitre::service {

ServiceRouter::ServiceRouter(Documents& data, IdentityCheck& identity, RequestLog& log, Runner runner)
    : data_(data), identity_(identity), log_(log), runner_(std::move(runner)), configuration_(data.storage().downloads()) {
    if (!runner_) runner_ = [](std::function<Answer()> work, Reply done) { done(work()); };
    home_.addRoutes(routes_);
    remote_.addRoutes(routes_);
    actions_.addRoutes(routes_);
    sequences_.addRoutes(routes_);
    domotics_.addRoutes(routes_);
    messages_.addRoutes(routes_);
    configuration_.addRoutes(routes_);
}

void ServiceRouter::refused(const Answer& answer, const std::string& reason) {
    log_.write({"", "", {}, &answer, reason});
}

void ServiceRouter::answer(const std::string& target, Reply reply) {
    std::size_t question = target.find('?');
    std::string rawPath = target.substr(0, question);
    std::string rawQuery = question == std::string::npos ? std::string() : target.substr(question + 1);
    std::optional<std::string> path = QueryText::decode(rawPath);
    if (!path) {
        Answer bad = Answer::plain(400, "malformed percent-encoding\n");
        refused(bad, "malformed path");
        return reply(std::move(bad));
    }
    bool api = path->compare(0, std::char_traits<char>::length(ApiBase), ApiBase) == 0;
    if (pages_ && !api && path->compare(0, std::char_traits<char>::length(Base), Base) != 0) {
        // The page server decodes the raw path itself: an escaped "/" must stay one segment.
        Answer page = pages_->serve(rawPath);
        log_.write({*path, "", {}, &page, ""});
        return reply(std::move(page));
    }
    if (path->compare(0, std::char_traits<char>::length(Base), Base) != 0) {
        Answer missing = Answer::plain(404, "not found\n");
        refused(missing, "outside " + std::string(Base));
        return reply(std::move(missing));
    }
    std::string relative = path->substr(std::char_traits<char>::length(Base));
    bool isEndpoint = relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".php") == 0 &&
                      relative.find('/') == std::string::npos;
    if (isEndpoint) return endpoint(relative, rawQuery, std::move(reply));
    reply(file(relative));
}

Answer ServiceRouter::file(const std::string& path) {
    std::optional<Answer> answer;
    try {
        if (path == "msg.xml") {
            Loaded catalogue = data_.load("msg.xml");
            answer = catalogue.ok() ? Answer::document(catalogue.document)
                                    : Answer::serverError(catalogue.failedFile, catalogue.error);
        } else if (FileListRule::isSafeRelativePath(path)) {
            answer = configuration_.serve(data_, path);
        }
    } catch (const StorageUnavailable& away) {
        answer = Answer::unavailable(away.what());
    }
    if (!answer) answer = Answer::plain(404, "not found\n");
    // A prepared folder's name lets anyone fetch its files: it stays out of the log.
    std::string logged = path.compare(0, 4, "cfg/") == 0 && path.find('/', 4) != std::string::npos
                             ? "cfg/" + std::string(RequestLog::Masked) + path.substr(path.find('/', 4))
                             : path;
    log_.write({logged, "", {}, &*answer, ""});
    return *answer;
}

void ServiceRouter::endpoint(const std::string& endpoint, const std::string& rawQuery, Reply reply) {
    std::optional<QueryText::Keys> keys = QueryText::parse(rawQuery);
    if (!keys) {
        Answer bad = Answer::plain(400, "malformed query\n");
        log_.write({endpoint, "", {}, &bad, "malformed percent-encoding or repeated key"});
        return reply(std::move(bad));
    }
    auto call = std::make_shared<Call>(Call{endpoint, "", std::move(*keys)});
    call->command = call->value("Cmde");
    auto finish = [this, call, reply = std::move(reply)](Answer answer) {
        log_.write({call->endpoint, call->command, call->keys, &answer, ""});
        reply(std::move(answer));
    };
    if (!routes_.knowsEndpoint(endpoint)) return finish(Answer::message(Messages::Request));
    identity_.check(call->value("KMembre"), call->value("Pseudo"), call->value("MDP"),
                    [this, call, finish](const IdentityCheck::Result& check) {
                        using Verdict = IdentityCheck::Verdict;
                        if (check.verdict == Verdict::Busy) return finish(Answer::busy());
                        if (check.verdict == Verdict::Unavailable) return finish(Answer::unavailable(check.failure));
                        if (check.verdict == Verdict::Broken)
                            return finish(Answer::serverError(check.failedFile, "identity record unreadable"));
                        if (check.verdict != Verdict::Accepted) return finish(Answer::message(Messages::Identification));
                        const Routes::Command* command = routes_.find(call->endpoint, call->command);
                        if (!command) return finish(Answer::message(Messages::Request));
                        runner_([this, command, call] { return run(*command, *call); }, finish);
                    });
}

Answer ServiceRouter::run(const Routes::Command& command, const Call& call) {
    Member member(data_, call.value("KMembre"));
    try {
        if (!command.changes) return command(call, member);
        return data_.storage().change(member.key(), [&] { return command(call, member); });
    } catch (const StorageUnavailable& away) {
        return Answer::unavailable(away.what());
    }
}

} // namespace pupitre::service

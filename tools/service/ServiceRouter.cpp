/*
 * Splits a request target into path and query and sends it one of three ways: to the page server,
 * to a file read, or to an endpoint command. File and command work goes through runner_, and its
 * result comes back in a callback that writes the log line before replying. A command is first
 * screened against the identity record; it then runs in the same piece of work, or goes through
 * the password check and back to runner_. The route table is filled in the constructor and only
 * looked up afterwards.
 */
#include "ServiceRouter.h"

#include "FileListRule.h"
#include "QueryText.h"

#include <memory>

namespace pupitre::service {

ServiceRouter::ServiceRouter(Documents& data, IdentityCheck& identity, RequestLog& log, Runner runner, Post toChecks)
    : data_(data), identity_(identity), log_(log), runner_(std::move(runner)), toChecks_(std::move(toChecks)),
      configuration_(data.storage().downloads()) {
    if (!runner_) runner_ = [](std::function<Answer()> work, Reply done) { done(work()); };
    if (!toChecks_) toChecks_ = [](std::function<void()> work) { work(); };
    // The routes may hold pointers to the handlers, as those of SequenceHandler do. The handlers
    // are therefore members declared before routes_, which is destroyed first, and the router must
    // stay at one address.
    home_.addRoutes(routes_);
    remote_.addRoutes(routes_);
    actions_.addRoutes(routes_);
    sequences_.addRoutes(routes_);
    domotics_.addRoutes(routes_);
    messages_.addRoutes(routes_);
    configuration_.addRoutes(routes_);
}

void ServiceRouter::send(const Reply& reply, Answer answer) { reply(std::move(answer)); }

void ServiceRouter::refused(const Answer& answer, const std::string& reason) {
    // There is no target yet, so path and command are empty and there are no keys. The log takes a
    // pointer to the answer, which is why callers log first and move the answer away afterwards.
    log_.write({"", "", nullptr, &answer, reason});
}

void ServiceRouter::answer(const std::string& target, const std::string& peer, Reply reply) {
    // "/app/Salle.php?Cmde=fgetAll" gives the path "/app/Salle.php" and the query "Cmde=fgetAll";
    // without a "?" the whole target is the path. Only the path is decoded here, the query stays
    // raw for QueryText::parse.
    std::size_t question = target.find('?');
    std::string rawPath = target.substr(0, question);
    std::string rawQuery = question == std::string::npos ? std::string() : target.substr(question + 1);
    std::optional<std::string> path = QueryText::decode(rawPath);
    if (!path) {
        Answer bad = Answer::plain(400, "malformed percent-encoding\n");
        refused(bad, "malformed path");
        return send(reply, std::move(bad));
    }
    bool api = path->compare(0, std::char_traits<char>::length(ApiBase), ApiBase) == 0;
    if (pages_ && !api && path->compare(0, std::char_traits<char>::length(Base), Base) != 0) {
        // The page server decodes the raw path itself: an escaped "/" must stay one segment.
        Answer page = pages_->serve(rawPath);
        log_.write({*path, "", nullptr, &page, ""});
        return send(reply, std::move(page));
    }
    // With pages set, only paths under ApiBase get here and fail the test; without them,
    // everything outside Base does.
    if (path->compare(0, std::char_traits<char>::length(Base), Base) != 0) {
        Answer missing = Answer::plain(404, "not found\n");
        refused(missing, "outside " + std::string(Base));
        return send(reply, std::move(missing));
    }
    std::string relative = path->substr(std::char_traits<char>::length(Base));
    // An endpoint is a name directly under Base: "Salle.php" is one, while "x/Salle.php" and a
    // bare ".php" are treated as files.
    bool isEndpoint = relative.size() > 4 && relative.compare(relative.size() - 4, 4, ".php") == 0 &&
                      relative.find('/') == std::string::npos;
    if (isEndpoint) return endpoint(relative, rawQuery, peer, std::move(reply));
    // Shared because the worker may mask it in file() and the callback logs it later. If the work
    // never ran, it still holds the plain relative path.
    auto logged = std::make_shared<std::string>(relative);
    // Taken before the work is queued, so waiting for a worker does not shift it.
    Storage::Clock::time_point asked = Storage::Clock::now();
    runner_([this, relative, logged, asked] {
                Storage::ReadAhead ahead(data_.storage(), {}, asked);
                return file(relative, *logged);
            },
            [this, logged, reply = std::move(reply)](Answer answer) {
                log_.write({*logged, "", nullptr, &answer, ""});
                send(reply, std::move(answer));
            });
}

// For "cfg/a/b.xml" the log gets "cfg/", the mask and "/b.xml". The masking comes before any read,
// so it also holds when the read fails or finds nothing.
Answer ServiceRouter::file(const std::string& path, std::string& logged) {
    // A prepared folder's name lets anyone fetch its files: it stays out of the log.
    if (path.compare(0, 4, "cfg/") == 0 && path.find('/', 4) != std::string::npos)
        logged = "cfg/" + std::string(RequestLog::Masked) + path.substr(path.find('/', 4));
    try {
        if (path == "msg.xml") return data_.answer("msg.xml");
        if (FileListRule::isSafeRelativePath(path))
            if (std::optional<Answer> prepared = configuration_.serve(data_, path)) return std::move(*prepared);
    } catch (const StorageUnavailable& away) {
        return Answer::unavailable(away.what());
    } catch (const StorageError& failure) {
        return Answer::serverError(path, failure.what());
    }
    return Answer::plain(404, "not found\n");
}

void ServiceRouter::endpoint(const std::string& endpoint, const std::string& rawQuery, const std::string& peer,
                             Reply reply) {
    std::optional<QueryText::Keys> keys = QueryText::parse(rawQuery);
    if (!keys) {
        Answer bad = Answer::plain(400, "malformed query\n");
        log_.write({endpoint, "", nullptr, &bad, "malformed percent-encoding or repeated key"});
        return send(reply, std::move(bad));
    }
    // Shared by the worker, the identity check and the final reply, which run after this method
    // has returned.
    auto call = std::make_shared<Call>(Call{endpoint, "", std::move(*keys), peer});
    call->command = call->value("Cmde");
    // From here on each path ends in one call of finish, which logs and then replies. It is copied
    // into several callbacks, so it must stay copyable.
    auto finish = [this, call, reply = std::move(reply)](Answer answer) {
        log_.write({call->endpoint, call->command, &call->keys, &answer, ""});
        send(reply, std::move(answer));
    };
    // An unknown endpoint is answered without taking a worker. An unknown command of a known
    // endpoint is found only in runAccepted(), after the identity check.
    if (!routes_.knowsEndpoint(endpoint)) return finish(Answer::message(Messages::Request));
    // On a worker: the identity record is read once, and an identity that passed against it
    // lately has its command run there and then. Only a password still to check comes back
    // to this thread, for the check pool.
    auto screening = std::make_shared<IdentityCheck::Screening>();
    Storage::Clock::time_point asked = Storage::Clock::now();
    runner_(
        [this, call, screening, asked] {
            // Stands before the screening so that the identity record is among the reads
            // announced, and stays alive while the command runs.
            Storage::ReadAhead ahead(data_.storage(), readsAhead(*call), asked);
            *screening = identity_.screen(call->value("KMembre"), call->value("Pseudo"), call->value("MDP"));
            // This empty answer is only a placeholder: the callback looks at the screening first
            // and drops it.
            if (!screening->verdict || screening->verdict->verdict != IdentityCheck::Verdict::Accepted) return Answer();
            return runAccepted(*call);
        },
        [this, call, screening, finish](Answer answer) {
            if (!screening->verdict) { // not screened (no worker free, a failure), or a password to check
                // Without a verdict, a 503 or a message key means the work was turned away or
                // failed, and that answer goes out. The placeholder has neither, so it leads on to
                // the password check.
                if (answer.status == 503 || !answer.messageKey.empty()) return finish(std::move(answer));
                return toChecks_([this, call, screening, finish] {
                    identity_.verify(*screening, call->value("Pseudo"), call->value("MDP"), call->peer,
                                     [this, call, finish](const IdentityCheck::Result& check) {
                                         if (check.verdict != IdentityCheck::Verdict::Accepted)
                                             return finish(refusal(check));
                                         // The check ends on the checks' thread, so the command is
                                         // queued on a worker a second time, and may still be
                                         // answered busy there.
                                         runner_([this, call] { return runAccepted(*call); }, finish);
                                     });
                });
            }
            if (screening->verdict->verdict != IdentityCheck::Verdict::Accepted) return finish(refusal(*screening->verdict));
            finish(std::move(answer));
        });
}

// Called for verdicts other than Accepted. Busy, Unavailable and Failed are the service's own
// trouble and get their own answers; the rest end as the identification message.
Answer ServiceRouter::refusal(const IdentityCheck::Result& check) {
    using Verdict = IdentityCheck::Verdict;
    if (check.verdict == Verdict::Busy) return Answer::busy();
    if (check.verdict == Verdict::Unavailable) return Answer::unavailable(check.failure);
    if (check.verdict == Verdict::Failed) return Answer::serverError("", check.failure);
    Answer refused = Answer::message(Messages::Identification);
    // The member is told nothing more than for a wrong password; the log names the record.
    if (!check.failedFile.empty()) {
        refused.failedFile = check.failedFile;
        refused.failure = "identity record unreadable";
    }
    if (check.heldBack.count() > 0)
        refused.note = "sign-in held back without a check for " + std::to_string(check.heldBack.count()) + " ms";
    return refused;
}

std::vector<std::string> ServiceRouter::readsAhead(const Call& call) const {
    const Routes::Command* command = routes_.find(call.endpoint, call.command);
    std::string member = call.value("KMembre");
    // The member key comes straight from the query and is not yet verified, so it must pass isKey
    // before it becomes part of a path. An empty list only means that nothing is read ahead; the
    // command runs all the same.
    if (!command || command->changes || command->reads.empty() || !FileListRule::isKey(member)) return {};
    std::vector<std::string> paths{MemberStore::recordPath(member)};
    for (const std::string& read : command->reads) paths.push_back(member + "/" + read);
    return paths;
}

Answer ServiceRouter::runAccepted(const Call& call) {
    const Routes::Command* command = routes_.find(call.endpoint, call.command);
    if (!command) return Answer::message(Messages::Request);
    return run(*command, call);
}

Answer ServiceRouter::run(const Routes::Command& command, const Call& call) {
    Member member(data_, call.value("KMembre"));
    try {
        // A reading command runs directly. A changing one runs whole inside change(), under the
        // member's key, so its reads and writes belong to one unit.
        if (!command.changes) return command(call, member);
        return data_.storage().change(member.key(), [&] { return command(call, member); });
    } catch (const StorageUnavailable& away) {
        return Answer::unavailable(away.what());
    } catch (const StorageRefused& refused) {
        Answer answer = Answer::message(Messages::Refused);
        answer.failure = refused.what();
        return answer;
    } catch (const std::exception& failure) {
        // A fault of the store or of the service itself: this request fails, the service goes on.
        return Answer::serverError("", failure.what());
    } catch (...) {
        return Answer::serverError("", "unexpected failure");
    }
}

} // namespace pupitre::service

#pragma once

#include "Downloads.h"

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pupitre::service {

// A failure of the store: nothing of the request was kept.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The store is out of reach (the database restarting, a statement or a lock wait past its
// time): the request is answered 503 so the panel tries again.
class StorageUnavailable : public StorageError {
public:
    using StorageError::StorageError;
};

// The store refused a value (a constraint of the database): the request is refused as any
// change the service does not take.
class StorageRefused : public StorageError {
public:
    using StorageError::StorageError;
};

// Any other failure of the store (a statement the server does not take): trying again would
// not help, so the request gets the server error.
class StorageFault : public StorageError {
public:
    using StorageError::StorageError;
};

// Where the service keeps its files: the service's own ("msg.xml", "homesim-ports.json") and
// each member's ("<KMembre>/…": identity record, documents, skins, pictures). Paths are
// relative and follow the file-list rule; the store refuses any other. Every call may throw a
// StorageError.
class Storage {
public:
    virtual ~Storage() = default;

    // The bytes of a file, nothing when there is none.
    virtual std::optional<std::string> read(const std::string& path) = 0;
    virtual bool exists(const std::string& path) = 0;

    // A file's bytes and a tag that changes whenever they do ("" when the store cannot tell).
    struct Version {
        std::string tag;
        std::optional<std::string> bytes; // left out when the tag is still the one known
    };
    // The file's version, its bytes left out when its tag is `known` (never for ""); nothing
    // when there is no file. Lets a cache skip reading what it already holds.
    virtual std::optional<Version> readVersion(const std::string& path, const std::string& known) {
        (void)known;
        std::optional<std::string> bytes = read(path);
        if (!bytes) return std::nullopt;
        return Version{"", std::move(bytes)};
    }
    using Clock = std::chrono::steady_clock;
    // The files whose versions this thread is about to read for a request that arrived at
    // `asked`, told ahead so that a store far away can find them all in one exchange, or in
    // none when it can tell that what it read of them earlier is unchanged since that moment;
    // `endReadAhead` forgets them. Only a store that answers each read with an exchange of its
    // own does anything.
    virtual void beginReadAhead(const std::vector<std::string>& paths, Clock::time_point asked) {
        (void)paths;
        (void)asked;
    }
    virtual void endReadAhead() {}
    // Both of the above around one piece of work.
    class ReadAhead {
    public:
        ReadAhead(Storage& storage, const std::vector<std::string>& paths, Clock::time_point asked)
            : storage_(storage) {
            storage_.beginReadAhead(paths, asked);
        }
        ~ReadAhead() { storage_.endReadAhead(); }
        ReadAhead(const ReadAhead&) = delete;
        ReadAhead& operator=(const ReadAhead&) = delete;

    private:
        Storage& storage_;
    };
    // Replaces a file whole: a reader sees the old bytes or the new, never a mix.
    virtual bool write(const std::string& path, const std::string& bytes, std::string& error) = 0;
    // Removes a file; true when it is gone (also when there was none).
    virtual bool remove(const std::string& path, std::string& error) {
        (void)path;
        error = "this store cannot remove files";
        return false;
    }
    // The files under `folder` ("1001/img/") whose names end with `suffix`, relative to it, sorted.
    virtual std::vector<std::string> list(const std::string& folder, const std::string& suffix) = 0;

    // Runs one change request of a member as one unit: no other change of that member comes
    // between its reads and its writes, and it is kept whole or not at all.
    template <typename Edit>
    auto change(const std::string& member, Edit&& edit) -> decltype(edit()) {
        std::optional<decltype(edit())> result;
        runChange(member, [&] { result.emplace(edit()); });
        return std::move(*result);
    }

    // The configuration downloads under way.
    virtual Downloads& downloads() = 0;
    // For the log: where the store is.
    virtual std::string describe() const = 0;
    // How a file is named in messages about it (the folder gives its full path).
    virtual std::string nameOf(const std::string& path) const { return path; }

protected:
    virtual void runChange(const std::string& member, const std::function<void()>& edit) = 0;
};

} // namespace pupitre::service

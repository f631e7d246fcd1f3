#pragma once

#include "ircodes/IRDBSettings.h"
#include "ircodes/IRDB_Event.h"
#include "platform/Alive.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace pupitre {

class Platform;
struct HttpResult;

// One entry of a list of the IR database: its `ID` and its name (`Name`, `Type` or `Function`).
struct IRDBItem {
    std::string ID;
    std::string label;
};

// The client of the Global Caché IR database: signs in with the panel's database account, keeps
// the API key, then answers the browser step by step (brands, device types of a brand, models
// of a brand and type, functions of a model, codes of a function). Each answer is announced to
// the one listener as an IRDB_Event; the listener reads it through the accessors.
//
// Only the answer of the latest request is read: one that a newer request replaced is dropped.
// The database gives a new key at every sign-in; a request whose key it refuses (HTTP 401) signs
// in again and is sent once more. A request asked while a sign-in is under way waits for it.
class IRDB {
public:
    static constexpr const char* LOGIN = "/account/login";
    static constexpr const char* BRANDS = "/brands";
    static constexpr const char* DEVICE_TYPES = "/brands/{1}/types";
    static constexpr const char* MODELS = "/brands/{1}/types/{2}/models";
    static constexpr const char* FUNCTIONS = "/codesets/{1}/functions";
    static constexpr const char* CODES = "/codesets/{1}/functions/{2}/codes";

    static constexpr int BRANDS_STEP = 1;
    static constexpr int DEVICE_TYPES_STEP = 2;
    static constexpr int MODELS_STEP = 3;
    static constexpr int FUNCTIONS_STEP = 4;
    static constexpr int CODES_STEP = 5;

    // Time without data after which a request fails.
    static constexpr int RequestTimeoutMs = 20000;

    // Signs in at once.
    IRDB(Platform& platform, IRDB_Listener listener);
    IRDB(const IRDB&) = delete;
    IRDB& operator=(const IRDB&) = delete;

    void ecouteur(IRDB_Listener listener) { listener_ = std::move(listener); }
    const std::string& API_Key() const { return apiKey_; }

    // Signs in again (with the settings as they are now); announces API_KEY_RETURNED or
    // ERROR_RETURNED.
    void signIn();
    bool signingIn() const { return signingIn_; }
    // The last sign-in failed and none has been tried since.
    bool signInFailed() const { return signInFailed_; }
    bool hasBrands() const { return brands_.has_value(); }

    void getBRANDS();
    void getDEVICE_TYPES(const std::string& brand);
    void getMODELS(const std::string& brand, const std::string& deviceType);
    void getFUNCTIONS(const std::string& codeSet);
    void getCODES(const std::string& codeSet, const std::string& function);

    // The last answer of each kind.
    const std::vector<IRDBItem>& DeviceTypes() const { return deviceTypes_; }
    const std::vector<IRDBItem>& Models() const { return models_; }
    const std::vector<IRDBItem>& Functions() const { return functions_; }
    // `Code1`, `HexCode1`, `Code2`, `HexCode2`; a missing one is "".
    const std::array<std::string, 4>& listOfCodes() const { return codes_; }
    // The brands whose name begins with the prefix, ignoring case, in the answer's order; all of
    // them for an empty prefix.
    std::vector<IRDBItem> searchBrandsBeginningWith(const std::string& prefix) const;

    // Reading the answers (also the database stand-in's tests use them).
    static std::vector<IRDBItem> readList(const nlohmann::json& answer, const char* idField, const char* labelField);
    static std::array<std::string, 4> readCodes(const nlohmann::json& answer);
    static std::string readApiKey(const nlohmann::json& answer);

private:
    struct Request {
        std::string command; // one of the paths above
        std::string path;    // filled
        unsigned serial = 0;
        bool resent = false;
    };

    void request(const std::string& command, std::string path);
    void send(Request request);
    void answered(const Request& request, const HttpResult& result);
    void interpret(const std::string& command, const nlohmann::json& answer);
    void startSignIn(bool announce);
    void postSignIn(unsigned attempt, bool announce, const std::string& password);
    void signInEnded(unsigned attempt, bool announce, const HttpResult* result);
    std::string base() const;
    void announce(const char* type);

    Platform& platform_;
    IRDBSettings settings_;
    IRDB_Listener listener_;
    std::string apiKey_;
    std::string commandInFlight_;
    unsigned latest_ = 0;
    unsigned signInAttempt_ = 0;
    bool signingIn_ = false;
    bool signInFailed_ = false;
    std::optional<Request> waiting_; // sent once the sign-in under way ends
    std::optional<std::vector<IRDBItem>> brands_;
    std::vector<IRDBItem> deviceTypes_, models_, functions_;
    std::array<std::string, 4> codes_;
    Alive alive_;
};

} // namespace pupitre

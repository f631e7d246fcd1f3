#pragma once

#include <string>

namespace pupitre::service {

// The catalogue of the JSON API's refusals: a key and its text in French and English. The
// pages show the text in the member's language; scripts go by the key.
class ApiMessages {
public:
    struct Text {
        const char* fr;
        const char* en;
    };
    // The texts of a key; an unknown key reads as the general refusal.
    static Text of(const std::string& key);
};

namespace ApiKeys {
inline constexpr const char* Session = "MsgApiSession";
inline constexpr const char* Identification = "MsgErrIdentification";
inline constexpr const char* TooManyAttempts = "MsgApiTropDEssais";
inline constexpr const char* Token = "MsgApiJeton";
inline constexpr const char* Origin = "MsgApiOrigine";
inline constexpr const char* NotFound = "MsgApiIntrouvable";
inline constexpr const char* Method = "MsgApiMethode";
inline constexpr const char* Conflict = "MsgApiConflit";
inline constexpr const char* Referenced = "MsgApiReference";
inline constexpr const char* TooLarge = "MsgApiTropGrand";
inline constexpr const char* MediaType = "MsgApiType";
inline constexpr const char* RevisionNeeded = "MsgApiRevision";
inline constexpr const char* Json = "MsgApiJson";
inline constexpr const char* Invalid = "MsgApiChampInvalide";
inline constexpr const char* Required = "MsgApiChampManquant";
inline constexpr const char* Key = "MsgApiCle";
inline constexpr const char* Text = "MsgApiTexte";
inline constexpr const char* Code = "MsgApiCode";
inline constexpr const char* Placeholder = "MsgApiAdresse";
inline constexpr const char* Driver = "MsgApiPilote";
inline constexpr const char* Number = "MsgApiNombre";
inline constexpr const char* Flag = "MsgApiDrapeau";
inline constexpr const char* Page = "MsgApiPage";
inline constexpr const char* Cell = "MsgApiCase";
inline constexpr const char* CellTaken = "MsgApiCaseOccupee";
inline constexpr const char* Unknown = "MsgApiReferenceAbsente";
inline constexpr const char* Duplicate = "MsgApiDoublon";
inline constexpr const char* Picture = "MsgApiImage";
inline constexpr const char* Archive = "MsgApiArchive";
inline constexpr const char* Password = "MsgApiMotDePasse";
inline constexpr const char* Pin = "MsgApiCodeVerrou";
inline constexpr const char* Unavailable = "MsgApiIndisponible";
inline constexpr const char* Server = "MsgErrServeur";
} // namespace ApiKeys

} // namespace pupitre::service

/*
 * Decides whether a text may be stored in a given field. check sorts the field by name into a
 * family (code, key, number, flag, long text) and applies that family's rule, with a few fields
 * handled on their own. It returns nothing when the value is accepted, or else the ApiKeys
 * constant of the refusal. The order of the tests is part of the rule, because placeholders are
 * settled before most families and some names have a stricter test ahead of their family's.
 */
#include "FieldRules.h"

#include "ApiMessages.h"
#include "FileListRule.h"
#include "RemoteGrid.h"
#include "RemoteHandler.h"

#include <set>

namespace pupitre::service {

namespace {

// A field missing from all these sets is not refused: check treats it as a short label. A new key,
// number or flag field must therefore be listed to get its stricter rule.
const std::set<std::string>& keyFields() {
    static const std::set<std::string> fields = {"KElement", "KMtrl",   "KCtgr",       "KCtgr1",      "KCtgr2",
                                                 "KThmtq",   "KIRTrans", "KMdlIR",      "KSkin",       "KMessage",
                                                 "KGrp_Mdl", "KSll",     "KThematique", "KCategorie1", "KCategorie2",
                                                 "KCategorie3", "KBtn",  "KMembre"};
    return fields;
}

const std::set<std::string>& numberFields() {
    static const std::set<std::string> fields = {
        "Kctn", "BsSr", "Lnnff", "Ps", "PosX", "PosY", "PosH", "CptAccueil", "ButtonScale", "Tll1", "Tll2", "Tll3",
        "PsH1", "PsH2", "PsH3", "PsV1", "PsV2", "PsV3", "Page", "Num", "Tp", "TpSq", "TpCmd", "TpGrp", "Type",
        "SsType", "AdresseModule", "AdresseConnecteur", "Cmprtmnt", "FrqncRpt", "Rpttn", "MenuAV", "MenuDom",
        "RS232Ncdng", "RS232CR", "Version", "RS232Prt", "ServeurOWNPort", "USBUIRT_Port", "EvntGhstPort"};
    return fields;
}

const std::set<std::string>& flagFields() {
    static const std::set<std::string> fields = {
        "Vnc", "Dft", "Vu", "EstPrs", "ChrgAuto", "FndPrs", "EttMmrs", "AffDate", "AffHeure", "AffSalle",
        "AffScn", "AffTxtDft", "Affchr", "AffchrBrght", "AffchrDm", "existeSeq1", "existeSeq2", "existeSeq3",
        "MasquerTU3", "MasquerPuces", "MasquerContour", "MasquerBtnActivite", "MasqLogo", "ActiverPersoSkin",
        "VbrStd", "VbrAvance", "Gestuelle", "ActiviteAuto", "PosActiviteAuto", "PosManuelAction", "CplgAVD",
        "RgrprScn"};
    return fields;
}

// What a device sends: never a placeholder, so a member's code cannot name another device.
const std::set<std::string>& codeFields() {
    static const std::set<std::string> fields = {"Cd_IR", "JSON", "HTTPJSN", "Cmd"};
    return fields;
}

const std::set<std::string>& longTextFields() {
    static const std::set<std::string> fields = {"Contenu", "URL", "URL_Ett", "URL_PsDm", "URL_PsBrght", "URL_Prfx"};
    return fields;
}

} // namespace

bool FieldRules::isKey(const std::string& value) { return value.size() <= 32 && FileListRule::isKey(value); }

bool FieldRules::isNumber(const std::string& value) { return EditKeys::isNumber(value); }

// Compares exact text, not numeric value: "7" is accepted, "07" is not, and neither is "5", which
// the list leaves out.
bool FieldRules::isDriver(const std::string& value) {
    static const std::set<std::string> drivers = {"0",  "1",  "2",  "3",  "4",  "6",  "7",  "8",  "9",  "10", "11",
                                                  "12", "13", "14", "17", "20", "21", "25", "26", "28", "30"};
    return drivers.count(value) != 0;
}

// The limit counts bytes, so "é" in UTF-8 uses two. Control characters are refused, except line
// feed, tab and carriage return when lines is set. The loop reads unsigned char so that bytes of
// 0x80 and above pass instead of comparing as negative and below 0x20.
bool FieldRules::isText(const std::string& value, std::size_t maxBytes, bool lines) {
    if (value.size() > maxBytes) return false;
    for (unsigned char c : value) {
        if (c == 0x7f) return false;
        if (c < 0x20 && !(lines && (c == '\n' || c == '\t' || c == '\r'))) return false;
    }
    return true;
}

std::optional<std::string> FieldRules::check(const std::string& field, const std::string& value, HomeKind::Grid grid,
                                             const Resolves& resolves, bool kept) {
    // A leading '@' is dropped, so "@PosX" follows the rule of "PosX".
    std::string name = field[0] == '@' ? field.substr(1) : field;
    // Either mark alone is enough, so a half-written placeholder goes through the same tests as a
    // whole one.
    bool placeholder = value.find("{{") != std::string::npos || value.find("}}") != std::string::npos;
    if (codeFields().count(name)) {
        // A code may name a device of the home (an HTTP or Wake-on-LAN address) by the same
        // placeholders as an address, when they resolve; one stored so stays as it is.
        if (placeholder && !kept && !resolves(value)) return ApiKeys::Placeholder;
        // Runs for kept codes too: kept waives the resolving of placeholders, not the length and
        // character limits.
        if (!isText(value, MaxCode, false)) return ApiKeys::Code;
        return std::nullopt;
    }
    if (placeholder) {
        // Keys and flags take no placeholder, even one that would resolve.
        if (keyFields().count(name) || flagFields().count(name)) return ApiKeys::Placeholder;
        // A placeholder that resolves ends the check here, before the field's own rule further
        // down is reached.
        if (!isText(value, MaxLongText, false) || !resolves(value)) return ApiKeys::Placeholder;
        return std::nullopt;
    }
    // The optional is spelled out because nullopt and a const char* have no common type for the
    // conditional.
    if (name == "PltPr") return isDriver(value) ? std::nullopt : std::optional<std::string>(ApiKeys::Driver);
    // The same text can be valid on one grid and not on the other, so the caller says which grid
    // the item sits on.
    if (name == "PsMtrc") {
        bool onGrid = grid == HomeKind::Grid::Fine ? bool(RemoteGrid::fine(value)) : bool(RemoteGrid::remote(value));
        return onGrid ? std::nullopt : std::optional<std::string>(ApiKeys::Cell);
    }
    // "Page" is also listed among the number fields; testing it here first is what gives it the
    // page rule and its own message.
    if (name == "Page") return EditKeys::isPage(value) ? std::nullopt : std::optional<std::string>(ApiKeys::Page);
    // Empty is accepted and means no reference; other values must have the form of a key. Whether
    // the item exists is not tested here.
    if (keyFields().count(name)) return value.empty() || isKey(value) ? std::nullopt : std::optional<std::string>(ApiKeys::Key);
    if (numberFields().count(name)) return isNumber(value) ? std::nullopt : std::optional<std::string>(ApiKeys::Number);
    if (flagFields().count(name))
        return value == "0" || value == "1" ? std::nullopt : std::optional<std::string>(ApiKeys::Flag);
    bool longText = longTextFields().count(name) != 0;
    // What remains is free text, and "Contenu" alone may hold line breaks and tabs.
    if (!isText(value, longText ? MaxLongText : MaxLabel, name == "Contenu")) return ApiKeys::Text;
    return std::nullopt;
}

} // namespace pupitre::service

/*
 * Makes up an infrared code database by arithmetic on table positions, with nothing stored but the
 * brand names. The constructor builds and sorts brands_, and the other methods derive their
 * answers from positions in it, in Types and in Functions. models() packs brand, type and model
 * into a code set id; codeSet() unpacks and checks such an id for functions() and codes(). Adding,
 * removing or reordering names therefore changes what existing ids and codes mean.
 */
#include "IrCatalogue.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

namespace pupitre::homesim {

namespace {

const std::vector<std::string> Named = {
    "Acme", "ACME Pro", "acoustica", "Aurion & Fils", "Beltra", "BELTRA Home", "Cobalt Audio", "Delta+",
    "Echo/Vision", "Fenwick & Moore", "Galaxie Son", "Halcyon", "iRis", "Jadeo", "KORVO", "Lumen/Arc",
    "Maison & Cie", "Nordvik", "Orbis+", "Pavane", "Quartz Labs", "Rhodon", "Solen", "Son/Image+", "Tessel",
    "Ulmo", "Vireo", "Westar", "Xylo", "Yarrow & Co", "Zephyr Audio"};
const std::vector<std::string> Heads = {"Al", "Bor", "Cen", "Dor", "El", "Fal", "Gor", "Hel", "Is", "Jor", "Kal",
                                        "Lor", "Mer", "Nor", "Ol", "Par", "Quin", "Ros", "Sel", "Tor", "Ul", "Val",
                                        "Wen", "Xan", "Yor", "Zan"};
const std::vector<std::string> Tails = {"tec", "vox", "ion", "ra", "com", "vis", "son", "lux", "tron", "dia", "wave"};
// A type's position is one decimal digit of the code set ids, so the table cannot grow past ten
// entries. Position 0 must stay the television, which typesOf() gives to every brand.
const std::vector<std::string> Types = {"TV",         "Blu-ray Player", "AV Receiver",  "Cable/Sat Box",
                                        "Projector",  "Soundbar",       "Media Player", "Air Conditioner"};
// Positions feed the hash and decide the form of the answer in codes(), so reordering changes the
// codes.
const std::vector<std::string> Functions = {
    "POWER ON", "POWER OFF", "POWER TOGGLE", "VOLUME +", "VOLUME -", "MUTE", "CHANNEL +", "CHANNEL -",
    "INPUT HDMI 1", "INPUT HDMI 2", "INPUT TV/AV", "MENU", "OK", "UP", "DOWN", "LEFT", "RIGHT", "1", "2", "3"};

constexpr long FirstCodeSet = 100000;

// The lambda takes an unsigned char because std::tolower is undefined for negative values, which a
// plain char may hold.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

std::string uppered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// A small stable hash of a code set and a function: the bits of its code.
unsigned bitsOf(long codeSet, std::size_t function) {
    unsigned h = 2166136261u;
    // Each value is mixed in before the multiplication, so swapping the two gives another hash.
    // The product is meant to wrap, which unsigned arithmetic allows.
    for (long v : {codeSet, long(function)}) {
        h ^= unsigned(v);
        h *= 16777619u;
    }
    return h;
}

// The durations of a code, in carrier periods: header, 32 bits, stop.
std::vector<int> pulses(long codeSet, std::size_t function, int variant) {
    std::vector<int> d = {343, 171};
    // Any variant other than 0 flips the same set of bits, so the second code of a function always
    // differs from the first.
    unsigned bits = bitsOf(codeSet, function) ^ (variant ? 0xA5A5A5A5u : 0u);
    // Lowest bit first. Each bit is a 21 followed by 64 for a one or 21 for a zero, so a code has
    // 2 + 64 + 2 = 68 durations.
    for (int i = 0; i < 32; ++i) {
        d.push_back(21);
        d.push_back((bits >> i) & 1 ? 64 : 21);
    }
    d.push_back(21);
    d.push_back(1520);
    return d;
}

} // namespace

IrCatalogue::IrCatalogue() {
    // Holds lowered names, so two brands never differ by case alone.
    std::set<std::string> seen;
    for (const std::string& name : Named) {
        brands_.push_back(name);
        seen.insert(lowered(name));
    }
    for (std::size_t i = 0; brands_.size() < 300; ++i) {
        // The head changes at every step and the tail once all heads are used: i = 29 takes head 3
        // and tail 1, "Dorvox".
        std::string name = Heads[i % Heads.size()] + Tails[(i / Heads.size()) % Tails.size()];
        // Case is changed before the suffix is added, so the suffix keeps its own: i = 80 gives
        // "CENRA & Sons".
        if (i % 7 == 3) name = uppered(name);
        else if (i % 11 == 5) name = lowered(name);
        if (i % 13 == 2) name += " & Sons";
        else if (i % 17 == 4) name += "/AV";
        else if (i % 19 == 6) name += "+";
        else if (i % 5 == 1) name += " Audio";
        if (seen.insert(lowered(name)).second) brands_.push_back(name);
    }
    // No two lowered names are equal, so the order has no ties and positions are the same at every
    // run.
    std::sort(brands_.begin(), brands_.end(), [](const std::string& a, const std::string& b) {
        return lowered(a) < lowered(b);
    });
}

nlohmann::json IrCatalogue::brandList() const {
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t i = 0; i < brands_.size(); ++i) list.push_back({{"$id", std::to_string(i + 1)}, {"Name", brands_[i]}});
    return list;
}

// Matches the exact spelling, case included. The list is sorted by lowered name, so a binary
// search on the plain strings would not work.
std::optional<std::size_t> IrCatalogue::brandIndex(const std::string& name) const {
    auto found = std::find(brands_.begin(), brands_.end(), name);
    if (found == brands_.end()) return std::nullopt;
    return std::size_t(found - brands_.begin());
}

// Every brand makes televisions; two to four other kinds depend on the brand.
std::vector<std::size_t> IrCatalogue::typesOf(std::size_t brand) const {
    std::vector<std::size_t> types = {0};
    // Brand 0 gets types 2, 5 and 7 besides 0. The pattern repeats every five brands.
    for (std::size_t t = 1; t < Types.size(); ++t)
        if ((brand * 7 + t * 3) % 5 < 2) types.push_back(t);
    if (types.size() < 3) types.push_back(3);
    return types;
}

std::optional<nlohmann::json> IrCatalogue::deviceTypes(const std::string& brand) const {
    std::optional<std::size_t> b = brandIndex(brand);
    if (!b) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    int id = 1;
    for (std::size_t t : typesOf(*b)) list.push_back({{"$id", std::to_string(id++)}, {"Type", Types[t]}});
    return list;
}

std::optional<nlohmann::json> IrCatalogue::models(const std::string& brand, const std::string& deviceType) const {
    std::optional<std::size_t> b = brandIndex(brand);
    if (!b) return std::nullopt;
    auto t = std::find(Types.begin(), Types.end(), deviceType);
    std::vector<std::size_t> types = typesOf(*b);
    // A type that does not exist and one this brand does not make both give nothing. The end test
    // comes first, so only a real position is searched for.
    if (t == Types.end() || std::find(types.begin(), types.end(), std::size_t(t - Types.begin())) == types.end())
        return std::nullopt;
    std::size_t type = std::size_t(t - Types.begin());
    nlohmann::json list = nlohmann::json::array();
    std::size_t count = 2 + (*b + type) % 4;
    std::string initials = uppered(brand.substr(0, std::min<std::size_t>(2, brand.size())));
    for (std::size_t m = 0; m < count; ++m) {
        // Brand 12, type 3, model 1 gives 100000 + 12000 + 300 + 1 = 112301. With two to five
        // models, the last two digits never run into the type.
        long id = FirstCodeSet + long(*b) * 1000 + long(type) * 100 + long(m);
        std::string caption = initials + "-" + std::to_string((type + 1) * 1000 + (m + 1) * 10) +
                              (m % 2 ? " Series" : " (RC-" + std::to_string(100 + m) + ")");
        list.push_back({{"ID", std::to_string(id)}, {"Name", caption}});
    }
    return list;
}

std::optional<IrCatalogue::CodeSet> IrCatalogue::codeSet(const std::string& id) const {
    // Nine digits fit even a 32-bit long, so std::stol cannot throw. The empty text needs its own
    // test because all_of is true for it.
    if (id.empty() || id.size() > 9 || !std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); }))
        return std::nullopt;
    long n = std::stol(id) - FirstCodeSet;
    if (n < 0) return std::nullopt;
    // The reverse of the sum in models(): 112301 leaves 12301, hence brand 12, type 3, model 1.
    CodeSet set{std::size_t(n / 1000), std::size_t(n / 100 % 10), std::size_t(n % 100)};
    if (set.brand >= brands_.size()) return std::nullopt;
    // Asking models() confirms that the brand makes this type and how many models it has. A type
    // digit of 8 or 9 lies past the table and is passed as a name that matches no type.
    std::optional<nlohmann::json> list = models(brands_[set.brand], set.type < Types.size() ? Types[set.type] : "");
    if (!list || set.model >= list->size()) return std::nullopt;
    return set;
}

std::optional<nlohmann::json> IrCatalogue::functions(const std::string& id) const {
    if (!codeSet(id)) return std::nullopt;
    nlohmann::json list = nlohmann::json::array();
    for (std::size_t f = 0; f < Functions.size(); ++f)
        list.push_back({{"$id", std::to_string(f + 1)}, {"Function", Functions[f]}});
    return list;
}

std::optional<nlohmann::json> IrCatalogue::codes(const std::string& id, const std::string& function) const {
    if (!codeSet(id)) return std::nullopt;
    auto f = std::find(Functions.begin(), Functions.end(), function);
    if (f == Functions.end()) return std::nullopt;
    // Needs no check of its own, since codeSet() has already accepted the id.
    long set = std::stol(id);
    std::size_t index = std::size_t(f - Functions.begin());
    // Some codes come with the unit's "sendir" line in front, some without a second code.
    std::string code1 = irCode(set, index, 0);
    // The hexadecimal form never gets this prefix. For set 112301 and function 1 the sum 112302
    // divides by 3, so the prefix is added; 1 % 4 is 1, so there is no second code.
    if ((set + long(index)) % 3 == 0) code1 = "sendir,1:1," + code1;
    nlohmann::json answer = {{"Code1", code1}, {"HexCode1", prontoHex(set, index, 0)}};
    if (index % 4 != 1) {
        answer["Code2"] = irCode(set, index, 1);
        answer["HexCode2"] = prontoHex(set, index, 1);
    }
    return answer;
}

// Writes the same durations as prontoHex(), in decimal, so both forms of a code describe one
// signal.
std::string IrCatalogue::irCode(long codeSet, std::size_t function, int variant) {
    std::string code = "1,38000,1,1";
    for (int d : pulses(codeSet, function, variant)) code += "," + std::to_string(d);
    return code;
}

std::string IrCatalogue::prontoHex(long codeSet, std::size_t function, int variant) {
    std::vector<int> d = pulses(codeSet, function, variant);
    char word[8];
    std::string hex = "0000 006D 0000";
    // Counts pairs of durations, not single ones: 68 durations give 34, written 0022. This relies
    // on pulses() returning an even number.
    std::snprintf(word, sizeof word, " %04X", unsigned(d.size() / 2));
    hex += word;
    for (int v : d) {
        std::snprintf(word, sizeof word, " %04X", unsigned(v));
        hex += word;
    }
    return hex;
}

} // namespace pupitre::homesim

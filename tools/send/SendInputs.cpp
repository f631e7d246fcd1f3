/*
 * Turns the command line and the XML files it names into one filled SendInputs. The stages run in
 * a fixed order, arguments, files, then password, and the first failure ends the reading with its
 * reason in error. The file stage relies on the paths that the argument stage has found to be
 * non-empty. Standard input is read only when its option was given and all the files have loaded.
 */
#include "SendInputs.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace pupitre::send {

namespace {

// Returns null with the reason in error, each message starting from or naming the path, so callers
// pass the failure on unchanged.
XmlDocument loadXml(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return nullptr;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    auto doc = std::make_shared<pugi::xml_document>();
    const std::string text = bytes.str();
    // load_buffer parses its own copy of the bytes, so text may go away on return while the
    // document lives on. The encoding is fixed to UTF-8, whatever the XML declaration says.
    pugi::xml_parse_result parsed = doc->load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        error = path + ": not an XML document (" + parsed.description() + " at byte " + std::to_string(parsed.offset) + ")";
        return nullptr;
    }
    if (!doc->document_element()) {
        error = path + ": the document has no element";
        return nullptr;
    }
    return doc;
}

// The whole text must be a number: for "80a", from_chars stops at the "a" and the result is false,
// although value already holds 80. Callers must therefore test the result before using value.
// Overflow and empty text are reported through ec.
bool readInt(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// Gives 0 for a port that is absent, empty or malformed; in pugixml a missing child simply reads
// as empty text.
int portOf(pugi::xml_node profile, const char* name) {
    int value = 0;
    std::string text = profile.child(name).text().get();
    return readInt(text, value) ? value : 0;
}

} // namespace

const char* SendInputs::usage() {
    return "usage: pupitre-send --profile profil.xml --devices DIR --record record.xml [--room K]\n"
           "                    [--timeout-ms N] [--trace] [--gateway-password-stdin]\n"
           "       pupitre-send --help\n"
           "DIR holds irtrans.xml, globalc.xml and hue.xml, and optionally monMateriel.xml.\n"
           "--gateway-password-stdin reads the OpenWebNet gateway password from the first line of\n"
           "standard input.\n"
           "Exit codes: 0 sent; 2 unusable input; 3 still waiting after the timeout; 4 the device\n"
           "refused or failed the command (a refused or broken connection included).\n";
}

std::optional<SendInputs> SendInputs::read(int argc, char** argv, std::string& error) {
    SendInputs inputs;
    if (!inputs.parseArguments(argc, argv, error) || !inputs.loadFiles(error)) return std::nullopt;
    if (inputs.passwordOnStdin_ && !inputs.readGatewayPassword(error)) return std::nullopt;
    return inputs;
}

// Options may come in any order, and a repeated one keeps its last value. Argument 0 is the
// program's name, so the loop starts at 1.
bool SendInputs::parseArguments(int argc, char** argv, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        if (option == "--trace") {
            trace = true;
            continue;
        }
        // A password never comes as an argument, which other users of the machine can read.
        if (option == "--gateway-password-stdin") {
            passwordOnStdin_ = true;
            continue;
        }
        // Both flags without a value are dealt with above, so whatever is left needs a following
        // argument. This test precedes the name check: an unknown option in last place is reported
        // as missing its value.
        if (i + 1 >= argc) {
            error = "missing value after " + option;
            return false;
        }
        std::string value = argv[++i];
        if (option == "--profile") profilePath = value;
        else if (option == "--devices") devicesDir = value;
        else if (option == "--record") recordPath = value;
        else if (option == "--room") room = value;
        else if (option == "--timeout-ms") {
            // Zero is accepted, but "10s" is not, because readInt wants the whole text to be a
            // number.
            if (!readInt(value, timeoutMs) || timeoutMs < 0) {
                error = "--timeout-ms needs a number of milliseconds";
                return false;
            }
        } else {
            error = "unknown option " + option;
            return false;
        }
    }
    // Only these three have no default; the room and the timeout start with values from the
    // struct.
    if (profilePath.empty() || devicesDir.empty() || recordPath.empty()) {
        error = "--profile, --devices and --record are required";
        return false;
    }
    return true;
}

bool SendInputs::loadFiles(std::string& error) {
    XmlDocument profile = loadXml(profilePath, error);
    if (!profile) return false;
    // Elements missing from the profile do not fail the load: they leave an empty address or port
    // 0.
    pugi::xml_node p = profile->document_element();
    addresses.ServeurOWNIP = p.child("ServeurOWNIP").text().get();
    addresses.ServeurOWNPort = portOf(p, "ServeurOWNPort");
    addresses.ZIBASEIP = p.child("ZIBASEIP").text().get();
    addresses.USBUIRT_IP = p.child("USBUIRT_IP").text().get();
    addresses.USBUIRT_Port = portOf(p, "USBUIRT_Port");
    addresses.EvntGhstIP = p.child("EvntGhstIP").text().get();
    addresses.EvntGhstPort = portOf(p, "EvntGhstPort");

    const std::filesystem::path dir(devicesDir);
    // Each assignment stores the document in its member and tests it at once, so loading stops at
    // the first bad file.
    if (!(irtrans = loadXml((dir / "irtrans.xml").string(), error))) return false;
    if (!(globalc = loadXml((dir / "globalc.xml").string(), error))) return false;
    if (!(hue = loadXml((dir / "hue.xml").string(), error))) return false;
    const std::filesystem::path equipment = dir / "monMateriel.xml";
    // An absent file leaves monMateriel null and is no error, but a file that exists must load.
    if (std::filesystem::exists(equipment) && !(monMateriel = loadXml(equipment.string(), error))) return false;
    record = loadXml(recordPath, error);
    return bool(record);
}

bool SendInputs::readGatewayPassword(std::string& error) {
    std::string line;
    // getline fails only when there is nothing left to read, so a password without a final newline
    // is still accepted.
    if (!std::getline(std::cin, line)) {
        error = "--gateway-password-stdin: no password on standard input";
        return false;
    }
    // getline removes the LF but leaves the CR of a CR LF ending, which would otherwise become
    // part of the password. Other spaces are kept.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
        error = "--gateway-password-stdin: the password line is empty";
        return false;
    }
    gatewayPassword = std::move(line);
    return true;
}

} // namespace pupitre::send

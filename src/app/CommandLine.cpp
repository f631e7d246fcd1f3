/*
 * Turns the argument list into a CommandLine in one left-to-right pass. The first bad argument
 * fills `error` and ends the pass, so a caller has to test `error` before using the other fields.
 */
#include "app/CommandLine.h"

namespace pupitre {

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine line;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& a = arguments[i];
        // Steps `i` onto the value, so the loop does not read it as an option; a missing one sets
        // `error`.
        auto value = [&](QString& into) {
            if (i + 1 >= arguments.size()) {
                line.error = a + " needs a value";
                return;
            }
            into = arguments[++i];
        };
        if (a == "--data-dir") value(line.dataDir);
        else if (a == "--service") value(line.service);
        else if (a == "--script") value(line.script);
        else if (a == "--snapshot") value(line.snapshot);
        else if (a == "--offscreen") line.offscreen = true;
        else if (a == "--set-irdb") {
            line.setIrdb = true;
            value(line.irdbUrl);
            if (line.error.isEmpty()) value(line.irdbUser);
        }
        else if (a == "--memory-secrets") line.memorySecrets = true;
        else if (a == "--set-pin") line.setPin = true;
        else line.error = "unknown argument " + a;
        if (!line.error.isEmpty()) break;
    }
    // A base ending in "/api" becomes "/api/"; an empty one stays empty, so it still reads as not
    // given.
    if (!line.service.isEmpty() && !line.service.endsWith('/')) line.service += '/';
    return line;
}

QString CommandLine::usage() {
    return "usage: pupitre [--data-dir DIR] [--service URL] [--script FILE] [--snapshot FILE] [--offscreen] "
           "[--memory-secrets] [--set-irdb URL USER] [--set-pin]";
}

} // namespace pupitre

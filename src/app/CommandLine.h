#pragma once

#include <QString>
#include <QStringList>

namespace pupitre {

// The panel's command line:
//   pupitre [--data-dir DIR] [--service URL] [--script FILE] [--snapshot FILE] [--offscreen]
//           [--memory-secrets] [--set-irdb URL USER] [--set-pin]
struct CommandLine {
    QString dataDir;  // the private storage; empty: the platform's per-application data folder
    QString service;  // the configuration service's base URL; empty: the build setting
    QString script;   // an automation script to play
    QString snapshot; // a PNG written when the script ends (or one second after start)
    bool offscreen = false;
    bool memorySecrets = false; // the password kept in memory for this run, not in the keyring
    // The IR database's base URL and account user name to keep as settings of the panel; the
    // account password is read from standard input.
    QString irdbUrl, irdbUser;
    bool setIrdb = false;
    // Sets the editing PIN of the terminal kept in the local copy, read from standard input (an
    // empty line clears it), then exits.
    bool setPin = false;
    QString error;    // set when the arguments are not understood

    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};

} // namespace pupitre

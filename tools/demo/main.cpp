/*
 * Prints the summary of the log named by its one argument to standard output; exits with 2 on
 * wrong usage and 1 when the log cannot be opened.
 */
#include "DeviceLogSummary.h"

#include <fstream>
#include <iostream>

// pupitre-demo-summary LOG: what each simulated device received, from pupitre-homesim's log.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: pupitre-demo-summary HOMESIM_LOG\n";
        return 2;
    }
    std::ifstream log(argv[1]);
    if (!log) {
        std::cerr << "pupitre-demo-summary: cannot read " << argv[1] << "\n";
        return 1;
    }
    pupitre::demo::DeviceLogSummary summary;
    summary.read(log);
    summary.write(std::cout);
    return 0;
}

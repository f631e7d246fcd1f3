// The PostgreSQL server of one CTest run: "postgres-run start" (the fixture's setup) starts it
// for the ctest process that runs it, "postgres-run stop" (its cleanup) ends it. Every test of
// the run finds it by the same parent and takes a database of its own there. Without
// PostgreSQL installed the setup passes: the database tests say why they skip.
#include "support/PostgresCluster.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    using pupitre::test::PostgresCluster;
    if (argc != 2 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "usage: postgres-run start | stop\n");
        return 2;
    }
    qint64 runner = getppid();
    QString error;
    if (std::strcmp(argv[1], "stop") == 0) {
        if (!PostgresCluster::stopForRun(runner, error)) {
            std::fprintf(stderr, "postgres-run: %s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }
    if (PostgresCluster::programs().isEmpty()) {
        std::printf("PostgreSQL is not installed: the database tests will skip\n");
        return 0;
    }
    // A server that cannot start for the run fails no other test: each database test then
    // tries one of its own and says why that fails too.
    if (!PostgresCluster::startForRun(runner, error)) {
        std::printf("postgres-run: no server for this run: %s\n", qPrintable(error));
        return 0;
    }
    std::printf("PostgreSQL server of this run in %s\n", qPrintable(PostgresCluster::runFolder(runner)));
    return 0;
}

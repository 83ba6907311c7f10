/*
 * Hands the command line to bench::runAll() and exits with its result.
 */
#include "support/Figures.h"

int main(int argc, char** argv) {
    return bench::runAll(argc, argv);
}

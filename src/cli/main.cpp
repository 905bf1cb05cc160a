/*
 * Passes the arguments after the program name to RunCli, with the standard streams, and returns
 * its exit code.
 */
#include <iostream>

#include "cli/Cli.h"

int main(int argc, char** argv) {
    return pf::cli::RunCli({argv + 1, argv + argc}, std::cout, std::cerr);
}

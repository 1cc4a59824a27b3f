/*
 * Entry point: a lone help or version argument is answered here, and any other argument list,
 * after dropping the program name, goes as strings to shrinkwell::run, which writes to standard
 * output.
 */
#include "Shrinkwell.h"

#include <iostream>
#include <string_view>

#include "console/ConsoleOptions.h"

namespace {

constexpr std::string_view kHelp =
    "usage: Shrinkwell DBFILE\n"
    "       Shrinkwell --help | --version\n"
    "\n"
    "Compacts the embedded database file DBFILE in place. It refuses while a program is\n"
    "connected to the database. What it did or why it stopped is printed on standard\n"
    "output, and the exit status is 0 either way: the program that starts it reads the\n"
    "printed lines.\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this help and exit\n"
    "  --version      show the version and exit\n";

}  // namespace

int main(int argc, char** argv)
{
    // Help and version count only as the sole argument; alongside other arguments they reach run
    // as ordinary parameters.
    if (argc == 2 && calvora::console::IsHelpOption(argv[1]))
        return calvora::console::PrintHelp(kHelp);
    if (argc == 2 && calvora::console::IsVersionOption(argv[1]))
        return calvora::console::PrintVersion("Shrinkwell");
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    // run always returns 0.
    return shrinkwell::run(parameters, std::cout);
}

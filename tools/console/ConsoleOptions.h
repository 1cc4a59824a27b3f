// What every console tool answers the same way: --help prints the usage on standard
// output and ends with 0, --version prints the program and its version, and a usage
// error goes to standard error with exit status 2. Plain C++: Shrinkwell and the
// script runner link no Qt.
#pragma once

#include <cstdio>
#include <string_view>

#include "calvora_version.h"

namespace calvora::console {

constexpr int kUsageError = 2;

inline bool IsHelpOption(std::string_view argument)
{
    return argument == "--help" || argument == "-h";
}

inline bool IsVersionOption(std::string_view argument)
{
    return argument == "--version";
}

inline int PrintHelp(std::string_view usage)
{
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
}

// "calvora-admin 3.0.1 (git 0123456789)"
inline int PrintVersion(const char *program)
{
    std::printf("%s %s\n", program, CALVORA_VERSION_TEXT);
    return 0;
}

inline int UsageError(std::string_view usage)
{
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return kUsageError;
}

}  // namespace calvora::console

#pragma once

#include <string_view>

namespace calvora::admin {

// The usage of every subcommand, as --help shows it and a usage error repeats it.
std::string_view FullUsage();

// The usage and options of one subcommand ("user", "field", ...); the full usage for a
// name that is not one.
std::string_view CommandHelp(std::string_view command);

}  // namespace calvora::admin

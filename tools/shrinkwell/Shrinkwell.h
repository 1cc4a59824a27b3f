// Shrinkwell: compacts an embedded (SQLite) gage database file in place.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace shrinkwell {

// The temporary file for the database file `database`: "tmp_" + its file
// name, in the same folder. A bare file name gives a bare "tmp_" name, so
// the temporary file lands beside the database in the current folder.
std::string tempPathFor(const std::string& database);

// Runs the tool with the command-line parameters (without the program
// name) and writes its console lines to `out`. Always returns 0.
int run(const std::vector<std::string>& parameters, std::ostream& out);

} // namespace shrinkwell

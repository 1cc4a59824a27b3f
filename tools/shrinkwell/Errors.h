// Error types of Shrinkwell. Every failure ends the run with one console
// line "<type name>: <message>", so each type carries the name it prints.
#pragma once

#include <stdexcept>
#include <string>

namespace shrinkwell {

class EShrinkwellError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    virtual const char* typeName() const noexcept = 0;
};

// The database engine refused or failed: the file is locked, in use,
// not a database, damaged, or could not be read or written.
class EDatabaseError : public EShrinkwellError {
public:
    using EShrinkwellError::EShrinkwellError;
    const char* typeName() const noexcept override { return "EDatabaseError"; }
};

// The compacted copy did not pass its checks; the original stays.
class ECompactError : public EShrinkwellError {
public:
    using EShrinkwellError::EShrinkwellError;
    const char* typeName() const noexcept override { return "ECompactError"; }
};

// A file system operation (deleting the old temporary file, renaming) failed.
class EInOutError : public EShrinkwellError {
public:
    using EShrinkwellError::EShrinkwellError;
    const char* typeName() const noexcept override { return "EInOutError"; }
};

} // namespace shrinkwell

#pragma once

#include <stdexcept>

namespace calvora {

// Ends a command the user chose to stop after being asked (the question was the
// message): whatever catches it says nothing more.
class OperationStopped : public std::runtime_error {
public:
    OperationStopped() : std::runtime_error("stopped by the user") {}
};

}  // namespace calvora

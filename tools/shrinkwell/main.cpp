#include "Shrinkwell.h"

#include <iostream>

int main(int argc, char** argv)
{
    std::vector<std::string> parameters;
    for (int i = 1; i < argc; ++i)
        parameters.emplace_back(argv[i]);
    return shrinkwell::run(parameters, std::cout);
}

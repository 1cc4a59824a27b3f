#include "Commands.h"

#include <cstdio>

int runRenderCommand(const QStringList &)
{
    std::fputs("calvora-report render: not available yet\n", stderr);
    return 1;
}

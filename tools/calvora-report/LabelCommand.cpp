#include "Commands.h"

#include <cstdio>

int runLabelCommand(const QStringList &)
{
    std::fputs("calvora-report label: not available yet\n", stderr);
    return 1;
}

#pragma once

// The subcommands of calvora-report. Each takes the arguments after its own
// name and returns the process exit status (0 done, 1 failure with a message on
// standard error, 2 usage error).
#include <QStringList>

int runLabelCommand(const QStringList &args);
int runRenderCommand(const QStringList &args);
int runTraceCommand(const QStringList &args);

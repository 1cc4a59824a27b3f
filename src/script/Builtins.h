// The built-in host functions every script is linked against.
#pragma once

#include "ScriptHost.h"

namespace calvora::script {

// Append the three built-in lists to `list`, in this order.
void RegisterNumericFunctions(THostFunctionList& list);  // 33 entries
void RegisterStringFunctions(THostFunctionList& list);   // 13 entries
void RegisterListFunctions(THostFunctionList& list);     // 12 entries (lists, files, clipboard, ...)

// The caller's functions followed by the three built-in lists.
THostFunctionList BuildFunctionList(const THostFunctionList* callerFunctions);

}  // namespace calvora::script

// Fusing: the script machine's peephole pass over a loaded program.
#pragma once

#include <vector>

#include "Opcodes.h"
#include "Program.h"

namespace calvora::script {

// Replaces frequent instruction sequences by one record that does the same
// work (see the fused operations in Opcodes.h). `single` holds the records
// of the lines, one each, plus the END record; program.code starts as a copy
// of them, and each fused record replaces the record of its first line there.
// The records behind the first one stay as they are, so a jump into the
// middle of a sequence still runs the single instructions; a sequence is
// fused only when no jump or return lands inside it. A fused record falls
// back to the single instructions whenever one of them would report a fault
// (stack room, frame slots), so the messages stay the same.
// The constants and argument sources of fused records go to program.consts
// and program.args.
void FuseSequences(const std::vector<Instr>& single, TProgram& program);

}  // namespace calvora::script

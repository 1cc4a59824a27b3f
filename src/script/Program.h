// A program as the script machine runs it: the records the loader builds
// from assembly text and the constants they refer to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Opcodes.h"
#include "StringMemory.h"

namespace calvora::script {

struct TProgram {
  // One record per line plus the END record after the last line, fused (see
  // Fuse.h), then the same lines unfused: a fused record that cannot run as
  // one step goes on with the single instructions of its line.
  std::vector<Instr> code;
  std::vector<std::u16string> pool;   // string constants and fault texts
  std::vector<std::uint8_t> poolNul;  // NulMark of each pool entry
  std::vector<double> consts;         // numeric operands of fused records
  std::vector<ArgSource> args;        // argument sources of fused host calls

  void Clear() {
    code.clear();
    pool.clear();
    poolNul.clear();
    consts.clear();
    args.clear();
  }
  // Adds a string to the pool; returns its index.
  std::int32_t AddString(const std::u16string& s) {
    pool.push_back(s);
    poolNul.push_back(MarkOf(s));
    return static_cast<std::int32_t>(pool.size() - 1);
  }
};

}  // namespace calvora::script

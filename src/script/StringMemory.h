// The strings of a run of the script machine and the count of their memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Opcodes.h"
#include "ScriptHost.h"
#include "ScriptMath.h"  // CALVORA_HOT_INLINE

namespace calvora::script {

// What is known of a string slot: whether its text holds a NUL. A host
// function sees a string argument up to its first NUL; knowing that there
// is none spares the scan. Every write to a string slot sets its mark.
enum NulMark : std::uint8_t { kNulUnknown, kNulFree, kNulInside };

inline std::uint8_t MarkOf(const std::u16string& s) {
  return s.find(u'\0') == std::u16string::npos ? kNulFree : kNulInside;
}

// Text of a string slot as a host function sees it: up to its first NUL.
// Learns the slot's mark on the way.
inline std::u16string_view ArgText(const std::u16string& s, std::uint8_t& mark) {
  if (mark == kNulFree) return s;
  const std::size_t nul = s.find(u'\0');
  if (nul == std::u16string::npos) {
    mark = kNulFree;
    return s;
  }
  mark = kNulInside;
  return std::u16string_view(s).substr(0, nul);
}

// Mark of a string made by joining two strings. Every string append runs
// it, so it stays inline in the interpreter loop.
CALVORA_HOT_INLINE std::uint8_t JoinedMark(std::uint8_t a, std::uint8_t b) {
  if (a == kNulFree && b == kNulFree) return kNulFree;
  return a == kNulInside || b == kNulInside ? kNulInside : kNulUnknown;
}

// The string of every global variable and every stack entry, each with its
// NulMark, and what they hold in all. A run may hold so many code units of
// buffer capacity (its string memory), and no string longer than its
// longest-string limit; beyond either it raises "Out of memory". Only the
// string instructions touch this; the numeric ones never do.
class TStringMemory {
 public:
  // Starts the count for a run with its limits (fixed for the run). The
  // stack starts empty, so its strings are dropped; the variables' text
  // stays and is counted.
  void StartRun(std::size_t maxLength, std::size_t maxBytes);
  // Drops the stack's strings, with `variablesToo` the variables' as well.
  // The count is left as it was.
  void ReleaseStrings(bool variablesToo);
  // After a run that ran out of memory: drops every string, so that the next
  // run starts with room, not with what this one piled up.
  void ReleaseAll() {
    ReleaseStrings(true);
    heldUnits_ = 0;
  }

  // Gives `s` (a variable or stack entry) room for `size` code units;
  // "Out of memory" beyond the longest-string limit, whatever room `s`
  // already has.
  void MakeRoom(std::u16string& s, std::size_t size);
  // to := from, counting a larger buffer.
  void Copy(std::u16string& to, const std::u16string& from) {
    if (from.size() > to.capacity()) MakeRoom(to, from.size());
    to.assign(from);
  }
  // Moves a string built outside the machine into `slot`.
  void Adopt(std::u16string& slot, std::u16string& fresh);
  // Whether `units` more would still fit.
  bool HasRoomFor(std::size_t units) const { return heldUnits_ + units <= limitUnits_; }
  // Counts text kept outside the machine (see TExecutive::Retain).
  void Retain(std::size_t units);
  void Release(std::size_t units) { heldUnits_ -= units < heldUnits_ ? units : heldUnits_; }

  std::u16string* Variables() { return variables_.data(); }
  std::uint8_t* VariableMarks() { return variableMarks_.data(); }
  std::u16string* Stack() { return stack_.data(); }
  std::uint8_t* StackMarks() { return stackMarks_.data(); }
  const std::u16string& Variable(int index) const { return variables_[static_cast<std::size_t>(index)]; }

 private:
  std::array<std::u16string, kDataEntries> variables_{};
  std::array<std::uint8_t, kDataEntries> variableMarks_{};
  std::array<std::u16string, kStackEntries> stack_{};
  std::array<std::uint8_t, kStackEntries> stackMarks_{};
  std::size_t maxLength_ = 0;   // longest string, in code units
  std::size_t heldUnits_ = 0;   // capacity of all variable and stack strings, plus retained text
  std::size_t limitUnits_ = 0;  // string memory of a run, in code units
};

}  // namespace calvora::script

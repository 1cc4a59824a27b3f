/*
 * Bookkeeping for TStringMemory: each growth of a variable or stack string is checked against the
 * run's limits before anything is allocated. A failed check throws and leaves the count unchanged;
 * on success, heldUnits_ takes the capacity the buffer really got.
 */
#include "StringMemory.h"

namespace calvora::script {

void TStringMemory::StartRun(std::size_t maxLength, std::size_t maxBytes) {
  maxLength_ = maxLength;
  // The limit is kept in code units, so 1,000,000 bytes allow 500,000.
  limitUnits_ = maxBytes / sizeof(char16_t);
  ReleaseStrings(false);
  std::size_t held = 0;
  for (const auto& s : variables_) held += s.capacity();
  for (const auto& s : stack_) held += s.capacity();
  heldUnits_ = held;
}

void TStringMemory::ReleaseStrings(bool variablesToo) {
  for (auto& s : stack_) std::u16string().swap(s);
  stackMarks_.fill(kNulFree);
  if (variablesToo) {
    for (auto& s : variables_) std::u16string().swap(s);
    variableMarks_.fill(kNulFree);
  }
}

void TStringMemory::MakeRoom(std::u16string& s, std::size_t size) {
  if (size > maxLength_) RaiseOutOfMemory();
  const std::size_t old = s.capacity();
  if (size <= old) return;
  // Growing may take up to twice the old buffer (amortised appending).
  const std::size_t worst = size > 2 * old ? size : 2 * old;
  // old is added on the right because it is already counted; old 100 and size 150 test a worst
  // case of 200, which is net 100 more units.
  if (heldUnits_ + worst > limitUnits_ + old) RaiseOutOfMemory();
  s.reserve(size);
  heldUnits_ = heldUnits_ - old + s.capacity();
}

void TStringMemory::Adopt(std::u16string& slot, std::u16string& fresh) {
  if (fresh.size() > maxLength_) RaiseOutOfMemory();
  const std::size_t old = slot.capacity();
  const std::size_t cap = fresh.capacity();
  if (heldUnits_ + cap > limitUnits_ + old) RaiseOutOfMemory();
  slot.swap(fresh);
  // fresh leaves with slot's old buffer, which is no longer counted.
  heldUnits_ = heldUnits_ - old + cap;
}

void TStringMemory::Retain(std::size_t units) {
  if (heldUnits_ + units > limitUnits_) RaiseOutOfMemory();
  heldUnits_ += units;
}

}  // namespace calvora::script

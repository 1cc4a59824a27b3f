// Arithmetic with the fault rules of the script language: division by zero,
// invalid operations (0/0, roots and logarithms of negative numbers) and
// overflow raise an error instead of producing NaN or infinity.
#pragma once

#include <cmath>
#include <cstdint>

#include "ScriptHost.h"

namespace calvora::script {

// Result of a binary operation; called only for a result that is not finite.
[[gnu::cold]] double CheckSlow(double r, double a, double b);

// The checks below sit in the machine's hottest paths; they stay inline
// however large the interpreter loop grows.
#define CALVORA_HOT_INLINE [[gnu::always_inline]] inline

CALVORA_HOT_INLINE double Checked(double r, double a, double b) {
  return std::isfinite(r) ? r : CheckSlow(r, a, b);
}
CALVORA_HOT_INLINE double Checked1(double r, double a) { return std::isfinite(r) ? r : CheckSlow(r, a, 0); }

CALVORA_HOT_INLINE double ScriptAdd(double a, double b) { return Checked(a + b, a, b); }
CALVORA_HOT_INLINE double ScriptSub(double a, double b) { return Checked(a - b, a, b); }
CALVORA_HOT_INLINE double ScriptMul(double a, double b) { return Checked(a * b, a, b); }
CALVORA_HOT_INLINE double ScriptDiv(double a, double b) {
  if (b == 0) {
    if (a == 0) RaiseInvalidOp();
    if (std::isfinite(a)) RaiseZeroDivide();
  }
  return Checked(a / b, a, b);
}
// frac(a / b) * b, the fraction keeping its sign.
inline double ScriptMod(double a, double b) {
  const double q = ScriptDiv(a, b);
  return ScriptMul(q - std::trunc(q), b);
}
double ScriptPow(double a, double b);

// Whole-number conversions that fail like the arithmetic above.
std::int64_t TruncToInt64(double x);  // toward 0
std::int64_t RoundToInt64(double x);  // halves to even
// Same, limited to the 32-bit range (for counts and positions).
std::int64_t TruncClamped(double x);

}  // namespace calvora::script

/*
 * Out-of-line half of the script arithmetic: the error raisers, the slow check behind the inline
 * operators, exponentiation and the conversions to whole numbers. The inline operators call
 * CheckSlow only once a result is not finite, so finite results never leave the hot path. Every
 * fault ends in a Raise function, which throws instead of returning.
 */
#include "ScriptMath.h"

#include <cfloat>

namespace calvora::script {

void RaiseZeroDivide() { throw EScriptError("Floating point division by zero"); }
void RaiseInvalidOp() { throw EScriptError("Invalid floating point operation"); }
void RaiseOverflow() { throw EScriptError("Floating point overflow"); }
void RaiseOutOfMemory() { throw EScriptOutOfMemory(); }

double CheckSlow(double r, double a, double b) {
  if (std::isnan(r)) {
    // NaN from two non-NaN operands, such as inf - inf, is an invalid operation; a NaN operand
    // just passes through.
    if (!std::isnan(a) && !std::isnan(b)) RaiseInvalidOp();
    return r;
  }
  // Infinity from finite operands is overflow; an infinite operand passes through.
  if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) RaiseOverflow();
  return r;
}

static long double IntPower(long double base, std::uint64_t e) {
  long double result = 1;
  while (e) {
    if (e & 1) result *= base;
    e >>= 1;
    if (e) base *= base;
  }
  return result;
}

double ScriptPow(double a, double b) {
  if (b == 0) return 1;
  if (std::isnan(a) || std::isnan(b)) return a + b;
  if (a == 0 && b > 0) return 0;
  long double r;
  // Whole exponents up to 2^31-1 use repeated squaring, which also works for a negative base:
  // (-2)^3 = -8, where ln would fail.
  if (b == std::trunc(b) && std::fabs(b) <= 2147483647.0) {
    const std::uint64_t e = static_cast<std::uint64_t>(std::fabs(b));
    r = IntPower(a, e);
    if (b < 0) {
      if (r == 0) RaiseZeroDivide();
      r = 1.0L / r;
    }
  } else {
    if (a < 0) RaiseInvalidOp();
    if (a == 0) RaiseZeroDivide();  // ln 0
    r = std::exp(static_cast<long double>(b) * std::log(static_cast<long double>(a)));
  }
  if (std::isnan(r)) RaiseInvalidOp();
  if (std::fabs(r) > static_cast<long double>(DBL_MAX)) {
    if (std::isfinite(a) && std::isfinite(b)) RaiseOverflow();
  }
  return static_cast<double>(r);
}

std::int64_t TruncToInt64(double x) {
  if (!(x > -9223372036854775808.0 && x < 9223372036854775808.0)) RaiseInvalidOp();
  return static_cast<std::int64_t>(x);
}

std::int64_t RoundToInt64(double x) {
  const double r = std::nearbyint(x);
  if (!(r > -9223372036854775808.0 && r < 9223372036854775808.0)) RaiseInvalidOp();
  return static_cast<std::int64_t>(r);
}

std::int64_t TruncClamped(double x) {
  if (std::isnan(x)) RaiseInvalidOp();
  if (x > 2147483647.0) return 2147483647;
  if (x < -2147483648.0) return -2147483648LL;
  return static_cast<std::int64_t>(x);
}

}  // namespace calvora::script

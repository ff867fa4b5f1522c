// Which build of the hot kernels runs (see wide_path.h).
#include "wide_path.h"

#include <cstdlib>

namespace {

bool detect_wide_path() {
#if defined(__x86_64__) || defined(__i386__)
  const char* baseline_only = std::getenv("ORBEXA_BASELINE_ONLY");
  if (baseline_only != nullptr && baseline_only[0] != '\0') return false;
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#else
  return false;
#endif
}

// Read-only after start-up.
const bool kWidePath = detect_wide_path();

}  // namespace

namespace orbexa {

bool wide_path() { return kWidePath; }

}  // namespace orbexa

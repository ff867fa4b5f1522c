// SPDX-License-Identifier: MIT
// Which build of the hot kernels runs (see wide_path.h).
#include "wide_path.h"

#include <cstdlib>

#if (defined(__x86_64__) || defined(__i386__)) && defined(__has_include)
#if __has_include(<sys/platform/x86.h>)
#include <sys/platform/x86.h>
#define ORBEXA_HAVE_LIBC_CPU_FEATURES 1
#endif
#endif

namespace {

bool detect_wide_path() {
#if defined(__x86_64__) || defined(__i386__)
  const char* baseline_only = std::getenv("ORBEXA_BASELINE_ONLY");
  if (baseline_only != nullptr && baseline_only[0] != '\0') return false;
#if defined(ORBEXA_HAVE_LIBC_CPU_FEATURES)
  // The C library has already asked the processor (and the system, for the saved vector
  // state) at start-up; asking it again costs a tenth of a millisecond in a virtual machine.
  return CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(FMA);
#else
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
#endif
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

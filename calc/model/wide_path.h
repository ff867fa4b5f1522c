// SPDX-License-Identifier: MIT
// Which build of the hot kernels runs: the wide one (AVX2 and FMA) where the processor has
// those instructions, the baseline one elsewhere. Not exported.
#ifndef ORBEXA_MODEL_WIDE_PATH_H
#define ORBEXA_MODEL_WIDE_PATH_H

namespace orbexa {

// True when the processor has AVX2 and FMA and the environment variable ORBEXA_BASELINE_ONLY
// was not set (to anything but empty) when the library was loaded. Decided once at load and
// never changed, so every thread sees the same answer; ORBEXA_BASELINE_ONLY lets the tests
// (and anyone who wants to compare) run the baseline build on any processor.
bool wide_path();

}  // namespace orbexa

#endif

// SPDX-License-Identifier: MIT
// Fuzz harness: the first byte picks the settings parser (the rest is the file's text) or the
// wheel's layout (the rest is finite doubles of any size: ascendant, midheaven, twelve cusps, then bodies), and
// the aspects between those bodies. Bad settings must end in InputError and nothing else.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/chart/aspects.h"
#include "engine/text/errors.h"
#include "engine/chart/settings.h"
#include "engine/wheel/wheel_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (data[0] % 2 == 0) {
    try {
      host::HostSettings s =
          host::ParseSettings(std::string(reinterpret_cast<const char*>(data + 1), size - 1), "fuzz");
      for (double o : s.aspects.orb)
        if (!(o >= 0 && o <= 30)) __builtin_trap();
    } catch (const host::InputError&) {
    }
    return 0;
  }
  std::vector<double> v((size - 1) / sizeof(double));
  if (v.size() < 14) return 0;
  std::memcpy(v.data(), data + 1, v.size() * sizeof(double));
  for (double& x : v)
    if (!std::isfinite(x)) x = 0;  // the layout takes degrees: finite numbers of any size
  host::WheelInput in;
  in.asc = v[0];
  in.mc = v[1];
  for (int k = 1; k <= 12; ++k) in.cusp[k] = v[1 + k];
  std::vector<host::AspectPoint> points;
  for (size_t i = 14; i < v.size() && i < 14 + 26; ++i) {
    int body = static_cast<int>(i - 14) % 15 + 1;
    (i < 27 ? in.inner : in.outer).push_back({body, v[i], (i % 3) == 0});
    points.push_back({body, v[i], i % 2 ? 1.0 : -0.5});
  }
  host::WheelLayout l = host::LayOutWheel(in);
  if (l.texts.empty()) __builtin_trap();
  host::FindAspects(points, host::AspectSettings::Defaults());
  return 0;
}

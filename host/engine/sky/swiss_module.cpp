// SPDX-License-Identifier: MIT
// The Swiss Ephemeris module (liborbexa-swiss.so): Debian's libswe behind the plain seam of
// swiss_module.h. This file and the library it links are under AGPL-3.0 where shipped together.
#include "engine/sky/swiss_module.h"

#include <dirent.h>

#include <cstdio>
#include <cstring>

extern "C" {
#include <swephexp.h>
}

namespace host {
namespace {

// No C++ runtime in here: the module is loaded beside a program that carries its own, and the
// system's would cost every such command its loading (as much as the chart itself).
char g_path[4096];  // written once by open, before any other call

void CopyText(const char* text, char* out, size_t size) {
  if (size == 0) return;
  std::snprintf(out, size, "%s", text);
}

// libswe keeps the data folder per thread.
void OnThisThread() {
  thread_local bool set = false;
  if (set) return;
  swe_set_ephe_path(g_path);
  set = true;
}

double NewYear(int year) {
  return swe_julday(year, 1, 1, 0.0, year < 1583 ? SE_JUL_CAL : SE_GREG_CAL);
}

// Which six-century files of kind `stem` ("sepl", "semo") the folder holds: each file holds six
// centuries, "sepl_18.se1" from 1800, "seplm06.se1" from -600; present[c + kBlockBias] for the
// file from century c (a multiple of 6 in [-54, 54]).
constexpr int kBlockBias = 60, kBlockSlots = 121;

void Blocks(const char* folder, const char* stem, bool present[kBlockSlots]) {
  for (int i = 0; i < kBlockSlots; ++i) present[i] = false;
  DIR* dir = opendir(folder);
  if (dir == nullptr) return;
  const size_t n = std::strlen(stem);
  while (dirent* e = readdir(dir)) {
    const char* name = e->d_name;
    if (std::strlen(name) != n + 7 || std::strncmp(name, stem, n) != 0 ||
        std::strcmp(name + n + 3, ".se1") != 0)
      continue;
    const char sign = name[n];
    const char a = name[n + 1], b = name[n + 2];
    if ((sign != '_' && sign != 'm') || a < '0' || a > '9' || b < '0' || b > '9') continue;
    const int century = (a - '0') * 10 + (b - '0');
    if (century <= 54) present[(sign == 'm' ? -century : century) + kBlockBias] = true;
  }
  closedir(dir);
}

int Open(const char* path, double* first, double* last, char* error, size_t error_size) {
  std::snprintf(g_path, sizeof g_path, "%s", path);
  bool planets[kBlockSlots], moon[kBlockSlots];
  Blocks(g_path, "sepl", planets);
  Blocks(g_path, "semo", moon);
  auto both = [&](int century) {
    const int i = century + kBlockBias;
    return i >= 0 && i < kBlockSlots && planets[i] && moon[i];
  };
  // Runs of six-century blocks present for both; the run holding the present, else the longest.
  int best_from = 0, best_to = 0;
  bool best_now = false;
  for (int start = -54; start <= 54; start += 6) {
    if (!both(start) || both(start - 6)) continue;
    int end = start;
    while (both(end)) end += 6;
    const bool now = start <= 20 && 20 < end;
    if ((now && !best_now) || (now == best_now && end - start > best_to - best_from)) {
      best_from = start;
      best_to = end;
      best_now = now;
    }
  }
  if (best_to == best_from) {
    std::snprintf(error, error_size, "no planet and Moon files (sepl_*.se1, semo_*.se1) in %s",
                  g_path);
    return 0;
  }
  *first = NewYear(best_from * 100);
  *last = NewYear(best_to * 100);
  OnThisThread();
  return 1;
}

void SetSidereal(int32_t mode, double epoch, double degrees) {
  OnThisThread();
  swe_set_sid_mode(mode, epoch, degrees);
}

int Position(double jd, int32_t body, int32_t flags, double out[6], char* error,
             size_t error_size) {
  OnThisThread();
  char serr[AS_MAXCH] = {0};
  const int32_t got = swe_calc_ut(jd, body, flags | SEFLG_SWIEPH, out, serr);
  if (got < 0) {
    CopyText(serr, error, error_size);
    return 0;
  }
  // The mean node and apogee are formulas; every other body must come from the files, not
  // from the analytic theory libswe falls back to without them.
  if (!(got & SEFLG_SWIEPH) && body != SE_MEAN_NODE && body != SE_MEAN_APOG) {
    CopyText("the data files do not cover this instant", error, error_size);
    return 0;
  }
  return 1;
}

int Houses(double jd, double lat, double lon_east, int32_t letter, int sidereal,
           double cusps[13], double ascmc[10]) {
  OnThisThread();
  const int32_t flags = sidereal ? SEFLG_SIDEREAL : 0;
  return swe_houses_ex(jd, flags, lat, lon_east, letter, cusps, ascmc) == OK ? 1 : 0;
}

double Ayanamsa(double jd, int true_value) {
  OnThisThread();
  if (!true_value) return swe_get_ayanamsa_ut(jd);
  double value = 0;
  char serr[AS_MAXCH] = {0};
  swe_get_ayanamsa_ex_ut(jd, SEFLG_SWIEPH, &value, serr);
  return value;
}

double TrueObliquity(double jd) {
  OnThisThread();
  double x[6] = {0};
  char serr[AS_MAXCH] = {0};
  swe_calc_ut(jd, SE_ECL_NUT, SEFLG_SWIEPH, x, serr);
  return x[0];
}

double SiderealTime(double jd) {
  OnThisThread();
  return swe_sidtime(jd);
}

double Crossing(int moon, double target, double jd, int sidereal, char* error,
                size_t error_size) {
  OnThisThread();
  char serr[AS_MAXCH] = {0};
  const int32_t flags = SEFLG_SWIEPH | (sidereal ? SEFLG_SIDEREAL : 0);
  const double found = moon ? swe_mooncross_ut(target, jd, flags, serr)
                            : swe_solcross_ut(target, jd, flags, serr);
  if (found < jd) CopyText(serr[0] ? serr : "no crossing found", error, error_size);
  return found;
}

int Star(const char* name, double jd, int sidereal, double out[6], char* error,
         size_t error_size) {
  OnThisThread();
  char star[2 * SE_MAX_STNAME + 2];
  std::snprintf(star, sizeof star, "%s", name);
  char serr[AS_MAXCH] = {0};
  const int32_t flags = SEFLG_SWIEPH | SEFLG_SPEED | (sidereal ? SEFLG_SIDEREAL : 0);
  if (swe_fixstar2_ut(star, jd, flags, out, serr) < 0) {
    CopyText(serr, error, error_size);
    return 0;
  }
  return 1;
}

const SwissFunctions kFunctions = {Open,     SetSidereal,   Position,     Houses, Ayanamsa,
                                   TrueObliquity, SiderealTime, Crossing, Star};

}  // namespace
}  // namespace host

extern "C" __attribute__((visibility("default"))) const host::SwissFunctions*
orbexa_swiss_functions() {
  return &host::kFunctions;
}

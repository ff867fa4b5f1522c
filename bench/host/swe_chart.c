// SPDX-License-Identifier: MIT
/* The peer of `orbexa chart`: a minimal C program that prints the same listing of a natal chart
 * (bodies with latitude, motion and house, angles, Placidus cusps, major aspects) with Swiss
 * Ephemeris. Benchmark only; it takes the flags of `orbexa chart` in their decimal forms:
 *   swe_chart --date 1995-03-21 --time 14:30 --zone -3 --lon -46.633 --lat -23.55
 */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <swephexp.h>

static const char* const kSigns[] = {"Ari", "Tau", "Gem", "Can", "Leo", "Vir",
                                     "Lib", "Sco", "Sag", "Cap", "Aqu", "Pis"};

static double Mod360(double x) {
  double r = fmod(x, 360.0);
  return r < 0 ? r + 360.0 : r;
}

static double Separation(double a, double b) {
  double d = Mod360(b - a);
  return d > 180.0 ? 360.0 - d : d;
}

static void Zodiac(double lon, char* out, size_t size) {
  long m = (long)floor(Mod360(lon) * 60.0 + 1e-9) % (360 * 60);
  snprintf(out, size, "%2ld\xC2\xB0%02ld' %s", (m % 1800) / 60, m % 60, kSigns[m / 1800]);
}

static void SignedDm(double deg, char* out, size_t size) {
  long m = lround(fabs(deg) * 60.0);
  snprintf(out, size, "%c%ld\xC2\xB0%02ld'", deg < 0 ? '-' : '+', m / 60, m % 60);
}

/* Left-justified to `width` characters (the degree sign is two bytes). */
static void Pad(const char* s, int width, int right) {
  int chars = 0;
  for (const char* p = s; *p; ++p)
    if ((*p & 0xC0) != 0x80) ++chars;
  if (right) printf("%*s%s", width > chars ? width - chars : 0, "", s);
  else printf("%s%*s", s, width > chars ? width - chars : 0, "");
}

static int HouseOf(const double* cusp, double lon) {
  for (int k = 1; k <= 12; ++k) {
    double span = Mod360(cusp[k % 12 + 1] - cusp[k]);
    if (Mod360(lon - cusp[k]) < span) return k;
  }
  return 1;
}

int main(int argc, char** argv) {
  const char *date = NULL, *time = NULL, *zone = NULL, *lon = NULL, *lat = NULL;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!strcmp(argv[i], "--date")) date = argv[i + 1];
    else if (!strcmp(argv[i], "--time")) time = argv[i + 1];
    else if (!strcmp(argv[i], "--zone")) zone = argv[i + 1];
    else if (!strcmp(argv[i], "--lon")) lon = argv[i + 1];
    else if (!strcmp(argv[i], "--lat")) lat = argv[i + 1];
  }
  int y, mo, d, h, mi, s = 0;
  if (!date || !time || !zone || !lon || !lat || sscanf(date, "%d-%d-%d", &y, &mo, &d) != 3 ||
      sscanf(time, "%d:%d:%d", &h, &mi, &s) < 2) {
    fprintf(stderr, "usage: swe_chart --date Y-M-D --time H:M --zone H --lon D --lat D\n");
    return 2;
  }
  double zh = atof(zone), geolon = atof(lon), geolat = atof(lat);
  double jd_ut = swe_julday(y, mo, d, h + mi / 60.0 + s / 3600.0 - zh, SE_GREG_CAL);
  swe_set_ephe_path(SWE_EPHE_DIR);

  static const int kBodies[] = {SE_SUN,    SE_MOON,   SE_MERCURY, SE_VENUS, SE_MARS,
                                SE_JUPITER, SE_SATURN, SE_URANUS,  SE_NEPTUNE, SE_PLUTO,
                                SE_TRUE_NODE};
  static const char* const kNames[] = {"Sun",    "Moon",   "Mercury", "Venus",   "Mars",
                                       "Jupiter", "Saturn", "Uranus",  "Neptune", "Pluto",
                                       "North Node", "South Node", "Fortune"};
  double pos[13][3];
  char err[AS_MAXCH];
  for (int b = 0; b < 11; ++b) {
    double x[6];
    if (swe_calc_ut(jd_ut, kBodies[b], SEFLG_SWIEPH | SEFLG_SPEED, x, err) < 0) {
      fprintf(stderr, "swe_chart: %s\n", err);
      return 1;
    }
    pos[b][0] = x[0];
    pos[b][1] = x[1];
    pos[b][2] = x[3];
  }
  double cusp[13], ascmc[10];
  swe_houses_ex(jd_ut, 0, geolat, geolon, 'P', cusp, ascmc);
  pos[11][0] = Mod360(pos[10][0] + 180.0);
  pos[11][1] = pos[11][2] = 0;
  pos[12][0] = Mod360(ascmc[0] + pos[1][0] - pos[0][0]);
  pos[12][1] = pos[12][2] = 0;

  double ut_hours = 0;
  int uy, um, ud;
  swe_revjul(jd_ut, SE_GREG_CAL, &uy, &um, &ud, &ut_hours);
  int secs = (int)(ut_hours * 3600.0 + 0.5);
  printf("Natal chart\n");
  printf("Born %04d-%02d-%02d %02d:%02d:%02d UTC%c%02d:%02d, %s %s\n", y, mo, d, h, mi, s,
         zh < 0 ? '-' : '+', (int)fabs(zh), (int)lround(fabs(zh) * 60) % 60, lon, lat);
  printf("Universal time %02d:%02d:%02d on %04d-%02d-%02d, Julian day %.6f\n", secs / 3600,
         secs / 60 % 60, secs % 60, uy, um, ud, jd_ut);
  printf("Tropical zodiac, Placidus houses, true node\n\n");
  printf("Body          Position      Latitude  Motion/day  House\n");
  char a[32], b[32], c[32];
  for (int k = 0; k < 13; ++k) {
    char name[32];
    snprintf(name, sizeof name, "%s%s", kNames[k], pos[k][2] < 0 && k < 10 ? " R" : "");
    Zodiac(pos[k][0], a, sizeof a);
    SignedDm(pos[k][1], b, sizeof b);
    SignedDm(pos[k][2], c, sizeof c);
    Pad(name, 14, 0);
    Pad(a, 12, 0);
    Pad(b, 10, 1);
    Pad(c, 12, 1);
    printf("  %5d\n", HouseOf(cusp, pos[k][0]));
  }
  printf("\nAngles\n");
  const char* const angle_names[] = {"Ascendant", "Midheaven", "Vertex", "East point"};
  const double angles[] = {ascmc[0], ascmc[1], ascmc[3], ascmc[4]};
  for (int k = 0; k < 4; ++k) {
    Zodiac(angles[k], a, sizeof a);
    Pad(angle_names[k], 12, 0);
    printf("%s\n", a);
  }
  printf("\nHouse cusps\n");
  for (int k = 1; k <= 6; ++k) {
    Zodiac(cusp[k], a, sizeof a);
    Zodiac(cusp[k + 6], b, sizeof b);
    printf("%2d  ", k);
    Pad(a, 14, 0);
    printf("%2d  %s\n", k + 6, b);
  }
  printf("\nAspects\n");
  static const char* const kAspects[] = {"conjunction", "sextile", "square", "trine", "opposition"};
  static const double kAngles[] = {0, 60, 90, 120, 180}, kOrbs[] = {8, 5, 7, 7, 8};
  int any = 0;
  for (int i = 0; i < 10; ++i) {
    for (int j = i + 1; j < 10; ++j) {
      double sep = Separation(pos[i][0], pos[j][0]);
      for (int k = 0; k < 5; ++k) {
        double orb = sep - kAngles[k];
        if (fabs(orb) > kOrbs[k] + (i < 2 ? 2 : 0)) continue;
        double dt = 1.0 / 24.0;
        double later = Separation(pos[i][0] + pos[i][2] * dt, pos[j][0] + pos[j][2] * dt) - kAngles[k];
        SignedDm(orb, a, sizeof a);
        Pad(kNames[i], 10, 0);
        Pad(kAspects[k], 12, 0);
        Pad(kNames[j], 10, 0);
        printf("orb %s%s\n", a, fabs(later) < fabs(orb) ? " applying" : " separating");
        any = 1;
      }
    }
  }
  if (!any) printf("(none within orb)\n");
  swe_close();
  return 0;
}

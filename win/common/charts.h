// SPDX-License-Identifier: MIT
// The charts that the Windows build and the Linux build compute from the same inputs: whole
// charts in every house system, with tropical and sidereal zodiac and both nodes, solar and
// lunar returns, and the relationship and meld charts of two people. Shared by the Linux
// reference program and the Windows test host, so both run exactly the same calls.
#ifndef WIN_COMMON_CHARTS_H
#define WIN_COMMON_CHARTS_H

#include <cstring>
#include <string>
#include <vector>

#include "orbexa.h"

namespace wincmp {

// One computed chart: the record, and for the returns the date and time texts found.
struct ChartResult {
  std::string label;
  RADIX radix;
  char ret_date[12];
  char ret_time[8];
};

struct Birth {
  const char* date;  // day, month, year (date format 1)
  const char* time;
  const char* zone;
  const char* lon;
  const char* lat;
  const char* place;
};

// Places on both sides of both the equator and the prime meridian, dates on both sides of the
// calendar reform and of 1900.
inline const std::vector<Birth>& Births() {
  static const std::vector<Birth> births = {
      {"21031995", "143000", "03w00", "046w38", "23s33", "S\xE3o Paulo"},
      {"01011900", "000000", "00w00", "000w00", "51n28", "Greenwich"},
      {"29021960", "235959", "01e00", "013e24", "52n31", "Berlin"},
      {"15101582", "120000", "00w45", "012e30", "41n54", "Roma"},
      {"04071776", "061500", "04w56", "075w10", "39n57", "Philadelphia"},
      {"31122040", "180000", "10e00", "151e13", "33s52", "Sydney"},
      {"12061942", "090500", "05e30", "077e13", "28n37", "Delhi"},
      {"08081988", "080808", "08e00", "121e28", "31n14", "Shanghai"},
      {"23091877", "031500", "09w00", "149w54", "61n13", "Anchorage"},
      {"10051930", "221000", "02e00", "018e25", "33s55", "Cape Town"},
  };
  return births;
}

// Copies `text` into the zero-filled slot of `size` bytes, cut to size - 1 characters.
inline void SetText(char* dst, size_t size, const char* text) {
  std::memset(dst, 0, size);
  const size_t n = std::strlen(text);
  std::memcpy(dst, text, n < size - 1 ? n : size - 1);
}

inline void FillBirth(RADIX* r, const Birth& b) {
  std::memset(r, 0, sizeof *r);
  SetText(r->date_txt, sizeof r->date_txt, b.date);
  SetText(r->time_txt, sizeof r->time_txt, b.time);
  SetText(r->zone_txt, sizeof r->zone_txt, b.zone);
  SetText(r->lon_txt, sizeof r->lon_txt, b.lon);
  SetText(r->lat_txt, sizeof r->lat_txt, b.lat);
  SetText(r->place_txt, sizeof r->place_txt, b.place);
}

inline DEFAULTS Settings(int house_system, int sidereal, int mean_node) {
  DEFAULTS d{};
  d.sidereal = static_cast<unsigned char>(sidereal);
  d.mean_node = static_cast<unsigned char>(mean_node);
  d.house_system = static_cast<signed char>(house_system);
  return d;
}

inline ChartResult Result(const std::string& label, const RADIX& r) {
  ChartResult c{};
  c.label = label;
  std::memcpy(&c.radix, &r, sizeof r);
  return c;
}

// Computes every chart of the comparison, in a fixed order.
inline std::vector<ChartResult> ComputeCharts() {
  setdf(1);
  std::vector<ChartResult> out;
  const std::vector<Birth>& births = Births();
  for (size_t i = 0; i < births.size(); ++i) {
    for (int system = 0; system <= 8; ++system) {
      for (int sidereal = 0; sidereal <= 1; ++sidereal) {
        DEFAULTS d = Settings(system, sidereal, (system + static_cast<int>(i)) % 2);
        RADIX r;
        FillBirth(&r, births[i]);
        calcmap(&r, &d);
        out.push_back(Result("chart " + std::to_string(i) + " system " + std::to_string(system) +
                                 " sidereal " + std::to_string(sidereal),
                             r));
      }
    }
  }

  // Solar and lunar returns of the first births, with and without the precession correction.
  for (size_t i = 0; i < 4; ++i) {
    for (int16_t precess = 0; precess <= 1; ++precess) {
      SolRet* s = new SolRet();
      char start[] = "01062001";
      s->defaults = Settings(5, precess, 0);
      FillBirth(&s->radix, births[i]);
      calcmap(&s->radix, &s->defaults);
      ChartResult c{};
      s->start_date = start;
      s->ret_date = c.ret_date;
      s->ret_time = c.ret_time;
      s->precess = precess;
      s->solar_ret();
      c.label = "solar return " + std::to_string(i) + " precess " + std::to_string(precess);
      std::memcpy(&c.radix, &s->radix, sizeof c.radix);
      out.push_back(c);
      delete s;

      DEFAULTS settings = Settings(1, precess, 1);
      LunRet* l = new LunRet(&settings);
      char lstart[] = "15032010";
      FillBirth(&l->radix, births[i]);
      calcmap(&l->radix, &settings);
      ChartResult m{};
      l->start_date = lstart;
      l->ret_date = m.ret_date;
      l->ret_time = m.ret_time;
      l->sidereal_flag = precess;
      l->precess = precess;
      l->lunar_ret();
      m.label = "lunar return " + std::to_string(i) + " precess " + std::to_string(precess);
      std::memcpy(&m.radix, &l->radix, sizeof m.radix);
      out.push_back(m);
      delete l;
    }
  }

  // Relationship and meld charts of pairs.
  for (size_t i = 0; i + 1 < births.size(); i += 3) {
    for (int kind = 0; kind < 2; ++kind) {
      RltMeld* m = new RltMeld();
      m->defaults = Settings(static_cast<int>(i) % 9, 0, 0);
      FillBirth(&m->chart1, births[i]);
      FillBirth(&m->chart2, births[i + 1]);
      calcmap(&m->chart1, &m->defaults);
      calcmap(&m->chart2, &m->defaults);
      SetText(m->place_txt, sizeof m->place_txt, "Lisboa");
      SetText(m->placecode_txt, sizeof m->placecode_txt, "PT");
      SetText(m->zone_txt, sizeof m->zone_txt, "00w00");
      SetText(m->lon_txt, sizeof m->lon_txt, "009w08");
      SetText(m->lat_txt, sizeof m->lat_txt, "38n43");
      if (kind == 0)
        m->calc_rltship();
      else
        m->calc_meld();
      out.push_back(Result((kind == 0 ? "relationship " : "meld ") + std::to_string(i), m->result));
      delete m;
    }
  }
  return out;
}

}  // namespace wincmp

#endif

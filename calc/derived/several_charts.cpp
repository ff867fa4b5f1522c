// SPDX-License-Identifier: MIT
// The relationship and meld charts of a group of up to 15 people, read one by one from the
// host's chart table by their keys.
#include <cmath>
#include <cstring>
#include <vector>

#include "derived_internal.h"
#include "host_yield.h"

namespace orbexa::derived {

double SpreadMean::mean(double n) const {
  double m = sum / n;
  if (highest - lowest > 180) m = std::fmod(m + 180, 360.0);
  return m;
}

}  // namespace orbexa::derived

namespace {

constexpr int kSlots = 15;
constexpr size_t kKeyChars = 16;
constexpr size_t kNameChars = 40;
// The record block of a chart record: the chart table's fields as zero-terminated texts, from
// the first byte after chart_state to the end of lat_txt.
constexpr size_t kBlockOffset = offsetof(RADIX, block_front);
constexpr size_t kBlockSize = offsetof(RADIX, jd) - kBlockOffset;
// The largest flat record a table can give: 128 fields of 255 characters and a zero each.
constexpr size_t kLargestFlatRecord = 128 * 256;

// The current record of the table into the record block of `r`. The conversion goes through a
// buffer of the largest flat record first, so that a table whose record is wider than the block
// cannot write past it; the bytes of the block beyond a narrower record keep their values.
void read_record_block(TLedrix* table, RADIX* r, std::vector<char>& buffer) {
  char* block = reinterpret_cast<char*>(r) + kBlockOffset;
  std::memcpy(buffer.data(), block, kBlockSize);
  table->DB_DBFtoC(buffer.data());
  std::memcpy(block, buffer.data(), kBlockSize);
}

// For each key of the list, up to the first empty one or the 15th: yield, look the key up,
// read the chart into the record and its name into the names list, and hand it to `take`. A key
// the index does not hold is skipped: not counted, its names slot left empty. Returns the number
// of charts read.
template <class Take>
int read_charts(MRltMeld& o, Take&& take) {
  std::vector<char> buffer(kLargestFlatRecord);
  int n = 0;
  for (int k = 0; k < kSlots; ++k) {
    orbexa::yield_to_host();
    if (o.keys[k][0] == '\0') break;
    char key[kKeyChars + 1];
    orbexa::texts::copy_text(key, o.keys[k], kKeyChars);
    o.table->DB_seek(key);
    // The seek's result is read from the object itself: the library imports nothing of the
    // table library beyond stod, dtos, DB_seek, DB_DBFtoC and MsgLoop.
    if (o.table->found == 0) {
      o.names[k][0] = '\0';
      continue;
    }
    read_record_block(o.table, &o.radix, buffer);
    // At most 40 characters, zero-filled up to the 40th; the slot's last byte is not written.
    const size_t len = strnlen(o.radix.name_txt, kNameChars);
    std::memcpy(o.names[k], o.radix.name_txt, len);
    std::memset(o.names[k] + len, 0, kNameChars - len);
    take();
    ++n;
  }
  return n;
}

}  // namespace

// The mean instant at the mean place, from the birth texts alone (latitudes averaged in
// degrees, longitudes on the circle), computed once at the end. An empty list (or one of keys
// the index does not hold) computes nothing and leaves the record marked as not calculated.
void MRltMeld::calc_mrltship() {
  defaults.combined = 1;
  double sum_zone = 0, sum_latitude = 0, sum_jd = 0;
  double longitudes[kSlots];
  int places = 0;
  const int n = read_charts(*this, [&] {
    int16_t day = 0, month = 0, year = 0;
    stod(radix.date_txt, &day, &month, &year);
    const orbexa::texts::Clock clock = orbexa::texts::read_clock(radix.time_txt);
    const double zone = orbexa::texts::read_zone(radix.zone_txt);
    const double ut = todecimal(clock.hours, clock.minutes, clock.seconds) + zone;
    const double longitude = orbexa::texts::read_longitude(radix.lon_txt);
    const double latitude = orbexa::texts::read_latitude_degrees(radix.lat_txt);
    const double jd = to_julian(ut, day, month, year);
    radix.zone = zone;
    radix.ut = ut;
    radix.geolon = longitude;
    radix.geolat = torad(latitude);
    radix.jd = jd;
    sum_zone = sum_zone + zone;
    sum_latitude = sum_latitude + latitude;
    longitudes[places++] = longitude;
    sum_jd = sum_jd + jd;
  });
  if (n == 0) {
    radix.chart_state = 0;
    return;
  }
  std::memset(&radix, 0, sizeof radix);
  radix.zone = sum_zone / n;
  const double latitude = sum_latitude / n;
  radix.geolat = torad(latitude);
  radix.geolon = orbexa::derived::mean_place_longitude(longitudes, places);
  radix.jd = sum_jd / n - radix.zone / 24;
  orbexa::derived::cast_mean_chart(&radix, &defaults, latitude);
}

// Every chart computed in full, then every body at the mean of its positions (single precision
// sums, turned by 180 when the positions spread over more than half the circle), and the
// angles and houses of the meld place as in the meld of two. The record is not cleared: what
// the meld does not write keeps the values of the last chart read.
void MRltMeld::calc_mmeld() {
  using orbexa::derived::SpreadMean;
  defaults.combined = 1;
  double sum_jd = 0;
  SpreadMean mc;
  SpreadMean lon[16], lat[16];
  float speed[16] = {0};
  const int count = read_charts(*this, [&] {
    calcmap(&radix, &defaults);
    sum_jd = sum_jd + radix.jd;
    mc.add(radix.mc);
    for (int i = 1; i <= 15; ++i) {
      lon[i].add(radix.lon[i]);
      lat[i].add(radix.lat[i]);
      speed[i] = static_cast<float>(speed[i] + radix.speed[i]);
    }
  });
  if (count == 0) {
    radix.chart_state = 0;
    return;
  }
  const double n = count;
  radix.jd = INT(sum_jd / n);
  const double target = mc.mean(n);
  for (int i = 1; i <= 15; ++i) {
    if (i == BODY_ASC || i == BODY_MC) continue;
    radix.lon[i] = lon[i].mean(n);
    radix.lat[i] = lat[i].mean(n);
    radix.speed[i] = speed[i] / n;
    radix.retro[i] = radix.speed[i] < 0 ? 1 : 0;
  }
  orbexa::derived::copy_meld_place(&radix, *this);
  orbexa::derived::read_meld_place(&radix);
  orbexa::derived::meld_angles(angles_part, &radix, target);
  radix.name_txt[0] = '\0';
  radix.date_txt[0] = '\0';
  radix.time_txt[0] = '\0';
  radix.chart_state = 2;
}

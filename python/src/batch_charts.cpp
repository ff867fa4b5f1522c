// SPDX-License-Identifier: MIT
// Many charts in one call: NumPy arrays in and out, the charts cast on several threads with the
// GIL released. Each chart is the one `chart()` casts for the same moment and place (zone 0,
// the moment to the whole second and the place to the whole arc minute that the record holds),
// through the same engine calls; each thread has its own records.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <pybind11/numpy.h>

#include "engine/chart/bodies.h"
#include "engine/model/birth_data.h"
#include "engine/model/day_numbers.h"
#include "engine/text/errors.h"
#include "python/src/bindings.h"
#include "python/src/cast_result.h"

namespace py = pybind11;

namespace orbexa_python {
namespace {

constexpr int kAngles = 4;   // ascendant, midheaven, vertex, east point
constexpr int kCusps = 12;

// The points of a chart's own aspects (AspectPointsOf): Sun .. Pluto, ascendant, midheaven.
// Returns the position of body index `body` among them, or -1.
int AspectPointPosition(int body) {
  if (body >= 1 && body <= 10) return body - 1;
  if (body == 13) return 10;
  if (body == 14) return 11;
  return -1;
}
constexpr int kAspectPoints = 12;

struct Outputs {
  double* jd;
  double *lon, *lat, *speed;
  bool* retro;
  int8_t* house;
  double *cusps, *angles;
  int8_t* aspects;
};

// The person of row i: the moment in UT to the second, the coordinates as typed degrees are
// read (ParseLongitude and ParseLatitude on the number in fixed notation with twelve decimals,
// as chart() passes a float: the parsers take no exponent), zone 0.
host::Person RowPerson(double jd_ut, double lon, double lat, size_t row) {
  if (!std::isfinite(jd_ut) || jd_ut < 1721425.5 || jd_ut > 5373484.5)
    throw host::InputError(fmt::format("jd_ut[{}]: '{:.12f}' is not a Julian day of the years 1 to 9999",
                                       row, jd_ut));
  host::Person p;
  const host::UniversalMoment m =
      host::UniversalTimeOf(host::DayNumberOf(host::UtcSecondsOf(jd_ut - 2415020.0)));
  p.date = m.date;
  p.time = m.time;
  p.zone = 0;
  p.lon = host::ParseLongitude(fmt::format("lon[{}]", row), fmt::format("{:.12f}", lon));
  p.lat = host::ParseLatitude(fmt::format("lat[{}]", row), fmt::format("{:.12f}", lat));
  return p;
}

void CastRow(size_t i, const double* jd, const double* lon, const double* lat,
             const ChartOptions& options, const std::vector<int>& shown, const Outputs& o) {
  const host::Person p = RowPerson(jd[i], lon[i], lat[i], i);
  const host::Chart chart = host::CastChart(host::ToBlock(p), options.settings);
  host::ChartView view;
  view.chart = &chart;
  view.aspect_settings = options.aspects;
  host::BuildView(&view);
  const RADIX& r = chart.radix;
  const double day = r.jd;
  o.jd[i] = day + 2415020.0;
  const size_t nb = shown.size();
  for (size_t k = 0; k < nb && k < view.bodies.size(); ++k) {
    const host::BodyView& b = view.bodies[k];
    o.lon[i * nb + k] = b.lon;
    o.lat[i * nb + k] = b.lat;
    o.speed[i * nb + k] = b.speed;
    o.retro[i * nb + k] = b.retro;
    o.house[i * nb + k] = static_cast<int8_t>(b.house);
  }
  for (int c = 0; c < kCusps; ++c) {
    const double v = r.cusp[c + 1];
    o.cusps[i * kCusps + c] = v;
  }
  const double angles[kAngles] = {r.asc, r.mc, r.vertex, r.eastpoint};
  std::copy(angles, angles + kAngles, o.angles + i * kAngles);
  int8_t* a = o.aspects + i * kAspectPoints * kAspectPoints;
  std::fill(a, a + kAspectPoints * kAspectPoints, int8_t{-1});
  for (const host::AspectHit& h : view.aspects) {
    // The table holds the aspects in longitude (one per pair); the parallels of declination,
    // which a pair may have besides, are the single chart's.
    if (host::InDeclination(h.kind)) continue;
    const int x = AspectPointPosition(h.a), y = AspectPointPosition(h.b);
    if (x < 0 || y < 0) continue;
    a[x * kAspectPoints + y] = a[y * kAspectPoints + x] = static_cast<int8_t>(h.kind);
  }
}

template <typename T>
py::array_t<T> Make(std::vector<py::ssize_t> shape) { return py::array_t<T>(shape); }

py::dict Charts(py::array_t<double, py::array::c_style | py::array::forcecast> jd_ut,
                py::array_t<double, py::array::c_style | py::array::forcecast> lon,
                py::array_t<double, py::array::c_style | py::array::forcecast> lat,
                const py::dict& keywords, int threads) {
  if (jd_ut.ndim() != 1 || lon.ndim() != 1 || lat.ndim() != 1)
    throw host::InputError("jd_ut, lon, lat: each must be a one-dimensional array");
  const size_t n = static_cast<size_t>(jd_ut.shape(0));
  if (static_cast<size_t>(lon.shape(0)) != n || static_cast<size_t>(lat.shape(0)) != n)
    throw host::InputError(fmt::format("lon, lat: {} and {} values for {} moments",
                                       lon.shape(0), lat.shape(0), n));
  if (threads < 0 || threads > 1024)
    throw host::InputError(fmt::format("threads: '{}' is not a count from 0 to 1024", threads));
  const ChartOptions options = ReadChartOptions(keywords);
  const std::vector<int>& shown = host::ShownBodies();
  const auto nn = static_cast<py::ssize_t>(n), nb = static_cast<py::ssize_t>(shown.size());
  auto jd = Make<double>({nn});
  auto blon = Make<double>({nn, nb}), blat = Make<double>({nn, nb}), bspeed = Make<double>({nn, nb});
  auto retro = Make<bool>({nn, nb});
  auto house = Make<int8_t>({nn, nb});
  auto cusps = Make<double>({nn, kCusps}), angles = Make<double>({nn, kAngles});
  auto aspects = Make<int8_t>({nn, kAspectPoints, kAspectPoints});
  const Outputs o{jd.mutable_data(), blon.mutable_data(), blat.mutable_data(),
                  bspeed.mutable_data(), retro.mutable_data(), house.mutable_data(),
                  cusps.mutable_data(), angles.mutable_data(), aspects.mutable_data()};
  const double* in_jd = jd_ut.data();
  const double* in_lon = lon.data();
  const double* in_lat = lat.data();
  {
    py::gil_scoped_release free;
    unsigned count = threads > 0 ? static_cast<unsigned>(threads)
                                 : std::max(1u, std::thread::hardware_concurrency());
    count = static_cast<unsigned>(std::min<size_t>(count, std::max<size_t>(1, n / 64)));
    // Rows are handed out in blocks; the failure of the lowest row is the one reported, so
    // the message does not depend on the threads' timing.
    std::atomic<size_t> next{0};
    std::mutex failed_lock;
    size_t failed_row = n;
    std::atomic<size_t> first_failed{n};  // blocks beyond it are not begun
    std::exception_ptr failure;
    auto work = [&] {
      constexpr size_t kBlock = 256;
      for (;;) {
        const size_t begin = next.fetch_add(kBlock);
        if (begin >= n || begin > first_failed.load()) return;
        const size_t end = std::min(n, begin + kBlock);
        for (size_t i = begin; i < end; ++i) {
          try {
            CastRow(i, in_jd, in_lon, in_lat, options, shown, o);
          } catch (...) {
            std::lock_guard<std::mutex> hold(failed_lock);
            if (i < failed_row) failed_row = i, failure = std::current_exception();
            first_failed.store(failed_row);
            return;
          }
        }
      }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < count; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
  }
  py::dict out;
  out["jd_ut"] = jd;
  out["lon"] = blon;
  out["lat"] = blat;
  out["speed"] = bspeed;
  out["retro"] = retro;
  out["house"] = house;
  out["cusps"] = cusps;
  out["angles"] = angles;
  out["aspects"] = aspects;
  return out;
}

}  // namespace

void AddBatch(py::module_& m) {
  m.def("charts", &Charts, py::arg("jd_ut"), py::arg("lon"), py::arg("lat"),
        py::arg("options"), py::arg("threads") = 0);
  py::list bodies, points;
  for (int b : host::ShownBodies()) bodies.append(host::BodyKey(b));
  for (int b = 1; b <= 14; ++b)
    if (AspectPointPosition(b) >= 0) points.append(host::BodyKey(b));
  m.attr("BATCH_BODIES") = py::tuple(bodies);
  m.attr("BATCH_ASPECT_POINTS") = py::tuple(points);
}

}  // namespace orbexa_python

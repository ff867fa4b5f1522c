# SPDX-License-Identifier: MIT
"""The batch interface orbexa.charts() at N charts against a loop of orbexa.chart() and against
the work a pyswisseph program does for the same charts (the ten bodies and the true node with
their speeds, and Placidus houses: swe_calc_ut eleven times and swe_houses_ex once a chart, in
a Python loop) through the Swiss Ephemeris C library (Debian's libswe) by ctypes, in the same
run. Prints each one's time per chart and the ratios.

    PYTHONPATH=build/python /usr/bin/python3 bench/python/batch_bench.py [N] [--sample M]

N (default 1,000,000) charts go through charts(); the two loops, at some 100 to 200 µs a chart,
run M of them (default 20,000) and their time is given per chart and for N at that rate. Then
the question of a table of 100,000 charts: who has Mars in the 7th house and the Sun square
Saturn, cast and answered in one call.
"""
import ctypes
import datetime as dt
import os
import sys
import time

import numpy as np

import orbexa

EPHE = b"/usr/share/libswe/ephe"
SEFLG_SWIEPH, SEFLG_SPEED = 2, 256
SWISS_BODIES = (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11)  # Sun .. Pluto, true node


def sample(n, seed=26):
    rng = np.random.default_rng(seed)
    return (rng.uniform(2415020.5, 2469807.5, n), rng.uniform(-180.0, 180.0, n),
            rng.uniform(-60.0, 60.0, n))


def chart_loop(jd, lon, lat):
    base = dt.datetime(1970, 1, 1)
    for j, x, y in zip(jd, lon, lat):
        m = base + dt.timedelta(seconds=round((j - 2440587.5) * 86400.0))
        orbexa.chart(date=m.date(), time=m.time(), zone=0, lon=float(x), lat=float(y))


def swiss_loop(jd, lon, lat):
    swe = ctypes.CDLL("libswe.so.2")
    swe.swe_set_ephe_path(EPHE)
    calc = swe.swe_calc_ut
    calc.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_int,
                     ctypes.POINTER(ctypes.c_double), ctypes.c_char_p]
    houses = swe.swe_houses_ex
    houses.argtypes = [ctypes.c_double, ctypes.c_int, ctypes.c_double, ctypes.c_double,
                       ctypes.c_int, ctypes.POINTER(ctypes.c_double),
                       ctypes.POINTER(ctypes.c_double)]
    xx = (ctypes.c_double * 6)()
    cusps = (ctypes.c_double * 13)()
    ascmc = (ctypes.c_double * 10)()
    err = ctypes.create_string_buffer(256)
    flags = SEFLG_SWIEPH | SEFLG_SPEED
    for j, x, y in zip(jd.tolist(), lon.tolist(), lat.tolist()):
        positions = []
        for body in SWISS_BODIES:
            calc(j, body, flags, xx, err)
            positions.append((xx[0], xx[1], xx[3]))  # what a program keeps of each
        houses(j, 0, y, x, ord("P"), cusps, ascmc)
        list(cusps), list(ascmc[:4])


def timed(fn, *args):
    t = time.perf_counter()
    out = fn(*args)
    return time.perf_counter() - t, out


def main(argv):
    n, m = 1_000_000, 20_000
    args = list(argv)
    if "--sample" in args:
        i = args.index("--sample")
        m = int(args[i + 1])
        del args[i:i + 2]
    if args:
        n = int(args[0])
    jd, lon, lat = sample(n)
    m = min(m, n)
    orbexa.charts(jd[:1000], lon[:1000], lat[:1000])  # the atlas, the settings, the threads once

    batch_s, _ = timed(orbexa.charts, jd, lon, lat)
    loop_s, _ = timed(chart_loop, jd[:m], lon[:m], lat[:m])
    swiss_s, _ = timed(swiss_loop, jd[:m], lon[:m], lat[:m])
    per = lambda s, k: s / k * 1e6
    print(f"cores: {os.cpu_count()}, load average: {os.getloadavg()[0]:.1f}")
    print(f"orbexa.charts()       N = {n:>9,}: {batch_s:8.2f} s  {per(batch_s, n):8.2f} µs/chart")
    print(f"loop of orbexa.chart()  {m:>9,}: {loop_s:8.2f} s  {per(loop_s, m):8.2f} µs/chart"
          f"  (N at that rate: {loop_s / m * n:,.0f} s)")
    print(f"Swiss Ephemeris loop    {m:>9,}: {swiss_s:8.2f} s  {per(swiss_s, m):8.2f} µs/chart"
          f"  (N at that rate: {swiss_s / m * n:,.0f} s)")
    print(f"ratio loop of chart() / charts(): {per(loop_s, m) / per(batch_s, n):8.1f}x")
    print(f"ratio Swiss Ephemeris loop / charts(): {per(swiss_s, m) / per(batch_s, n):8.1f}x")

    q = 100_000
    qj, qx, qy = jd[:q], lon[:q], lat[:q]
    t = time.perf_counter()
    r = orbexa.charts(qj, qx, qy)
    hits = np.flatnonzero(r.in_house("mars", 7) & r.aspect("sun", "saturn", "square"))
    q_s = time.perf_counter() - t
    print(f"100,000 charts, Mars in the 7th and the Sun square Saturn: {len(hits)} charts, "
          f"{q_s:.3f} s")


if __name__ == "__main__":
    main(sys.argv[1:])

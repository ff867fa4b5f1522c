# SPDX-License-Identifier: MIT
"""charts(): every row equals the single chart of the same moment and place, on any threads."""
import numpy as np
import pytest

import orbexa
from orbexa import _native

ROWS = 300


@pytest.fixture(scope="module")
def sample():
    rng = np.random.default_rng(26)
    jd = rng.uniform(2415020.0, 2470000.0, ROWS)
    lon = rng.uniform(-180.0, 180.0, ROWS)
    lat = rng.uniform(-66.0, 66.0, ROWS)
    # the edges: the poles' side of the polar circles (houses fall back), the date line
    lat[:4] = [80.0, -89.99, 0.0, 6.3e-05]
    lon[:4] = [180.0, -180.0, 0.0, -1e-07]
    return jd, lon, lat


def single(jd_ut, lon, lat, **kw):
    secs = round((jd_ut - 2440587.5) * 86400.0)
    day, rest = divmod(secs, 86400)
    import datetime as dt
    moment = dt.datetime(1970, 1, 1) + dt.timedelta(days=day, seconds=rest)
    return orbexa.chart(date=moment.date(), time=moment.time(), zone=0, lon=float(lon),
                        lat=float(lat), **kw).to_dict()


@pytest.mark.parametrize("keywords", [{}, dict(houses="koch", sidereal=True, aspects="major")])
def test_rows_equal_single_charts(sample, keywords):
    jd, lon, lat = sample
    r = orbexa.charts(jd, lon, lat, **keywords)
    for i in list(range(0, ROWS, 15)) + [1, 2, 3]:
        d = single(jd[i], lon[i], lat[i], **keywords)
        assert r.jd_ut[i] == d["record"]["julian_day"]
        for k, b in enumerate(d["bodies"]):
            assert b["body"] == orbexa._batch.BODIES[k]
            assert (r.lon[i, k], r.lat[i, k], r.speed[i, k], r.retro[i, k], r.house[i, k]) == \
                (b["longitude"], b["latitude"], b["speed"], b["retrograde"], b["house"])
        assert list(r.cusps[i]) == [c["longitude"] for c in d["cusps"]]
        a = d["angles"]
        assert list(r.angles[i]) == [a[k]["longitude"] for k in
                                     ("ascendant", "midheaven", "vertex", "east_point")]
        # The batch holds the aspects in longitude; the parallels of declination are the
        # single chart's only.
        found = {(x["a"], x["b"]): orbexa.ASPECTS.index(x["aspect"]) for x in d["aspects"]
                 if x["aspect"] in orbexa.ASPECTS}
        m = r.aspects[i]
        for p, a_key in enumerate(orbexa._batch.ASPECT_POINTS):
            for q, b_key in enumerate(orbexa._batch.ASPECT_POINTS):
                expected = found.get((a_key, b_key), found.get((b_key, a_key), -1))
                assert m[p, q] == expected, (i, a_key, b_key)


def test_threads_give_the_same_arrays(sample):
    jd, lon, lat = sample
    one, many = orbexa.charts(jd, lon, lat, threads=1), orbexa.charts(jd, lon, lat, threads=7)
    for name in ("jd_ut", "lon", "lat", "speed", "retro", "house", "cusps", "angles", "aspects"):
        assert np.array_equal(getattr(one, name), getattr(many, name)), name


def test_the_research_question(sample):
    jd, lon, lat = sample
    r = orbexa.charts(jd, lon, lat)
    mask = r.in_house("mars", 7) & r.aspect("sun", "saturn", "square")
    for i in np.flatnonzero(mask)[:5]:
        d = single(jd[i], lon[i], lat[i])
        assert next(b for b in d["bodies"] if b["body"] == "mars")["house"] == 7
        assert any({x["a"], x["b"]} == {"sun", "saturn"} and x["aspect"] == "square"
                   for x in d["aspects"])
    assert len(r) == ROWS and r.aspects.dtype == np.int8


def test_refusals_name_the_row(sample):
    jd, lon, lat = (a.copy() for a in sample)
    lon[200] = 181.0
    lat[250] = np.nan
    with pytest.raises(ValueError, match=r"^lon\[200\]: '181.000000000000' lies beyond 180 degrees"):
        orbexa.charts(jd, lon, lat)
    with pytest.raises(ValueError, match=r"^jd_ut\[0\]"):
        orbexa.charts([np.inf], [0.0], [0.0])
    with pytest.raises(ValueError, match="lon, lat: 2 and 1 values for 1 moments"):
        orbexa.charts([2451545.0], [0.0, 1.0], [0.0])
    empty = orbexa.charts([], [], [])
    assert len(empty) == 0 and empty.lon.shape == (0, len(orbexa._batch.BODIES))

# SPDX-License-Identifier: MIT
"""Many charts in one call, for research: NumPy arrays in and out."""
from __future__ import annotations

import os
from typing import Any, Optional

import numpy as np

from . import _native

#: The columns of the body arrays: the bodies a chart shows, in its order.
BODIES: tuple = tuple(_native.BATCH_BODIES)
#: The rows and columns of the aspect array: the points of a chart's own aspects.
ASPECT_POINTS: tuple = tuple(_native.BATCH_ASPECT_POINTS)


def column(body: str) -> int:
    """The column of ``body`` ("sun", "mars", "north_node", ...) in the body arrays."""
    return BODIES.index(body)


def point(body: str) -> int:
    """The row (and column) of ``body`` ("sun" .. "pluto", "ascendant", "midheaven") in the
    aspect array."""
    return ASPECT_POINTS.index(body)


class BatchCharts:
    """The charts of one ``charts()`` call, N rows each:

    jd_ut   (N,)      the Julian day (UT) each chart was cast for, to the whole second
    lon     (N, 13)   longitudes of the bodies (columns BODIES), degrees [0, 360)
    lat     (N, 13)   ecliptic latitudes, degrees
    speed   (N, 13)   daily motions, degrees a day
    retro   (N, 13)   retrograde (bool)
    house   (N, 13)   the house each body is in, 1 .. 12 (int8)
    cusps   (N, 12)   house cusps 1 .. 12, degrees
    angles  (N, 4)    ascendant, midheaven, vertex, east point, degrees
    aspects (N, 12, 12)  the aspect between two points (rows and columns ASPECT_POINTS): its
                      index in orbexa.ASPECTS, or -1; symmetric, the diagonal -1
    """

    def __init__(self, d: dict):
        self.jd_ut: np.ndarray = d["jd_ut"]
        self.lon: np.ndarray = d["lon"]
        self.lat: np.ndarray = d["lat"]
        self.speed: np.ndarray = d["speed"]
        self.retro: np.ndarray = d["retro"]
        self.house: np.ndarray = d["house"]
        self.cusps: np.ndarray = d["cusps"]
        self.angles: np.ndarray = d["angles"]
        self.aspects: np.ndarray = d["aspects"]

    def __len__(self) -> int:
        return len(self.jd_ut)

    def in_house(self, body: str, house: int) -> np.ndarray:
        """A mask of the charts with ``body`` in ``house`` (1 .. 12)."""
        return self.house[:, column(body)] == house

    def aspect(self, a: str, b: str, kind: str) -> np.ndarray:
        """A mask of the charts with the aspect ``kind`` ("square", ...) between the points
        ``a`` and ``b`` (as the chart's own aspects find it, with the same orbs)."""
        from . import ASPECTS
        return self.aspects[:, point(a), point(b)] == ASPECTS.index(kind)


def charts(jd_ut: Any, lon: Any, lat: Any, *, houses: Optional[str] = None,
           aspects: Optional[str] = None, threads: Optional[int] = None,
           **settings: Any) -> BatchCharts:
    """N charts at once: the Julian days ``jd_ut`` (universal time) at the places ``lon``,
    ``lat`` (degrees, east and north positive), three arrays (or sequences) of the same length.

    Each chart is the one ``chart(date, time, zone=0, lon=..., lat=...)`` casts for the same
    moment (rounded to the whole second) and place (to the whole arc minute, as the chart record
    holds them), with the same houses, aspects and settings keywords. The charts are cast on
    ``threads`` threads (default: every core) with the GIL released.

    Raises ValueError naming the row ("lon[17]: ...") for a value the engine refuses, and for
    arrays of different lengths."""
    n = threads if threads is not None else (os.cpu_count() or 1)
    options = dict(settings)
    options.update(houses=houses, aspects=aspects)
    return BatchCharts(_native.charts(np.asarray(jd_ut, dtype=np.float64),
                                      np.asarray(lon, dtype=np.float64),
                                      np.asarray(lat, dtype=np.float64), options, int(n)))

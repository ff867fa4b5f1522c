# SPDX-License-Identifier: MIT
"""orbexa: natal charts, places, forecasting and chart tables for Python.

The package calls the project's practice engine (liborbexa-engine.so) for every rule: places
come from its atlas, charts from the calculation library through the engine, and every chart's
``to_dict()`` is what ``orbexa ... --json`` prints for the same chart. Bad input raises
``ValueError`` and a failure of the machine ``OSError``, with the command line's messages, the
field named as the keyword it was given by.

    >>> import orbexa
    >>> orbexa.place("Lisbon, PT").zone
    'Europe/Lisbon'
    >>> c = orbexa.chart(date="1995-03-21", time="14:30", zone=-3, lon=-46.633, lat=-23.55)
    >>> c.body("sun").sign
    'Aries'
"""
from __future__ import annotations

import json as _json
from typing import Any, Optional

from . import _native
from ._batch import ASPECT_POINTS, BODIES, BatchCharts, charts, column, point
from ._convert import birth_texts as _birth_texts, coordinate as _coordinate
from ._convert import daylight_of as _daylight_of
from ._forecast import (lunar_return, meld, progressions, relationship, solar_return,
                        synastry, transit_period, transits)
from ._table import Table
from ._version import __version__

__all__ = ["Place", "Record", "Chart", "place", "places", "nearest", "chart", "charts",
           "BatchCharts", "column", "point", "BODIES", "ASPECT_POINTS", "ASPECTS", "Table", "solar_return",
           "lunar_return", "transits", "transit_period", "progressions", "synastry",
           "relationship", "meld", "__version__"]

#: The aspect kinds in the engine's order; the codes of ``charts()``'s ``aspects`` array.
ASPECTS = ("conjunction", "opposition", "trine", "square", "sextile", "quincunx",
           "semi-sextile", "semi-square", "sesquiquadrate", "quintile", "biquintile")


class Record:
    """A JSON object of the engine with its members as attributes (``body.longitude``)."""

    __slots__ = ("_d",)

    def __init__(self, d: dict):
        self._d = d

    def __getattr__(self, name: str) -> Any:
        try:
            return _wrap(self._d[name])
        except KeyError:
            raise AttributeError(name) from None

    def __getitem__(self, name: str) -> Any:
        return _wrap(self._d[name])

    def __eq__(self, other: object) -> bool:
        return isinstance(other, Record) and self._d == other._d

    def __repr__(self) -> str:
        return f"{type(self).__name__}({self._d!r})"

    def to_dict(self) -> dict:
        """The object as the engine's JSON has it (a deep copy)."""
        return _json.loads(_json.dumps(self._d))


class Place(Record):
    """A place of the atlas: name, region, region_code, country, country_code, latitude and
    longitude (degrees, north and east positive, steps of 1e-5), zone (IANA), population,
    exact (the whole name was typed)."""


def places(query: str, limit: int = 10) -> dict:
    """The places matching ``query`` ("NAME", "NAME, COUNTRY", "NAME, REGION"; case and accents
    folded; NAME may be a beginning), as ``orbexa place QUERY --json`` prints them: ``query``,
    ``total`` (how many match), ``places`` (at most ``limit``, 1 to 1000: whole names first,
    the most populous first) and ``atlas`` (the data's sources).

    Raises ValueError naming "place" when nothing matches or the text is not one, and "limit"
    for a limit out of range; OSError when the atlas cannot be read."""
    return _json.loads(_native.places(str(query), int(limit)))


def place(query: str) -> Place:
    """The place ``query`` names: the first that ``places(query)`` lists (the one a chart's
    ``place=`` takes). Raises as ``places``."""
    return Place(places(query, 1)["places"][0])


def nearest(lat: Any, lon: Any) -> tuple[Place, float]:
    """The atlas place nearest to the point (degrees, north and east positive, or the texts the
    command line takes) and its great-circle distance in km. ValueError naming "lat" or "lon"
    for a coordinate that is not one."""
    d = _json.loads(_native.nearest(_coordinate(lat), _coordinate(lon)))
    return Place(d["nearest"]), d["distance_km"]


class Chart:
    """A cast chart. Attributes are the members of its JSON (``kind``, ``title``, ``person``,
    ``record``, ``settings``, ``bodies``, ``angles``, ``cusps``, ``aspects``, ``house_note``
    and what the kind adds, such as ``birth_source``); ``to_dict()`` is the whole JSON, the
    schema of ``orbexa chart --json`` (docs/json.md)."""

    def __init__(self, cast: Any):
        self._cast = cast
        self._d = _json.loads(cast.json())

    def __getattr__(self, name: str) -> Any:
        d = self.__dict__.get("_d")
        if d is None or name not in d:
            raise AttributeError(name)
        return _wrap(d[name])

    def __repr__(self) -> str:
        return f"<orbexa.Chart {self._d.get('kind')}: {self._d.get('title')}>"

    def to_dict(self) -> dict:
        """The chart as ``--json`` prints it (a fresh copy)."""
        return _json.loads(self._cast.json())

    def body(self, key: str) -> Record:
        """The body ``key`` ("sun", "north_node", "fortune", ...): body, index, name, longitude,
        latitude (degrees), speed (degrees a day), retrograde, sign, degree, minute, house.
        KeyError for a body the chart does not show."""
        for b in self._d.get("bodies", []):
            if b["body"] == key:
                return Record(b)
        raise KeyError(key)

    def svg(self) -> str:
        """The chart wheel as SVG text."""
        return self._cast.svg()

    def write_svg(self, path: str) -> None:
        """Writes the wheel as an SVG file. OSError when it cannot be written."""
        self._cast.write_svg(str(path))

    def write_png(self, path: str, size: int = 0) -> None:
        """Writes the wheel as a PNG file ``size`` pixels wide (200 to 8000; 0: the wheel's
        own). ValueError naming "size"; OSError when it cannot be written."""
        self._cast.write_png(str(path), int(size))

    def write_pdf(self, path: str) -> None:
        """Writes the wheel as a PDF file. OSError when it cannot be written."""
        self._cast.write_pdf(str(path))


def _wrap(v: Any) -> Any:
    if isinstance(v, dict):
        return Record(v)
    if isinstance(v, list):
        return [_wrap(x) for x in v]
    return v


def _options(houses: Optional[str], aspects: Optional[str], local_space: bool,
             prime_vertical: bool, settings: dict) -> dict:
    # Every cast setting but the house system is a keyword the engine reads by name, so a new
    # setting of the engine needs no change here.
    o = dict(settings)
    o.update(houses=houses, aspects=aspects, local_space=local_space,
             prime_vertical=prime_vertical)
    return o


def chart(date: Any = None, time: Any = None, *, place: Optional[str] = None,
          country: Optional[str] = None, lon: Any = None, lat: Any = None, zone: Any = None,
          dst: Any = None, name: Optional[str] = None, key: Optional[str] = None,
          houses: Optional[str] = None, aspects: Optional[str] = None,
          local_space: bool = False, prime_vertical: bool = False, **settings: Any) -> Chart:
    """A natal chart, as ``orbexa chart --date ... --json`` makes it.

    date, time: the local date and clock time: texts ("1995-03-21", "14:30", "14:30:05"),
        datetime.date / datetime.time, or a datetime as date (its time, and the zone of an
        aware one: a zoneinfo.ZoneInfo by name, its fold choosing the reading of a repeated
        hour; any other tzinfo by its offset).
    place, country: a place of the atlas ("Lisbon, PT"); gives the coordinates and the zone
        unless lon, lat or zone are given.
    lon, lat: degrees, east and north positive (or the table's texts "046w38", "23s33").
    zone: hours east of UTC, a timedelta, a tzinfo, or an IANA zone name whose offset at the
        birth is taken; default: the place's zone, or that of the atlas place nearest lon/lat.
    dst: True or False, for a clock time that happened twice or not at all.
    name, key: the person's texts.
    houses: placidus (default), koch, regiomontanus, porphyry, equal, morinus, topocentric,
        campanus, meridian, whole-sign.
    aspects: "all", "major" or a comma list (default: the settings file's).
    local_space, prime_vertical: add each body's azimuth and altitude / prime vertical
        coordinates.
    settings: the engine's cast switches by name: sidereal, mean_node, night_fortune,
        solar_terms (True by default); and by name: ephemeris ("theory", the default, or
        "swiss"), ayanamsa ("fagan-bradley", "lahiri", ..., "user:DEG@JD": a sidereal chart),
        bodies ("chiron,lilith": the points beyond the record's).

    Raises ValueError (bad input: the keyword and the value named) or OSError (the atlas, the
    tz database or a module cannot be read); TypeError for a keyword the engine has not."""
    d, t, z = _birth_texts(date, time, zone)
    birth = {"date": d, "time": t, "zone": z, "lon": _coordinate(lon), "lat": _coordinate(lat),
             "place": place, "country": country, "dst": _daylight_of(date, dst), "name": name,
             "key": key}
    cast = _native.chart(birth, _options(houses, aspects, local_space, prime_vertical, settings))
    return Chart(cast)

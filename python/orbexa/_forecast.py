# SPDX-License-Identifier: MIT
"""Derived and forecasting charts of natal charts: returns, transits, progressions, synastry,
relationship and meld charts, as the command line makes them (``orbexa return``, ``transits``,
``progress``, ``synastry``, ``relationship``, ``meld``).

``natal`` is a chart of ``orbexa.chart()`` or ``Table.chart()``. The cast keywords (houses,
aspects, sidereal, ...) cast the natal chart anew with them; without any, the natal chart's own
are taken. Instants are shown on ``zone`` (a fixed offset) or ``tz`` (an IANA zone), else on the
clock of the birth place. ValueError and OSError as ``chart()`` raises them."""
from __future__ import annotations

import json as _json
from typing import Any, Optional, Union

from . import _native
from ._convert import birth_texts, coordinate, zone_text


def _chart(cast: Any):
    from . import Chart
    return Chart(cast)


def _opts(houses, aspects, local_space, prime_vertical, settings) -> dict:
    o = dict(settings)
    o.update(houses=houses, aspects=aspects, local_space=local_space or None,
             prime_vertical=prime_vertical or None)
    return o


def _date(value: Any) -> Optional[str]:
    return birth_texts(value, None, None)[0] if value is not None else None


def _time(value: Any) -> Optional[str]:
    return birth_texts(None, value, None)[1] if value is not None else None


def solar_return(natal, year: int, *, place: Optional[str] = None, country: Optional[str] = None,
                 zone: Any = None, lon: Any = None, lat: Any = None, precess: bool = False,
                 chart: bool = True, houses: Optional[str] = None, aspects: Optional[str] = None,
                 local_space: bool = False, prime_vertical: bool = False,
                 **settings: Any) -> Union["Chart", dict]:
    """The solar return near the birthday of ``year``, as ``orbexa return solar KEY --year
    YEAR --chart``: the return chart (``chart=False``: only its moment, as without --chart).
    place/country/lon/lat: where it is cast (a relocated return); zone: its clock (an offset or
    an IANA zone), default the place's, else the birth place's. precess: move the natal place
    by the precession since birth. OSError when the search finds nothing."""
    r = _native.solar_return(natal._cast, str(year), place, country, zone_text(zone),
                             coordinate(lon), coordinate(lat), bool(precess), bool(chart),
                             _opts(houses, aspects, local_space, prime_vertical, settings))
    return _json.loads(r) if isinstance(r, str) else _chart(r)


def lunar_return(natal, after: Any, *, count: int = 1, place: Optional[str] = None,
                 country: Optional[str] = None, zone: Any = None, lon: Any = None,
                 lat: Any = None, precess: bool = False, chart: bool = True,
                 houses: Optional[str] = None, aspects: Optional[str] = None,
                 local_space: bool = False, prime_vertical: bool = False,
                 **settings: Any) -> Union["Chart", dict]:
    """The first lunar return at or after 0h of the day ``after`` (a date or its text), as
    ``orbexa return lunar KEY --after DATE --chart``; with ``count`` (1 to 240) above 1, the
    list of returns (as ``--count N --json``, no chart). The other keywords as solar_return."""
    r = _native.lunar_return(natal._cast, _date(after), int(count), place, country,
                             zone_text(zone), coordinate(lon), coordinate(lat), bool(precess),
                             bool(chart) and int(count) == 1,
                             _opts(houses, aspects, local_space, prime_vertical, settings))
    return _json.loads(r) if isinstance(r, str) else _chart(r)


def transits(natal, date: Any = None, time: Any = None, *, zone: Any = None,
             tz: Optional[str] = None, place: Optional[str] = None, lon: Any = None,
             lat: Any = None, houses: Optional[str] = None, aspects: Optional[str] = None,
             **settings: Any) -> "Chart":
    """The sky at an instant around the natal chart, as ``orbexa transits KEY --date D --time
    T --json``: the local ``date`` and ``time`` on the clock (noon when only a date is given;
    now when neither), cast at the birth place or at ``place`` (the atlas's) or ``lon``/``lat``.
    Its wheel is the bi-wheel: the natal chart with the transits as the outer ring."""
    return _chart(_native.transits(natal._cast, _date(date), _time(time), zone_text(zone), tz,
                                   place, coordinate(lon), coordinate(lat),
                                   _opts(houses, aspects, False, False, settings)))


def transit_period(natal, start: Any, end: Any, *, zone: Any = None, tz: Optional[str] = None,
                   no_moon: bool = False, houses: Optional[str] = None,
                   aspects: Optional[str] = None, **settings: Any) -> dict:
    """Every exact aspect of the transiting Sun .. Pluto (without the Moon: ``no_moon``) to the
    natal points in the days ``start`` .. ``end`` on the clock, as ``orbexa transits KEY
    --from START --to END --json`` (the major aspects, or those ``aspects`` names)."""
    return _json.loads(_native.transit_period(natal._cast, _date(start), _date(end),
                                              zone_text(zone), tz, bool(no_moon),
                                              _opts(houses, aspects, False, False, settings)))


def progressions(natal, date: Any, time: Any = None, *, zone: Any = None,
                 tz: Optional[str] = None, houses: Optional[str] = None,
                 aspects: Optional[str] = None, local_space: bool = False,
                 prime_vertical: bool = False, **settings: Any) -> "Chart":
    """The secondary progressions to the local ``date`` (and ``time``, default noon) on the
    clock, as ``orbexa progress KEY --date D --json``; its wheel has the progressed ring."""
    return _chart(_native.progressions(natal._cast, _date(date), _time(time), zone_text(zone), tz,
                                       _opts(houses, aspects, local_space, prime_vertical,
                                             settings)))


def synastry(first, second, *, houses: Optional[str] = None, aspects: Optional[str] = None,
             local_space: bool = False, prime_vertical: bool = False,
             **settings: Any) -> "Chart":
    """The aspects between two natal charts, as ``orbexa synastry A B --json`` (both cast with
    one set of settings: those given, else the first chart's); its wheel has ``second`` inside
    and ``first`` as the ring."""
    return _chart(_native.synastry(first._cast, second._cast,
                                   _opts(houses, aspects, local_space, prime_vertical, settings)))


def relationship(first, second, *, houses: Optional[str] = None, aspects: Optional[str] = None,
                 local_space: bool = False, prime_vertical: bool = False,
                 **settings: Any) -> "Chart":
    """The relationship chart of two natal charts (the mean moment at the mean place), as
    ``orbexa relationship A B --json``. More people: Table.relationship."""
    return _chart(_native.combined(first._cast, second._cast, False, None, None, None, None, None,
                                   _opts(houses, aspects, local_space, prime_vertical, settings)))


def meld(first, second, *, zone: Any, lon: Any, lat: Any, place: Optional[str] = None,
         country: Optional[str] = None, houses: Optional[str] = None,
         aspects: Optional[str] = None, local_space: bool = False,
         prime_vertical: bool = False, **settings: Any) -> "Chart":
    """The meld chart of two natal charts (the midpoints of the bodies, angles and houses for
    the place given: zone, lon and lat needed, place and country its texts), as ``orbexa meld
    A B --zone Z --lon X --lat Y --json``. More people: Table.meld."""
    return _chart(_native.combined(first._cast, second._cast, True, place, country,
                                   zone_text(zone), coordinate(lon), coordinate(lat),
                                   _opts(houses, aspects, local_space, prime_vertical, settings)))

# SPDX-License-Identifier: MIT
"""Python values as the texts the engine's birth data parsers read.

Every rule about what a date, time, zone or coordinate may be lives in the engine; this module
only writes Python's own types (dates, times, numbers) in a form those parsers take.
"""
from __future__ import annotations

import datetime as _dt
from typing import Any, Optional


def _number(value: Any) -> str:
    # Fixed notation with twelve decimals (the engine reads no exponents: 6e-05 would be
    # refused); charts() writes its floats the same way, so that both read the same degrees.
    if isinstance(value, bool):
        raise TypeError(f"expected a number or a text, got {value!r}")
    if isinstance(value, float):
        return f"{value:.12f}"
    return str(value)


def zone_text(value: Any) -> Optional[str]:
    """A zone= value: hours east of UTC (number), a text the engine reads ("-3", "+5:30",
    "03w00", "Europe/Lisbon"), a datetime.timedelta, or a tzinfo (a zoneinfo.ZoneInfo by its
    IANA name, any other by its fixed offset)."""
    if value is None:
        return None
    if isinstance(value, _dt.timedelta):
        return offset_text(value)
    if isinstance(value, _dt.tzinfo):
        key = getattr(value, "key", None)
        if isinstance(key, str):
            return key
        offset = value.utcoffset(None)
        if offset is None:
            raise ValueError(f"zone: '{value}' has no fixed offset (give a zoneinfo.ZoneInfo)")
        return offset_text(offset)
    return _number(value)


def offset_text(offset: _dt.timedelta) -> str:
    """+HH:MM of an offset east of UTC, to the minute the record holds."""
    minutes = round(offset.total_seconds() / 60)
    sign = "-" if minutes < 0 else "+"
    minutes = abs(minutes)
    return f"{sign}{minutes // 60:02d}:{minutes % 60:02d}"


def birth_texts(date: Any, time: Any, zone: Any) -> tuple[Optional[str], Optional[str], Optional[str]]:
    """date=, time= and zone= as texts. A datetime as date= gives the time too (unless time= is
    given); an aware one gives its zone (unless zone= is given)."""
    if isinstance(date, _dt.datetime):
        if time is None:
            time = date.time().replace(tzinfo=None, microsecond=0)
        if zone is None and date.tzinfo is not None:
            key = getattr(date.tzinfo, "key", None)
            zone = key if isinstance(key, str) else date.utcoffset()
        date = date.date()
    if isinstance(time, _dt.time):
        if zone is None and time.tzinfo is not None:
            zone = time.utcoffset()
        time = time.strftime("%H:%M:%S")
    if isinstance(date, _dt.date):
        date = f"{date.year:04d}-{date.month:02d}-{date.day:02d}"
    return (None if date is None else str(date), None if time is None else str(time),
            zone_text(zone))


def daylight_of(date: Any, dst: Any) -> Optional[str]:
    """dst= as a text; when not given, that of an aware datetime in a named zone: its own
    dst(), in which Python's fold chooses between the two readings of a repeated hour."""
    if dst is None and isinstance(date, _dt.datetime) and date.tzinfo is not None \
            and isinstance(getattr(date.tzinfo, "key", None), str):
        d = date.dst()
        if d is not None:
            return "yes" if d else "no"
    return daylight(dst)


def coordinate(value: Any) -> Optional[str]:
    """lon= or lat=: degrees (east and north positive) or a text the engine reads."""
    return None if value is None else _number(value)


def daylight(value: Any) -> Optional[str]:
    """dst=: True, False, or the command line's "yes" / "no"."""
    if value is None:
        return None
    if isinstance(value, bool):
        return "yes" if value else "no"
    return str(value)

# SPDX-License-Identifier: MIT
"""The chart table: a dBase III file of people, as the ``orbexa table`` commands keep it."""
from __future__ import annotations

import os
from typing import Any, Iterator, Optional

import json as _json

from . import _native
from ._convert import birth_texts, coordinate, daylight_of


class Table:
    """The chart table at ``path`` (default: $XDG_DATA_HOME/orbexa/charts.dbf, made by the
    first ``add`` or ``import_csv``).

    Each call opens the table for its own work and closes it again (readers share the file, a
    writer has it alone), so the command line and the web application may use the same table
    meanwhile. As a context manager the object is closed at the end of the block; a closed
    table refuses every call with ValueError.

    People are Records with the members of ``orbexa table list --json``: key, name, place,
    country, date, time, zone, utc_offset_minutes, longitude, latitude, longitude_degrees,
    latitude_degrees, source, notes, deleted."""

    def __init__(self, path: Optional[str | os.PathLike] = None):
        self._t = _native.NativeTable(None if path is None else os.fspath(path))
        self._open = True

    @staticmethod
    def create(path: str | os.PathLike) -> "Table":
        """Makes a new, empty table with its index at ``path`` (ValueError when it exists)."""
        _native.NativeTable.create(os.fspath(path))
        return Table(path)

    @property
    def path(self) -> str:
        """The table file's absolute path."""
        return self._t.path

    def __enter__(self) -> "Table":
        self._check()
        return self

    def __exit__(self, *exc: Any) -> None:
        self.close()

    def close(self) -> None:
        self._open = False

    def _check(self) -> None:
        if not self._open:
            raise ValueError(f"table: '{self._t.path}' is closed")

    def list(self, deleted: bool = False) -> list:
        """Every person in key order (with ``deleted``, those marked deleted too)."""
        from . import Record
        self._check()
        return [Record(d) for d in _json.loads(self._t.list(bool(deleted)))]

    def __iter__(self) -> Iterator:
        return iter(self.list())

    def __len__(self) -> int:
        self._check()
        return self._t.count()

    def __getitem__(self, key: str):
        """The person of ``key`` (accents and case folded). ValueError naming the key when the
        table has none (or only a deleted one)."""
        from . import Record
        self._check()
        return Record(_json.loads(self._t.get(str(key))))

    def find(self, text: str, deleted: bool = False) -> list:
        """The people whose key begins with ``text`` or whose name, place or notes have a word
        beginning with it (accents and case folded), each with ``matched``: the fields that
        matched. ValueError naming "text" for an empty text."""
        from . import Record
        self._check()
        return [Record(d) for d in _json.loads(self._t.find(str(text), bool(deleted)))]

    def add(self, key: str, date: Any = None, time: Any = None, *, place: Optional[str] = None,
            country: Optional[str] = None, lon: Any = None, lat: Any = None, zone: Any = None,
            dst: Any = None, name: Optional[str] = None, source: Optional[str] = None,
            notes: Optional[str] = None):
        """Adds a person, as ``orbexa table add KEY`` does: the birth keywords as ``chart()``
        takes them (the place looked up in the atlas unless coordinates and zone are all
        given), the record's texts checked against its fields (code page 1252, the widths).
        Returns the person as stored. ValueError for a key the table has, or bad input."""
        from . import Record
        self._check()
        d, t, z = birth_texts(date, time, zone)
        birth = {"key": key, "date": d, "time": t, "zone": z, "lon": coordinate(lon),
                 "lat": coordinate(lat), "place": place, "country": country,
                 "dst": daylight_of(date, dst), "name": name, "source": source, "notes": notes}
        return Record(_json.loads(self._t.add(birth)))

    def chart(self, key: str, *, houses: Optional[str] = None, aspects: Optional[str] = None,
              local_space: bool = False, prime_vertical: bool = False, **settings: Any):
        """The natal chart of the person ``key``, as ``orbexa chart KEY --json``; the keywords
        as ``chart()`` takes them."""
        from . import Chart, _options
        self._check()
        return Chart(self._t.chart(str(key), _options(houses, aspects, local_space,
                                                      prime_vertical, settings)))

    def relationship(self, keys: list, *, houses: Optional[str] = None,
                     aspects: Optional[str] = None, local_space: bool = False,
                     prime_vertical: bool = False, **settings: Any):
        """The relationship chart of the people ``keys`` (2 to 15), as ``orbexa relationship
        KEY KEY ...``."""
        from . import Chart, _options
        self._check()
        return Chart(self._t.combined([str(k) for k in keys], False, {},
                                      _options(houses, aspects, local_space, prime_vertical,
                                               settings)))

    def meld(self, keys: list, *, zone: Any, lon: Any, lat: Any, place: Optional[str] = None,
             country: Optional[str] = None, houses: Optional[str] = None,
             aspects: Optional[str] = None, local_space: bool = False,
             prime_vertical: bool = False, **settings: Any):
        """The meld chart of the people ``keys`` (2 to 15) for the place given, as ``orbexa
        meld KEY KEY ... --zone Z --lon X --lat Y [--place P --country C]``."""
        from . import Chart, _options
        from ._convert import zone_text
        self._check()
        where = {"zone": zone_text(zone), "lon": coordinate(lon), "lat": coordinate(lat),
                 "place": place, "country": country}
        return Chart(self._t.combined([str(k) for k in keys], True, where,
                                      _options(houses, aspects, local_space, prime_vertical,
                                               settings)))

    def import_csv(self, path: str | os.PathLike, **options: Any) -> dict:
        """Imports a CSV file as ``orbexa table import FILE`` does (the columns key, name, place,
        country, date, time, zone, longitude, latitude, source, notes, in any order; every row
        checked first, all rows or none). Options: encoding ("utf-8", "cp1252", "latin1"),
        date_order ("dmy", "mdy"), transliterate, skip_bad, update, skip_existing.

        Returns imported, replaced, kept, skipped (counts), said (the command's report) and
        listed (the rows skipped or refused). ValueError with the command's message (the bad
        rows are in its ``listed`` lines) when refused; OSError when the file cannot be read or
        the table written."""
        self._check()
        p = os.path.abspath(os.fspath(path))
        try:
            with open(p, "rb") as f:
                raw = f.read()
        except FileNotFoundError:
            raise ValueError(f"import: '{p}' is not a file that exists") from None
        return self._t.import_csv(raw, p, options)

    def export_csv(self, path: str | os.PathLike, deleted: bool = False) -> None:
        """Writes every person as CSV, as ``orbexa table export FILE`` (an export imports back
        unchanged). The file is replaced whole or not at all. OSError when it cannot be
        written."""
        self._check()
        p = os.fspath(path)
        text = self._t.export_csv(bool(deleted))
        tmp = p + ".tmp"
        try:
            with open(tmp, "wb") as f:
                f.write(text)
            os.replace(tmp, p)
        except BaseException:
            if os.path.exists(tmp):
                os.remove(tmp)
            raise

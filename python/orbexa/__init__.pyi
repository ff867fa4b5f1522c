# Type hints of the package orbexa (the functions' docstrings say what each reads and returns).
import datetime
import os
from typing import Any, Iterator, Optional, Union

import numpy as np

__version__: str
ASPECTS: tuple[str, ...]

Zone = Union[int, float, str, datetime.timedelta, datetime.tzinfo]
Degrees = Union[int, float, str]
DateLike = Union[str, datetime.date, datetime.datetime]
TimeLike = Union[str, datetime.time]
PathLike = Union[str, os.PathLike[str]]

class Record:
    def __getattr__(self, name: str) -> Any: ...
    def __getitem__(self, name: str) -> Any: ...
    def to_dict(self) -> dict[str, Any]: ...

class Place(Record):
    name: str
    region: str
    region_code: str
    country: str
    country_code: str
    latitude: float
    longitude: float
    zone: str
    population: int
    exact: bool

class Chart:
    kind: str
    title: str
    person: Record
    record: Record
    settings: Record
    bodies: list[Record]
    angles: Record
    cusps: list[Record]
    aspects: list[Record]
    def __getattr__(self, name: str) -> Any: ...
    def to_dict(self) -> dict[str, Any]: ...
    def body(self, key: str) -> Record: ...
    def svg(self) -> str: ...
    def write_svg(self, path: PathLike) -> None: ...
    def write_png(self, path: PathLike, size: int = ...) -> None: ...
    def write_pdf(self, path: PathLike) -> None: ...

def places(query: str, limit: int = ...) -> dict[str, Any]: ...
def place(query: str) -> Place: ...
def nearest(lat: Degrees, lon: Degrees) -> tuple[Place, float]: ...

# The cast keywords every chart function takes besides its own (houses, aspects and these):
# sidereal, mean_node, night_fortune, solar_terms (bool); ephemeris ("theory" or "swiss"),
# ayanamsa ("lahiri", ..., "user:DEG@JD"; makes the chart sidereal), bodies ("chiron,lilith").
def chart(date: Optional[DateLike] = ..., time: Optional[TimeLike] = ..., *,
          place: Optional[str] = ..., country: Optional[str] = ..., lon: Optional[Degrees] = ...,
          lat: Optional[Degrees] = ..., zone: Optional[Zone] = ...,
          dst: Union[bool, str, None] = ..., name: Optional[str] = ..., key: Optional[str] = ...,
          houses: Optional[str] = ..., aspects: Optional[str] = ..., local_space: bool = ...,
          prime_vertical: bool = ..., sidereal: bool = ..., mean_node: bool = ...,
          night_fortune: bool = ..., solar_terms: bool = ..., ephemeris: Optional[str] = ...,
          ayanamsa: Optional[str] = ..., bodies: Optional[str] = ...) -> Chart: ...

def solar_return(natal: Chart, year: Union[int, str], *, place: Optional[str] = ...,
                 country: Optional[str] = ..., zone: Optional[Zone] = ...,
                 lon: Optional[Degrees] = ..., lat: Optional[Degrees] = ..., precess: bool = ...,
                 chart: bool = ..., houses: Optional[str] = ..., aspects: Optional[str] = ...,
                 local_space: bool = ..., prime_vertical: bool = ...,
                 **settings: bool) -> Union[Chart, dict[str, Any]]: ...
def lunar_return(natal: Chart, after: DateLike, *, count: int = ..., place: Optional[str] = ...,
                 country: Optional[str] = ..., zone: Optional[Zone] = ...,
                 lon: Optional[Degrees] = ..., lat: Optional[Degrees] = ..., precess: bool = ...,
                 chart: bool = ..., houses: Optional[str] = ..., aspects: Optional[str] = ...,
                 local_space: bool = ..., prime_vertical: bool = ...,
                 **settings: bool) -> Union[Chart, dict[str, Any]]: ...
def transits(natal: Chart, date: Optional[DateLike] = ..., time: Optional[TimeLike] = ..., *,
             zone: Optional[Zone] = ..., tz: Optional[str] = ..., place: Optional[str] = ...,
             lon: Optional[Degrees] = ..., lat: Optional[Degrees] = ...,
             houses: Optional[str] = ..., aspects: Optional[str] = ...,
             **settings: bool) -> Chart: ...
def transit_period(natal: Chart, start: DateLike, end: DateLike, *, zone: Optional[Zone] = ...,
                   tz: Optional[str] = ..., no_moon: bool = ..., houses: Optional[str] = ...,
                   aspects: Optional[str] = ..., **settings: bool) -> dict[str, Any]: ...
def progressions(natal: Chart, date: DateLike, time: Optional[TimeLike] = ..., *,
                 zone: Optional[Zone] = ..., tz: Optional[str] = ...,
                 houses: Optional[str] = ..., aspects: Optional[str] = ...,
                 local_space: bool = ..., prime_vertical: bool = ...,
                 **settings: bool) -> Chart: ...
def synastry(first: Chart, second: Chart, *, houses: Optional[str] = ...,
             aspects: Optional[str] = ..., local_space: bool = ..., prime_vertical: bool = ...,
             **settings: bool) -> Chart: ...
def relationship(first: Chart, second: Chart, *, houses: Optional[str] = ...,
                 aspects: Optional[str] = ..., local_space: bool = ...,
                 prime_vertical: bool = ..., **settings: bool) -> Chart: ...
def meld(first: Chart, second: Chart, *, zone: Zone, lon: Degrees, lat: Degrees,
         place: Optional[str] = ..., country: Optional[str] = ..., houses: Optional[str] = ...,
         aspects: Optional[str] = ..., local_space: bool = ..., prime_vertical: bool = ...,
         **settings: bool) -> Chart: ...

class Table:
    def __init__(self, path: Optional[PathLike] = ...) -> None: ...
    @staticmethod
    def create(path: PathLike) -> Table: ...
    @property
    def path(self) -> str: ...
    def __enter__(self) -> Table: ...
    def __exit__(self, *exc: Any) -> None: ...
    def close(self) -> None: ...
    def list(self, deleted: bool = ...) -> list[Record]: ...
    def __iter__(self) -> Iterator[Record]: ...
    def __len__(self) -> int: ...
    def __getitem__(self, key: str) -> Record: ...
    def find(self, text: str, deleted: bool = ...) -> list[Record]: ...
    def add(self, key: str, date: Optional[DateLike] = ..., time: Optional[TimeLike] = ..., *,
            place: Optional[str] = ..., country: Optional[str] = ...,
            lon: Optional[Degrees] = ..., lat: Optional[Degrees] = ...,
            zone: Optional[Zone] = ..., dst: Union[bool, str, None] = ...,
            name: Optional[str] = ..., source: Optional[str] = ...,
            notes: Optional[str] = ...) -> Record: ...
    def chart(self, key: str, *, houses: Optional[str] = ..., aspects: Optional[str] = ...,
              local_space: bool = ..., prime_vertical: bool = ..., **settings: bool) -> Chart: ...
    def relationship(self, keys: list[str], *, houses: Optional[str] = ...,
                     aspects: Optional[str] = ..., local_space: bool = ...,
                     prime_vertical: bool = ..., **settings: bool) -> Chart: ...
    def meld(self, keys: list[str], *, zone: Zone, lon: Degrees, lat: Degrees,
             place: Optional[str] = ..., country: Optional[str] = ...,
             houses: Optional[str] = ..., aspects: Optional[str] = ..., local_space: bool = ...,
             prime_vertical: bool = ..., **settings: bool) -> Chart: ...
    def import_csv(self, path: PathLike, *, encoding: Optional[str] = ...,
                   date_order: Optional[str] = ..., transliterate: bool = ...,
                   skip_bad: bool = ..., update: bool = ...,
                   skip_existing: bool = ...) -> dict[str, Any]: ...
    def export_csv(self, path: PathLike, deleted: bool = ...) -> None: ...

BODIES: tuple[str, ...]
ASPECT_POINTS: tuple[str, ...]

class BatchCharts:
    jd_ut: np.ndarray
    lon: np.ndarray
    lat: np.ndarray
    speed: np.ndarray
    retro: np.ndarray
    house: np.ndarray
    cusps: np.ndarray
    angles: np.ndarray
    aspects: np.ndarray
    def __len__(self) -> int: ...
    def in_house(self, body: str, house: int) -> np.ndarray: ...
    def aspect(self, a: str, b: str, kind: str) -> np.ndarray: ...

def charts(jd_ut: Any, lon: Any, lat: Any, *, houses: Optional[str] = ...,
           aspects: Optional[str] = ..., threads: Optional[int] = ...,
           sidereal: bool = ..., mean_node: bool = ..., night_fortune: bool = ...,
           solar_terms: bool = ...) -> BatchCharts: ...
def column(body: str) -> int: ...
def point(body: str) -> int: ...

# SPDX-License-Identifier: MIT
"""Places and natal charts equal the command line's JSON; bad input raises with its messages."""
import datetime as dt
import zoneinfo

import pytest

import orbexa
from conftest import cli_error, cli_json

# (keywords of chart(), the command line's flags for the same chart)
CASES = [
    (dict(date="1995-03-21", time="14:30", zone=-3, lon=-46.633, lat=-23.55),
     ["--date", "1995-03-21", "--time", "14:30", "--zone", "-3", "--lon", "-46.633", "--lat", "-23.55"]),
    (dict(date="1988-07-14", time="06:45", place="Lisbon, PT"),
     ["--date", "1988-07-14", "--time", "06:45", "--place", "Lisbon, PT"]),
    (dict(date="1988-07-14", time="06:45:30", place="Springfield", country="US", houses="koch",
          zone="America/Chicago", name="Nils"),
     ["--date", "1988-07-14", "--time", "06:45:30", "--place", "Springfield", "--country", "US",
      "--houses", "koch", "--zone", "America/Chicago", "--name", "Nils"]),
    # coordinates alone: the zone of the nearest atlas place
    (dict(date="2001-01-01", time="00:00", lon="046w38", lat="23s33"),
     ["--date", "2001-01-01", "--time", "00:00", "--lon", "046w38", "--lat", "23s33"]),
    # every switch of the cast and of what is shown
    (dict(date="1970-06-30", time="23:59:59", zone=5.5, lon=77.2, lat=28.6, houses="whole-sign",
          sidereal=True, mean_node=True, night_fortune=True, solar_terms=False, aspects="major",
          local_space=True, prime_vertical=True),
     ["--date", "1970-06-30", "--time", "23:59:59", "--zone", "5.5", "--lon", "77.2", "--lat",
      "28.6", "--houses", "whole-sign", "--sidereal", "--mean-node", "--night-fortune",
      "--no-solar-terms", "--aspects", "major", "--local-space", "--prime-vertical"]),
    # beyond the polar circle Placidus falls back to Porphyry (house_note)
    (dict(date="2000-12-21", time="12:00", zone=1, lon=18.95, lat=69.65),
     ["--date", "2000-12-21", "--time", "12:00", "--zone", "1", "--lon", "18.95", "--lat", "69.65"]),
    # the sky: Swiss Ephemeris, an ayanamsa, points beyond the record's
    (dict(date="1995-03-21", time="14:30", zone=-3, lon=-46.633, lat=-23.55, ephemeris="swiss",
          ayanamsa="lahiri", bodies="chiron,lilith"),
     ["--date", "1995-03-21", "--time", "14:30", "--zone", "-3", "--lon", "-46.633", "--lat",
      "-23.55", "--ephemeris", "swiss", "--ayanamsa", "lahiri", "--bodies", "chiron,lilith"]),
    (dict(date="1650-01-01", time="12:00", zone=0, lon=0, lat=51.5, ayanamsa="raman"),
     ["--date", "1650-01-01", "--time", "12:00", "--zone", "0", "--lon", "0", "--lat", "51.5",
      "--ayanamsa", "raman"]),
    # a clock time that happened twice, told apart by dst
    (dict(date="2021-10-31", time="01:30", place="London, GB", dst=False),
     ["--date", "2021-10-31", "--time", "01:30", "--place", "London, GB", "--dst", "no"]),
]


@pytest.mark.parametrize("keywords,flags", CASES)
def test_chart_equals_the_command_lines_json(keywords, flags):
    c = orbexa.chart(**keywords)
    assert c.to_dict() == cli_json("chart", *flags)


def test_attributes_read_the_json():
    c = orbexa.chart(date="1995-03-21", time="14:30", zone=-3, lon=-46.633, lat=-23.55)
    d = c.to_dict()
    assert c.kind == "natal"
    assert c.body("mars").house == next(b for b in d["bodies"] if b["body"] == "mars")["house"]
    assert c.angles.ascendant.longitude == d["angles"]["ascendant"]["longitude"]
    assert c.person.zone == "03w00"
    with pytest.raises(KeyError):
        c.body("vulcan")
    c.to_dict()["kind"] = "changed"  # a copy: the chart is not changed through it
    assert c.kind == "natal"


def test_datetimes_with_their_zones():
    at = dt.datetime(1995, 3, 21, 14, 30, tzinfo=zoneinfo.ZoneInfo("America/Sao_Paulo"))
    named = orbexa.chart(at, lon=-46.633, lat=-23.55)
    assert named.to_dict() == cli_json("chart", "--date", "1995-03-21", "--time", "14:30:00",
                                       "--zone", "America/Sao_Paulo", "--lon", "-46.633",
                                       "--lat", "-23.55")
    # the repeated hour of London's autumn: Python's fold says which reading
    for fold, dst in ((0, "yes"), (1, "no")):
        twice = dt.datetime(2021, 10, 31, 1, 30, fold=fold, tzinfo=zoneinfo.ZoneInfo("Europe/London"))
        assert orbexa.chart(twice, place="London, GB").to_dict() == cli_json(
            "chart", "--date", "2021-10-31", "--time", "01:30:00", "--place", "London, GB",
            "--zone", "Europe/London", "--dst", dst)
    fixed = orbexa.chart(at.replace(tzinfo=dt.timezone(dt.timedelta(hours=5, minutes=30))),
                         lon=77.2, lat=28.6)
    assert fixed.person.zone == "05e30"
    parts = orbexa.chart(dt.date(1995, 3, 21), dt.time(14, 30), zone=dt.timedelta(hours=-3),
                         lon=-46.633, lat=-23.55)
    assert parts.to_dict() == orbexa.chart(date="1995-03-21", time="14:30", zone=-3,
                                           lon=-46.633, lat=-23.55).to_dict()


def test_places_equal_the_command_line():
    assert orbexa.places("Springfield", limit=3) == cli_json("place", "Springfield", "--limit", "3")
    lisbon = orbexa.place("Lisbon, PT")
    assert (lisbon.name, lisbon.country_code, lisbon.zone) == ("Lisbon", "PT", "Europe/Lisbon")
    near, km = orbexa.nearest(-23.55, -46.633)
    expected = cli_json("place", "--lat", "-23.55", "--lon", "-46.633")
    assert near.to_dict() == expected["nearest"] and km == expected["distance_km"]


# (keywords, the command line's flags): the message is the command line's, the field it begins
# with named by the keyword instead of the flag.
BAD = [
    (dict(date="1995-13-01", time="14:30", zone=-3, lon=1, lat=1),
     ["--date", "1995-13-01", "--time", "14:30", "--zone", "-3", "--lon", "1", "--lat", "1"]),
    (dict(date="1995-03-01", time="25:00", zone=-3, lon=1, lat=1),
     ["--date", "1995-03-01", "--time", "25:00", "--zone", "-3", "--lon", "1", "--lat", "1"]),
    (dict(date="1995-03-01", time="14:30", zone=-3, lon=200, lat=1),
     ["--date", "1995-03-01", "--time", "14:30", "--zone", "-3", "--lon", "200", "--lat", "1"]),
    (dict(date="1995-03-01", time="14:30", zone="Mars/Olympus", lon=1, lat=1),
     ["--date", "1995-03-01", "--time", "14:30", "--zone", "Mars/Olympus", "--lon", "1", "--lat", "1"]),
    (dict(date="1995-03-01", time="14:30", place="Nowhereville"),
     ["--date", "1995-03-01", "--time", "14:30", "--place", "Nowhereville"]),
    (dict(date="1995-03-01", time="14:30", zone=0, lon=1, lat=1, houses="foo"),
     ["--date", "1995-03-01", "--time", "14:30", "--zone", "0", "--lon", "1", "--lat", "1", "--houses", "foo"]),
    (dict(date="1995-03-01", time="14:30", zone=0, lon=1, lat=1, aspects="trine,sneer"),
     ["--date", "1995-03-01", "--time", "14:30", "--zone", "0", "--lon", "1", "--lat", "1", "--aspects", "trine,sneer"]),
    (dict(date="2021-03-28", time="01:30", place="London, GB"),
     ["--date", "2021-03-28", "--time", "01:30", "--place", "London, GB"]),
    (dict(date="1995-03-01", time="14:30", zone=0, lon=1, lat=1, name="x" * 41),
     ["--date", "1995-03-01", "--time", "14:30", "--zone", "0", "--lon", "1", "--lat", "1", "--name", "x" * 41]),
]


@pytest.mark.parametrize("keywords,flags", BAD)
def test_bad_input_is_a_value_error_with_the_command_lines_message(keywords, flags):
    with pytest.raises(ValueError) as raised:
        orbexa.chart(**keywords)
    # The same message, with the keywords for the flags (the atlas's hint names no flag where
    # the input has none).
    expected = cli_error("chart", *flags).replace("--dst", "dst").replace(
        "--lon and --lat", "the longitude and latitude")
    assert str(raised.value) == expected.removeprefix("--")


def test_other_refusals():
    with pytest.raises(ValueError, match="^time: missing"):
        orbexa.chart(date="1995-03-01", lon=1, lat=1, zone=0)
    with pytest.raises(TypeError, match="ephemeriss"):
        orbexa.chart(date="1995-03-01", time="12:00", lon=1, lat=1, zone=0, ephemeriss="x")
    with pytest.raises(ValueError, match="^limit: '0'"):
        orbexa.places("Lisbon", limit=0)
    c = orbexa.chart(date="1995-03-01", time="12:00", lon=1, lat=1, zone=0)
    with pytest.raises(ValueError, match="^size: '100'"):
        c.write_png("/tmp/never.png", size=100)
    with pytest.raises(OSError):
        c.write_svg("/nonexistent-folder/wheel.svg")


def test_wheels(tmp_path):
    c = orbexa.chart(date="1995-03-21", time="14:30", zone=-3, lon=-46.633, lat=-23.55)
    svg = c.svg()
    assert svg.startswith("<?xml") or svg.startswith("<svg")
    c.write_svg(tmp_path / "w.svg")
    assert (tmp_path / "w.svg").read_text() == svg
    c.write_png(tmp_path / "w.png", size=400)
    assert (tmp_path / "w.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"

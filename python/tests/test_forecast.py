# SPDX-License-Identifier: MIT
"""Returns, transits, progressions, synastry, relationship and meld charts equal the command
line's JSON for the same people of a table; the Table equals the table commands."""
import pytest

import orbexa
from conftest import cli_error, cli_json, run_cli

PEOPLE = {
    "ANA": ["--name", "Ana Souza", "--date", "1995-03-21", "--time", "14:30", "--place",
            "Sao Paulo, BR"],
    "JOAO": ["--name", "João", "--date", "1990-05-01", "--time", "08:00", "--zone", "1",
             "--lon", "-9.133", "--lat", "38.717", "--place", "Lisboa", "--country", "PT"],
    "LENA": ["--name", "Lena", "--date", "1979-11-30", "--time", "23:10", "--place", "Berlin, DE"],
}


@pytest.fixture(scope="module")
def table(tmp_path_factory):
    path = str(tmp_path_factory.mktemp("table") / "charts.dbf")
    assert run_cli("--table", path, "table", "create").returncode == 0
    for key, flags in PEOPLE.items():
        p = run_cli("--table", path, "table", "add", key, *flags)
        assert p.returncode == 0, p.stderr
    return path


def cli(table, *args):
    return cli_json("--table", table, *args)


def test_table_reads_as_the_table_commands(table):
    with orbexa.Table(table) as t:
        assert [p.to_dict() for p in t] == cli(table, "table", "list")
        assert len(t) == 3
        assert [p.to_dict() for p in t.find("lisb")] == cli(table, "table", "find", "lisb")
        assert [p.to_dict() for p in t.find("sao")] == cli(table, "table", "find", "sao")
        assert t["ana"].name == "Ana Souza"
        assert t.chart("ANA").to_dict() == cli(table, "chart", "ANA")
        assert t.chart("JOAO", houses="koch", sidereal=True).to_dict() == \
            cli(table, "chart", "JOAO", "--houses", "koch", "--sidereal")
    with pytest.raises(ValueError, match="closed"):
        t.list()


# (the Python call on the natal charts of the table, the command line's arguments)
CASES = [
    (lambda n: orbexa.solar_return(n["ANA"], 2025),
     ["return", "solar", "ANA", "--year", "2025", "--chart"]),
    (lambda n: orbexa.solar_return(n["ANA"], 2025, place="Lisbon, PT", precess=True, chart=False),
     ["return", "solar", "ANA", "--year", "2025", "--place", "Lisbon, PT", "--precess"]),
    (lambda n: orbexa.lunar_return(n["LENA"], "2025-01-01", zone="Europe/Berlin"),
     ["return", "lunar", "LENA", "--after", "2025-01-01", "--zone", "Europe/Berlin", "--chart"]),
    (lambda n: orbexa.lunar_return(n["ANA"], "2025-01-01", count=5),
     ["return", "lunar", "ANA", "--after", "2025-01-01", "--count", "5"]),
    (lambda n: orbexa.transits(n["ANA"], "2025-06-01", "10:00"),
     ["transits", "ANA", "--date", "2025-06-01", "--time", "10:00"]),
    (lambda n: orbexa.transits(n["JOAO"], "2025-06-01", place="Lisbon, PT", aspects="major"),
     ["transits", "JOAO", "--date", "2025-06-01", "--place", "Lisbon, PT", "--aspects", "major"]),
    (lambda n: orbexa.transit_period(n["ANA"], "2025-01-01", "2025-03-31", tz="Europe/Lisbon",
                                     no_moon=True),
     ["transits", "ANA", "--from", "2025-01-01", "--to", "2025-03-31", "--tz", "Europe/Lisbon",
      "--no-moon"]),
    (lambda n: orbexa.progressions(n["LENA"], "2025-03-21", zone=-3),
     ["progress", "LENA", "--date", "2025-03-21", "--zone", "-3"]),
    (lambda n: orbexa.synastry(n["ANA"], n["JOAO"]), ["synastry", "ANA", "JOAO"]),
    (lambda n: orbexa.synastry(n["ANA"], n["JOAO"], houses="equal"),
     ["synastry", "ANA", "JOAO", "--houses", "equal"]),
    (lambda n: orbexa.relationship(n["ANA"], n["JOAO"]), ["relationship", "ANA", "JOAO"]),
    (lambda n: orbexa.meld(n["ANA"], n["JOAO"], zone=0, lon=-0.13, lat=51.51, place="London"),
     ["meld", "ANA", "JOAO", "--zone", "0", "--lon", "-0.13", "--lat", "51.51", "--place", "London"]),
]


@pytest.mark.parametrize("call,args", CASES)
def test_derived_charts_equal_the_command_line(table, call, args):
    with orbexa.Table(table) as t:
        natal = {k: t.chart(k) for k in PEOPLE}
        got = call(natal)
    assert (got if isinstance(got, dict) else got.to_dict()) == cli(table, *args)


def test_groups_of_the_table(table):
    with orbexa.Table(table) as t:
        assert t.relationship(["ANA", "JOAO", "LENA"]).to_dict() == \
            cli(table, "relationship", "ANA", "JOAO", "LENA")
        assert t.meld(["ana", "joao", "lena"], zone=1, lon=13.4, lat=52.5).to_dict() == \
            cli(table, "meld", "ana", "joao", "lena", "--zone", "1", "--lon", "13.4", "--lat", "52.5")
        with pytest.raises(ValueError, match="keys: 1 keys given; give 2 to 15"):
            t.relationship(["ANA"])
        with pytest.raises(ValueError) as missing:
            t.chart("NOBODY")
        assert str(missing.value) == cli_error("--table", table, "chart", "NOBODY")


def test_wheels_of_derived_charts(table):
    with orbexa.Table(table) as t:
        ana = t.chart("ANA")
    # the bi-wheel outlives the natal object it rings
    wheel = orbexa.transits(ana, "2025-06-01", "10:00")
    del ana
    assert "<svg" in wheel.svg()


def test_forecast_refusals(table):
    with orbexa.Table(table) as t:
        ana = t.chart("ANA")
    with pytest.raises(ValueError, match="^count: '0' is not a count from 1 to 240"):
        orbexa.lunar_return(ana, "2025-01-01", count=0)
    with pytest.raises(ValueError, match="^to: "):
        orbexa.transit_period(ana, "2025-03-01", "2025-01-01")
    with pytest.raises(ValueError, match="^year: "):
        orbexa.solar_return(ana, "twenty")
    with pytest.raises(ValueError, match="^tz: "):
        orbexa.transits(ana, "2025-01-01", tz="Mars/Olympus")
    with pytest.raises(ValueError, match="^natal: a natal chart is needed"):
        orbexa.solar_return(orbexa.relationship(ana, ana), 2025)


def test_add_import_export(tmp_path):
    path = tmp_path / "people.dbf"
    with pytest.raises(ValueError, match="does not exist"):
        orbexa.Table(path).add("ANA", "1995-03-21", "14:30", zone=0, lon=0, lat=0)
    with orbexa.Table.create(path) as t:
        t.add("ANA", "1995-03-21", "14:30", place="Sao Paulo, BR", name="Ana")
        with pytest.raises(ValueError, match="^key: 'ANA' is already in the table"):
            t.add("ANA", "1995-03-21", "14:30", zone=0, lon=0, lat=0)
        csv = tmp_path / "out.csv"
        t.export_csv(csv)
        p = run_cli("--table", str(path), "table", "export", str(tmp_path / "cli.csv"))
        assert p.returncode == 0, p.stderr
        assert csv.read_bytes() == (tmp_path / "cli.csv").read_bytes()
    (tmp_path / "in.csv").write_text(
        "key,name,date,time,zone,longitude,latitude\n"
        "BO,Bo,21.03.1995,14:30,-3,-46.633,-23.55\n"
        "CY,Cy,1980-02-29,01:00,0,0,51.5\n")
    other = orbexa.Table.create(tmp_path / "other.dbf")
    done = other.import_csv(tmp_path / "in.csv")
    assert done["imported"] == 2
    (tmp_path / "bad.csv").write_text("key,name,date,time,zone,longitude,latitude\n"
                                      "DI,Di,1980-02-30,01:00,0,0,51.5\n")
    with pytest.raises(ValueError):
        other.import_csv(tmp_path / "bad.csv")
    assert [p.key for p in other] == ["BO", "CY"]

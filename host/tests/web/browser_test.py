#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""orbexa serve in a real browser: Debian's chromium, headless, driven through chromedriver.

Usage: browser_test.py ORBEXA_PROGRAM SOURCE_DIR

Adds a client (a refused field first, then the chart), edits the time and sees the ascendant
move, adds a client by choosing a suggested place and answering the daylight-time question,
deletes and recalls, searches as it types, imports and exports a CSV file, packs, runs a solar
return and a relationship chart of three; checks that requests without the token are refused, that another site's form post is refused and that a name holding <script> is
shown as text. With ORBEXA_WEB_SCREENSHOTS=DIR it also saves the client list, a chart page and the client
form with place suggestions there.

Everything is bounded: a watchdog alarm ends the run, every wait has a timeout, and the server,
the browser and the helper page server are stopped on every way out.
"""
import http.server
import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import (NoAlertPresentException, StaleElementReferenceException,
                                        WebDriverException)
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

WATCHDOG_SECONDS = 150
WAIT_SECONDS = 15
STARTED = time.monotonic()


class Watchdog(Exception):
    pass


def on_alarm(signum, frame):
    raise Watchdog("the browser test took longer than %d s" % WATCHDOG_SECONDS)


def check(cond, what):
    if not cond:
        raise AssertionError(what)
    print("ok (%.1f s):" % (time.monotonic() - STARTED), what, flush=True)


def run_orbexa(orbexa, env, *args):
    r = subprocess.run([orbexa, *args], env=env, capture_output=True, text=True, timeout=30)
    if r.returncode != 0:
        raise AssertionError("orbexa %s failed: %s" % (" ".join(args), r.stderr))
    return r.stdout


def start_server(orbexa, env, cwd):
    proc = subprocess.Popen([orbexa, "serve", "--port", "0"], env=env, cwd=cwd,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    printed = b""
    while True:
        m = re.search(rb"(http://127\.0\.0\.1:(\d+))/\?token=[0-9a-f]{32}", printed)
        if m:
            return proc, m.group(0).decode(), m.group(1).decode()
        ready, _, _ = select.select([proc.stdout], [], [], WAIT_SECONDS)
        if not ready:
            proc.kill()
            raise AssertionError("orbexa serve printed no address")
        chunk = os.read(proc.stdout.fileno(), 4096)
        if not chunk:
            raise AssertionError("orbexa serve ended: %r %r" % (printed, proc.stderr.read()))
        printed += chunk


def status_of(url, data=None):
    try:
        with urllib.request.urlopen(urllib.request.Request(url, data=data), timeout=10) as r:
            return r.status
    except urllib.error.HTTPError as e:
        return e.code


class ForeignSite:
    """Another site's page (another port of 127.0.0.1: the same site to a browser's cookies,
    another origin) holding a form that posts itself to the server at once."""

    def __init__(self, target):
        page = ("<!DOCTYPE html><html><body><form id='f' method='post' action='%s/client/delete'>"
                "<input name='key' value='ANA'><input name='csrf' value='%s'></form>"
                "<script>document.getElementById('f').submit();</script></body></html>"
                % (target, "0" * 32)).encode()

        class Handler(http.server.BaseHTTPRequestHandler):
            timeout = 5  # a connection the browser opened ahead and never used is dropped

            def do_GET(self):
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(page)))
                self.end_headers()
                self.wfile.write(page)

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.httpd.daemon_threads = True
        self.url = "http://127.0.0.1:%d/" % self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def browser(profile):
    opts = webdriver.ChromeOptions()
    opts.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile, "--window-size=1280,760", "--lang=en-US"):
        opts.add_argument(flag)
    if os.geteuid() == 0:
        opts.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=opts)
    driver.set_page_load_timeout(WAIT_SECONDS)
    driver.set_script_timeout(WAIT_SECONDS)
    return driver


def wait(driver, cond, what):
    WebDriverWait(driver, WAIT_SECONDS, ignored_exceptions=[StaleElementReferenceException]).until(
        lambda d: cond(d), message=what)


def text_of(driver, css):
    try:
        return driver.find_element(By.CSS_SELECTOR, css).text
    except WebDriverException as e:
        # The page went on to the next one between finding the element and reading its text:
        # Chromium says so in words of its own rather than as a stale element.
        if "does not belong to the document" in str(e):
            raise StaleElementReferenceException(str(e))
        raise


def keys_listed(driver):
    # Read in one go: search as you type may replace the rows between two reads.
    return driver.execute_script(
        "return Array.from(document.querySelectorAll('#clients tbody tr td:first-child'))"
        ".map(function (e) { return e.textContent; });")


def fill(driver, values):
    for name, value in values.items():
        field = driver.find_element(By.ID, "f-" + name)
        field.clear()
        field.send_keys(value)


def no_alert(driver):
    try:
        driver.switch_to.alert
        return False
    except NoAlertPresentException:
        return True


def add_client_by_place(driver, orbexa, env, base, shots):
    """A client added by typing the place and choosing a suggestion; the zone and its offset are
    shown before saving, and the hour the clocks repeated is asked about."""
    driver.get(base + "/client/new")
    wait(driver, lambda d: d.find_elements(By.ID, "f-key"), "the form")
    fill(driver, {"key": "liv", "name": "Liv Berg", "date": "1990-09-30", "time": "02:30"})
    driver.find_element(By.ID, "f-place").send_keys("osl")
    option = "#place-list li[role=option]"
    wait(driver, lambda d: any(e.text.startswith("Oslo, Oslo (12), NO (Norway)")
                               for e in d.find_elements(By.CSS_SELECTOR, option)),
         "Oslo among the suggestions")
    check("Europe/Oslo" in text_of(driver, option), "a suggestion shows region, country and zone")
    if shots:
        driver.save_screenshot(os.path.join(shots, "web-form.png"))
    for e in driver.find_elements(By.CSS_SELECTOR, option):
        if e.text.startswith("Oslo, Oslo (12)"):
            e.click()
            break
    value = lambda name: driver.find_element(By.ID, "f-" + name).get_attribute("value")
    check(value("place") == "Oslo, Oslo" and value("country") == "NO",
          "choosing it fills the place and the country")
    wait(driver, lambda d: d.find_elements(By.ID, "dst-question"), "the daylight-time question")
    check("happened twice in Europe/Oslo" in text_of(driver, "#dst-question"),
          "the repeated hour is asked about, with both readings")
    driver.find_element(By.ID, "dst-no").click()
    wait(driver, lambda d: "Zone: Europe/Oslo UTC+01:00 (CET, standard time)" in text_of(d, "#check"),
         "the zone and offset of the reading chosen")
    check(True, "the zone and its offset at the birth are shown before saving")
    driver.find_element(By.ID, "save").click()
    wait(driver, lambda d: d.find_elements(By.ID, "asc"), "the new client's chart")
    check(text_of(driver, "#title") == "Liv Berg (LIV)", "the chart of the client placed by the atlas")
    saved = [line for line in run_orbexa(orbexa, env, "table", "export", "-").splitlines()
             if line.startswith("LIV,")]
    check(saved == ["LIV,Liv Berg,Oslo,NO,1990-09-30,02:30:00,01e00,010e45,59n55,,"],
          "saved with the atlas's coordinates and the offset chosen: %s" % saved)


def scenario(driver, orbexa, env, base, address, shots, work):
    # Without the token and its cookie nothing is answered.
    check(status_of(base + "/") == 403, "a request without the token is refused (403)")
    check(status_of(base + "/client?key=ANA") == 403, "a chart without the token is refused (403)")
    check(status_of(base + "/client/delete", b"key=ANA") == 403, "a post without the token is refused (403)")

    driver.get(address)
    wait(driver, lambda d: d.find_elements(By.ID, "clients"), "the client list")
    check("token" not in driver.current_url, "the token is taken out of the address")
    check("ANA" in keys_listed(driver) and "SIGGA" in keys_listed(driver), "the list shows the table")
    if shots:
        driver.save_screenshot(os.path.join(shots, "web-clients.png"))

    # Search as you type: accents folded.
    driver.find_element(By.ID, "q").send_keys("sigri")
    wait(driver, lambda d: keys_listed(d) == ["SIGGA"], "search as you type finds SIGGA")
    check(True, "typing 'sigri' leaves only Sigríður")

    # A chart page, for the README (tall enough for the whole wheel).
    driver.set_window_size(1280, 1320)
    driver.get(base + "/client?key=ANA")
    wait(driver, lambda d: d.execute_script(
        "var i = document.getElementById('wheel'); return i && i.complete && i.naturalWidth > 0;"),
        "the wheel is drawn")
    check(text_of(driver, "#asc").strip() == "22°55' Can", "ANA's ascendant as the command line shows it")
    if shots:
        driver.save_screenshot(os.path.join(shots, "web-chart.png"))
    driver.set_window_size(1280, 1000)

    # A setting applies when chosen: Koch houses move the second cusp.
    cusps = text_of(driver, "#cusps")
    driver.find_element(By.CSS_SELECTOR, "#houses option[value='koch']").click()
    wait(driver, lambda d: "houses=koch" in d.current_url and text_of(d, "#cusps") != cusps,
         "the Koch cusps")
    check("Koch houses" in text_of(driver, "#settings-line"), "choosing Koch houses recasts the chart")

    add_client_by_place(driver, orbexa, env, base, shots)

    # Add a client: a refused field is named beside it, then the chart.
    driver.find_element(By.ID, "add").click()
    wait(driver, lambda d: d.find_elements(By.ID, "f-key"), "the form")
    name = "<script>alert('x')</script> Rui"
    fill(driver, {"key": "rui", "name": name, "date": "1990-05-04", "time": "25:00", "zone": "-3",
                  "lon": "-46.633", "lat": "-23.55", "place": "São Paulo", "country": "BR"})
    driver.find_element(By.ID, "save").click()
    wait(driver, lambda d: d.find_elements(By.ID, "error-time"), "the message beside the time")
    check("25:00" in text_of(driver, "#error-time"), "the time's message names the value")
    check("RUI" not in run_orbexa(orbexa, env, "table", "list"), "nothing is written while a field is refused")
    fill(driver, {"time": "08:00"})
    wait(driver, lambda d: "UTC-03:00 as typed" in text_of(d, "#check"), "the check of the typed zone")
    driver.find_element(By.ID, "save").click()
    wait(driver, lambda d: d.find_elements(By.ID, "asc"), "the new client's chart")
    check(text_of(driver, "#title") == name + " (RUI)", "a name holding <script> is shown as text")
    check(no_alert(driver), "and its script does not run")
    asc_morning = text_of(driver, "#asc")

    # Edit the time: the ascendant moves.
    driver.find_element(By.ID, "edit").click()
    wait(driver, lambda d: d.find_elements(By.ID, "f-time"), "the edit form")
    fill(driver, {"time": "20:00"})
    driver.find_element(By.ID, "save").click()
    wait(driver, lambda d: d.find_elements(By.ID, "asc") and text_of(d, "#asc") != asc_morning,
         "the ascendant changes")
    check(True, "the ascendant moves from %s to %s" % (asc_morning, text_of(driver, "#asc")))

    # Delete, then recall.
    driver.find_element(By.ID, "delete").click()
    wait(driver, lambda d: d.find_elements(By.ID, "recall"), "the deleted client's page")
    check("*RUI" in run_orbexa(orbexa, env, "table", "list", "--deleted"), "the command line sees it deleted")
    driver.get(base + "/")
    wait(driver, lambda d: d.find_elements(By.ID, "clients"), "the client list")
    check("RUI" not in keys_listed(driver), "a deleted client leaves the list")
    driver.find_element(By.ID, "deleted").click()
    wait(driver, lambda d: "RUI" in keys_listed(d), "the deleted shown on request")
    driver.get(base + "/client?key=RUI")
    driver.find_element(By.ID, "recall").click()
    wait(driver, lambda d: d.find_elements(By.ID, "asc"), "the recalled client's chart")
    check(" RUI " in run_orbexa(orbexa, env, "table", "list"), "recalled")

    # The downloads are the chart's SVG and JSON.
    got = driver.execute_async_script(
        "var done = arguments[0];"
        "Promise.all([fetch(document.getElementById('json').href).then(r => r.json()),"
        "             fetch(document.getElementById('svg').href).then(r => r.text())])"
        ".then(v => done([v[0].bodies ? 'json' : 'bad', v[1].indexOf('<svg') >= 0 ? 'svg' : 'bad']))"
        ".catch(e => done(['error', String(e)]));")
    check(got == ["json", "svg"], "the JSON and SVG downloads: %s" % got)

    # Another site's form post, with the cookie the browser holds, is refused.
    site = ForeignSite(base)
    try:
        driver.get(site.url)
        wait(driver, lambda d: d.current_url.startswith(base), "the foreign form's post")
        wait(driver, lambda d: "Refused" in d.find_element(By.TAG_NAME, "body").text, "the refusal")
        check(True, "a cross-site form post is refused")
    finally:
        site.close()
    check("*ANA" not in run_orbexa(orbexa, env, "table", "list", "--deleted"), "and ANA is not deleted")

    # Import a CSV file through the upload form.
    csv = os.path.join(work, "more.csv")
    with open(csv, "w", encoding="utf-8") as f:
        f.write("key,name,place,country,date,time,zone,longitude,latitude\n"
                "INES,Inês Costa,Porto,PT,1985-11-02,09:15,0,-8.61,41.15\n")
    driver.get(base + "/")
    driver.find_element(By.ID, "import").click()
    wait(driver, lambda d: d.find_elements(By.ID, "csv"), "the import form")
    driver.find_element(By.ID, "csv").send_keys(csv)
    driver.find_element(By.ID, "upload").click()
    wait(driver, lambda d: d.find_elements(By.ID, "message"), "the import's answer")
    check("Imported 1 record" in text_of(driver, "#message"), "a CSV file is imported: " + text_of(driver, "#message"))
    check(" INES " in run_orbexa(orbexa, env, "table", "list"), "the command line sees the imported client")

    # Export the table through the list page's link: the imported row comes back as the
    # command line's export writes it.
    driver.get(base + "/")
    wait(driver, lambda d: d.find_elements(By.ID, "export"), "the export link")
    exported = driver.execute_async_script(
        "var done = arguments[0];"
        "fetch(document.getElementById('export').href).then(r => r.text()).then(done)"
        ".catch(e => done('error: ' + String(e)));")
    rows = [line for line in exported.splitlines() if line.startswith("INES,")]
    command_rows = [line for line in run_orbexa(orbexa, env, "table", "export", "-").splitlines()
                    if line.startswith("INES,")]
    check(len(rows) == 1 and rows == command_rows,
          "the exported CSV holds the imported client as the command writes it: %r / %r" % (rows, command_rows))

    # Pack, after a question.
    driver.get(base + "/client?key=RUI")
    driver.find_element(By.ID, "delete").click()
    wait(driver, lambda d: d.find_elements(By.ID, "recall"), "the deleted client's page")
    driver.get(base + "/")
    driver.find_element(By.ID, "pack").click()
    wait(driver, lambda d: d.find_elements(By.ID, "confirm-pack"), "the question before packing")
    check("*RUI" in run_orbexa(orbexa, env, "table", "list", "--deleted"), "asking removes nothing")
    driver.find_element(By.ID, "confirm-pack").click()
    wait(driver, lambda d: "1 record removed" in text_of(d, "#message"), "the packed message")
    check("RUI" not in run_orbexa(orbexa, env, "table", "list", "--deleted"), "pack removes the deleted client")


def run_a_solar_return(driver, orbexa, env, base, shots):
    """From a client's chart to the forecasting page: a solar return of a year typed in, at the
    instant the command line gives, with its wheel."""
    driver.get(base + "/client?key=ANA")
    driver.find_element(By.ID, "to-return").click()
    wait(driver, lambda d: d.find_elements(By.ID, "f-year"), "the returns page")
    field = driver.find_element(By.ID, "f-year")
    field.clear()
    field.send_keys("2025")
    driver.find_element(By.ID, "run").click()
    wait(driver, lambda d: "year=2025" in d.current_url and d.find_elements(By.ID, "moment"),
         "the solar return of 2025")
    said = run_orbexa(orbexa, env, "return", "solar", "ANA", "--year", "2025")
    check(said.split("\n")[0].endswith(": " + text_of(driver, "#moment")),
          "the solar return at the command line's instant: " + text_of(driver, "#moment"))
    wait(driver, lambda d: d.execute_script(
        "var i = document.getElementById('wheel'); return i && i.complete && i.naturalWidth > 0;"),
        "the return's wheel is drawn")
    check(True, "the return's wheel is drawn")
    if shots:
        driver.set_window_size(1280, 1500)
        driver.save_screenshot(os.path.join(shots, "web-return.png"))
        driver.set_window_size(1280, 1000)


def run_a_relationship_of_three(driver, base):
    """The relationship page of three clients: the key suggestions complete the last key typed,
    and the chart is of the three."""
    driver.get(base + "/client/relationship?key=ANA")
    wait(driver, lambda d: d.find_elements(By.ID, "f-with"), "the relationship page")
    field = driver.find_element(By.ID, "f-with")
    field.send_keys("JOAO, K")
    values = driver.execute_script(
        "return Array.from(document.querySelectorAll('#partners option')).map(function (o) { return o.value; });")
    check("JOAO, KENJI" in values, "the suggestions complete the last key: %s" % values[:4])
    field.send_keys("ENJI")
    driver.find_element(By.ID, "run").click()
    wait(driver, lambda d: d.find_elements(By.ID, "wheel"), "the relationship chart of three")
    check("Kenji" in text_of(driver, "#title") and "João" in text_of(driver, "#title"),
          "the chart is of the three: " + text_of(driver, "#title"))


AXE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "axe", "node_modules", "axe-core", "axe.min.js")

# Every kind of page, with what it needs to show its content.
PAGES = ["/", "/?q=an", "/client?key=ANA", "/client/new", "/client/edit?key=ANA", "/import", "/pack",
         "/client/return?key=ANA&kind=solar&year=2025", "/client/return?key=ANA&kind=lunar&count=3",
         "/client/transits?key=ANA&date=2026-01-10", "/client/period?key=ANA&from=2026-01-01&to=2026-03-31",
         "/client/progress?key=ANA&date=2025-06-01", "/client/directions?key=ANA&date=2025-06-01",
         "/client/progress-period?key=ANA&from=2025-01-01&to=2034-12-31",
         "/client/direction-period?key=ANA&from=2025-01-01&to=2034-12-31&method=naibod",
         "/client/profections?key=ANA&date=2025-06-01",
         "/client/harmonic?key=ANA&n=5", "/client/synastry?key=ANA&with=JOAO",
         "/client/relationship?key=ANA&with=JOAO", "/client/meld?key=ANA&with=JOAO&place=London",
         "/client/return?key=ANA&kind=lunar&after=9999-12-31"]


def axe_violations(driver, axe_source):
    """The serious and critical violations axe-core finds in the page, as 'rule: target' texts."""
    driver.execute_script(axe_source)
    found = driver.execute_async_script(
        "var done = arguments[arguments.length - 1];"
        "axe.run(document, {resultTypes: ['violations']}).then(function (r) {"
        "  done(r.violations.filter(function (v) { return v.impact === 'serious' || v.impact === 'critical'; })"
        "    .map(function (v) { return v.id + ': ' + v.nodes.map(function (n) { return n.target.join(' '); })"
        "    .slice(0, 3).join(', '); }));"
        "}, function (e) { done(['axe failed: ' + e]); });")
    return found


# The pages whose wheel is measured: a single wheel and a bi-wheel.
WHEEL_PAGES = ["/client?key=ANA", "/client/directions?key=ANA&date=2025-06-01"]

# The drawing the image shows (its current source), laid into the page hidden at the image's own
# width, so that the browser gives each text's font size as shown (its computed size times the
# drawing's scale) and its box; also the page's width against the window's.
MEASURE_WHEEL_TEXTS = """
var done = arguments[arguments.length - 1];
var img = document.getElementById('wheel');
fetch(img.currentSrc, {credentials: 'same-origin'}).then(function (r) { return r.text(); })
  .then(function (text) {
    var svg = document.importNode(new DOMParser().parseFromString(text, 'image/svg+xml').documentElement, true);
    var holder = document.createElement('div');
    holder.style.cssText = 'position: absolute; left: 0; top: 0; visibility: hidden';
    svg.setAttribute('width', img.clientWidth);
    svg.setAttribute('height', img.clientHeight);
    holder.appendChild(svg);
    document.body.appendChild(holder);
    var font = Infinity, box = Infinity, texts = svg.querySelectorAll('text');
    texts.forEach(function (t) {
      font = Math.min(font, parseFloat(getComputedStyle(t).fontSize) * t.getScreenCTM().a);
      box = Math.min(box, t.getBoundingClientRect().height);
    });
    document.body.removeChild(holder);
    done({font: font, box: box, texts: texts.length, shown: img.clientWidth,
          scroll: document.documentElement.scrollWidth, client: document.documentElement.clientWidth});
  }, function (e) { done({font: 0, box: 0, texts: 0, shown: 0, scroll: 1, client: 0, error: String(e)}); });
"""


def set_window_width(driver, width, height):
    """A window `width` CSS px wide, scroll bar included (a browser's window has a least width:
    below it the page is shown as on a device of that width)."""
    driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    driver.set_window_size(width, height)
    if driver.execute_script("return window.innerWidth;") != width:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})


def every_page_on_a_phone_and_a_desktop(driver, base, shots):
    """Each page at 390 CSS pixels (a phone) and at 1280: nothing wider than the window, the
    wheel across the phone's width, no serious or critical accessibility violation."""
    if not os.path.exists(AXE):
        raise AssertionError("axe-core is not installed: run scripts/setup.sh (npm ci in %s)"
                             % os.path.dirname(os.path.dirname(os.path.dirname(AXE))))
    with open(AXE, encoding="utf-8") as f:
        axe_source = f.read()
    faults = []
    for width, height in ((320, 700), (390, 844), (1280, 900)):
        set_window_width(driver, width, height)
        for path in PAGES:
            driver.get(base + path)
            wait(driver, lambda d: d.execute_script("return document.readyState") == "complete", path)
            sizes = driver.execute_script(
                "var i = document.getElementById('wheel');"
                "return [document.documentElement.scrollWidth, document.documentElement.clientWidth,"
                "        i ? i.getBoundingClientRect().width : 0];")
            if sizes[0] > sizes[1]:
                faults.append("%s at %d px scrolls sideways: %d px wide in %d" % (path, width, sizes[0], sizes[1]))
            if width < 400 and sizes[2] and sizes[2] < sizes[1] - 40:
                faults.append("%s: the wheel is %d px wide on a %d px screen" % (path, sizes[2], sizes[1]))
            bad = axe_violations(driver, axe_source)
            if bad:
                faults.append("%s at %d px: %s" % (path, width, "; ".join(bad)))
        if faults:
            raise AssertionError("\n".join(faults))
        check(True, "%d pages at %d px: no sideways scrolling, no serious accessibility violation"
              % (len(PAGES), width))
    # The wheel's smallest text as it is shown, a single wheel and a bi-wheel (whose outer ring
    # makes the drawing larger), from the narrowest phone to a desktop.
    for width in (320, 360, 390, 800, 1280):
        set_window_width(driver, width, 900)
        for path in WHEEL_PAGES:
            driver.get(base + path)
            wait(driver, lambda d: d.execute_script(
                "var i = document.getElementById('wheel'); return i && i.complete && i.naturalWidth > 0;"),
                "the wheel is drawn")
            m = driver.execute_async_script(MEASURE_WHEEL_TEXTS)
            check(m["font"] >= 11 and m["scroll"] <= m["client"],
                  "%s at a %d px window: the wheel %.0f px wide, its smallest of %d texts %.2f CSS px "
                  "(its box %.1f px high); the page %d px wide in %d"
                  % (path, width, m["shown"], m["texts"], m["font"], m["box"], m["scroll"], m["client"]))
    set_window_width(driver, 1280, 1000)
    if shots:
        for width, height, name in ((390, 1700, "web-phone-chart.png"), (1280, 1400, "web-desktop-chart.png")):
            driver.set_window_size(width, height)
            driver.get(base + "/client?key=ANA")
            wait(driver, lambda d: d.execute_script(
                "var i = document.getElementById('wheel'); return i && i.complete && i.naturalWidth > 0;"),
                "the wheel is drawn")
            driver.save_screenshot(os.path.join(shots, name))
        driver.set_window_size(390, 844)
        driver.get(base + "/")
        driver.save_screenshot(os.path.join(shots, "web-phone-clients.png"))
    driver.set_window_size(1280, 1000)


def by_keyboard_alone(driver, base, orbexa, env):
    """The forms used with key presses only: a setting stepped through with the arrows and
    chosen with Enter, a place suggestion stepped to and taken with Enter (which does not send
    the form), the form sent with Enter."""
    from selenium.webdriver.common.keys import Keys
    driver.get(base + "/client?key=ANA")
    houses = driver.find_element(By.ID, "houses")
    houses.send_keys(Keys.ARROW_DOWN)
    time.sleep(0.3)
    active = driver.execute_script("return document.activeElement.id")
    check("houses=" not in driver.current_url and active == "houses",
          "an arrow key in the house systems steps through them: no reload, the focus stays")
    chosen = houses.get_attribute("value")
    houses.send_keys(Keys.ENTER)
    wait(driver, lambda d: ("houses=" + chosen) in d.current_url, "the house system chosen with Enter")
    check(True, "Enter applies the house system stepped to (%s)" % chosen)

    driver.get(base + "/client/new")
    wait(driver, lambda d: d.find_elements(By.ID, "f-key"), "the form")
    driver.find_element(By.ID, "f-key").send_keys("kbd" + Keys.TAB + "Key Board" + Keys.TAB + "1985-04-12" +
                                                  Keys.TAB + "08:15" + Keys.TAB + "lisb")
    place = driver.switch_to.active_element
    check(place.get_attribute("id") == "f-place", "Tab goes from field to field")
    option = "#place-list li[role=option]"
    wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, option), "suggestions for 'lisb'")
    place.send_keys(Keys.ARROW_DOWN)
    first = driver.find_elements(By.CSS_SELECTOR, option)[0]
    check(place.get_attribute("aria-activedescendant") == first.get_attribute("id") and first.get_attribute("id"),
          "the suggestion stepped to is the field's active descendant")
    place.send_keys(Keys.ENTER)
    time.sleep(0.3)
    check(driver.current_url.endswith("/client/new") and place.get_attribute("value").startswith("Lisb"),
          "Enter takes the suggestion and does not send the form: " + place.get_attribute("value"))
    wait(driver, lambda d: "Zone:" in text_of(d, "#check"), "the check of the place chosen")
    driver.find_element(By.ID, "f-name").send_keys(Keys.ENTER)
    wait(driver, lambda d: d.find_elements(By.ID, "asc"), "the new client's chart")
    check(text_of(driver, "#title") == "Key Board (KBD)", "Enter in a field saves the client")


def main():
    orbexa, source = os.path.abspath(sys.argv[1]), sys.argv[2]
    shots = os.environ.get("ORBEXA_WEB_SCREENSHOTS")
    signal.signal(signal.SIGALRM, on_alarm)
    signal.alarm(WATCHDOG_SECONDS)
    work = tempfile.mkdtemp(prefix="orbexa-browser-")
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(work, "data"),
               WININI=os.path.join(work, "win.ini"), LC_ALL="C.UTF-8")
    with open(env["WININI"], "w") as f:
        f.write("[intl]\r\niDate=1\r\n")
    server = driver = None
    try:
        run_orbexa(orbexa, env, "table", "import", os.path.join(source, "examples", "people.csv"))
        server, address, base = start_server(orbexa, env, work)
        driver = browser(os.path.join(work, "profile"))
        scenario(driver, orbexa, env, base, address, shots, work)
        run_a_solar_return(driver, orbexa, env, base, shots)
        run_a_relationship_of_three(driver, base)
        by_keyboard_alone(driver, base, orbexa, env)
        every_page_on_a_phone_and_a_desktop(driver, base, shots)
        driver.quit()
        driver = None
        server.send_signal(signal.SIGTERM)
        check(server.wait(timeout=10) == 0, "the server stops cleanly on SIGTERM")
        server = None
    finally:
        signal.alarm(0)
        if driver is not None:
            try:
                driver.quit()
            except Exception:
                pass
        if server is not None and server.poll() is None:
            server.kill()
            server.wait(timeout=10)
        shutil.rmtree(work, ignore_errors=True)
    print("browser test passed")


if __name__ == "__main__":
    main()

// SPDX-License-Identifier: MIT
// The forecasting pages of `orbexa serve` over real HTTP: each download is what the command
// prints, the solar return's page shows the command's instant, a refused field is named beside
// itself with nothing made, the period is bounded, and the pages answer GET alone, with the
// session.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>

#include "../run_program.h"
#include "serve_process.h"

using hosttest::Result;
using hosttest::Sandbox;
using hosttest::ServeProcess;

namespace {

std::string Find(const std::string& text, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : "";
}

// The example clients, a server on them and a session.
class ForecastPages : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(box_.Run({"table", "import", std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"}).status, 0);
    server_ = std::make_unique<ServeProcess>(hosttest::Orbexa(), box_.dir());
    auto r = Client().Get("/?token=" + server_->token());
    ASSERT_TRUE(r);
    cookie_ = Find(r->get_header_value("Set-Cookie"), "^([^;]+)");
    ASSERT_FALSE(cookie_.empty());
  }

  httplib::Client Client() {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_connection_timeout(5);
    c.set_read_timeout(20);
    return c;
  }
  httplib::Result Get(const std::string& path) { return Client().Get(path, {{"Cookie", cookie_}}); }
  std::string Cli(const std::vector<std::string>& args) {
    Result r = box_.Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  Sandbox box_;
  std::unique_ptr<ServeProcess> server_;
  std::string cookie_;
};

TEST_F(ForecastPages, EachDownloadIsWhatTheCommandPrints) {
  const struct {
    const char* path;
    std::vector<std::string> args;
  } cases[] = {
      {"/client/return.json?key=ANA&kind=solar&year=2025", {"return", "solar", "ANA", "--year", "2025", "--chart", "--json"}},
      // A relocated return: the atlas's place and zone.
      {"/client/return.json?key=ANA&kind=solar&year=2025&place=Tokyo",
       {"return", "solar", "ANA", "--year", "2025", "--place", "Tokyo", "--chart", "--json"}},
      {"/client/return.json?key=KENJI&kind=lunar&after=2025-01-01&count=3&place=Lisbon",
       {"return", "lunar", "KENJI", "--after", "2025-01-01", "--count", "3", "--place", "Lisbon", "--json"}},
      {"/client/return.json?key=KENJI&kind=lunar&after=2025-01-01&count=4&precess=1",
       {"return", "lunar", "KENJI", "--after", "2025-01-01", "--count", "4", "--precess", "--json"}},
      {"/client/transits.json?key=AROHA&date=2026-01-10&time=09:30",
       {"transits", "AROHA", "--date", "2026-01-10", "--time", "09:30", "--json"}},
      {"/client/period.json?key=ANA&from=2025-01-01&to=2025-06-30&no_moon=1",
       {"transits", "ANA", "--from", "2025-01-01", "--to", "2025-06-30", "--no-moon", "--json"}},
      {"/client/progress.json?key=NILS&date=2020-02-03&houses=koch",
       {"progress", "NILS", "--date", "2020-02-03", "--houses", "koch", "--json"}},
      {"/client/synastry.json?key=ANA&with=JOAO&sidereal=1", {"synastry", "ANA", "JOAO", "--sidereal", "--json"}},
      {"/client/harmonic.json?key=ANA&n=7&houses=koch", {"chart", "ANA", "--harmonic", "7", "--houses", "koch", "--json"}},
      {"/client/directions.json?key=NILS&date=2020-02-03&method=naibod",
       {"directions", "NILS", "--date", "2020-02-03", "--method", "naibod", "--json"}},
      {"/client/direction-period.json?key=NILS&from=2020-01-01&to=2040-12-31&method=naibod&sidereal=1",
       {"directions", "NILS", "--from", "2020-01-01", "--to", "2040-12-31", "--method", "naibod", "--sidereal",
        "--json"}},
      {"/client/direction-period.json?key=ANA&from=2025-01-01&to=2034-12-31",
       {"directions", "ANA", "--from", "2025-01-01", "--to", "2034-12-31", "--json"}},
      {"/client/profections.json?key=ANA&date=2025-06-01", {"profections", "ANA", "--date", "2025-06-01", "--json"}},
      {"/client/profections.json?key=NILS&date=2030-02-28&sidereal=1",
       {"profections", "NILS", "--date", "2030-02-28", "--sidereal", "--json"}},
      {"/client/progress-period.json?key=KENJI&from=2025-01-01&to=2034-12-31&mean_node=1",
       {"progress", "KENJI", "--from", "2025-01-01", "--to", "2034-12-31", "--mean-node", "--json"}},
      {"/client/relationship.json?key=ANA&with=JOAO&mean_node=1",
       {"relationship", "ANA", "JOAO", "--mean-node", "--json"}},
      {"/client/meld.json?key=LENA&with=SIGGA&place=Berlin&country=DE&zone=1&lon=13.4&lat=52.5",
       {"meld", "LENA", "SIGGA", "--place", "Berlin", "--country", "DE", "--zone", "1", "--lon", "13.4",
        "--lat", "52.5", "--json"}},
      // Three and more clients go through the group chart; blanks or commas between the keys.
      {"/client/relationship.json?key=ANA&with=joao,%20KENJI&houses=koch",
       {"relationship", "ANA", "JOAO", "KENJI", "--houses", "koch", "--json"}},
      {"/client/meld.json?key=LENA&with=SIGGA%20NILS%20PRIYA&place=Berlin&country=DE&zone=1&lon=13.4&lat=52.5",
       {"meld", "LENA", "SIGGA", "NILS", "PRIYA", "--place", "Berlin", "--country", "DE", "--zone", "1",
        "--lon", "13.4", "--lat", "52.5", "--json"}},
  };
  for (const auto& c : cases) {
    auto r = Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, 200) << c.path << "\n" << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json; charset=utf-8") << c.path;
    EXPECT_EQ(r->body, Cli(c.args)) << c.path;
  }
  // And the bi-wheel of the transits is the command's.
  auto svg = Get("/client/transits.svg?key=AROHA&date=2026-01-10&time=09:30");
  ASSERT_TRUE(svg);
  EXPECT_EQ(svg->status, 200);
  EXPECT_EQ(svg->get_header_value("Content-Type"), "image/svg+xml; charset=utf-8");
  Cli({"transits", "AROHA", "--date", "2026-01-10", "--time", "09:30", "--svg", box_.Path("t.svg")});
  std::ifstream file(box_.Path("t.svg"), std::ios::binary);
  EXPECT_EQ(svg->body, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));
  // And the wheel of a relationship chart of three, with the three names in its title.
  auto three = Get("/client/relationship.svg?key=ANA&with=JOAO,KENJI&download=1");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->status, 200);
  Cli({"relationship", "ANA", "JOAO", "KENJI", "--svg", box_.Path("r.svg")});
  std::ifstream rfile(box_.Path("r.svg"), std::ios::binary);
  EXPECT_EQ(three->body, std::string(std::istreambuf_iterator<char>(rfile), std::istreambuf_iterator<char>()));
  auto page = Get("/client/relationship?key=ANA&with=JOAO,KENJI");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Relationship chart of Ana Beatriz Souza &amp; João Pedro Almeida &amp; Kenji Morita"),
            std::string::npos);
}

TEST_F(ForecastPages, TheSolarReturnPageShowsTheCommandsInstant) {
  // The chart page links to every forecasting page with its settings.
  auto chart = Get("/client?key=ANA&houses=koch");
  ASSERT_TRUE(chart);
  for (const char* page : {"return", "transits", "period", "progress", "directions", "progress-period",
                           "direction-period", "profections", "harmonic", "synastry", "relationship", "meld"})
    EXPECT_NE(chart->body.find(std::string("href=\"/client/") + page + "?key=ANA&amp;houses=koch\""),
              std::string::npos) << page;

  const std::string said = Cli({"return", "solar", "ANA", "--year", "2025"});
  const std::string instant = Find(said, ": (.*)\n");
  ASSERT_FALSE(instant.empty()) << said;
  auto r = Get("/client/return?key=ANA&kind=solar&year=2025");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(Find(r->body, "id=\"moment\">([^<]*)<"), instant);
  EXPECT_NE(r->body.find("<img id=\"wheel\""), std::string::npos);
  EXPECT_NE(r->body.find("id=\"positions\""), std::string::npos);

  // Relocated: the instant on the clock of the place, and the wheel the command draws there.
  const std::string relocated = Find(Cli({"return", "solar", "ANA", "--year", "2025", "--place", "Tokyo"}), ": (.*)\n");
  ASSERT_NE(relocated.find("Asia/Tokyo"), std::string::npos) << relocated;
  auto there = Get("/client/return?key=ANA&kind=solar&year=2025&place=Tokyo");
  ASSERT_TRUE(there);
  EXPECT_EQ(there->status, 200);
  EXPECT_EQ(Find(there->body, "id=\"moment\">([^<]*)<"), relocated);
  EXPECT_NE(there->body.find("/client/return.svg?key=ANA&amp;kind=solar&amp;year=2025&amp;place=Tokyo"),
            std::string::npos);
  auto wheel = Get("/client/return.svg?key=ANA&kind=solar&year=2025&place=Tokyo");
  ASSERT_TRUE(wheel);
  Cli({"return", "solar", "ANA", "--year", "2025", "--place", "Tokyo", "--svg", box_.Path("r.svg")});
  std::ifstream file(box_.Path("r.svg"), std::ios::binary);
  EXPECT_EQ(wheel->body, std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()));

  // Lunar returns in a row are a list, without a wheel.
  auto list = Get("/client/return?key=ANA&kind=lunar&after=2025-01-01&count=3");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->status, 200);
  const std::string rows = Cli({"return", "lunar", "ANA", "--after", "2025-01-01", "--count", "3"});
  const std::string first = Find(rows, "\n(\\d{4}-\\d\\d-\\d\\d) ");
  EXPECT_NE(list->body.find("<td>" + first + "</td>"), std::string::npos) << rows;
  EXPECT_EQ(list->body.find("id=\"wheel\""), std::string::npos);
  auto no_wheel = Get("/client/return.svg?key=ANA&kind=lunar&after=2025-01-01&count=3");
  ASSERT_TRUE(no_wheel);
  EXPECT_EQ(no_wheel->status, 404);
}

TEST_F(ForecastPages, ARefusedFieldIsNamedBesideItAndNothingIsMade) {
  const struct {
    const char* path;
    const char* field;
    const char* said;  // in the message, escaped as the page shows it
  } cases[] = {
      {"/client/return?key=ANA&kind=solar&year=20x5", "year", "&#39;20x5&#39;"},
      {"/client/return?key=ANA&kind=lunar&after=2025-13-01", "after", "&#39;2025-13-01&#39;"},
      {"/client/return?key=ANA&kind=lunar&count=241", "count", "&#39;241&#39; is not a count from 1 to 240"},
      {"/client/return?key=ANA&kind=lunar&count=many", "count", "&#39;many&#39;"},
      // Past the calendar's last day: refused for what was asked, not failed.
      {"/client/return?key=ANA&kind=lunar&after=9999-12-31", "after", "falls after 9999-12-31"},
      {"/client/return?key=ANA&kind=lunar&after=9999-11-20&count=3", "count", "run past 9999-12-31"},
      {"/client/return?key=ANA&kind=weekly", "kind", "&#39;weekly&#39;"},
      {"/client/return?key=ANA&kind=solar&year=2025&place=Nowhereville", "place", "&#39;Nowhereville&#39;"},
      {"/client/transits?key=ANA&date=2025-02-30", "date", "&#39;2025-02-30&#39;"},
      {"/client/transits?key=ANA&date=2025-06-01&time=25:00", "time", "&#39;25:00&#39;"},
      // The clocks of São Paulo skipped midnight on 2018-11-04.
      {"/client/transits?key=ANA&date=2018-11-04&time=00:30", "time", "00:30"},
      {"/client/period?key=ANA&from=2025-03-01&to=2025-02-01", "to", "is before from"},
      {"/client/period?key=ANA&from=2025-01-01&to=2030-01-03", "to", "more than five years after from"},
      {"/client/progress?key=ANA&date=yesterday", "date", "&#39;yesterday&#39;"},
      {"/client/progress-period?key=ANA&from=2025-1-1x", "from", "&#39;2025-1-1x&#39;"},
      {"/client/progress-period?key=ANA&from=2025-03-01&to=2025-02-01", "to", "is before from"},
      {"/client/direction-period?key=ANA&from=2025-01-01&to=2126-01-02", "to", "more than a century after from"},
      {"/client/direction-period?key=ANA&method=bogus", "method", "&#39;bogus&#39;"},
      {"/client/profections?key=ANA&date=1995-03-20", "date", "&#39;1995-03-20&#39; is before the birth (1995-03-21)"},
      {"/client/profections?key=ANA&date=2025-02-29", "date", "&#39;2025-02-29&#39;"},
      {"/client/synastry?key=ANA&with=NOBODY", "with", "&#39;NOBODY&#39; is not in the table"},
      {"/client/relationship?key=ANA&with=A%20B", "with", "with: "},
      {"/client/relationship?key=ANA&with=JOAO,NOBODY", "with", "&#39;NOBODY&#39; is not in the table"},
      {"/client/meld?key=ANA&with=JOAO%20KENJI%20joao", "with", "&#39;joao&#39; is named twice"},
      {"/client/relationship?key=ANA&with=JOAO%20ana", "with", "&#39;ana&#39; is the client of this page already"},
      {"/client/relationship?key=ANA&with=AMARA,AROHA,CHLOE,JOAO,KENJI,LENA,MATEO,NILS,PRIYA,SIGGA,B1,B2,B3,B4,B5",
       "with", "15 keys given; give 1 to 14"},
      {"/client/relationship?key=ANA&with=%20,%20", "with", "holds no key"},
      {"/client/meld?key=ANA&with=JOAO&lon=200", "lon", "&#39;200&#39;"},
      {"/client/meld?key=ANA&with=JOAO&zone=%3Cscript%3Ealert(1)%3C/script%3E", "zone",
       "&#39;&lt;script&gt;alert(1)&lt;/script&gt;&#39;"},
  };
  for (const auto& c : cases) {
    auto r = Get(c.path);
    ASSERT_TRUE(r) << c.path;
    EXPECT_EQ(r->status, 422) << c.path;
    const std::string message = Find(r->body, std::string("id=\"error-") + c.field + "\">([^<]*)<");
    EXPECT_EQ(message.rfind(std::string(c.field) + ": ", 0), 0u) << c.path << "\n" << r->body;
    EXPECT_NE(message.find(c.said), std::string::npos) << c.path << ": " << message;
    EXPECT_EQ(r->body.find("id=\"wheel\""), std::string::npos) << c.path;
    EXPECT_EQ(r->body.find("<script>"), std::string::npos) << c.path;
  }
  // The download of what was refused is refused with the same words; five years are taken.
  auto json = Get("/client/period.json?key=ANA&from=2025-01-01&to=2030-01-03");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->status, 400);
  EXPECT_NE(json->body.find("to: '2030-01-03' is more than five years after from '2025-01-01'"), std::string::npos);
  auto longest = Get("/client/period?key=ANA&from=2025-01-01&to=2029-12-31");
  ASSERT_TRUE(longest);
  EXPECT_EQ(longest->status, 200);
  EXPECT_NE(longest->body.find("id=\"events\""), std::string::npos);
}

// The periods of directions and progressions list the command's days, offer the next ten
// years first, and tie each field to its hint and its refusal for a screen reader.
TEST_F(ForecastPages, TheDirectionAndProgressionPeriodsListTheCommandsDays) {
  const struct {
    const char* path;
    std::vector<std::string> args;
    const char* method;
    size_t head;  // lines of the listing above its list
  } cases[] = {
      {"/client/direction-period?key=ANA&from=2025-01-01&to=2044-12-31&method=one-degree",
       {"directions", "ANA", "--from", "2025-01-01", "--to", "2044-12-31", "--method", "one-degree"},
       "Method: one degree", 4},
      {"/client/progress-period?key=ANA&from=2025-01-01&to=2034-12-31",
       {"progress", "ANA", "--from", "2025-01-01", "--to", "2034-12-31"}, "Method: secondary progressions", 3},
  };
  for (const auto& c : cases) {
    auto r = Get(c.path);
    ASSERT_TRUE(r) << c.path;
    ASSERT_EQ(r->status, 200) << c.path << "\n" << r->body;
    const std::string listing = Cli(c.args);
    // Each line of the listing (its columns padded: names of two words), a row of the page: its
    // day, the two points and the aspect.
    const std::regex line("\n(\\d{4}-\\d\\d-\\d\\d)  (?:directed|progressed) (.{10}) (.{15}) natal (.{10}) ");
    const std::regex row("<tr><td>(\\d{4}-\\d\\d-\\d\\d)</td><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td>");
    auto trimmed = [](std::string t) { return t.erase(t.find_last_not_of(' ') + 1); };
    std::vector<std::string> said, shown;
    for (std::sregex_iterator m(listing.begin(), listing.end(), line), end; m != end; ++m)
      said.push_back((*m)[1].str() + " " + trimmed((*m)[2].str()) + " " + trimmed((*m)[3].str()) + " " +
                     trimmed((*m)[4].str()));
    EXPECT_EQ(said.size(), static_cast<size_t>(std::count(listing.begin(), listing.end(), '\n')) - c.head) << listing;
    for (std::sregex_iterator m(r->body.begin(), r->body.end(), row), end; m != end; ++m)
      shown.push_back((*m)[1].str() + " " + (*m)[2].str() + " " + (*m)[3].str() + " " + (*m)[4].str());
    EXPECT_GT(said.size(), 3u) << listing;
    EXPECT_EQ(shown, said) << c.path;
    EXPECT_NE(r->body.find(c.method), std::string::npos) << c.path;
    EXPECT_NE(r->body.find("id=\"sky-source\""), std::string::npos) << c.path;
    EXPECT_NE(r->body.find(std::to_string(said.size()) + " exact aspects"), std::string::npos) << c.path;
    EXPECT_EQ(r->body.find("id=\"wheel\""), std::string::npos) << c.path;
  }
  // Without dates: from today, ten years on.
  auto first = Get("/client/progress-period?key=ANA");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  const std::string from = Find(first->body, "id=\"f-from\" name=\"from\" value=\"([^\"]*)\"");
  const std::string to = Find(first->body, "id=\"f-to\" name=\"to\" value=\"([^\"]*)\"");
  ASSERT_EQ(from.size(), 10u) << first->body;
  ASSERT_EQ(to.size(), 10u) << first->body;
  EXPECT_EQ(std::stoi(to.substr(0, 4)) - std::stoi(from.substr(0, 4)), 10) << from << " " << to;
  // The fields: labelled, described by their hint, and by their refusal when refused.
  auto refused = Get("/client/direction-period?key=ANA&from=2025-01-01&to=1999-01-01");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 422);
  for (const char* field : {"from", "to", "method"}) {
    const std::string f = field;
    EXPECT_NE(refused->body.find("<label for=\"f-" + f + "\">"), std::string::npos) << f;
    EXPECT_NE(refused->body.find("id=\"hint-" + f + "\""), std::string::npos) << f;
  }
  EXPECT_NE(refused->body.find("aria-describedby=\"hint-from\""), std::string::npos);
  EXPECT_NE(refused->body.find("aria-describedby=\"hint-to error-to\" class=\"bad\" aria-invalid=\"true\""),
            std::string::npos);
  // A list has no wheel to download.
  auto svg = Get("/client/direction-period.svg?key=ANA");
  ASSERT_TRUE(svg);
  EXPECT_EQ(svg->status, 404);
}

// The profections page: today's unless a date is given, as the chart page shows them; another
// date gives the command's year and month.
TEST_F(ForecastPages, TheProfectionsPageTakesADate) {
  auto today = Get("/client/profections?key=ANA");
  ASSERT_TRUE(today);
  ASSERT_EQ(today->status, 200) << today->body;
  const std::string date = Find(today->body, "id=\"f-date\" name=\"date\" value=\"([^\"]*)\"");
  ASSERT_EQ(date.size(), 10u) << today->body;
  auto chart = Get("/client?key=ANA");
  ASSERT_TRUE(chart);
  const std::string table = "<h2>Profections on " + date + "</h2>";
  const std::string rows = Find(today->body, table + "(<div[^>]*><table id=\"profections\">.*?</table>)");
  ASSERT_FALSE(rows.empty()) << today->body;
  EXPECT_NE(chart->body.find(table + rows), std::string::npos);

  auto birthday = Get("/client/profections?key=ANA&date=2025-03-21");
  ASSERT_TRUE(birthday);
  ASSERT_EQ(birthday->status, 200);
  const std::string said = Cli({"profections", "ANA", "--date", "2025-03-21"});
  // "Annual   Sagittarius  house 6  ruler Jupiter  from 2025-03-21" and the monthly line.
  for (const char* what : {"Annual", "Monthly"}) {
    const std::string line = Find(said, std::string("\n") + what + " +([^\n]*)\n");
    ASSERT_FALSE(line.empty()) << said;
    const std::string sign = Find(line, "^(\\S+)"), ruler = Find(line, "ruler (\\S+)");
    const std::string row = Find(birthday->body, std::string("<tr><td>") + (what[0] == 'A' ? "Year" : "Month") +
                                                     "</td><td>([^<]*)</td>");
    EXPECT_EQ(row, sign) << line;
    EXPECT_NE(birthday->body.find("ruler " + ruler), std::string::npos) << line;
  }
  // The command's opening lines.
  EXPECT_NE(birthday->body.find("Profections on 2025-03-21: age 30 years and 0 months"), std::string::npos);
  EXPECT_NE(said.find("Profections on 2025-03-21: age 30 years and 0 months\n"), std::string::npos) << said;
  EXPECT_NE(birthday->body.find("id=\"sky-source\""), std::string::npos);
}

TEST_F(ForecastPages, OnlyGetWithTheSessionAndAClientInTheTable) {
  const char* pages[] = {"/client/return?key=ANA", "/client/transits.svg?key=ANA", "/client/period.json?key=ANA",
                         "/client/synastry?key=ANA&with=JOAO"};
  for (const char* p : pages) {
    auto r = Client().Get(p);
    ASSERT_TRUE(r) << p;
    EXPECT_EQ(r->status, 403) << p;
    EXPECT_EQ(r->body.find("Ana"), std::string::npos) << p;
  }
  // A page that reads is no form to post to, even with the session and its form token.
  auto form_page = Get("/client/new");
  ASSERT_TRUE(form_page);
  const std::string csrf = Find(form_page->body, "name=\"csrf\" value=\"([0-9a-f]+)\"");
  const httplib::Headers headers = {{"Cookie", cookie_},
                                    {"Origin", "http://127.0.0.1:" + std::to_string(server_->port())}};
  for (const std::string& body : {std::string("key=ANA&kind=solar&year=2025"), "csrf=" + csrf + "&key=ANA"}) {
    auto post = Client().Post("/client/return", headers, body, "application/x-www-form-urlencoded");
    ASSERT_TRUE(post);
    EXPECT_EQ(post->status, body.find("csrf") == std::string::npos ? 403 : 404) << body;
    EXPECT_EQ(post->body.find("Solar return"), std::string::npos);
  }

  auto unknown = Get("/client/progress?key=NOBODY");
  ASSERT_TRUE(unknown);
  EXPECT_EQ(unknown->status, 404);
  Cli({"table", "delete", "JOAO"});
  auto deleted = Get("/client/transits?key=JOAO");
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->status, 404);
  auto partner = Get("/client/synastry?key=ANA&with=JOAO");
  ASSERT_TRUE(partner);
  EXPECT_EQ(partner->status, 422);
  EXPECT_NE(Find(partner->body, "id=\"error-with\">([^<]*)<").find("marked deleted"), std::string::npos);
  auto among = Get("/client/meld?key=ANA&with=KENJI,JOAO");
  ASSERT_TRUE(among);
  EXPECT_EQ(among->status, 422);
  EXPECT_NE(Find(among->body, "id=\"error-with\">([^<]*)<").find("&#39;JOAO&#39; is marked deleted"),
            std::string::npos);
  // A second client not yet named: only the form, with the keys to choose from.
  auto form = Get("/client/meld?key=ANA");
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 200);
  EXPECT_NE(form->body.find("<option value=\"SIGGA\">"), std::string::npos);
  EXPECT_EQ(form->body.find("<option value=\"JOAO\">"), std::string::npos);  // deleted
  EXPECT_NE(form->body.find("id=\"f-zone\" name=\"zone\" value=\"03w00\""), std::string::npos);
}

// The progressions page shows the progressed angles the command prints, and a meld chart at a
// place typed by name alone is cast at that place of the atlas, not at the client's birth place.
// The page's form of a text the command prints: escaped as HTML.
std::string AsShown(const std::string& text) { return std::regex_replace(text, std::regex("'"), "&#39;"); }

TEST_F(ForecastPages, ProgressedAnglesAndAMeldAtAPlaceNamedAlone) {
  const std::string said = Cli({"progress", "ANA", "--date", "2025-06-01"});
  const std::string asc = Find(said, "Ascendant {3}(.*? [A-Z][a-z]{2})"), mc = Find(said, "Midheaven {3}(.*? [A-Z][a-z]{2})");
  ASSERT_FALSE(asc.empty()) << said;
  auto page = Get("/client/progress?key=ANA&date=2025-06-01");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_EQ(Find(page->body, "id=\"asc\">([^<]*)<"), AsShown(asc)) << said;
  EXPECT_EQ(Find(page->body, "id=\"mc\">([^<]*)<"), AsShown(mc));
  EXPECT_NE(page->body.find("id=\"cusps\""), std::string::npos);

  // ANA was born in São Paulo; London typed alone brings London's coordinates and zone.
  auto meld = Get("/client/meld?key=ANA&with=JOAO&place=London");
  ASSERT_TRUE(meld);
  EXPECT_EQ(meld->status, 200) << meld->body.substr(0, 2000);
  const std::string lat = Find(meld->body, "name=\"lat\" value=\"([^\"]*)\"");
  const std::string lon = Find(meld->body, "name=\"lon\" value=\"([^\"]*)\"");
  const std::string zone = Find(meld->body, "name=\"zone\" value=\"([^\"]*)\"");
  EXPECT_EQ(lat.substr(0, 3), "51n") << meld->body.substr(0, 3000);
  EXPECT_EQ(lon.substr(0, 5), "000w0");
  EXPECT_EQ(zone, "00w00");
  auto json = Get("/client/meld.json?key=ANA&with=JOAO&place=London");
  ASSERT_TRUE(json);
  EXPECT_EQ(json->body, Cli({"meld", "ANA", "JOAO", "--place", "London", "--country", "GB", "--zone", zone, "--lon",
                             lon, "--lat", lat, "--json"}));
  // A place the atlas does not know is refused beside the field.
  auto nowhere = Get("/client/meld?key=ANA&with=JOAO&place=Nowhereville");
  ASSERT_TRUE(nowhere);
  EXPECT_EQ(nowhere->status, 422);
  EXPECT_NE(Find(nowhere->body, "id=\"error-place\">([^<]*)<").find("&#39;Nowhereville&#39;"), std::string::npos);
}

}  // namespace

namespace {

// The client's page shows what the commands print of the techniques: the lots of
// `chart --lots`, the bodies on the midpoints of `midpoints`, and each body's declination.
TEST_F(ForecastPages, TheClientPageShowsTheLotsMidpointsAndDeclinations) {
  auto page = Get("/client?key=ANA");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  for (const char* id : {"id=\"lots\"", "id=\"midpoints\"", "id=\"profections\"", ">Declination<"})
    EXPECT_NE(page->body.find(id), std::string::npos) << id;
  const std::string lots = Cli({"chart", "ANA", "--lots"});
  // Spirit's place as the listing prints it.
  const std::string spirit = Find(lots, "\nSpirit +([^ ]+' [A-Z][a-z]{2})");
  ASSERT_FALSE(spirit.empty()) << lots;
  // The page escapes the minutes' apostrophe.
  const std::string shown = std::regex_replace(spirit, std::regex("'"), "&#39;");
  EXPECT_NE(page->body.find("<td>Spirit</td><td>" + shown + "</td>"), std::string::npos) << shown;
  const std::string mid = Cli({"midpoints", "ANA"});
  EXPECT_NE(mid.find("Neptune/Midheaven     = Saturn"), std::string::npos);
  EXPECT_NE(page->body.find("<td>Neptune/Midheaven</td><td>Saturn</td>"), std::string::npos);
  // A harmonic or a method of directions the commands refuse is refused beside its field.
  for (const auto& [path, message] : {std::pair<std::string, std::string>{"/client/harmonic?key=ANA&n=0",
                                                                          "n: &#39;0&#39; is not a harmonic from 1 to 360"},
                                      {"/client/harmonic?key=ANA&n=x7", "n: &#39;x7&#39; is not a harmonic"},
                                      {"/client/directions?key=ANA&method=primary",
                                       "method: &#39;primary&#39; is not a method of directions"}}) {
    auto r = Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 422) << path;
    EXPECT_NE(r->body.find(message), std::string::npos) << path << "\n" << r->body;
  }
}

// The chart page's settings choose the sky source, the ayanamsa and the points, and name them.
TEST_F(ForecastPages, TheChartPageTakesTheSkySourceTheAyanamsaAndThePoints) {
  auto page = Get("/client?key=ANA&ephemeris=swiss&ayanamsa=lahiri&bodies=lilith,chiron");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("Sidereal zodiac (Lahiri), Placidus houses, true node, Swiss Ephemeris"),
            std::string::npos);
  EXPECT_NE(page->body.find("<td>Chiron"), std::string::npos);
  EXPECT_NE(page->body.find("<td>Lilith"), std::string::npos);
  EXPECT_EQ(page->body.find("era-warning"), std::string::npos);
  EXPECT_NE(page->body.find("href=\"/client/return?key=ANA&amp;ephemeris=swiss&amp;ayanamsa=lahiri&amp;bodies=lilith%2Cchiron\""),
            std::string::npos);
  // The forecasting pages name the source, and warn where the theory leaves its windows.
  auto period = Get("/client/period?key=ANA&from=2039-06-01&to=2040-03-01");
  ASSERT_TRUE(period);
  EXPECT_NE(period->body.find("id=\"sky-source\">Ephemeris: the library&#39;s theory<"), std::string::npos)
      << period->body.substr(0, 4000);
  EXPECT_NE(period->body.find("class=\"note era-warning\">Warning: the theory&#39;s Jupiter"), std::string::npos);
  auto swiss = Get("/client/period?key=ANA&from=2039-06-01&to=2040-03-01&ephemeris=swiss");
  ASSERT_TRUE(swiss);
  EXPECT_NE(swiss->body.find("Ephemeris: Swiss Ephemeris"), std::string::npos);
  EXPECT_EQ(swiss->body.find("era-warning"), std::string::npos);
  auto refused = Get("/client?key=ANA&bodies=chiron");
  ASSERT_TRUE(refused);
  EXPECT_NE(refused->status, 200);
}

}  // namespace

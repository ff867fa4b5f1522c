// SPDX-License-Identifier: MIT
// `orbexa serve` over real HTTP: the guards (token, cookie, Host, Origin, form token, bounds),
// the pages' escaping, the changes a page makes as the command line sees them, several writers
// at once, and a clean stop on SIGTERM.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

#include "../run_program.h"
#include "serve_process.h"

using hosttest::Result;
using hosttest::Sandbox;
using hosttest::ServeProcess;

namespace {

const char kForm[] = "application/x-www-form-urlencoded";

std::string Find(const std::string& text, const std::string& pattern) {
  std::smatch m;
  return std::regex_search(text, m, std::regex(pattern)) ? m[1].str() : "";
}

// Sends `head` (a request's line and headers, no body) on a new connection and returns the
// first bytes of the answer, or "" when none came within two seconds.
std::string AnswerToHeadersAlone(int port, const std::string& head) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
      send(fd, head.data(), head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(head.size())) {
    pollfd p{fd, POLLIN, 0};
    char buf[256];
    if (poll(&p, 1, 2000) > 0) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n > 0) got.assign(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  return got;
}

// A sandbox with the example clients, a server on it, and a session opened with the token.
class Served : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(box_.Run({"table", "import", std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"}).status, 0);
    server_ = std::make_unique<ServeProcess>(hosttest::Orbexa(), box_.dir());
    host_ = "127.0.0.1:" + std::to_string(server_->port());
    auto r = Client().Get("/?token=" + server_->token());
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 303);
    cookie_ = Find(r->get_header_value("Set-Cookie"), "^([^;]+)");
    ASSERT_FALSE(cookie_.empty());
    auto page = Get("/client/new");
    ASSERT_TRUE(page);
    csrf_ = Find(page->body, "name=\"csrf\" value=\"([0-9a-f]+)\"");
    ASSERT_EQ(csrf_.size(), 32u);
  }

  httplib::Client Client() {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_connection_timeout(5);
    c.set_read_timeout(20);
    c.set_write_timeout(20);
    return c;
  }
  httplib::Headers Session(httplib::Headers more = {}) {
    more.emplace("Cookie", cookie_);
    return more;
  }
  httplib::Result Get(const std::string& path) { return Client().Get(path, Session()); }
  httplib::Result Post(const std::string& path, const std::string& body, httplib::Headers more = {}) {
    if (!more.count("Origin")) more.emplace("Origin", "http://" + host_);
    return Client().Post(path, Session(more), body, kForm);
  }
  // Posts a client form; `fields` already %-escaped where needed.
  httplib::Result PostClient(const std::string& path, const std::string& fields) {
    return Post(path, "csrf=" + csrf_ + "&" + fields);
  }
  std::string ListedByCli(bool deleted = false) {
    std::vector<std::string> args = {"table", "list"};
    if (deleted) args.push_back("--deleted");
    Result r = box_.Run(args);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }

  Sandbox box_;
  std::unique_ptr<ServeProcess> server_;
  std::string host_, cookie_, csrf_;
};

TEST_F(Served, EveryRequestWithoutTheSessionIsRefused) {
  const char* paths[] = {"/", "/?q=ana", "/client?key=ANA", "/client/wheel.svg?key=ANA",
                         "/client/chart.json?key=ANA", "/client/new", "/client/edit?key=ANA",
                         "/static/app.js", "/place/suggestions?q=lisb",
                         "/client/check?date=2000-01-01&time=12:00&place=Lisbon", "/nothing",
                         "/?token=0123456789abcdef0123456789abcdef",
                         "/?token="};
  for (const char* p : paths) {
    auto r = Client().Get(p);
    ASSERT_TRUE(r) << p;
    EXPECT_EQ(r->status, 403) << p;
    EXPECT_EQ(r->body.find("Ana"), std::string::npos) << p;
    EXPECT_FALSE(r->has_header("Set-Cookie")) << p;
    // A made-up cookie is no session either.
    auto forged = Client().Get(p, {{"Cookie", "orbexa-" + std::to_string(server_->port()) +
                                                  "=0123456789abcdef0123456789abcdef"}});
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 403) << p;
  }
  // Nor is anything else said: a broken query, another method.
  for (const char* p : {"/?q=%zz", "/?q=%"}) {
    auto r = Client().Get(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 403) << p;
  }
  auto put = Client().Put("/client/delete", "key=ANA", kForm);
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 403);
  auto post = Client().Post("/client/delete", "key=ANA&csrf=" + csrf_, kForm);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 403);
  // The token opens nothing by a post either.
  post = Client().Post("/client/delete?token=" + server_->token(), "key=ANA&csrf=" + csrf_, kForm);
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 403);
  EXPECT_EQ(ListedByCli(true).find("*ANA"), std::string::npos);
}

TEST_F(Served, TheTokenSetsAStrictCookieAndLeavesTheAddress) {
  auto r = Client().Get("/client?key=ANA&houses=koch&token=" + server_->token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 303);
  EXPECT_EQ(r->get_header_value("Location"), "/client?houses=koch&key=ANA");
  const std::string cookie = r->get_header_value("Set-Cookie");
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("Path=/"), std::string::npos) << cookie;
  // A made-up path is never a redirect to elsewhere.
  r = Client().Get("//elsewhere.example/?token=" + server_->token());
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Location"), "/");
  // With the cookie the page is there, and says what it allows.
  r = Get("/client?key=ANA");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("Ana Beatriz Souza"), std::string::npos);
  EXPECT_NE(r->get_header_value("Content-Security-Policy").find("script-src 'self'"), std::string::npos);
  EXPECT_EQ(r->get_header_value("X-Frame-Options"), "DENY");
  EXPECT_EQ(r->get_header_value("Referrer-Policy"), "same-origin");
}

TEST_F(Served, AnotherHostNameIsRefused) {
  // A page of another site whose name was re-pointed at 127.0.0.1 sends its own name.
  auto r = Client().Get("/", Session({{"Host", "rebound.example:" + std::to_string(server_->port())}}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  r = Client().Get("/", Session({{"Host", "localhost:" + std::to_string(server_->port())}}));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(Served, PostsNeedOurOriginAndTheFormToken) {
  struct Case {
    const char* what;
    std::string body;
    httplib::Headers headers;
    int status;
  } cases[] = {
      {"no form token", "key=ANA", {}, 403},
      {"another session's token", "key=ANA&csrf=0123456789abcdef0123456789abcdef", {}, 403},
      {"empty token", "key=ANA&csrf=", {}, 403},
      {"same site, other port", "key=ANA&csrf=" + csrf_,
       {{"Origin", "http://127.0.0.1:" + std::to_string(server_->port() + 1)}}, 403},
      {"another site", "key=ANA&csrf=" + csrf_, {{"Origin", "http://evil.example"}}, 403},
      {"a local file or sandboxed page", "key=ANA&csrf=" + csrf_, {{"Origin", "null"}}, 403},
  };
  for (const Case& c : cases) {
    auto r = Post("/client/delete", c.body, c.headers);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what;
  }
  auto put = Client().Put("/client/delete", Session(), "key=ANA&csrf=" + csrf_, kForm);
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 405);
  auto plain = Client().Post("/client/delete", Session({{"Origin", "http://" + host_}}),
                             "key=ANA&csrf=" + csrf_, "text/plain");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 415);
  EXPECT_EQ(ListedByCli(true).find("*ANA"), std::string::npos) << "refused posts changed the table";

  // The real form: deleted, then recalled, as the command line sees it.
  auto r = Post("/client/delete", "key=ANA&csrf=" + csrf_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 303);
  EXPECT_NE(ListedByCli(true).find("*ANA"), std::string::npos);
  EXPECT_EQ(ListedByCli().find("ANA "), std::string::npos);
  r = Get("/client?key=ANA");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("id=\"recall\""), std::string::npos);
  r = Post("/client/recall", "key=ANA&csrf=" + csrf_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 303);
  EXPECT_NE(ListedByCli().find(" ANA "), std::string::npos);
  // Twice is refused with the command line's message.
  r = Post("/client/recall", "key=ANA&csrf=" + csrf_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_NE(r->body.find("is not deleted"), std::string::npos);
}

TEST_F(Served, AddAndEditCheckEveryFieldAndShowNamesAsText) {
  const std::string script_name = "%3Cscript%3Ealert(1)%3C%2Fscript%3E";  // <script>alert(1)</script>
  const std::string good = "name=" + script_name + "&date=1990-05-04&zone=-3&lon=-46.633&lat=-23.55"
                           "&place=S%C3%A3o+Paulo&country=br";
  // Refused fields: each message beside its field, nothing written.
  auto r = PostClient("/client/new", "key=XSS&time=25:00&" + good + "&notes=" + std::string(120, 'n'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 422);
  EXPECT_NE(r->body.find("id=\"error-time\">time: &#39;25:00&#39;"), std::string::npos) << r->body;
  EXPECT_NE(r->body.find("id=\"error-notes\">notes:"), std::string::npos);
  EXPECT_EQ(r->body.find("id=\"error-date\""), std::string::npos);
  EXPECT_EQ(r->body.find("<script>"), std::string::npos);
  EXPECT_NE(r->body.find("value=\"&lt;script&gt;alert(1)&lt;/script&gt;\""), std::string::npos);
  EXPECT_EQ(ListedByCli().find("XSS"), std::string::npos);
  // A key that is there already.
  r = PostClient("/client/new", "key=ana&time=12:00&" + good);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 422);
  EXPECT_NE(r->body.find("id=\"error-key\">key: &#39;ana&#39; is already in the table"), std::string::npos);

  r = PostClient("/client/new", "key=xss&time=08:00&" + good);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 303) << r->body;
  EXPECT_EQ(r->get_header_value("Location"), "/client?key=XSS");
  Result shown = box_.Run({"table", "show", "XSS"});
  EXPECT_NE(shown.out.find("<script>alert(1)</script>"), std::string::npos) << shown.out;
  EXPECT_NE(shown.out.find("São Paulo (BR)"), std::string::npos) << shown.out;

  for (const char* page : {"/client?key=XSS", "/?q=%3Cscr", "/client/edit?key=XSS"}) {
    r = Get(page);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << page;
    EXPECT_EQ(r->body.find("<script>alert"), std::string::npos) << page;
    EXPECT_NE(r->body.find("&lt;script&gt;alert(1)&lt;/script&gt;"), std::string::npos) << page;
  }
  r = Get("/client/wheel.svg?key=XSS");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Type"), "image/svg+xml; charset=utf-8");
  EXPECT_EQ(r->body.find("<script>alert"), std::string::npos);

  // A new local time moves the ascendant.
  const std::string asc_before = Find(Get("/client?key=XSS")->body, "id=\"asc\">([^<]+)<");
  r = PostClient("/client/edit", "old_key=XSS&key=XSS&time=20:00&" + good);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 303) << r->body;
  const std::string asc_after = Find(Get("/client?key=XSS")->body, "id=\"asc\">([^<]+)<");
  EXPECT_FALSE(asc_before.empty());
  EXPECT_NE(asc_before, asc_after);
  // The JSON download is the command line's JSON of the same chart.
  r = Get("/client/chart.json?key=XSS&houses=koch");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Content-Disposition"), "attachment; filename=\"XSS.json\"");
  Result cli = box_.Run({"chart", "XSS", "--houses", "koch", "--json"});
  EXPECT_EQ(nlohmann::json::parse(r->body), nlohmann::json::parse(cli.out));
  // The wheel as PNG and PDF, files to save.
  r = Get("/client/wheel.png?key=XSS");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body.rfind("\x89PNG\r\n", 0), 0u);
  EXPECT_EQ(r->get_header_value("Content-Disposition"), "attachment; filename=\"XSS.png\"");
  r = Get("/client/wheel.pdf?key=XSS");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->body.rfind("%PDF", 0), 0u);
  // A key renamed; the old one is gone.
  r = PostClient("/client/edit", "old_key=XSS&key=XSS2&time=20:00&" + good);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 303);
  EXPECT_NE(ListedByCli().find("XSS2"), std::string::npos);
  EXPECT_EQ(Get("/client?key=XSS")->status, 404);
  // A key with an accent travels %-escaped and comes back as typed.
  r = PostClient("/client/new", "key=z%C3%A9&time=08:00&" + good);
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 303) << r->body;
  // (the client library hands the Location header over %-decoded)
  EXPECT_EQ(r->get_header_value("Location"), "/client?key=Z\xC3\x89");
  r = Get("/client?key=Z%C3%89");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("(Z\xC3\x89)</h1>"), std::string::npos);
  // Bad settings and bad keys are named.
  r = Get("/client?key=ANA&houses=nowhere");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_NE(r->body.find("houses: "), std::string::npos);
  r = Get("/client?key=two%20words");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
  EXPECT_NE(r->body.find("keys are one word"), std::string::npos);
  EXPECT_EQ(Get("/client?key=NOBODY")->status, 404);
}

TEST_F(Served, ImportIsTheCommandLinesImport) {
  auto upload = [&](const std::string& csrf, const std::string& csv) {
    httplib::MultipartFormDataItems items = {{"csrf", csrf, "", ""}, {"csv", csv, "people.csv", "text/csv"}};
    return Client().Post("/import", Session({{"Origin", "http://" + host_}}), items);
  };
  const std::string header = "key,name,date,time,zone,longitude,latitude\n";
  // One bad row: the command line's message, and nothing imported.
  auto r = upload(csrf_, header + "NEW1,One,2000-01-01,12:00,0,0,51.5\nNEW2,Two,2000-02-30,12:00,0,0,51.5\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 422);
  const std::string said = Find(r->body, "id=\"import-error\">([^<]*)<");
  EXPECT_NE(said.find("row 3"), std::string::npos) << r->body;
  EXPECT_NE(said.find("&#39;2000-02-30&#39;"), std::string::npos) << r->body;
  EXPECT_EQ(ListedByCli().find("NEW1"), std::string::npos);
  // Each bad row on a line of its own, in the form's words: no program name or kind of line
  // before it, no command-line flag in it.
  r = upload(csrf_, "key,name,place,date,time,zone,longitude,latitude\nNEW1,One,Nowhereville,2000-01-01,12:00,,,\n"
                    "NEW2,Two,Lisbon,2000-02-30,12:00,,,\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 422);
  const std::string lines = Find(r->body, "id=\"import-error\">(.*?)</span>");
  EXPECT_NE(lines.find("row 2"), std::string::npos) << r->body;
  EXPECT_NE(lines.find("<br>"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("orbexa:"), std::string::npos) << lines;
  EXPECT_EQ(lines.find("--"), std::string::npos) << lines;
  EXPECT_NE(lines.find("the longitude and latitude"), std::string::npos) << lines;
  // A key already there, the same.
  r = upload(csrf_, header + "ANA,Again,2000-01-01,12:00,0,0,51.5\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 422);
  EXPECT_NE(r->body.find("already in the table"), std::string::npos);
  // Without the form token nothing is read.
  r = upload("", header + "NEW1,One,2000-01-01,12:00,0,0,51.5\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  EXPECT_EQ(ListedByCli().find("NEW1"), std::string::npos);
  // Too large: refused on its Content-Length, before the body is read (the client may see the
  // connection closed while it still sends).
  r = upload(csrf_, header + std::string(5 * 1024 * 1024, 'x'));
  if (r) {
    EXPECT_EQ(r->status, 413);
  }
  // Good rows.
  r = upload(csrf_, header + "NEW1,One,2000-01-01,12:00,0,0,51.5\nnew2,Zoë,2000-02-03,06:30,+1,-8.6,41.15\n");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("Imported 2 records"), std::string::npos) << r->body;
  const std::string listed = ListedByCli();
  EXPECT_NE(listed.find(" NEW1 "), std::string::npos);
  EXPECT_NE(listed.find("Zoë"), std::string::npos);
  // The import's upload form is the only one that may come as multipart.
  httplib::MultipartFormDataItems items = {{"csrf", csrf_, "", ""}, {"key", "ANA", "", ""}};
  r = Client().Post("/client/delete", Session({{"Origin", "http://" + host_}}), items);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 415);
}

TEST_F(Served, ExportIsTheCommandLinesExport) {
  ASSERT_EQ(Post("/client/delete", "key=KENJI&csrf=" + csrf_)->status, 303);
  for (bool deleted : {false, true}) {
    auto r = Get(deleted ? "/export.csv?deleted=1" : "/export.csv");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->get_header_value("Content-Disposition"), "attachment; filename=\"clients.csv\"");
    std::vector<std::string> args = {"table", "export", "-"};
    if (deleted) args.push_back("--deleted");
    Result cli = box_.Run(args);
    ASSERT_EQ(cli.status, 0) << cli.err;
    EXPECT_EQ(r->body, cli.out);
    EXPECT_EQ(r->body.find("KENJI") != std::string::npos, deleted);
  }
}

TEST_F(Served, PackAsksThenRemovesOnlyTheDeleted) {
  for (const char* key : {"ANA", "KENJI"}) {
    auto r = Post("/client/delete", std::string("key=") + key + "&csrf=" + csrf_);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 303);
  }
  auto r = Get("/");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("2 marked deleted"), std::string::npos);
  r = Get("/pack");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("2 clients marked deleted will be removed"), std::string::npos);
  EXPECT_NE(ListedByCli(true).find("*ANA"), std::string::npos) << "asking removed something";
  r = Post("/pack", "csrf=");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  r = Post("/pack", "csrf=" + csrf_);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("2 records removed for good"), std::string::npos);
  const std::string listed = ListedByCli(true);
  EXPECT_EQ(listed.find("ANA "), std::string::npos);
  EXPECT_EQ(listed.find("KENJI"), std::string::npos);
  EXPECT_NE(listed.find(" SIGGA "), std::string::npos);
  EXPECT_NE(Get("/pack")->body.find("nothing to remove"), std::string::npos);
}

TEST_F(Served, SearchFoldsAccentsAndPages) {
  auto r = Get("/?q=sigri&partial=1");  // Sigríður
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("SIGGA"), std::string::npos);
  EXPECT_EQ(r->body.find("ANA"), std::string::npos);
  r = Get("/?q=reykjavik&partial=1");  // a place
  EXPECT_NE(r->body.find(">SIGGA<"), std::string::npos);
  EXPECT_NE(r->body.find("1 client"), std::string::npos);
  r = Get("/?q=jo");  // the key JOAO and the name of SIGGA (Jónsdóttir)
  EXPECT_NE(r->body.find(">JOAO<"), std::string::npos);
  EXPECT_NE(r->body.find(">SIGGA<"), std::string::npos);
  EXPECT_NE(r->body.find("2 clients"), std::string::npos);
  // 120 clients: three pages of 50.
  std::string csv = "key,name,place,country,date,time,zone,longitude,latitude,source,notes\n";
  for (int i = 0; i < 120; ++i)
    csv += "P" + std::to_string(1000 + i) + ",Person " + std::to_string(i) + ",,,2000-01-01,12:00:00,00w00,000w00,51n30,,\n";
  hosttest::WriteFile(box_.Path("many.csv"), csv);
  ASSERT_EQ(box_.Run({"table", "import", "many.csv"}).status, 0);
  r = Get("/?q=p1&page=3");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("120 clients, 101 to 120 shown"), std::string::npos);
  EXPECT_NE(r->body.find("Page 3 of 3"), std::string::npos);
  EXPECT_NE(r->body.find(">P1119<"), std::string::npos);
  EXPECT_EQ(r->body.find(">P1099<"), std::string::npos);
}

// The list's search and `table find` fold a text the same way: letters with marks as their
// plain letters (ø, å, ð and ñ among them, which the index's folding leaves), case ignored.
TEST_F(Served, SearchFindsWhomTableFindFinds) {
  const std::pair<const char*, const char*> cases[] = {
      {"ibanez", "MATEO"}, {"IB\xC3\x81\xC3\x91" "EZ", "MATEO"}, {"oster", "LENA"},
      {"\xC3\x98ster", "LENA"}, {"tromso", "NILS"}, {"palsson", "NILS"},
      {"sigridur", "SIGGA"}, {"jonsdottir", "SIGGA"}, {"reykjavik", "SIGGA"},
      {"montreal", "CHLOE"}, {"chloe", "CHLOE"}, {"sao", "ANA"}, {"jo", "JOAO SIGGA"},
      {"\xC5\x82" "agos", "AMARA"},  // a letter the table cannot hold folds too
      {"xyzzy", ""},
  };
  auto encoded = [](const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
    return out;
  };
  for (const auto& [text, keys] : cases) {
    Result found = box_.Run({"table", "find", text, "--json"});
    ASSERT_EQ(found.status, 0) << text << "\n" << found.err;
    std::string by_find;
    for (const auto& person : nlohmann::json::parse(found.out))
      by_find += (by_find.empty() ? "" : " ") + person["key"].get<std::string>();
    EXPECT_EQ(by_find, keys) << text;
    auto page = Get("/?q=" + encoded(text) + "&partial=1");
    ASSERT_TRUE(page);
    std::string by_web;
    const std::regex link("href=\"/client\\?key=([A-Z]+)\"");
    for (auto m = std::sregex_iterator(page->body.begin(), page->body.end(), link);
         m != std::sregex_iterator(); ++m)
      by_web += (by_web.empty() ? "" : " ") + (*m)[1].str();
    EXPECT_EQ(by_web, keys) << text;
  }
}

TEST_F(Served, PlaceSuggestionsComeFromTheAtlasWithinBounds) {
  // Only with the session, as every page.
  auto r = Client().Get("/place/suggestions?q=lisb");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  // Accents folded as `orbexa place` folds them; region, country and zone in each.
  r = Get("/place/suggestions?q=sao%20paul");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("data-place=\"São Paulo, São Paulo\" data-country=\"BR\">São Paulo, São "
                         "Paulo (27), BR (Brazil) <span class=\"zone\">America/Sao_Paulo</span>"),
            std::string::npos) << r->body;
  // Never more than a handful, with a word on the rest; a qualifier narrows.
  r = Get("/place/suggestions?q=san");
  ASSERT_TRUE(r);
  const std::regex option("role=\"option\"");
  auto options = [&](const std::string& body) {
    return std::distance(std::sregex_iterator(body.begin(), body.end(), option), std::sregex_iterator());
  };
  EXPECT_EQ(options(r->body), 8);
  EXPECT_NE(r->body.find(" more: type more of the name"), std::string::npos);
  r = Get("/place/suggestions?q=springfield%2C%20");  // a comma just typed
  ASSERT_TRUE(r);
  EXPECT_EQ(options(r->body), 8) << r->body;
  r = Get("/place/suggestions?q=springfield%2C%20il");
  ASSERT_TRUE(r);
  EXPECT_EQ(options(r->body), 1) << r->body;
  EXPECT_NE(r->body.find("data-place=\"Springfield, Illinois\" data-country=\"US\""), std::string::npos);
  // Nothing typed, nothing suggested; an unknown name or a broken text gets the atlas's word,
  // escaped; a long text is refused unread.
  r = Get("/place/suggestions?q=%20");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "");
  r = Get("/place/suggestions?q=%3Cb%3Exyzzy");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("&lt;b&gt;xyzzy&#39; is not a place of the atlas"), std::string::npos) << r->body;
  EXPECT_EQ(r->body.find("<b>"), std::string::npos);
  r = Get("/place/suggestions?q=%FF");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("not valid UTF-8"), std::string::npos) << r->body;
  r = Get("/place/suggestions?q=" + std::string(101, 'a'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 400);
}

// The record a form with a place and no coordinates or zone saves is the one `orbexa table add
// --place` writes; a local time the zone skipped or repeated is asked about, and saved with the
// reading chosen as `--dst` chooses it.
TEST_F(Served, APlacedClientIsSavedAsTheCommandLineAddsIt) {
  struct Case {
    const char* key;
    const char *date, *time, *place, *country, *dst;  // place %-escaped
    std::vector<std::string> cli;  // `table add KEY` and these
  } cases[] = {
      {"SPRING", "1990-01-05", "12:00", "Springfield%2C%20Illinois", "US", "",
       {"--place", "Springfield, Illinois, US"}},
      {"SAOPAULO", "1988-07-14", "06:45", "Sao%20Paulo", "", "", {"--place", "Sao Paulo"}},
      {"OSLOTWICEY", "1990-09-30", "02:30", "Oslo", "NO", "yes", {"--place", "Oslo, NO", "--dst", "yes"}},
      {"OSLOTWICEN", "1990-09-30", "02:30", "Oslo", "NO", "no", {"--place", "Oslo, NO", "--dst", "no"}},
      {"OSLOSKIPY", "1990-03-25", "02:30", "Oslo", "NO", "yes", {"--place", "Oslo, NO", "--dst", "yes"}},
      {"OSLOSKIPN", "1990-03-25", "02:30", "Oslo", "NO", "no", {"--place", "Oslo, NO", "--dst", "no"}},
  };
  ASSERT_EQ(box_.Run({"table", "create", "--table", box_.Path("cli.dbf")}).status, 0);
  for (const Case& c : cases) {
    const std::string form = std::string("key=") + c.key + "&date=" + c.date + "&time=" + c.time +
                             "&place=" + c.place + "&country=" + c.country;
    if (*c.dst) {
      // Without the answer: the question, both readings, and nothing written.
      auto r = PostClient("/client/new", form);
      ASSERT_TRUE(r);
      EXPECT_EQ(r->status, 422) << c.key;
      EXPECT_NE(r->body.find("id=\"dst-question\""), std::string::npos) << c.key;
      EXPECT_NE(r->body.find("id=\"dst-yes\" value=\"yes\">"), std::string::npos) << c.key;
      EXPECT_NE(r->body.find("id=\"dst-no\" value=\"no\">"), std::string::npos) << c.key;
      EXPECT_NE(r->body.find("id=\"error-dst\">time: &#39;02:30&#39; in Europe/Oslo"), std::string::npos)
          << r->body;
      EXPECT_EQ(ListedByCli().find(c.key), std::string::npos) << c.key;
    }
    auto r = PostClient("/client/new", form + "&dst=" + c.dst);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 303) << c.key << r->body;
    std::vector<std::string> add = {"--table", box_.Path("cli.dbf"), "table", "add", c.key, "--date",
                                    c.date, "--time", c.time};
    add.insert(add.end(), c.cli.begin(), c.cli.end());
    Result cli = box_.Run(add);
    ASSERT_EQ(cli.status, 0) << cli.err;
    const std::string ours = Find(box_.Run({"table", "export", "-"}).out, "\n(" + std::string(c.key) + ",[^\n]*)");
    const std::string theirs =
        Find(box_.Run({"--table", box_.Path("cli.dbf"), "table", "export", "-"}).out,
             "\n(" + std::string(c.key) + ",[^\n]*)");
    EXPECT_FALSE(ours.empty()) << c.key;
    EXPECT_EQ(ours, theirs) << c.key;
  }
  // The readings differ by the hour the clocks moved.
  const std::string all = box_.Run({"table", "export", "-"}).out;
  EXPECT_NE(all.find("OSLOTWICEY,,Oslo,NO,1990-09-30,02:30:00,02e00,010e45,59n55"), std::string::npos) << all;
  EXPECT_NE(all.find("OSLOTWICEN,,Oslo,NO,1990-09-30,02:30:00,01e00,010e45,59n55"), std::string::npos) << all;
}

TEST_F(Served, TheCheckShowsTheZoneAndOffsetAndWritesNothing) {
  // The live check of the form's script, and the form's Check button (without script).
  auto r = Get("/client/check?date=1990-01-05&time=12:00&place=Oslo&country=NO");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("Place taken: Oslo, Oslo (12), NO (Norway), 59°55&#39;N 10°45&#39;E"),
            std::string::npos) << r->body;
  EXPECT_NE(r->body.find("Zone: Europe/Oslo UTC+01:00 (CET, standard time)"), std::string::npos);
  r = PostClient("/client/new", "key=CHECKED&date=1990-07-05&time=12:00&place=Oslo&country=NO&action=check");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->body.find("Zone: Europe/Oslo UTC+02:00 (CEST, daylight time)"), std::string::npos) << r->body;
  EXPECT_EQ(r->body.find("id=\"refused\""), std::string::npos);
  EXPECT_EQ(ListedByCli().find("CHECKED"), std::string::npos);
  // Typed coordinates and a zone by name: its offset at the birth.
  r = Get("/client/check?date=1990-07-05&time=12:00&lon=-9.14&lat=38.72&zone=Europe%2FLisbon");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("Zone: Europe/Lisbon UTC+01:00 (WEST, daylight time)"), std::string::npos) << r->body;
  // Each refusal as the command line words it; beside its field when saving.
  const struct {
    const char* fields;
    const char* field;
    const char* message;
  } refused[] = {
      {"place=Xyzzyq", "place", "place: &#39;Xyzzyq&#39; is not a place of the atlas"},
      {"place=Oslo&country=SE", "place", "without what follows the comma it is found in"},
      {"lon=-30&lat=0", "zone", "zone: missing, and the nearest place of the atlas"},
      {"lon=-9.14&lat=38.72&zone=Europe%2FNowhere", "zone", "is neither an offset from UTC"},
      {"lon=-9.14", "lat", "latitude: missing"},
      {"place=Oslo&dst=maybe", "dst", "dst: &#39;maybe&#39; is not yes or no"},
  };
  for (const auto& c : refused) {
    const std::string fields = std::string("date=1990-07-05&time=12:00&") + c.fields;
    r = Get("/client/check?" + fields);
    ASSERT_TRUE(r);
    EXPECT_NE(r->body.find(c.message), std::string::npos) << c.fields << "\n" << r->body;
    r = PostClient("/client/new", "key=REFUSED&" + fields);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 422) << c.fields;
    EXPECT_NE(r->body.find("id=\"error-" + std::string(c.field) + "\">"), std::string::npos) << c.fields << r->body;
    EXPECT_NE(r->body.find(c.message), std::string::npos) << c.fields;
  }
  EXPECT_EQ(ListedByCli().find("REFUSED"), std::string::npos);
  // Not yet anything to settle.
  r = Get("/client/check?date=1990-07-05&place=Oslo");
  ASSERT_TRUE(r);
  EXPECT_NE(r->body.find("shown here once the date, the local time and the place are given"), std::string::npos);
}

// The list is kept in memory between requests: a change made by another program just after a
// list was read, or long after, shows at once.
TEST_F(Served, TheListSeesChangesOfOtherProgramsAtOnce) {
  for (int round = 0; round < 3; ++round) {
    const std::string name = "Renamed" + std::to_string(round);
    ASSERT_EQ(Get("/?q=renamed")->body.find(">SIGGA<"), std::string::npos);
    if (round == 2) {
      // Long enough after the last write that the rows are kept: twice from memory, then the change.
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
      ASSERT_EQ(Get("/")->status, 200);
      ASSERT_EQ(Get("/")->status, 200);
    }
    Result r = box_.Run({"table", "edit", "SIGGA", "--name", name});
    ASSERT_EQ(r.status, 0) << r.err;
    auto page = Get("/?q=" + name + "&partial=1");
    ASSERT_TRUE(page);
    EXPECT_NE(page->body.find(">SIGGA<"), std::string::npos) << "round " << round;
    EXPECT_NE(page->body.find(name), std::string::npos) << "round " << round;
    ASSERT_EQ(box_.Run({"table", "edit", "SIGGA", "--name", "Sigga"}).status, 0);
    EXPECT_EQ(Get("/?q=" + name + "&partial=1")->body.find(">SIGGA<"), std::string::npos) << "round " << round;
  }
}

TEST_F(Served, OversizedRequestsAreRefusedUnread) {
  auto r = Post("/client/new", "csrf=" + csrf_ + "&key=BIG&notes=" + std::string(20000, 'x'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  r = Post("/client/new", "csrf=" + csrf_ + "&key=BIG&lon=" + std::string(2000, '1'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  r = Get("/?q=" + std::string(2000, 'a'));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_EQ(ListedByCli().find("BIG"), std::string::npos);
}

TEST_F(Served, ABodyIsNotWaitedForWhenTheHeadersRefuseIt) {
  const std::string host = "Host: " + host_ + "\r\n";
  const std::string form = "Content-Type: application/x-www-form-urlencoded\r\n";
  // No session: 403 at once, although the 3 MB the headers announce never come.
  std::string got = AnswerToHeadersAlone(
      server_->port(), "POST /client/delete HTTP/1.1\r\n" + host + form + "Content-Length: 3000000\r\n\r\n");
  EXPECT_EQ(got.rfind("HTTP/1.1 403", 0), 0u) << got;
  // A session, but more than a form may hold: 413 at once.
  got = AnswerToHeadersAlone(server_->port(), "POST /client/new HTTP/1.1\r\n" + host + form +
                                                  "Cookie: " + cookie_ + "\r\nContent-Length: 100000\r\n\r\n");
  EXPECT_EQ(got.rfind("HTTP/1.1 413", 0), 0u) << got;
}

TEST_F(Served, TabsAndTheCommandLineWritingAtOnceLoseNothing) {
  const int kThreads = 4, kEach = 8;
  std::vector<std::thread> tabs;
  std::vector<int> failures(kThreads, 0);
  for (int t = 0; t < kThreads; ++t) {
    tabs.emplace_back([&, t] {
      for (int i = 0; i < kEach; ++i) {
        auto r = PostClient("/client/new", "key=W" + std::to_string(t) + "X" + std::to_string(i) +
                                               "&date=2000-01-01&time=12:00&zone=0&lon=0&lat=51.5");
        if (!r || r->status != 303) ++failures[t];
      }
    });
  }
  for (int i = 0; i < kEach; ++i) {
    Result r = box_.Run({"table", "add", "CLI" + std::to_string(i), "--date", "2000-01-01", "--time",
                         "12:00", "--zone", "0", "--lon", "0", "--lat", "51.5"});
    EXPECT_EQ(r.status, 0) << r.err;
  }
  for (std::thread& t : tabs) t.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[t], 0) << "tab " << t;
  const std::string listed = ListedByCli();
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEach; ++i)
      EXPECT_NE(listed.find(" W" + std::to_string(t) + "X" + std::to_string(i) + " "), std::string::npos);
  for (int i = 0; i < kEach; ++i) EXPECT_NE(listed.find(" CLI" + std::to_string(i) + " "), std::string::npos);
  EXPECT_NE(Get("/")->body.find(std::to_string(11 + kThreads * kEach + kEach) + " clients"), std::string::npos);
}

TEST_F(Served, APortInUseIsRefusedNotShared) {
  Result r = box_.Run({"serve", "--port", std::to_string(server_->port())});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Address already in use"), std::string::npos) << r.err;
}

// A request the program fails on (its table damaged under it: the header counts more records
// than the file holds) is answered with the failure as a 500 page, and the server goes on: the
// next requests, the table mended, are answered.
TEST_F(Served, ARequestThatFailsIs500AndTheServerGoesOn) {
  const std::string table = box_.DefaultTable(), aside = box_.Path("aside.dbf");
  std::error_code ec;
  ASSERT_TRUE(std::filesystem::copy_file(table, aside, ec)) << ec.message();
  ASSERT_EQ(truncate(table.c_str(), std::filesystem::file_size(table) - 100), 0);
  for (const char* path : {"/", "/client?key=ANA", "/client/relationship?key=ANA&with=JOAO,KENJI"}) {
    auto r = Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 500) << path << "\n" << r->body;
    EXPECT_NE(r->body.find("charts.dbf"), std::string::npos) << path << "\n" << r->body;
  }
  ASSERT_EQ(std::rename(aside.c_str(), table.c_str()), 0);
  auto back = Get("/client?key=ANA");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->status, 200);
  EXPECT_NE(back->body.find("Ana Beatriz Souza"), std::string::npos);
  EXPECT_EQ(server_->Stop(10), 0) << server_->printed();
}

TEST_F(Served, StopsCleanlyOnSigterm) {
  EXPECT_EQ(server_->Stop(10), 0);
  EXPECT_NE(server_->printed().find("Stopped"), std::string::npos) << server_->printed();
}

TEST(Serve, StopsOnASignalThatComesAsItStarts) {
  Sandbox box;
  for (int i = 0; i < 5; ++i) {
    ServeProcess server(hosttest::Orbexa(), box.dir());
    EXPECT_EQ(server.Stop(10), 0) << server.printed();  // at once, the address just printed
  }
}

TEST(Serve, RefusesATableThatIsNotThereAndABadPort) {
  Sandbox box;
  Result r = box.Run({"serve", "--table", "missing.dbf", "--port", "0"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("missing.dbf"), std::string::npos) << r.err;
  r = box.Run({"serve", "--port", "70000"});
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--port"), std::string::npos) << r.err;
}

}  // namespace

// SPDX-License-Identifier: MIT
// The route table of the web application walked through WebApp itself (no socket): every route
// answers its method, a path asked with a method it does not take is refused as any unknown
// path is, other methods are 405, and the printed address sends the browser on only to the
// pages the table says a person opens.
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "../run_program.h"
#include "web/forecast_pages.h"
#include "web/form.h"
#include "web/page_routes.h"
#include "web/web_app.h"

namespace web = host::web;

namespace {

const char kToken[] = "0123456789abcdef0123456789abcdef";
const char kHost[] = "127.0.0.1:8700";

// The forecasting pages and their downloads, which the table reaches through forecast_routes.h.
std::vector<std::string> ForecastPaths() {
  std::vector<std::string> paths;
  for (web::ForecastKind k : {web::ForecastKind::kReturn, web::ForecastKind::kTransits,
                              web::ForecastKind::kPeriod, web::ForecastKind::kProgress,
                              web::ForecastKind::kSynastry, web::ForecastKind::kRelationship,
                              web::ForecastKind::kMeld, web::ForecastKind::kDirections,
                              web::ForecastKind::kHarmonic, web::ForecastKind::kDirectionPeriod,
                              web::ForecastKind::kProgressPeriod, web::ForecastKind::kProfections}) {
    paths.push_back(web::ForecastPath(k));
    paths.push_back(std::string(web::ForecastPath(k)) + ".json");
    if (web::ForecastDrawsWheel(k)) paths.push_back(std::string(web::ForecastPath(k)) + ".svg");
  }
  return paths;
}

// Paths no route takes, some a slip away from one that does.
const char* const kUnknown[] = {"/nowhere", "/client/", "/CLIENT", "/static/app.css/", "//elsewhere.example/",
                                "/client/return.png"};

class RouteTable : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(box_.Run({"table", "import", std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"}).status, 0);
    practice_ = std::make_unique<web::Practice>(host::TablePath{box_.DefaultTable(), false});
    app_ = std::make_unique<web::WebApp>(*practice_, web::ListenPoint{"127.0.0.1", 8700}, kToken);
    web::Response opened = app_->Handle(Ask("GET", "/", "token=" + std::string(kToken), false));
    ASSERT_EQ(opened.status, 303);
    const std::string set = opened.Header("Set-Cookie");
    cookie_ = set.substr(0, set.find(';'));
    std::smatch m;
    const std::string form = app_->Handle(Ask("GET", "/client/new")).body;
    ASSERT_TRUE(std::regex_search(form, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\"")));
    csrf_ = m[1].str();
  }

  web::Request Ask(const std::string& method, const std::string& path, const std::string& query = "",
                   bool with_session = true) {
    web::Request r;
    r.method = method;
    r.path = path;
    r.query = query;
    r.headers["host"] = kHost;
    if (with_session) r.headers["cookie"] = cookie_;
    return r;
  }
  // A post from one of our pages, with the session's form token.
  web::Request Posted(const std::string& path, const std::string& fields) {
    web::Request r = Ask("POST", path);
    r.headers["origin"] = std::string("http://") + kHost;
    r.headers["content-type"] = "application/x-www-form-urlencoded";
    r.body = "csrf=" + csrf_ + "&" + fields;
    return r;
  }
  // The table as CSV, the deleted too: what a refused request must leave alone.
  std::string Table() { return practice_->ExportCsv(true); }

  hosttest::Sandbox box_;
  std::unique_ptr<web::Practice> practice_;
  std::unique_ptr<web::WebApp> app_;
  std::string cookie_, csrf_;
};

// Whether the table, or the forecasting routes (GET alone), take `path` to `method`; read from
// the rows themselves, not through the lookup under test.
bool Takes(const std::string& path, web::RouteMethod method) {
  for (const web::PageRoute& r : web::PageRoutes())
    if (r.path == path && r.method == method) return true;
  if (method == web::RouteMethod::kGet)
    for (const std::string& p : ForecastPaths())
      if (p == path) return true;
  return false;
}

bool TakesUpload(const std::string& path) {
  for (const web::PageRoute& r : web::PageRoutes())
    if (r.path == path && r.body == web::RouteBody::kFormOrUpload) return true;
  return false;
}

// Every path the table and the forecasting routes take, once each.
std::set<std::string> KnownPaths() {
  std::set<std::string> paths;
  for (const web::PageRoute& r : web::PageRoutes()) paths.insert(r.path);
  for (const std::string& p : ForecastPaths()) paths.insert(p);
  return paths;
}

void ExpectNotFound(const web::Response& r, const std::string& what, const std::string& path) {
  EXPECT_EQ(r.status, 404) << path;
  EXPECT_NE(r.body.find("There is no " + what + " " + path + " here."), std::string::npos) << path << "\n" << r.body;
}

TEST_F(RouteTable, RowsAreOnePerPathAndMethodAndOnlyPagesAreOpenedByTheAddress) {
  std::set<std::pair<std::string, web::RouteMethod>> seen;
  for (const web::PageRoute& r : web::PageRoutes()) {
    EXPECT_TRUE(seen.emplace(r.path, r.method).second) << "twice: " << r.path;
    EXPECT_EQ(r.path[0], '/') << r.path;
    if (r.method == web::RouteMethod::kPost) EXPECT_FALSE(r.opened_by_address) << r.path;
    else EXPECT_EQ(r.body, web::RouteBody::kForm) << "a GET takes no upload: " << r.path;
    EXPECT_NE(r.answer, nullptr) << r.path;
  }
}

TEST_F(RouteTable, EveryRouteAnswersItsMethod) {
  // Fields enough for every route to get past "which client": the forms are only checked, a
  // forecast with a partner has one, and the deletion is taken back by the recall after it.
  for (const web::PageRoute& route : web::PageRoutes()) {
    if (route.method == web::RouteMethod::kGet) {
      for (const char* method : {"GET", "HEAD"}) {
        web::Response r = app_->Handle(Ask(method, route.path, "key=ANA"));
        EXPECT_TRUE(r.status == 200 || r.status == 303) << method << " " << route.path << " " << r.status << "\n" << r.body;
      }
    } else {
      web::Response r = app_->Handle(Posted(route.path, "key=ANA&old_key=ANA&action=check&csv="));
      // The import of an empty file is refused for its content (422): answered, not missing.
      EXPECT_TRUE(r.status == 200 || r.status == 303 || r.status == 422)
          << "POST " << route.path << " " << r.status << "\n" << r.body;
      EXPECT_EQ(r.body.find("There is no"), std::string::npos) << route.path;
    }
  }
  for (const std::string& path : ForecastPaths()) {
    web::Response r = app_->Handle(Ask("GET", path, "key=ANA&with=CHLOE"));
    EXPECT_TRUE(r.status == 200 || r.status == 422) << path << " " << r.status << "\n" << r.body;
  }
}

TEST_F(RouteTable, AMethodAPathDoesNotTakeIsRefusedAndChangesNothing) {
  const std::string before = Table();
  std::set<std::string> paths = KnownPaths();
  paths.insert(std::begin(kUnknown), std::end(kUnknown));
  for (const std::string& path : paths) {
    // A GET or POST that no route of the path takes is answered as for a path not there.
    if (!Takes(path, web::RouteMethod::kGet)) {
      ExpectNotFound(app_->Handle(Ask("GET", path, "key=ANA")), "page", path);
      ExpectNotFound(app_->Handle(Ask("HEAD", path, "key=ANA")), "page", path);
    }
    if (!Takes(path, web::RouteMethod::kPost))
      ExpectNotFound(app_->Handle(Posted(path, "key=ANA&old_key=ANA")), "form", path);
    // Any other method, on any path.
    for (const char* method : {"PUT", "DELETE", "PATCH", "OPTIONS"}) {
      web::Request req = Posted(path, "key=ANA");
      req.method = method;
      web::Response r = app_->Handle(req);
      EXPECT_EQ(r.status, 405) << method << " " << path;
      EXPECT_EQ(r.Header("Allow"), "GET, HEAD, POST") << method << " " << path;
    }
  }
  EXPECT_EQ(Table(), before);
}

TEST_F(RouteTable, ThePrintedAddressSendsTheBrowserOnOnlyToAPage) {
  std::vector<std::pair<std::string, std::string>> cases;  // path asked, where it must lead
  for (const web::PageRoute& r : web::PageRoutes())
    if (r.method == web::RouteMethod::kGet) cases.emplace_back(r.path, r.opened_by_address ? r.path : "/");
  for (const web::PageRoute& r : web::PageRoutes())
    if (!Takes(r.path, web::RouteMethod::kGet)) cases.emplace_back(r.path, "/");
  for (const std::string& p : ForecastPaths()) cases.emplace_back(p, p);
  for (const char* p : kUnknown) cases.emplace_back(p, "/");
  for (const auto& [path, to] : cases) {
    web::Response r = app_->Handle(Ask("GET", path, "token=" + std::string(kToken) + "&key=ANA", false));
    EXPECT_EQ(r.status, 303) << path;
    EXPECT_EQ(r.Header("Location"), to + "?key=ANA") << path;
  }
}

TEST_F(RouteTable, OnlyTheUploadTakesALargeBody) {
  for (const std::string& path : KnownPaths()) {
    const bool upload = TakesUpload(path);
    for (size_t length : {web::kMaxFormBytes, web::kMaxFormBytes + 1, web::kMaxUploadBytes, web::kMaxUploadBytes + 1}) {
      web::Request req = Ask("POST", path);
      req.headers["content-length"] = std::to_string(length);
      const bool refused = app_->Admit(req).has_value();
      EXPECT_EQ(refused, length > (upload ? web::kMaxUploadBytes : web::kMaxFormBytes)) << path << " " << length;
    }
  }
}

}  // namespace

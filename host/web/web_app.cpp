// The web application; see web_app.h.
#include "web/web_app.h"

#include <charconv>

#include <fmt/format.h>

#include "engine/text/errors.h"
#include "web/assets.h"
#include "web/forecast_routes.h"
#include "web/form.h"
#include "web/form_parts.h"
#include "web/pages.h"

namespace host::web {
namespace {

const char kRefused[] =
    "Refused. Open the address with the access token that orbexa serve printed.\n";

// The pages of the application; a token is redirected only to one of these (never to a path a
// link made up, which could name another site: "//elsewhere.example/").
const char* const kGetRoutes[] = {"/",
                                  "/client",
                                  "/client/wheel.svg",
                                  "/client/chart.json",
                                  "/client/wheel.png",
                                  "/client/wheel.pdf",
                                  "/client/new",
                                  "/client/edit",
                                  "/pack",
                                  "/export.csv",
                                  "/import",
                                  "/static/app.css",
                                  "/static/app.js"};

bool IsGetRoute(const std::string& path) {
  for (const char* r : kGetRoutes)
    if (path == r) return true;
  return IsForecastRoute(path);
}

Response Text(int status, const std::string& text) {
  Response r;
  r.status = status;
  r.content_type = "text/plain; charset=utf-8";
  r.body = text;
  return r;
}

Response Html(int status, std::string body) {
  Response r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

Response SeeOther(const std::string& location) {
  Response r;
  r.status = 303;
  r.content_type = "text/plain; charset=utf-8";
  r.headers.emplace_back("Location", location);
  return r;
}

// A file name for a download: the key's letters and digits, others as '_'.
std::string FileStem(const std::string& key) {
  std::string s;
  for (unsigned char c : key)
    s += (c < 0x80 && (std::isalnum(c) || c == '-' || c == '_')) ? static_cast<char>(c) : '_';
  return s.empty() ? "chart" : s;
}

ChartChoice ChoiceOf(const FormValues& q) {
  ChartChoice c;
  if (!Value(q, "houses").empty()) c.houses = Value(q, "houses");
  c.sidereal = Value(q, "sidereal") == "1";
  c.mean_node = Value(q, "mean_node") == "1";
  return c;
}

size_t PageOf(const FormValues& q) {
  const std::string v = Value(q, "page");
  size_t n = 0;
  auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
  if (ec != std::errc() || end != v.data() + v.size() || n == 0) return 0;
  return n - 1;
}

ClientFields FieldsFrom(const FormValues& form) {
  ClientFields f;
  for (const FieldInfo& info : ClientFieldList()) f.*info.value = Value(form, info.name);
  f.dst = Value(form, "dst");
  return f;
}

// A fragment of a page, for the script that puts it in place.
Response Fragment(std::string body) {
  Response r;
  r.body = std::move(body);
  return r;
}

void AddGuardHeaders(Response& r) {
  const bool svg = r.content_type.rfind("image/svg+xml", 0) == 0;
  r.headers.emplace_back("Content-Security-Policy",
                         svg ? "default-src 'none'; frame-ancestors 'none'"
                             : "default-src 'none'; script-src 'self'; style-src 'self'; "
                               "img-src 'self'; connect-src 'self'; form-action 'self'; "
                               "frame-ancestors 'none'; base-uri 'none'");
  r.headers.emplace_back("X-Content-Type-Options", "nosniff");
  r.headers.emplace_back("X-Frame-Options", "DENY");
  // Not no-referrer: under that policy a browser sends "Origin: null" with our own form posts.
  r.headers.emplace_back("Referrer-Policy", "same-origin");
  r.headers.emplace_back("Cross-Origin-Resource-Policy", "same-origin");
  r.headers.emplace_back("Cross-Origin-Opener-Policy", "same-origin");
  r.headers.emplace_back("Cache-Control", "no-store");
}

}  // namespace

WebApp::WebApp(Practice& practice, const ListenPoint& at, std::string access_token)
    : practice_(practice), forecasts_(practice), at_(at), access_token_(std::move(access_token)),
      cookie_name_("orbexa-" + std::to_string(at.port)) {}

std::string WebApp::StartAddress() const {
  std::string host = at_.address;
  if (host == "0.0.0.0") host = "127.0.0.1";
  else if (host == "::") host = "[::1]";
  else if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(at_.port) + "/?token=" + access_token_;
}

Response WebApp::Handle(const Request& req) {
  Response r;
  try {
    r = Route(req);
  } catch (const FormError& e) {
    r = Text(e.status(), std::string(e.what()) + "\n");
  } catch (const InputError& e) {
    r = Html(400, MessagePage(PageFrame{"", practice_.table_path()}, "Not done", e.what()));
  } catch (const std::exception& e) {
    r = Html(500, MessagePage(PageFrame{"", practice_.table_path()}, "Failed", e.what()));
  }
  AddGuardHeaders(r);
  return r;
}

std::optional<Response> WebApp::Admit(const Request& req) {
  std::optional<Response> r;
  if (!HostAllowed(req.Header("host"), at_)) {
    r = Text(403, kRefused);
  } else if (!sessions_.Find(CookieValue(req.Header("cookie"), cookie_name_))) {
    // Only the printed address (a GET, no body) goes on without a session.
    if (req.method != "GET" && req.method != "HEAD") r = Text(403, kRefused);
    else if (req.query.find("token=") == std::string::npos) r = Text(403, kRefused);
  } else {
    const std::string length = req.Header("content-length");
    const size_t limit = req.path == "/import" ? kMaxImportBytes : kMaxFormBytes;
    size_t n = 0;
    auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
    if (!length.empty() && (ec != std::errc() || end != length.data() + length.size() || n > limit))
      r = Text(413, "The request is larger than this page takes.\n");
  }
  if (r) AddGuardHeaders(*r);
  return r;
}

Response WebApp::Route(const Request& req) {
  const std::string host = req.Header("host");
  if (!HostAllowed(host, at_)) return Text(403, kRefused);
  std::optional<Session> session = sessions_.Find(CookieValue(req.Header("cookie"), cookie_name_));
  const bool get = req.method == "GET" || req.method == "HEAD";
  FormValues query;
  try {
    query = ParseForm(req.query);
  } catch (const FormError&) {
    if (!session) return Text(403, kRefused);  // nothing but 403 before the session is known
    throw;
  }

  // The printed address: the token opens a session and is taken out of the address at once,
  // so that it stays out of the history, bookmarks and the Referer of later requests.
  if (query.count("token")) {
    if (!get || !SameToken(Value(query, "token"), access_token_)) return Text(403, kRefused);
    Session s = sessions_.Open();
    std::string rest;
    for (const auto& [k, v] : query) {
      if (k != "token") rest += (rest.empty() ? "?" : "&") + UrlEncode(k) + "=" + UrlEncode(v);
    }
    Response r = SeeOther((IsGetRoute(req.path) ? req.path : "/") + rest);
    r.headers.emplace_back("Set-Cookie",
                           cookie_name_ + "=" + s.id + "; Path=/; HttpOnly; SameSite=Strict");
    return r;
  }

  if (!session) return Text(403, kRefused);
  if (get) return Get(req, query, *session);
  if (req.method != "POST") {
    Response r = Text(405, "Only GET and POST are answered here.\n");
    r.headers.emplace_back("Allow", "GET, HEAD, POST");
    return r;
  }

  // A post changes data: it must come from one of our pages (Origin) and carry the session's
  // form token (which another site cannot read).
  if (!OriginAllowed(req.Header("origin"), host)) return Text(403, "Refused: the form came from another site.\n");
  // Forms come %-encoded; only the import's upload comes as multipart/form-data (bounded as a
  // whole by the server).
  const std::string type = req.Header("content-type");
  FormValues form;
  if (req.path == "/import" && type.rfind("multipart/form-data", 0) == 0) {
    if (req.body.size() > kMaxImportBytes) return Text(413, "The file is larger than 4 MiB.\n");
    form = FormValues(req.parts.begin(), req.parts.end());
  } else if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
    form = ParseForm(req.body);
  } else {
    return Text(415, "Only form posts are answered here.\n");
  }
  if (!SameToken(Value(form, "csrf"), session->csrf))
    return Text(403, "Refused: the form does not carry this session's token. Reload the page and try again.\n");
  return Post(req, form, *session);
}

Response WebApp::Get(const Request& req, const FormValues& q, const Session& s) {
  const PageFrame frame{s.csrf, practice_.table_path()};
  const std::string& path = req.path;
  if (path == "/") {
    ListQuery lq;
    lq.q = Value(q, "q");
    lq.deleted = Value(q, "deleted") == "1";
    lq.page = PageOf(q);
    ClientList list = practice_.List(lq.q, lq.deleted, lq.page * kClientsPerPage, kClientsPerPage);
    if (Value(q, "partial") == "1") return Html(200, ListResults(lq, list));
    return Html(200, ListPage(frame, lq, list));
  }
  if (path == "/static/app.css" || path == "/static/app.js") {
    Response r;
    r.content_type = path == "/static/app.css" ? "text/css; charset=utf-8"
                                                : "text/javascript; charset=utf-8";
    r.body = path == "/static/app.css" ? kStyleSheet : kScript;
    return r;
  }
  if (path == "/client/new") return Html(200, ClientFormPage(frame, "", ClientFields{}, ClientCheck{}));
  if (path == "/place/suggestions") {
    std::string text = Value(q, "q");
    if (text.size() > kMaxSuggestionQueryBytes)
      return Text(400, "q: longer than " + std::to_string(kMaxSuggestionQueryBytes) + " bytes\n");
    // A comma just typed has no qualifier after it yet: the places of the name so far.
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == ','))
      text.pop_back();
    if (text.find_first_not_of(" \t") == std::string::npos) return Fragment("");
    Practice::Suggestions found = practice_.SuggestPlaces(text, kMaxSuggestions);
    return Fragment(SuggestionList(found.places, found.total, found.note));
  }
  if (path == "/client/check") {
    const ClientFields fields = FieldsFrom(q);
    if (fields.date.empty() || fields.time.empty() ||
        (fields.place.empty() && fields.lon.empty() && fields.lat.empty()))
      return Fragment("<p class=\"note\">The zone and its offset at the birth are shown here once "
                      "the date, the local time and the place are given.</p>\n");
    return Fragment(CheckPart(practice_.Check(fields), fields.dst, true));
  }
  if (path == "/pack") return Html(200, PackPage(frame, practice_.List("", true, 0, 0).deleted));
  if (path == "/import") return Html(200, ImportPage(frame, ""));
  if (path == "/export.csv") {
    Response r;
    r.content_type = "text/csv; charset=utf-8";
    r.body = practice_.ExportCsv(Value(q, "deleted") == "1");
    r.headers.emplace_back("Content-Disposition", "attachment; filename=\"clients.csv\"");
    return r;
  }

  if (std::optional<Response> r = ForecastGet(forecasts_, frame, path, q, ChoiceOf(q))) return *r;
  const std::string key = Value(q, "key");
  if (path == "/client/edit") {
    bool deleted = false;
    std::optional<ClientFields> fields = practice_.Fields(key, &deleted);
    if (!fields) return Html(404, MessagePage(frame, "No such client", "key: '" + key + "' is not in the table"));
    // What the stored place, coordinates and zone come to, shown from the start.
    ClientCheck shown = practice_.Check(*fields);
    shown.errors.clear();
    return Html(200, ClientFormPage(frame, fields->key, *fields, shown));
  }
  struct Download {
    const char* path;
    const char* type;
    const char* extension;
    std::string (*make)(const ClientChart&);
  };
  static const Download kDownloads[] = {
      {"/client/wheel.svg", "image/svg+xml; charset=utf-8", ".svg", &Practice::WheelSvg},
      {"/client/chart.json", "application/json; charset=utf-8", ".json", &Practice::ChartJson},
      {"/client/wheel.png", "image/png", ".png", &Practice::WheelPng},
      {"/client/wheel.pdf", "application/pdf", ".pdf", &Practice::WheelPdf},
  };
  const Download* download = nullptr;
  for (const Download& d : kDownloads)
    if (path == d.path) download = &d;
  if (path == "/client" || download) {
    const ChartChoice choice = ChoiceOf(q);
    std::unique_ptr<ClientChart> c = practice_.Chart(key, choice);
    if (!c) return Html(404, MessagePage(frame, "No such client", "key: '" + key + "' is not in the table"));
    if (!download) return Html(200, ChartPage(frame, *c, choice));
    if (c->deleted)
      return Html(404, MessagePage(frame, "Deleted", "key: '" + key + "' is marked deleted; recall it first"));
    Response r;
    r.content_type = download->type;
    r.body = download->make(*c);
    // The wheel is shown in the page as it is; everything else, and the wheel on request, is
    // a file to save.
    if (path != "/client/wheel.svg" || Value(q, "download") == "1") {
      r.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + FileStem(c->person.key) +
                                                        download->extension + "\"");
    }
    return r;
  }
  return Html(404, MessagePage(frame, "Not found", "There is no page " + path + " here."));
}

Response WebApp::Post(const Request& req, const FormValues& form, const Session& s) {
  const PageFrame frame{s.csrf, practice_.table_path()};
  const std::string& path = req.path;
  if (path == "/client/new" || path == "/client/edit") {
    const std::string old_key = path == "/client/edit" ? Value(form, "old_key") : "";
    if (path == "/client/edit" && old_key.empty()) throw InputError("old_key: missing");
    ClientFields fields = FieldsFrom(form);
    // The Check button: the form again with what the fields come to; nothing is written.
    if (Value(form, "action") == "check")
      return Html(200, ClientFormPage(frame, old_key, fields, practice_.Check(fields)));
    std::string saved;
    ClientCheck checked = practice_.Save(old_key, fields, &saved);
    if (!checked.errors.empty()) return Html(422, ClientFormPage(frame, old_key, fields, checked));
    return SeeOther("/client?key=" + UrlEncode(saved));
  }
  if (path == "/client/delete" || path == "/client/recall") {
    const std::string key = Value(form, "key");
    if (!practice_.SetDeleted(key, path == "/client/delete"))
      return Html(404, MessagePage(frame, "No such client", "key: '" + key + "' is not in the table"));
    return SeeOther("/client?key=" + UrlEncode(key));
  }
  if (path == "/import") {
    Practice::Imported r = practice_.ImportCsv(Value(form, "csv"));
    if (!r.done) return Html(r.bad_input ? 422 : 500, ImportPage(frame, r.message));
    return Html(200, MessagePage(frame, "Imported", r.message));
  }
  if (path == "/pack") {
    const int32_t removed = practice_.Pack();
    return Html(200, MessagePage(frame, "Packed", fmt::format("{} record{} removed for good.", removed,
                                                              removed == 1 ? "" : "s")));
  }
  return Html(404, MessagePage(frame, "Not found", "There is no form " + path + " here."));
}

}  // namespace host::web

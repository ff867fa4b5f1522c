// SPDX-License-Identifier: MIT
// The web application; see web_app.h.
#include "web/web_app.h"

#include <charconv>

#include "engine/text/errors.h"
#include "web/form.h"
#include "web/page_routes.h"
#include "web/pages.h"
#include "web/responses.h"

namespace host::web {
namespace {

const char kRefused[] =
    "Refused. Open the address with the access token that orbexa serve printed.\n";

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
    r = TextResponse(e.status(), std::string(e.what()) + "\n");
  } catch (const InputError& e) {
    r = HtmlResponse(400, MessagePage(PageFrame{"", practice_.table_path()}, "Not done", e.what()));
  } catch (const std::exception& e) {
    r = HtmlResponse(500, MessagePage(PageFrame{"", practice_.table_path()}, "Failed", e.what()));
  }
  AddGuardHeaders(r);
  return r;
}

std::optional<Response> WebApp::Admit(const Request& req) {
  std::optional<Response> r;
  if (!HostAllowed(req.Header("host"), at_)) {
    r = TextResponse(403, kRefused);
  } else if (!sessions_.Find(CookieValue(req.Header("cookie"), cookie_name_))) {
    // Only the printed address (a GET, no body) goes on without a session.
    if (req.method != "GET" && req.method != "HEAD") r = TextResponse(403, kRefused);
    else if (req.query.find("token=") == std::string::npos) r = TextResponse(403, kRefused);
  } else {
    const std::string length = req.Header("content-length");
    const size_t limit = BodyLimit(req.path);
    size_t n = 0;
    auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), n);
    if (!length.empty() && (ec != std::errc() || end != length.data() + length.size() || n > limit))
      r = TextResponse(413, "The request is larger than this page takes.\n");
  }
  if (r) AddGuardHeaders(*r);
  return r;
}

Response WebApp::Route(const Request& req) {
  const std::string host = req.Header("host");
  if (!HostAllowed(host, at_)) return TextResponse(403, kRefused);
  std::optional<Session> session = sessions_.Find(CookieValue(req.Header("cookie"), cookie_name_));
  const bool get = req.method == "GET" || req.method == "HEAD";
  FormValues query;
  try {
    query = ParseForm(req.query);
  } catch (const FormError&) {
    if (!session) return TextResponse(403, kRefused);  // nothing but 403 before the session is known
    throw;
  }

  // The printed address: the token opens a session and is taken out of the address at once,
  // so that it stays out of the history, bookmarks and the Referer of later requests.
  if (query.count("token")) {
    if (!get || !SameToken(Value(query, "token"), access_token_)) return TextResponse(403, kRefused);
    Session s = sessions_.Open();
    std::string rest;
    for (const auto& [k, v] : query) {
      if (k != "token") rest += (rest.empty() ? "?" : "&") + UrlEncode(k) + "=" + UrlEncode(v);
    }
    // On only to a page of ours, never to a path a link made up, which could name another
    // site ("//elsewhere.example/").
    Response r = SeeOther((OpensFromAddress(req.path) ? req.path : "/") + rest);
    r.headers.emplace_back("Set-Cookie",
                           cookie_name_ + "=" + s.id + "; Path=/; HttpOnly; SameSite=Strict");
    return r;
  }

  if (!session) return TextResponse(403, kRefused);
  if (get) return Answer(req, query, *session);
  if (req.method != "POST") {
    Response r = TextResponse(405, "Only GET and POST are answered here.\n");
    r.headers.emplace_back("Allow", "GET, HEAD, POST");
    return r;
  }

  // A post changes data: it must come from one of our pages (Origin) and carry the session's
  // form token (which another site cannot read).
  if (!OriginAllowed(req.Header("origin"), host)) return TextResponse(403, "Refused: the form came from another site.\n");
  // Forms come %-encoded; only a route that takes an upload (the import) reads
  // multipart/form-data (bounded as a whole by the server).
  const std::string type = req.Header("content-type");
  FormValues form;
  const PageRoute* route = FindRoute(req.path, req.method);
  if (route && route->body == RouteBody::kFormOrUpload && type.rfind("multipart/form-data", 0) == 0) {
    form = FormValues(req.parts.begin(), req.parts.end());
    if (Value(form, "csv").size() > kMaxImportBytes) return TextResponse(413, "The file is larger than 4 MiB.\n");
  } else if (type.rfind("application/x-www-form-urlencoded", 0) == 0) {
    form = ParseForm(req.body);
  } else {
    return TextResponse(415, "Only form posts are answered here.\n");
  }
  if (!SameToken(Value(form, "csrf"), session->csrf))
    return TextResponse(403, "Refused: the form does not carry this session's token. Reload the page and try again.\n");
  return Answer(req, form, *session);
}

Response WebApp::Answer(const Request& req, const FormValues& values, const Session& s) {
  const PageFrame frame{s.csrf, practice_.table_path()};
  const PageRoute* route = FindRoute(req.path, req.method);
  // A path not answered to this method is not there, as far as that method goes.
  if (!route)
    return HtmlResponse(404, MessagePage(frame, "Not found", std::string("There is no ") +
                                                         (req.method == "POST" ? "form " : "page ") + req.path +
                                                         " here."));
  return route->answer(RouteCall{practice_, forecasts_, frame, req.path, values});
}

}  // namespace host::web

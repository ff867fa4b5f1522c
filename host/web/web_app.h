// SPDX-License-Identifier: MIT
// The web application as a function from a request to a response, apart from any HTTP library:
// the guards (Host, access token, session cookie, Origin, form token, bounds) run first, then
// the route. The server (server.h) feeds it what arrives on the socket; tests and benchmarks may
// call it directly.
//
// A person opens the printed address, which carries the access token in its query; the answer
// sets the session cookie (HttpOnly, SameSite=Strict) and sends the browser on to the same page
// without the token. Every other request needs that cookie, and every post the session's form
// token; anything else is answered 403 with nothing read or changed.
#ifndef HOST_WEB_WEB_APP_H
#define HOST_WEB_WEB_APP_H

#include <optional>
#include <string>

#include "web/forecast_desk.h"
#include "web/form.h"
#include "web/http_types.h"
#include "web/practice.h"
#include "web/security.h"

namespace host::web {

class WebApp {
public:
  // `access_token`: the token of the printed address (RandomToken(kTokenBytes)).
  WebApp(Practice& practice, const ListenPoint& at, std::string access_token);

  // Before the body of `req` is read (req.body and req.parts empty): the answer when the headers
  // alone refuse it (403 without a session, 413 for a body larger than its route takes), else
  // nothing. Handle checks the same again.
  std::optional<Response> Admit(const Request& req);

  // Never throws: a failure becomes a page with its status (400 bad input, 403 refused, 404,
  // 405, 413 too large, 415, 500 a failure of the machine).
  Response Handle(const Request& req);

  // The address to open: http://127.0.0.1:8700/?token=...
  std::string StartAddress() const;
  // The session cookie's name; it carries the port, since browsers share cookies between the
  // ports of one host.
  const std::string& cookie_name() const { return cookie_name_; }

private:
  Response Route(const Request& req);
  // Given a request that passed every guard, with `values` its query (GET, HEAD) or its
  // form (POST). Returned: its route's answer (page_routes.h), or 404 when no route takes it.
  Response Answer(const Request& req, const FormValues& values, const Session& s);

  Practice& practice_;
  ForecastDesk forecasts_;
  ListenPoint at_;
  std::string access_token_, cookie_name_;
  SessionStore sessions_;
};

}  // namespace host::web

#endif

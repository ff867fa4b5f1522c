// SPDX-License-Identifier: MIT
// The guards of the local web application: the access token, the sessions it opens, the
// per-session form token, and the checks of the Host and Origin headers.
//
// Nothing here knows HTTP beyond header texts; the server feeds it what a request carries.
#ifndef HOST_WEB_SECURITY_H
#define HOST_WEB_SECURITY_H

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace host::web {

// `bytes` random bytes from the kernel (getrandom), as 2 * bytes lower-case hex digits.
// Throws MachineError when the kernel gives none.
std::string RandomToken(size_t bytes);

// Bytes of the access token and of each session and form token: 128 bits.
constexpr size_t kTokenBytes = 16;

// True when `a` and `b` are the same text; the time taken depends on the length of `b` only,
// not on where the texts first differ (so a guess cannot be refined byte by byte).
bool SameToken(const std::string& a, const std::string& b);

// The value of cookie `name` in a Cookie header ("a=1; b=2"), or empty.
std::string CookieValue(const std::string& cookie_header, const std::string& name);

// One browser session, opened by a request that carried the access token.
struct Session {
  std::string id;    // the cookie's value
  std::string csrf;  // the token every form that changes data must carry back
};

// The open sessions, in memory; safe to use from several threads.
class SessionStore {
public:
  // At most this many sessions are kept; a new one beyond it drops the one used least recently.
  static constexpr size_t kMaxSessions = 256;

  Session Open();
  // The session of cookie value `id`, or nothing (unknown or dropped).
  std::optional<Session> Find(const std::string& id);
  size_t size();

private:
  struct Entry {
    std::string csrf;
    std::chrono::steady_clock::time_point used;
  };
  std::mutex mu_;
  std::map<std::string, Entry> sessions_;
};

// Where the server listens, for the Host check.
struct ListenPoint {
  std::string address;  // as bound: 127.0.0.1, ::1, 0.0.0.0, 192.168.1.5 ...
  int port = 0;
};

// True when `host_header` names this server. On a loopback address only the loopback names
// (127.0.0.1, localhost, [::1]) with the port are taken, so a page whose name was re-pointed at
// 127.0.0.1 (DNS rebinding) is refused. On another address the header is not checked (the
// machine may have several names); the access token still guards every request.
bool HostAllowed(const std::string& host_header, const ListenPoint& at);

// True when a state-changing request may go on as far as its Origin header says: the header is
// absent (a program other than a browser), or it is exactly "http://" + `host_header`.
// "null" (a sandboxed or local file page) and every other site are refused.
bool OriginAllowed(const std::string& origin_header, const std::string& host_header);

// True for the addresses of this machine's loopback interface.
bool IsLoopback(const std::string& address);

}  // namespace host::web

#endif

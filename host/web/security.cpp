// SPDX-License-Identifier: MIT
// The guards of the web application; see security.h.
#include "web/security.h"

#include <sys/random.h>

#include <cerrno>
#include <cstring>

#include "engine/text/errors.h"

namespace host::web {

std::string RandomToken(size_t bytes) {
  std::string raw(bytes, '\0');
  size_t got = 0;
  while (got < bytes) {
    ssize_t n = getrandom(raw.data() + got, bytes - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw MachineError(std::string("no random bytes from the kernel: ") + std::strerror(errno));
    }
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * bytes);
  for (unsigned char c : raw) {
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

bool SameToken(const std::string& a, const std::string& b) {
  // Every byte of b is compared, whatever a holds; a length difference counts as a difference.
  unsigned char diff = a.size() == b.size() ? 0 : 1;
  for (size_t i = 0; i < b.size(); ++i) {
    unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : 0;
    diff |= static_cast<unsigned char>(x ^ static_cast<unsigned char>(b[i]));
  }
  return diff == 0 && !b.empty();
}

std::string CookieValue(const std::string& header, const std::string& name) {
  size_t pos = 0;
  while (pos < header.size()) {
    size_t end = header.find(';', pos);
    if (end == std::string::npos) end = header.size();
    std::string part = header.substr(pos, end - pos);
    size_t a = part.find_first_not_of(' ');
    if (a != std::string::npos) {
      size_t eq = part.find('=', a);
      if (eq != std::string::npos && part.compare(a, eq - a, name) == 0 && eq - a == name.size()) {
        std::string v = part.substr(eq + 1);
        while (!v.empty() && v.back() == ' ') v.pop_back();
        return v;
      }
    }
    pos = end + 1;
  }
  return "";
}

Session SessionStore::Open() {
  Session s{RandomToken(kTokenBytes), RandomToken(kTokenBytes)};
  std::lock_guard<std::mutex> lock(mu_);
  if (sessions_.size() >= kMaxSessions) {
    auto oldest = sessions_.begin();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it)
      if (it->second.used < oldest->second.used) oldest = it;
    sessions_.erase(oldest);
  }
  sessions_[s.id] = Entry{s.csrf, std::chrono::steady_clock::now()};
  return s;
}

std::optional<Session> SessionStore::Find(const std::string& id) {
  if (id.size() != 2 * kTokenBytes) return std::nullopt;
  std::lock_guard<std::mutex> lock(mu_);
  // Looked up by comparing every key in constant time, so that the lookup's time says nothing
  // about how much of a guessed id is right.
  for (auto& [key, entry] : sessions_) {
    if (SameToken(id, key)) {
      entry.used = std::chrono::steady_clock::now();
      return Session{key, entry.csrf};
    }
  }
  return std::nullopt;
}

size_t SessionStore::size() {
  std::lock_guard<std::mutex> lock(mu_);
  return sessions_.size();
}

bool IsLoopback(const std::string& address) {
  return address == "::1" || address == "localhost" || address.rfind("127.", 0) == 0;
}

bool HostAllowed(const std::string& host_header, const ListenPoint& at) {
  if (!IsLoopback(at.address)) return !host_header.empty();
  const std::string port = ":" + std::to_string(at.port);
  for (const char* name : {"127.0.0.1", "localhost", "[::1]"}) {
    if (host_header == name + port) return true;
  }
  // Another loopback address that was asked for by name (127.0.0.2 ...).
  return at.address != "::1" && host_header == at.address + port;
}

bool OriginAllowed(const std::string& origin_header, const std::string& host_header) {
  if (origin_header.empty()) return true;
  return origin_header == "http://" + host_header;
}

}  // namespace host::web

// SPDX-License-Identifier: MIT
// The HTTP module (liborbexa-http.so): cpp-httplib answering through the program's handler; see
// http_module.h. The only file of the application that knows cpp-httplib.
#include "web/http_module.h"

#include <pthread.h>
#include <sys/socket.h>
#include <signal.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

#include <httplib.h>

namespace host::web {
namespace {

// The request as it stands; `with_body` false before the body is read.
Request FromLibrary(const httplib::Request& in, bool with_body) {
  Request r;
  r.method = in.method;
  r.path = in.path;
  size_t q = in.target.find('?');
  if (q != std::string::npos) r.query = in.target.substr(q + 1);
  if (with_body) {
    r.body = in.body;
    for (const auto& [name, part] : in.files) r.parts.emplace(name, part.content);
  }
  for (const auto& [name, value] : in.headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    r.headers.emplace(lower, value);  // the first of a repeated header counts
  }
  return r;
}

void ToLibrary(const Response& in, httplib::Response& out) {
  out.status = in.status;
  for (const auto& [name, value] : in.headers) out.set_header(name, value);
  out.set_content(in.body, in.content_type);
}

// Blocks SIGINT and SIGTERM in the calling thread (and so in the workers it starts), and stops
// the server when one arrives.
class StopOnSignal {
public:
  explicit StopOnSignal(httplib::Server& server) : server_(server) {
    sigemptyset(&set_);
    sigaddset(&set_, SIGINT);
    sigaddset(&set_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &set_, &old_);
    waiter_ = std::thread([this] {
      const timespec tick{0, 100 * 1000 * 1000};
      bool asked = false;
      while (!done_) {
        if (!asked) asked = sigtimedwait(&set_, nullptr, &tick) > 0;
        else nanosleep(&tick, nullptr);
        // Asked again at each tick: a signal that came before the server began to listen
        // finds nothing to stop yet.
        if (asked) server_.stop();
      }
    });
  }
  ~StopOnSignal() {
    done_ = true;
    waiter_.join();
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  StopOnSignal(const StopOnSignal&) = delete;
  StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
  httplib::Server& server_;
  sigset_t set_, old_;
  std::atomic<bool> done_{false};
  std::thread waiter_;
};

// Answers 500 with `what`, or with no body when even that cannot be made.
void Failed(httplib::Response& res, const char* what) noexcept {
  try {
    res.status = 500;
    res.set_content(std::string("The server failed on this request: ") + what + "\n",
                    "text/plain; charset=utf-8");
  } catch (...) {
    res.status = 500;
  }
}

bool Serve(HttpServeCall* call) {
  const HttpHandlers h = call->handlers;
  httplib::Server server;
  StopOnSignal stop(server);
  // Before binding: the socket options are set when the listening socket is made, and the
  // connections it accepts inherit them.
  server.set_payload_max_length(call->max_body);
  server.set_read_timeout(call->read_timeout, 0);
  server.set_write_timeout(call->write_timeout, 0);
  server.set_keep_alive_timeout(call->keep_alive);
  // Headers and body go out as separate writes: without this, the body waits for the
  // client's delayed acknowledgement of the headers (40 ms on Linux) on a kept-alive connection.
  server.set_tcp_nodelay(true);
  // SO_REUSEADDR only: the library's default adds SO_REUSEPORT, under which a second server of
  // the same user binds the same port and the kernel splits the connections between the two.
  server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });

  int port = call->port;
  if (port == 0) {
    port = server.bind_to_any_port(call->listen);
    if (port < 0) {
      call->error = "cannot listen on '" + call->listen + "'";
      return false;
    }
  } else if (!server.bind_to_port(call->listen, port)) {
    call->error = "cannot listen on " + call->listen + " port " + std::to_string(port) + " (" +
                  std::strerror(errno) + ")";
    return false;
  }
  // Nothing thrown here is left to the library's threads: a request this side fails on is
  // answered 500 here.
  auto handle = [h](const httplib::Request& req, httplib::Response& res) {
    try {
      Response answer;
      h.handle(h.context, FromLibrary(req, true), &answer);
      ToLibrary(answer, res);
    } catch (const std::exception& e) {
      Failed(res, e.what());
    } catch (...) {
      Failed(res, "an unknown failure");
    }
  };
  // The library runs this before it reads a body: a request refused on its headers alone (no
  // session, too large) costs the server no more than them.
  server.set_pre_routing_handler([h](const httplib::Request& req, httplib::Response& res) {
    try {
      Response answer;
      if (!h.admit(h.context, FromLibrary(req, false), &answer)) return httplib::Server::HandlerResponse::Unhandled;
      ToLibrary(answer, res);
    } catch (const std::exception& e) {
      Failed(res, e.what());
    } catch (...) {
      Failed(res, "an unknown failure");
    }
    return httplib::Server::HandlerResponse::Handled;
  });
  server.Get(".*", handle);
  server.Post(".*", handle);
  server.Put(".*", handle);
  server.Patch(".*", handle);
  server.Delete(".*", handle);
  server.Options(".*", handle);
  if (!h.on_listening(h.context, port, &call->error)) return false;
  server.listen_after_bind();
  return true;
}

}  // namespace
}  // namespace host::web

// The edge of the module: nothing thrown inside it goes out.
extern "C" __attribute__((visibility("default"))) bool orbexa_http_serve(host::web::HttpServeCall* call) noexcept {
  try {
    return host::web::Serve(call);
  } catch (const std::exception& e) {
    try {
      call->error = std::string("the web server failed: ") + e.what();
    } catch (...) {
    }
  } catch (...) {
    try {
      call->error = "the web server failed";
    } catch (...) {
    }
  }
  return false;
}

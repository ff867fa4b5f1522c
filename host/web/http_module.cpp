// SPDX-License-Identifier: MIT
// The HTTP module (liborbexa-http.so): libmicrohttpd answering through the program's handler;
// see http_module.h. The only file of the application that knows the HTTP library.
//
// The library waits on every connection with epoll in a few threads, so that a connection that
// sends nothing, or a byte at a time, costs a socket and a little memory but never a thread.
// Requests are answered in those threads, each thread a daemon of its own with the connections
// it was given: a thread answers its connections' requests one after another, so connections
// are handed out by accepting threads of our own, each new one to the thread holding the fewest
// (the library's own pool lets whichever thread wakes first take a connection, and a few busy
// clients often share a thread while others idle). One thread for each core the process may
// run on (its affinity, not the machine's count), and no fewer than 8, so that a long request
// (a search, a PDF) holds up only the connections of its thread.
//
// Beside the library's own idle deadline (no byte for `keep_alive` seconds), a watch of our own
// cuts a connection whose request headers have not all come within `header_timeout` seconds of
// its opening, or of the previous answer plus the idle time: a client dripping a header a byte
// at a time is otherwise never idle. Connections past the caps (per peer, in all) are answered
// 503 and closed.
#include "web/http_module.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <microhttpd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace host::web {
namespace {

using Clock = std::chrono::steady_clock;

// Threads accepting connections and handing them to the daemons (see Server::Accept).
constexpr unsigned kAcceptingThreads = 4;

// One TCP connection, from the library's start notice to its close notice.
struct Connection {
  int fd = -1;
  std::string peer;       // the peer's address, without the port
  bool over_cap = false;  // answered 503 at its first request
  // When its next request's headers must all be in; max() while a request is being read
  // past its headers or answered.
  Clock::time_point header_deadline = Clock::time_point::max();
  bool cut = false;  // the watch shut it down
  size_t daemon = SIZE_MAX;  // the thread it was given to
};

// One request, from its first line to the library's completion notice.
struct Exchange {
  Connection* connection = nullptr;
  std::string uri;  // as sent, %-escapes and all
  bool admitted = false;
  bool too_large = false;
  Request request;
};

class Server {
public:
  explicit Server(HttpServeCall* call) : call_(call), h_(call->handlers) {}

  bool Run();

  // The library's callbacks (static trampolines below).
  void Started(MHD_Connection* c, void** socket_context);
  void Closed(void** socket_context);
  Exchange* Begin(const char* uri, MHD_Connection* c);
  MHD_Result Access(MHD_Connection* c, const char* url, const char* method, const char* upload,
                    size_t* upload_size, void** request_context);
  void Completed(void** request_context);

private:
  bool Bind(std::string* error);
  void Watch();
  void Accept();
  bool StartDaemons(unsigned threads);
  MHD_Result Answer(MHD_Connection* c, const Response& r, bool close);
  static Connection* ConnectionOf(MHD_Connection* c);

  HttpServeCall* call_;
  const HttpHandlers h_;
  int listener_ = -1, port_ = 0;

  std::mutex mu_;  // the registry below
  std::set<Connection*> open_;
  std::map<std::string, size_t> per_peer_;
  std::condition_variable watch_wake_;
  bool stopping_ = false;
  // The daemons, one thread each (set before the first connection), and the connections each
  // holds, counted from the hand-out to the close notice. Atomics, not under mu_: the accepting
  // threads would otherwise queue for mu_ behind the start notices of the connections they have
  // just handed out, and a burst of connections would wait in the backlog meanwhile.
  std::vector<MHD_Daemon*> daemons_;
  std::vector<std::atomic<size_t>> held_;
  std::atomic<size_t> open_total_{0};  // handed out and not yet closed
  std::mutex hand_out_mu_;              // the choice of a daemon and its count
};

// Answers 500 with `what`, or with no body when even that cannot be made.
Response Failed(const char* what) noexcept {
  Response r;
  try {
    r.status = 500;
    r.content_type = "text/plain; charset=utf-8";
    r.body = std::string("The server failed on this request: ") + what + "\n";
  } catch (...) {
    r.status = 500;
  }
  return r;
}

std::string PeerOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info == nullptr || info->client_addr == nullptr) return "";
  char text[INET6_ADDRSTRLEN] = {};
  const sockaddr* a = info->client_addr;
  if (a->sa_family == AF_INET)
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(a)->sin_addr, text, sizeof text);
  else if (a->sa_family == AF_INET6)
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr, text, sizeof text);
  return text;
}

Connection* Server::ConnectionOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<Connection*>(info->socket_context) : nullptr;
}

void Server::Started(MHD_Connection* c, void** socket_context) {
  auto* conn = new Connection;
  const MHD_ConnectionInfo* fd = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
  conn->fd = fd ? fd->connect_fd : -1;
  conn->peer = PeerOf(c);
  conn->header_deadline = Clock::now() + std::chrono::seconds(call_->header_timeout);
  // Headers and body go out as separate writes: without this, the body waits for the
  // client's delayed acknowledgement of the headers (40 ms on Linux) on a kept-alive connection.
  if (conn->fd >= 0) {
    int yes = 1;
    setsockopt(conn->fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  }
  if (const MHD_ConnectionInfo* d = MHD_get_connection_info(c, MHD_CONNECTION_INFO_DAEMON))
    for (size_t i = 0; i < daemons_.size(); ++i)
      if (daemons_[i] == d->daemon) conn->daemon = i;
  std::lock_guard<std::mutex> lock(mu_);
  const size_t mine = ++per_peer_[conn->peer];
  conn->over_cap = open_.size() >= call_->max_connections || mine > call_->max_per_peer;
  open_.insert(conn);
  *socket_context = conn;
}

void Server::Closed(void** socket_context) {
  auto* conn = static_cast<Connection*>(*socket_context);
  if (conn == nullptr) return;
  {
    // The library closes the socket after this notice: under the lock the watch never shuts
    // down a descriptor that some later connection has been given.
    std::lock_guard<std::mutex> lock(mu_);
    open_.erase(conn);
    auto it = per_peer_.find(conn->peer);
    if (it != per_peer_.end() && --it->second == 0) per_peer_.erase(it);
  }
  if (conn->daemon < held_.size()) {
    --held_[conn->daemon];
    --open_total_;
  }
  delete conn;
  *socket_context = nullptr;
}

Exchange* Server::Begin(const char* uri, MHD_Connection* c) {
  auto* x = new Exchange;
  x->connection = ConnectionOf(c);
  x->uri = uri ? uri : "";
  return x;
}

void Server::Completed(void** request_context) {
  auto* x = static_cast<Exchange*>(*request_context);
  if (x == nullptr) return;
  if (x->connection) {
    std::lock_guard<std::mutex> lock(mu_);
    // The next request may wait idle for `keep_alive` seconds (the library's deadline), then
    // has the header time.
    x->connection->header_deadline =
        Clock::now() + std::chrono::seconds(call_->keep_alive + call_->header_timeout);
  }
  delete x;
  *request_context = nullptr;
}

MHD_Result Server::Answer(MHD_Connection* c, const Response& r, bool close) {
  MHD_Response* out = MHD_create_response_from_buffer(r.body.size(), const_cast<char*>(r.body.data()),
                                                      MHD_RESPMEM_MUST_COPY);
  if (out == nullptr) return MHD_NO;
  MHD_add_response_header(out, "Content-Type", r.content_type.c_str());
  for (const auto& [name, value] : r.headers) MHD_add_response_header(out, name.c_str(), value.c_str());
  if (close) MHD_add_response_header(out, "Connection", "close");
  const MHD_Result queued = MHD_queue_response(c, static_cast<unsigned>(r.status), out);
  MHD_destroy_response(out);
  return queued;
}

MHD_Result CollectHeader(void* cls, MHD_ValueKind, const char* key, const char* value) {
  std::string lower = key ? key : "";
  for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  static_cast<Request*>(cls)->headers.emplace(lower, value ? value : "");  // the first counts
  return MHD_YES;
}

// The fields of a multipart/form-data body, the first of each name.
struct PartsReader {
  std::map<std::string, std::string>* parts;
  std::set<std::string> done;  // names whose first value has ended
  std::string current;
};

MHD_Result CollectPart(void* cls, MHD_ValueKind, const char* key, const char*, const char*, const char*,
                       const char* data, uint64_t off, size_t size) {
  auto* r = static_cast<PartsReader*>(cls);
  const std::string name = key ? key : "";
  if (off == 0 && name != r->current) {
    if (!r->current.empty()) r->done.insert(r->current);
    r->current = name;
    if (r->done.count(name)) return MHD_YES;
  }
  if (r->done.count(name)) return MHD_YES;
  (*r->parts)[name].append(data ? data : "", size);
  return MHD_YES;
}

void ReadParts(MHD_Connection* c, Request* request) {
  PartsReader reader{&request->parts, {}, {}};
  MHD_PostProcessor* pp = MHD_create_post_processor(c, 64 * 1024, CollectPart, &reader);
  if (pp == nullptr) return;  // not a body it reads: no parts, and the application says so
  MHD_post_process(pp, request->body.data(), request->body.size());
  MHD_destroy_post_processor(pp);
}

MHD_Result Server::Access(MHD_Connection* c, const char* url, const char* method, const char* upload,
                          size_t* upload_size, void** request_context) {
  auto* x = static_cast<Exchange*>(*request_context);
  if (x == nullptr) return MHD_NO;  // cannot be: Begin made it
  try {
    if (!x->admitted) {
      x->admitted = true;
      if (x->connection) {
        std::lock_guard<std::mutex> lock(mu_);
        x->connection->header_deadline = Clock::time_point::max();
      }
      if (x->connection && x->connection->over_cap) {
        Response busy;
        busy.status = 503;
        busy.content_type = "text/plain; charset=utf-8";
        busy.body = "The server has too many connections open (" + std::to_string(call_->max_connections) +
                    " in all, " + std::to_string(call_->max_per_peer) +
                    " from one address); try again in a moment.\n";
        busy.headers.emplace_back("Retry-After", "1");
        return Answer(c, busy, true);
      }
      Request& r = x->request;
      r.method = method ? method : "";
      r.path = url ? url : "";
      const size_t q = x->uri.find('?');
      if (q != std::string::npos) r.query = x->uri.substr(q + 1);
      MHD_get_connection_values(c, MHD_HEADER_KIND, CollectHeader, &r);
      // Refused on its headers alone (no session, too large), a request costs no more.
      Response early;
      if (h_.admit(h_.context, r, &early)) return Answer(c, early, true);
      const std::string length = r.Header("content-length");
      if (!length.empty() && std::strtoull(length.c_str(), nullptr, 10) > call_->max_body) {
        Response big;
        big.status = 413;
        big.content_type = "text/plain; charset=utf-8";
        big.body = "The request is larger than this server takes.\n";
        return Answer(c, big, true);
      }
      return MHD_YES;
    }
    if (*upload_size != 0) {
      if (x->request.body.size() + *upload_size > call_->max_body) x->too_large = true;
      if (!x->too_large) x->request.body.append(upload, *upload_size);
      *upload_size = 0;
      return MHD_YES;
    }
    if (x->too_large) {
      Response big;
      big.status = 413;
      big.content_type = "text/plain; charset=utf-8";
      big.body = "The request is larger than this server takes.\n";
      return Answer(c, big, true);
    }
    if (x->request.Header("content-type").rfind("multipart/form-data", 0) == 0) ReadParts(c, &x->request);
    Response answer;
    h_.handle(h_.context, x->request, &answer);
    return Answer(c, answer, false);
  } catch (const std::exception& e) {
    return Answer(c, Failed(e.what()), true);
  } catch (...) {
    return Answer(c, Failed("an unknown failure"), true);
  }
}

// The watch: shuts down the connections whose headers are late. Shutting a socket down (not
// closing it) leaves the descriptor to the library, which sees the end and closes it.
void Server::Watch() {
  std::unique_lock<std::mutex> lock(mu_);
  while (!stopping_) {
    watch_wake_.wait_for(lock, std::chrono::milliseconds(250));
    const Clock::time_point now = Clock::now();
    for (Connection* conn : open_) {
      if (conn->cut || conn->fd < 0 || now < conn->header_deadline) continue;
      ::shutdown(conn->fd, SHUT_RDWR);
      conn->cut = true;
    }
  }
}

// The library's callbacks, each back to the server (defined below).
void OnConnection(void* cls, MHD_Connection* c, void** socket_context, MHD_ConnectionNotificationCode code);
void* OnRequestLine(void* cls, const char* uri, MHD_Connection* c);
MHD_Result OnAccess(void* cls, MHD_Connection* c, const char* url, const char* method, const char* version,
                    const char* upload, size_t* upload_size, void** request_context);
void OnCompleted(void* cls, MHD_Connection* c, void** request_context, MHD_RequestTerminationCode code);

// An accepting thread: each new connection to the daemon that holds the fewest. Ends when the
// listening socket is shut down. Handing a connection over wakes the daemon's thread, which
// costs the hander some microseconds (far more in a virtual machine): a few accepting threads
// share a burst of new connections.
void Server::Accept() {
  // Past this many open the connection is closed unanswered: the 503 of the caps is for the
  // connections within it, and a flood beyond must not take every descriptor.
  const size_t hard_limit = call_->max_connections + 256;
  for (;;) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    const int fd = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &len, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED || errno == EAGAIN || errno == EPROTO) continue;
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors or memory: the connections waiting stay queued until some close.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        continue;
      }
      return;  // shut down (EINVAL), or the socket is gone
    }
    if (open_total_ >= hard_limit) {
      ::close(fd);
      continue;
    }
    size_t to = 0;
    {
      // The choice and its count together: two accepting threads never both take the same
      // least-held daemon for the connections of one burst.
      std::lock_guard<std::mutex> lock(hand_out_mu_);
      for (size_t i = 1; i < held_.size(); ++i)
        if (held_[i] < held_[to]) to = i;
      ++held_[to];
    }
    ++open_total_;
    // Refused, the library closes it and gives no start notice (nor a close notice).
    if (MHD_add_connection(daemons_[to], fd, reinterpret_cast<sockaddr*>(&peer), len) != MHD_YES) {
      --held_[to];
      --open_total_;
    }
  }
}

bool Server::StartDaemons(unsigned threads) {
  for (unsigned i = 0; i < threads; ++i) {
    MHD_Daemon* daemon = MHD_start_daemon(
        MHD_USE_EPOLL_INTERNAL_THREAD | MHD_USE_ITC | MHD_USE_NO_LISTEN_SOCKET, 0, nullptr, nullptr, OnAccess,
        this, MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(call_->max_connections + 256),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(call_->keep_alive),
        MHD_OPTION_NOTIFY_CONNECTION, OnConnection, this, MHD_OPTION_URI_LOG_CALLBACK, OnRequestLine, this,
        MHD_OPTION_NOTIFY_COMPLETED, OnCompleted, this, MHD_OPTION_END);
    if (daemon == nullptr) return false;
    daemons_.push_back(daemon);
  }
  held_ = std::vector<std::atomic<size_t>>(threads);
  return true;
}

// The threads the process may run on: its affinity, which a container or `taskset` narrows,
// not the machine's count.
unsigned UsableCores() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<unsigned>(CPU_COUNT(&set));
  return std::max(1u, std::thread::hardware_concurrency());
}

bool Server::Bind(std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(call_->port);
  const int rc = getaddrinfo(call_->listen.c_str(), port.c_str(), &hints, &found);
  if (rc != 0) {
    *error = "cannot listen on '" + call_->listen + "' (" + gai_strerror(rc) + ")";
    return false;
  }
  int last_error = 0;
  for (addrinfo* a = found; a != nullptr && listener_ < 0; a = a->ai_next) {
    const int s = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) {
      last_error = errno;
      continue;
    }
    // SO_REUSEADDR only: with SO_REUSEPORT a second server of the same user would bind the
    // same port and the kernel would split the connections between the two.
    int yes = 1;
    setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(s, a->ai_addr, a->ai_addrlen) == 0 && ::listen(s, 4096) == 0) {
      listener_ = s;
      sockaddr_storage bound{};
      socklen_t len = sizeof bound;
      getsockname(s, reinterpret_cast<sockaddr*>(&bound), &len);
      port_ = ntohs(bound.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                                : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    } else {
      last_error = errno;
      ::close(s);
    }
  }
  freeaddrinfo(found);
  if (listener_ >= 0) return true;
  if (call_->port == 0) *error = "cannot listen on '" + call_->listen + "'";
  else
    *error = "cannot listen on " + call_->listen + " port " + port + " (" + std::strerror(last_error) + ")";
  return false;
}

// The library's callbacks, each back to the server.
void OnConnection(void* cls, MHD_Connection* c, void** socket_context, MHD_ConnectionNotificationCode code) {
  auto* s = static_cast<Server*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) s->Started(c, socket_context);
  else s->Closed(socket_context);
}
void* OnRequestLine(void* cls, const char* uri, MHD_Connection* c) { return static_cast<Server*>(cls)->Begin(uri, c); }
MHD_Result OnAccess(void* cls, MHD_Connection* c, const char* url, const char* method, const char*,
                    const char* upload, size_t* upload_size, void** request_context) {
  return static_cast<Server*>(cls)->Access(c, url, method, upload, upload_size, request_context);
}
void OnCompleted(void* cls, MHD_Connection*, void** request_context, MHD_RequestTerminationCode) {
  static_cast<Server*>(cls)->Completed(request_context);
}

bool Server::Run() {
  if (!Bind(&call_->error)) return false;
  // SIGINT and SIGTERM are blocked from here on (before the address is printed: one
  // that comes as it starts waits for the server) and so in every thread the library starts; this
  // thread waits for them.
  sigset_t stop_signals, old;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, &old);

  // Every connection is a descriptor: room for the caps, as far as the system lets us.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = std::min<rlim_t>(files.rlim_max, call_->max_connections + 1024);
    setrlimit(RLIMIT_NOFILE, &files);
  }
  // The descriptor table grown to that size now, while this is the only thread: grown later, by
  // a burst of connections, each doubling waits for the kernel's other threads to pass a
  // quiescent point (tens of milliseconds on a busy or virtual machine), and the connections
  // wait in the backlog meanwhile.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur > 1) {
    const rlim_t top = std::min<rlim_t>(files.rlim_cur, call_->max_connections + 1024) - 1;
    const int high = ::fcntl(listener_, F_DUPFD_CLOEXEC, static_cast<int>(top));
    if (high >= 0) ::close(high);
  }
  if (!h_.on_listening(h_.context, port_, &call_->error)) {
    ::close(listener_);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return false;
  }
  const unsigned threads = std::max(8u, UsableCores());
  if (!StartDaemons(threads)) {
    for (MHD_Daemon* d : daemons_) MHD_stop_daemon(d);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    ::close(listener_);
    call_->error = "the web server could not be started";
    return false;
  }
  std::vector<std::thread> accepting;
  for (unsigned i = 0; i < kAcceptingThreads; ++i) accepting.emplace_back([this] { Accept(); });
  std::thread watch([this] { Watch(); });
  int signal_number = 0;
  while (sigwait(&stop_signals, &signal_number) != 0) {
  }
  {
    std::lock_guard<std::mutex> lock(mu_);
    stopping_ = true;
  }
  watch_wake_.notify_all();
  watch.join();
  // No new connections: the accepting threads wake from the shut-down socket and end.
  ::shutdown(listener_, SHUT_RDWR);
  for (std::thread& t : accepting) t.join();
  ::close(listener_);
  for (MHD_Daemon* d : daemons_) MHD_stop_daemon(d);  // after the requests under way are answered
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  return true;
}

}  // namespace
}  // namespace host::web

// The edge of the module: nothing thrown inside it goes out.
extern "C" __attribute__((visibility("default"))) bool orbexa_http_serve(host::web::HttpServeCall* call) noexcept {
  try {
    host::web::Server server(call);
    return server.Run();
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

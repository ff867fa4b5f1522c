// SPDX-License-Identifier: MIT
// `orbexa serve` beside connections that send nothing, or a header a byte at a time: requests
// of others are answered all the while, a connection whose headers are late is cut at the
// header deadline, an idle one at the idle deadline, and connections past the cap for one
// address get a 503 with the reason. Also the import's bound: a file of exactly 4 MiB is taken.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "../run_program.h"
#include "serve_process.h"
#include "web/form.h"

namespace {

using Clock = std::chrono::steady_clock;

using hosttest::Connect;

// Seconds until the server closes `fd` (reads end), at most `limit`; -1 when it stays open.
double SecondsUntilClosed(int fd, double limit) {
  const auto start = Clock::now();
  for (;;) {
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    if (spent > limit) return -1;
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      char buf[512];
      if (recv(fd, buf, sizeof buf, MSG_DONTWAIT) <= 0) return std::chrono::duration<double>(Clock::now() - start).count();
    }
  }
}

class Connections : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_EQ(box_.Run({"table", "import", std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"}).status, 0);
    server_ = std::make_unique<hosttest::ServeProcess>(hosttest::Orbexa(), box_.dir());
    httplib::Client c("127.0.0.1", server_->port());
    auto r = c.Get("/?token=" + server_->token());
    ASSERT_TRUE(r);
    std::smatch m;
    const std::string set = r->get_header_value("Set-Cookie");
    ASSERT_TRUE(std::regex_search(set, m, std::regex("^([^;]+)")));
    cookie_ = m[1];
  }
  httplib::Result Get(const std::string& path) {
    httplib::Client c("127.0.0.1", server_->port());
    c.set_connection_timeout(5);
    c.set_read_timeout(5);
    return c.Get(path, {{"Cookie", cookie_}});
  }

  hosttest::Sandbox box_;
  std::unique_ptr<hosttest::ServeProcess> server_;
  std::string cookie_;
};

TEST_F(Connections, IdleAndDrippingClientsStallNoOneAndAreCutOff) {
  const int port = server_->port();
  std::vector<int> idle;
  for (int i = 0; i < 1000; ++i) {
    const int fd = Connect(port);
    ASSERT_GE(fd, 0) << i;
    idle.push_back(fd);
  }
  // Drippers: a request line, then a header byte a second, never the end of the headers.
  std::vector<int> drip;
  for (int i = 0; i < 100; ++i) {
    const int fd = Connect(port);
    ASSERT_GE(fd, 0);
    const std::string line = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    drip.push_back(fd);
  }
  std::atomic<bool> dripping{true};
  std::thread dripper([&] {
    while (dripping) {
      for (int fd : drip) send(fd, "X", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
  });
  // Everyone else is answered meanwhile.
  for (int i = 0; i < 20; ++i) {
    auto r = Get("/client?key=ANA");
    ASSERT_TRUE(r) << i;
    EXPECT_EQ(r->status, 200);
  }
  // The idle ones go at the idle deadline (5 s), the drippers at the header deadline (10 s),
  // although they never fell silent.
  const double idle_for = SecondsUntilClosed(idle.back(), 8);
  EXPECT_GT(idle_for, 3.0);
  const double drip_for = SecondsUntilClosed(drip.back(), 12);
  EXPECT_GT(drip_for, 0.5);  // counted from when the idle one went
  dripping = false;
  dripper.join();
  for (int fd : idle) close(fd);
  for (int fd : drip) close(fd);
  auto r = Get("/client?key=ANA");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

TEST_F(Connections, PastTheCapForOneAddressA503SaysWhy) {
  const int port = server_->port();
  std::vector<int> held;
  for (int i = 0; i < 1500; ++i) {
    const int fd = Connect(port);
    ASSERT_GE(fd, 0) << i;
    held.push_back(fd);
  }
  // The server counts a connection when it takes it: give it a moment to take them all.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto r = Get("/client?key=ANA");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 503);
  EXPECT_NE(r->body.find("too many connections"), std::string::npos) << r->body;
  for (int fd : held) close(fd);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  r = Get("/client?key=ANA");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
}

// The bound is the file's: one of exactly 4 MiB is read (and judged on its rows), one byte
// more is refused for its size.
TEST_F(Connections, TheImportTakesAFileOfExactlyFourMiB) {
  httplib::Client c("127.0.0.1", server_->port());
  c.set_read_timeout(30);
  auto form = c.Get("/import", {{"Cookie", cookie_}});
  ASSERT_TRUE(form);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(form->body, m, std::regex("name=\"csrf\" value=\"([0-9a-f]+)\"")));
  const std::string csrf = m[1];
  const std::string origin = "http://127.0.0.1:" + std::to_string(server_->port());
  for (size_t size : {host::web::kMaxImportBytes, host::web::kMaxImportBytes + 1}) {
    std::string csv = "key,name,date,time,zone,longitude,latitude\n";
    for (int i = 0; csv.size() < size - 100; ++i)
      csv += "P" + std::to_string(i) + ",Person,2000-01-01,12:00,0,0,51.5\n";
    csv += "LAST,";
    csv += std::string(size - csv.size() - 1, 'n');
    csv += "\n";
    ASSERT_EQ(csv.size(), size);
    httplib::MultipartFormDataItems items = {{"csrf", csrf, "", ""}, {"csv", csv, "clients.csv", "text/csv"}};
    auto r = c.Post("/import", {{"Cookie", cookie_}, {"Origin", origin}}, items);
    ASSERT_TRUE(r) << size;
    if (size == host::web::kMaxImportBytes) {
      // Read and refused for its last row (a name longer than the field), not for its size.
      EXPECT_EQ(r->status, 422) << r->body.substr(0, 400);
      EXPECT_EQ(r->body.find("larger than"), std::string::npos);
    } else {
      EXPECT_EQ(r->status, 413);
      EXPECT_NE(r->body.find("larger than 4 MiB"), std::string::npos) << r->body;
    }
  }
}

}  // namespace

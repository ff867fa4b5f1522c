// SPDX-License-Identifier: MIT
// `orbexa serve` started for a test or a benchmark: in a sandbox folder of its own (its
// default table and win.ini, as run_program.h's Sandbox lays them out), on a free port, with
// the address it printed; stopped with SIGTERM (SIGKILL after a few seconds) when dropped.
#ifndef HOST_TESTS_WEB_SERVE_PROCESS_H
#define HOST_TESTS_WEB_SERVE_PROCESS_H

#include <sys/types.h>

#include <string>
#include <vector>

namespace hosttest {

class ServeProcess {
public:
  // Runs `orbexa_path serve --port 0 extra...` with XDG_DATA_HOME=dir/data and
  // WININI=dir/win.ini, and waits (at most 20 s) for the address. Throws std::runtime_error
  // when it does not come.
  ServeProcess(const std::string& orbexa_path, const std::string& dir,
               const std::vector<std::string>& extra = {});
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  int port() const { return port_; }
  const std::string& token() const { return token_; }
  const std::string& address() const { return address_; }  // http://127.0.0.1:PORT/?token=...

  // Sends SIGTERM and waits at most `seconds`; the exit status, or -1 when it had to be killed
  // or did not exit normally. What it printed is in printed() then.
  int Stop(int seconds = 10);
  const std::string& printed() const { return printed_; }

private:
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string token_, address_, printed_;
};

// A TCP connection to 127.0.0.1:`port` (a blocking socket the caller closes); -1 when it
// cannot be made.
int Connect(int port);

}  // namespace hosttest

#endif

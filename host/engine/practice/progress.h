// SPDX-License-Identifier: MIT
// Progress of long work on standard error, shown only when standard error is a terminal.
//
// The libraries yield through their message pump during long work (packing, indexing); a
// Progress object registers itself as that pump while it lives and redraws one line at most
// ten times a second. Work of the program's own (rows of an import) calls Step directly.
#ifndef HOST_PROGRESS_H
#define HOST_PROGRESS_H

#include <chrono>
#include <cstdint>
#include <string>

namespace host {

class Progress {
public:
  // Whether any Progress of the program draws (true until set). A program whose threads share
  // the libraries' pump (`orbexa serve`) turns it off before they start: one thread's Progress
  // would be the pump of every other thread's calculations, and its line would mean nothing
  // on the server's terminal.
  static void ShowOnTerminal(bool show);

  // `what` names the work ("packing"); `total` is the number of steps expected, 0 if unknown.
  Progress(std::string what, int64_t total);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  void Step(int64_t n = 1);
  // Starts a new stage of the same work, with its own count.
  void Stage(std::string what, int64_t total);
  // Ends the line (also done by the destructor).
  void Done();
  // Takes the libraries' message pump back after another user of it (while the line is shown;
  // else there is none).
  void TakePump();

private:
  void Draw(bool force);

  std::string what_;
  int64_t total_ = 0, done_ = 0;
  bool shown_ = false, active_ = false;
  std::chrono::steady_clock::time_point last_{};
};

}  // namespace host

#endif

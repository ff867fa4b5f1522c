// This program run again as a child, for the pages that do what a command does with the
// command's own code, rules and messages (the import of a CSV file).
#ifndef HOST_WEB_RUN_SELF_H
#define HOST_WEB_RUN_SELF_H

#include <string>
#include <vector>

namespace host::web {

struct SelfRun {
  int status = -1;  // exit status, -1 when it did not exit normally
  std::string out, err;
};

// Runs this program's own file with `args` (never a shell), `input` on its standard input, the
// environment as it is; waits for it. The child must read all its input before it writes much
// (the commands do: they read the whole input first). MachineError when it cannot be started.
SelfRun RunSelf(const std::vector<std::string>& args, const std::string& input);

}  // namespace host::web

#endif

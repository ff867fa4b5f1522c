// SPDX-License-Identifier: MIT
// Mistyped subcommands; see command_names.h.
#include "cli/command_names.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/text/echo.h"

namespace host {
namespace {

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The option of `at` or of a command above it named by `arg` ("--table", "--table=x", "-h").
const CLI::Option* OptionOf(const CLI::App* at, std::string_view arg) {
  std::string name(arg.substr(0, arg.find('=')));
  for (; at != nullptr; at = at->get_parent())
    if (const CLI::Option* o = at->get_option_no_throw(name)) return o;
  return nullptr;
}

}  // namespace

size_t EditDistance(std::string_view a, std::string_view b) {
  // Optimal string alignment over three rows of the table.
  std::vector<size_t> two(b.size() + 1), one(b.size() + 1), row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) one[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = Folded(a[i - 1]) == Folded(b[j - 1]) ? 0 : 1;
      row[j] = std::min({one[j] + 1, row[j - 1] + 1, one[j - 1] + cost});
      if (i > 1 && j > 1 && Folded(a[i - 1]) == Folded(b[j - 2]) &&
          Folded(a[i - 2]) == Folded(b[j - 1]))
        row[j] = std::min(row[j], two[j - 2] + 1);
    }
    std::swap(two, one);
    std::swap(one, row);
  }
  return one[b.size()];
}

std::string ClosestName(std::string_view word, const std::vector<std::string>& names) {
  // A beginning that only one name has ("rel" for "relationship").
  std::string only;
  size_t begun = 0;
  for (const std::string& n : names) {
    if (!word.empty() && n.size() >= word.size() &&
        EditDistance(word, std::string_view(n).substr(0, word.size())) == 0) {
      only = n;
      ++begun;
    }
  }
  if (begun == 1) return only;
  std::string best;
  size_t best_distance = 0;
  for (const std::string& n : names) {
    size_t d = EditDistance(word, n);
    if (best.empty() || d < best_distance) {
      best = n;
      best_distance = d;
    }
  }
  if (best.empty() || best_distance > std::max<size_t>(2, best.size() / 3)) return "";
  return best;
}

std::optional<std::string> UnknownCommand(const CLI::App& app, int argc, const char* const* argv) {
  const CLI::App* at = &app;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--") return std::nullopt;
    if (arg.size() > 1 && arg[0] == '-') {
      const CLI::Option* o = OptionOf(at, arg);
      if (o != nullptr && o->get_items_expected_max() > 0 && arg.find('=') == std::string_view::npos)
        ++i;  // its value
      continue;
    }
    std::vector<const CLI::App*> subs = at->get_subcommands(nullptr);
    if (subs.empty()) return std::nullopt;  // a word of the command reached: its argument
    auto named = std::find_if(subs.begin(), subs.end(),
                              [&](const CLI::App* s) { return s->check_name(std::string(arg)); });
    if (named != subs.end()) {
      at = *named;
      path += (path.empty() ? "" : " ") + at->get_name();
      continue;
    }
    std::vector<std::string> names;
    for (const CLI::App* s : subs) names.push_back(s->get_name());
    const std::string shown = Escaped(arg);
    const std::string where = path.empty() ? "" : path + ": ";
    std::string closest = ClosestName(arg, names);
    if (!closest.empty())
      return fmt::format("{}'{}' is not a command; did you mean '{}'?", where, shown, closest);
    return fmt::format("{}'{}' is not a command ({})", where, shown, fmt::join(names, ", "));
  }
  return std::nullopt;
}

}  // namespace host

// SPDX-License-Identifier: MIT
// See completion.h. The scripts carry the commands' tables as associative arrays keyed by the
// command's words joined by slashes ("orbexa/table/add": a key that needs no quotes, which zsh
// would keep as part of it); one walk of the words typed so far finds the command,
// skipping the values of the options that take one, and what may come next is completed from
// its entries. The keys of the chart table are asked of the program being completed, with the
// --table already typed.
#include "cli/completion.h"

#include <map>
#include <set>

#include <fmt/format.h>

#include "cli/help_tree.h"
#include "engine/chart/chart_cast.h"
#include "engine/text/errors.h"

namespace host {
namespace {

struct Entry {
  std::set<std::string> subs, flags, valued, files;
  bool keys = false;      // a positional KEY of a person in the table
  bool file_arg = false;  // a positional file
};

std::string Joined(const std::set<std::string>& words) {
  std::string s;
  for (const std::string& w : words) s += (s.empty() ? "" : " ") + w;
  return s;
}

std::map<std::string, Entry> Entries(const CLI::App& app) {
  std::map<std::string, Entry> out;
  for (const HelpCommand& c : HelpTree(app)) {
    std::string key = c.path.empty() ? "orbexa" : "orbexa/" + c.path;
    for (char& ch : key) ch = ch == ' ' ? '/' : ch;
    Entry e;
    // The options of the commands above apply here too (they fall through).
    if (const size_t sp = key.rfind('/'); sp != std::string::npos) {
      const Entry& parent = out.at(key.substr(0, sp));
      e.flags = parent.flags;
      e.valued = parent.valued;
      e.files = parent.files;
    }
    e.subs.insert(c.subcommands.begin(), c.subcommands.end());
    for (const HelpOption& o : c.options) {
      if (o.positional) {
        // The key of a person already in the table; `table add` takes a new one.
        if (o.names[0] == "KEY" && c.path != "table add") e.keys = true;
        if (o.names_file) e.file_arg = true;
        continue;
      }
      for (const std::string& n : o.names) {
        e.flags.insert(n);
        if (!o.value.empty()) e.valued.insert(n);
        if (o.names_file) e.files.insert(n);
      }
    }
    out.emplace(key, std::move(e));
  }
  return out;
}

std::string Tables(const std::map<std::string, Entry>& entries, const char* declare) {
  std::string s = fmt::format("{0} _orbexa_subs _orbexa_flags _orbexa_valued _orbexa_files "
                              "_orbexa_keys _orbexa_file_arg\n", declare);
  for (const auto& [key, e] : entries) {
    s += fmt::format("_orbexa_subs[{0}]=\"{1}\"\n_orbexa_flags[{0}]=\"{2}\"\n"
                     "_orbexa_valued[{0}]=\" {3} \"\n_orbexa_files[{0}]=\" {4} \"\n",
                     key, Joined(e.subs), Joined(e.flags), Joined(e.valued),
                     Joined(e.files));
    if (e.keys) s += fmt::format("_orbexa_keys[{}]=1\n", key);
    if (e.file_arg) s += fmt::format("_orbexa_file_arg[{}]=1\n", key);
  }
  std::string houses = HouseSystemNames();
  for (size_t at; (at = houses.find(", ")) != std::string::npos;) houses.replace(at, 2, " ");
  s += fmt::format("_orbexa_houses=\"{}\"\n", houses);
  return s;
}

// The walk over the words before the one completed, the same in both shells but for how the
// words are indexed: WORD(i) and the first index are given.
std::string Walk(const char* word, const char* next, const char* first, const char* current) {
  return fmt::format(R"SH(  local cmd=orbexa w i
  table=()
  for ((i = {2}; i < {3}; i++)); do
    w={0}
    if [[ "${{_orbexa_valued[$cmd]}}" == *" $w "* ]]; then
      [[ $w == --table ]] && table=(--table {1})
      ((i++))
      continue
    fi
    [[ " ${{_orbexa_subs[$cmd]}} " == *" $w "* ]] && cmd="$cmd/$w"
  done
)SH", word, next, first, current);
}

}  // namespace

std::string CompletionScript(const CLI::App& app, const std::string& shell) {
  const std::map<std::string, Entry> entries = Entries(app);
  if (shell == "bash") {
    return "# bash completion of orbexa, made by `orbexa --completion bash` from its help.\n" +
           Tables(entries, "declare -gA") +
           "_orbexa() {\n"
           "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} table\n" +
           Walk("${COMP_WORDS[i]}", "\"${COMP_WORDS[i+1]}\"", "1", "COMP_CWORD") +
           R"SH(  COMPREPLY=()
  if ((COMP_CWORD > 1)) && [[ "${_orbexa_valued[$cmd]}" == *" $prev "* ]]; then
    if [[ "${_orbexa_files[$cmd]}" == *" $prev "* ]]; then
      COMPREPLY=($(compgen -f -- "$cur"))
    elif [[ $prev == --houses ]]; then
      COMPREPLY=($(compgen -W "$_orbexa_houses" -- "$cur"))
    fi
    return
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "${_orbexa_flags[$cmd]}" -- "$cur"))
    return
  fi
  local words=${_orbexa_subs[$cmd]}
  if [[ -n ${_orbexa_keys[$cmd]} ]]; then
    words+=" $("${COMP_WORDS[0]}" "${table[@]}" table list 2>/dev/null | awk '{print $1}')"
  fi
  COMPREPLY=($(compgen -W "$words" -- "$cur"))
  [[ -n ${_orbexa_file_arg[$cmd]} ]] && COMPREPLY+=($(compgen -f -- "$cur"))
  return 0
}
complete -F _orbexa orbexa
)SH";
  }
  if (shell == "zsh") {
    return "#compdef orbexa\n# zsh completion of orbexa, made by `orbexa --completion zsh` from "
           "its help.\n" +
           Tables(entries, "typeset -gA") +
           "_orbexa() {\n"
           "  local cur=${words[CURRENT]} prev=${words[CURRENT-1]}\n  local -a table\n" +
           Walk("${words[i]}", "\"${words[i+1]}\"", "2", "CURRENT") +
           R"SH(  if ((CURRENT > 2)) && [[ "${_orbexa_valued[$cmd]}" == *" $prev "* ]]; then
    if [[ "${_orbexa_files[$cmd]}" == *" $prev "* ]]; then
      _files
    elif [[ $prev == --houses ]]; then
      compadd -- ${=_orbexa_houses}
    fi
    return
  fi
  if [[ $cur == -* ]]; then
    compadd -- ${=_orbexa_flags[$cmd]}
    return
  fi
  compadd -- ${=_orbexa_subs[$cmd]}
  if [[ -n ${_orbexa_keys[$cmd]} ]]; then
    compadd -- ${(f)"$(${words[1]} "${table[@]}" table list 2>/dev/null | awk '{print $1}')"}
  fi
  [[ -n ${_orbexa_file_arg[$cmd]} ]] && _files
  return 0
}
_orbexa "$@"
)SH";
  }
  throw InputError(fmt::format("--completion: there is no completion for the shell '{}' (bash "
                               "or zsh)", shell));
}

}  // namespace host

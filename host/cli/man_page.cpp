// SPDX-License-Identifier: MIT
// See man_page.h.
#include "cli/man_page.h"

#include <fmt/format.h>

#include "cli/help_tree.h"

namespace host {
namespace {

// Text for roff: backslashes doubled, dashes as minus signs (so that they can be searched
// for and copied), a leading dot or quote kept from being read as a request.
std::string Roff(const std::string& text) {
  std::string out;
  bool line_start = true;
  for (char c : text) {
    if (line_start && (c == '.' || c == '\'')) out += "\\&";
    if (c == '\\') out += "\\e";
    else if (c == '-') out += "\\-";
    else out += c;
    line_start = c == '\n';
  }
  return out;
}

std::string Synopsis(const HelpCommand& c) {
  std::string s = fmt::format("\\fBorbexa {}\\fR", Roff(c.path));
  if (!c.subcommands.empty()) s += " \\fICOMMAND\\fR";
  for (const HelpOption& o : c.options) {
    if (!o.positional) continue;
    const std::string name = fmt::format("\\fI{}\\fR{}", o.names[0], o.many ? " ..." : "");
    s += o.required ? " " + name : " [" + name + "]";
  }
  bool has_options = false;
  for (const HelpOption& o : c.options) has_options = has_options || !o.positional;
  if (has_options) s += " [\\fIOPTIONS\\fR]";
  return s;
}

void Options(const HelpCommand& c, std::string* page) {
  for (const HelpOption& o : c.options) {
    std::string names;
    for (const std::string& n : o.names) {
      if (!names.empty()) names += ", ";
      names += o.positional ? fmt::format("\\fI{}\\fR", n) : fmt::format("\\fB{}\\fR", Roff(n));
    }
    if (!o.positional && !o.value.empty()) names += fmt::format(" \\fI{}\\fR", Roff(o.value));
    std::string text = o.description;
    if (!o.default_value.empty()) text += fmt::format(" (default: {})", o.default_value);
    *page += fmt::format(".TP\n{}\n{}\n", names, Roff(text));
  }
}

}  // namespace

std::string ManPage(const CLI::App& app, const std::string& version) {
  const std::vector<HelpCommand> tree = HelpTree(app);
  const HelpCommand& top = tree.front();
  // The description's first line, "orbexa: what it does.", names the page; the rest describes.
  std::string summary = top.description, rest;
  if (summary.rfind("orbexa: ", 0) == 0) summary.erase(0, 8);
  if (!summary.empty() && summary.back() == '.') summary.pop_back();
  if (const std::string& d = app.get_description(); d.find('\n') != std::string::npos)
    rest = d.substr(d.find('\n') + 1);
  std::string page = fmt::format(
      ".\\\" Made by orbexa --man-page from the program's own help; do not edit.\n"
      ".TH ORBEXA 1 \"\" \"orbexa {}\" \"User Commands\"\n"
      ".SH NAME\norbexa \\- {}\n"
      ".SH SYNOPSIS\n\\fBorbexa\\fR [\\fB\\-\\-table\\fR \\fIFILE\\fR] \\fICOMMAND\\fR "
      "[\\fIARGUMENTS\\fR]\n.br\n\\fBorbexa\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR\n"
      ".SH DESCRIPTION\n{}\n.PP\n"
      "Every command has \\fB\\-\\-help\\fR, which prints the text of its section below.\n"
      ".SH OPTIONS\n",
      Roff(version), Roff(summary), Roff(rest.empty() ? summary : rest));
  Options(top, &page);
  page += ".SH COMMANDS\n";
  for (size_t i = 1; i < tree.size(); ++i) {
    const HelpCommand& c = tree[i];
    page += fmt::format(".SS {}\n{}\n.PP\n{}\n", Roff(c.path), Synopsis(c), Roff(c.description));
    if (!c.subcommands.empty()) {
      std::string list;
      for (const std::string& s : c.subcommands) list += (list.empty() ? "" : ", ") + s;
      page += fmt::format(".PP\nCommands: {}.\n", Roff(list));
    }
    Options(c, &page);
  }
  // The footer of the program's --help: exit status, environment, each a paragraph.
  if (const std::string footer = app.get_footer(); !footer.empty()) {
    page += ".SH NOTES\n";
    size_t at = 0;
    while (at < footer.size()) {
      size_t nl = footer.find('\n', at);
      if (nl == std::string::npos) nl = footer.size();
      if (nl > at) page += ".PP\n" + Roff(footer.substr(at, nl - at)) + "\n";
      at = nl + 1;
    }
  }
  return page;
}

}  // namespace host

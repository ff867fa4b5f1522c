// SPDX-License-Identifier: MIT
// See help_tree.h.
#include "cli/help_tree.h"

#include <cctype>

namespace host {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

HelpOption OptionOf(const CLI::Option& o) {
  HelpOption h;
  h.positional = o.get_positional() && !o.nonpositional();
  if (h.positional) {
    h.names.push_back(o.get_name(true, false));
  } else {
    for (const std::string& s : o.get_snames()) h.names.push_back("-" + s);
    for (const std::string& l : o.get_lnames()) h.names.push_back("--" + l);
  }
  if (o.get_type_size_max() > 0) h.value = o.get_type_name();
  h.default_value = o.get_default_str();
  h.description = o.get_description();
  h.required = o.get_required();
  h.many = o.get_items_expected_max() > 1;
  // A value that names a file ends the first clause of its help with the word ("The chart
  // table file (default ...)", "to this SVG file"), or is the positional FILE; "(default: the
  // settings file's)" or "when no date of the file tells" speak of other files.
  std::string clause = Lower(h.description.substr(0, h.description.find_first_of("(;")));
  while (!clause.empty() && !std::isalpha(static_cast<unsigned char>(clause.back()))) clause.pop_back();
  const bool ends_in_file = clause == "file" || (clause.size() > 5 && clause.ends_with(" file"));
  h.names_file = !h.value.empty() && (ends_in_file || (h.positional && h.names[0] == "FILE"));
  return h;
}

void Walk(const CLI::App& app, const std::string& path, std::vector<HelpCommand>* out) {
  HelpCommand c;
  c.path = path;
  c.description = app.get_description();
  if (const size_t nl = c.description.find('\n'); nl != std::string::npos) c.description.resize(nl);
  for (const CLI::Option* o : app.get_options()) {
    if (o->get_group().empty()) continue;  // hidden
    c.options.push_back(OptionOf(*o));
  }
  const std::vector<const CLI::App*> subs =
      app.get_subcommands([](const CLI::App* s) { return !s->get_name().empty(); });
  for (const CLI::App* s : subs) c.subcommands.push_back(s->get_name());
  out->push_back(std::move(c));
  for (const CLI::App* s : subs)
    Walk(*s, path.empty() ? s->get_name() : path + " " + s->get_name(), out);
}

}  // namespace

std::vector<HelpCommand> HelpTree(const CLI::App& app) {
  std::vector<HelpCommand> out;
  Walk(app, "", &out);
  return out;
}

}  // namespace host

// SPDX-License-Identifier: MIT
// The changing parts of the client form; see form_parts.h.
#include "web/form_parts.h"

#include "engine/model/birth_data.h"
#include "engine/places/place_birth.h"
#include "engine/text/markup_escape.h"

namespace host::web {
namespace {

std::string E(const std::string& s) { return MarkupEscaped(s); }

// One answer to the daylight-time question, as a radio button and what it means.
std::string Reading(const char* answer, const ZoneReading& r, const std::string& dst) {
  const LocalClock ut = UniversalClock(r.utc_seconds);
  const std::string value = answer;
  return "<label class=\"reading\"><input type=\"radio\" name=\"dst\" id=\"dst-" + value + "\" value=\"" +
         value + "\"" + (dst == value ? " checked" : "") + "> " + value + ": " +
         (r.daylight ? "daylight" : "standard") + " time, " + E(ShowOffset(r.offset_seconds)) + " (" +
         E(r.abbreviation) + "), " + E(ShowDate(ut.date) + " " + ShowTime(ut.time)) +
         " universal time</label>";
}

}  // namespace

std::string PlaceFieldText(const Place& p) {
  // A comma in the region's name would be read as the start of another qualifier.
  std::string region = p.region;
  if (region.empty() || region.find(',') != std::string::npos) region = p.region_code;
  if (region.empty() || region.find(',') != std::string::npos) return p.name;
  return p.name + ", " + region;
}

std::string SuggestionList(const std::vector<Place>& places, size_t total, const std::string& note) {
  if (places.empty()) return note.empty() ? "" : "<li class=\"none\">" + E(note) + "</li>\n";
  std::string s;
  for (const Place& p : places) {
    s += "<li role=\"option\" data-place=\"" + E(PlaceFieldText(p)) + "\" data-country=\"" +
         E(p.country_code) + "\">" + E(PlaceLabel(p)) + " <span class=\"zone\">" + E(p.zone) +
         "</span></li>\n";
  }
  if (total > places.size())
    s += "<li class=\"none\">" + std::to_string(total - places.size()) +
         " more: type more of the name, or a comma and the country or region</li>\n";
  return s;
}

std::string CheckPart(const ClientCheck& check, const std::string& dst, bool with_errors) {
  std::string s;
  for (const std::string& line : check.lines) s += "<p class=\"line\">" + E(line) + "</p>\n";
  if (with_errors) {
    for (const char* field : {"date", "time", "place", "country", "zone", "lon", "lat"}) {
      auto it = check.errors.find(field);
      if (it != check.errors.end())
        s += "<p class=\"error\" id=\"check-" + std::string(field) + "\">" + E(it->second) + "</p>\n";
    }
  }
  if (check.question) {
    const DaylightQuestion& q = *check.question;
    const Person& p = check.person;
    s += "<fieldset id=\"dst-question\"><legend>" +
         E("The local time " + ShowTime(p.time) + " of " + ShowDate(p.date) +
           (q.skipped ? " did not happen in " + q.zone + ": the clocks went forward over it"
                      : " happened twice in " + q.zone + ": the clocks went back over it")) +
         ". Was daylight time (dst) in force?</legend>" + Reading("yes", q.yes, dst) +
         Reading("no", q.no, dst);
    auto it = check.errors.find("dst");
    if (it != check.errors.end()) s += "<div class=\"error\" id=\"error-dst\">" + E(it->second) + "</div>";
    s += "</fieldset>\n";
  } else {
    auto it = check.errors.find("dst");
    if (it != check.errors.end()) s += "<div class=\"error\" id=\"error-dst\">" + E(it->second) + "</div>\n";
    if (!dst.empty()) s += "<input type=\"hidden\" name=\"dst\" value=\"" + E(dst) + "\">\n";
  }
  return s;
}

}  // namespace host::web

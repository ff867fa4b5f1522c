// SPDX-License-Identifier: MIT
// The changing parts of the client form on their own: the place field's text of a suggestion,
// and the escaping of every atlas and message text they show.
#include <gtest/gtest.h>

#include <regex>

#include "web/form_parts.h"

namespace host::web {
namespace {

Place MakePlace(std::string name, std::string region, std::string region_code) {
  Place p;
  p.name = std::move(name);
  p.region = std::move(region);
  p.region_code = std::move(region_code);
  p.country_code = "US";
  p.country = "United States";
  p.zone = "America/Chicago";
  return p;
}

TEST(WebFormParts, ThePlaceFieldNamesTheRegionWithoutAStrayComma) {
  const struct {
    Place place;
    const char* text;
  } cases[] = {
      {MakePlace("Springfield", "Illinois", "IL"), "Springfield, Illinois"},
      {MakePlace("Kralendijk", "Bonaire, Saint Eustatius and Saba", "BQ"), "Kralendijk, BQ"},
      {MakePlace("Vila", "", "27"), "Vila, 27"},
      {MakePlace("Town", "", ""), "Town"},
      {MakePlace("Town", "A, B", "C, D"), "Town"},
  };
  for (const auto& c : cases) EXPECT_EQ(PlaceFieldText(c.place), c.text) << c.place.name;
}

TEST(WebFormParts, SuggestionsEscapeEveryAtlasText) {
  Place p = MakePlace("Ab<b>\"x'&", "R<i>", "R1");
  p.country_code = "C<";
  p.country = "Land\"<s>";
  p.zone = "Zone/<x>";
  const std::string html = SuggestionList({p}, 3, "");
  // The only elements are the list's own.
  std::smatch m;
  std::string rest = html;
  while (std::regex_search(rest, m, std::regex("<([a-z]+)"))) {
    EXPECT_TRUE(m[1] == "li" || m[1] == "span") << m[1] << " in " << html;
    rest = m.suffix();
  }
  EXPECT_NE(html.find("data-place=\"Ab&lt;b&gt;&quot;x&#39;&amp;, R&lt;i&gt;\""), std::string::npos) << html;
  EXPECT_NE(html.find("data-country=\"C&lt;\""), std::string::npos) << html;
  EXPECT_NE(html.find("Land&quot;&lt;s&gt;"), std::string::npos) << html;
  EXPECT_NE(html.find("Zone/&lt;x&gt;"), std::string::npos) << html;
  EXPECT_NE(html.find("2 more"), std::string::npos) << html;
  // No places: the atlas's word, escaped, or nothing at all.
  EXPECT_EQ(SuggestionList({}, 0, "place: '<q>' is not a place"),
            "<li class=\"none\">place: &#39;&lt;q&gt;&#39; is not a place</li>\n");
  EXPECT_EQ(SuggestionList({}, 0, ""), "");
}

TEST(WebFormParts, TheCheckShowsTheQuestionWithTheAnswerChosen) {
  ClientCheck c;
  c.person.date = {30, 9, 1990};
  c.person.time = {2, 30, 0};
  DaylightQuestion q;
  q.zone = "Europe/Oslo";
  q.yes = {654654600, 7200, true, "CEST"};
  q.no = {654658200, 3600, false, "CET"};
  c.question = q;
  c.errors["dst"] = "time: '02:30' <happened twice>";
  c.errors["name"] = "name: too long";
  c.errors["place"] = "place: '<p>' unknown";
  const std::string html = CheckPart(c, "no", true);
  EXPECT_NE(html.find("happened twice in Europe/Oslo"), std::string::npos) << html;
  EXPECT_NE(html.find("id=\"dst-yes\" value=\"yes\"> yes: daylight time, UTC+02:00 (CEST), "
                      "1990-09-30 00:30:00 universal time"),
            std::string::npos) << html;
  EXPECT_NE(html.find("id=\"dst-no\" value=\"no\" checked> no: standard time, UTC+01:00 (CET), "
                      "1990-09-30 01:30:00 universal time"),
            std::string::npos) << html;
  EXPECT_NE(html.find("id=\"error-dst\">time: &#39;02:30&#39; &lt;happened twice&gt;"), std::string::npos);
  // Apart from the fields, the place's refusal is shown; the name's is the form's to show.
  EXPECT_NE(html.find("id=\"check-place\">place: &#39;&lt;p&gt;&#39; unknown"), std::string::npos);
  EXPECT_EQ(html.find("too long"), std::string::npos);
  EXPECT_EQ(CheckPart(c, "no", false).find("check-place"), std::string::npos);

  // Answered: the lines, and the answer kept for the save.
  ClientCheck answered;
  answered.lines = {"Zone: Europe/Oslo UTC+02:00 <CEST>"};
  EXPECT_EQ(CheckPart(answered, "yes", true),
            "<p class=\"line\">Zone: Europe/Oslo UTC+02:00 &lt;CEST&gt;</p>\n"
            "<input type=\"hidden\" name=\"dst\" value=\"yes\">\n");
}

}  // namespace
}  // namespace host::web

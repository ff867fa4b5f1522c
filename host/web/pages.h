// SPDX-License-Identifier: MIT
// The pages of the web application, rendered on the server as complete HTML documents (or,
// for search as you type, the fragment of the list that changes). Every text that comes from
// the table or from a request is escaped here; nothing else writes HTML.
#ifndef HOST_WEB_PAGES_H
#define HOST_WEB_PAGES_H

#include <cstddef>
#include <string>
#include <vector>

#include "engine/techniques/profections.h"
#include "web/practice.h"

namespace host::web {

constexpr size_t kClientsPerPage = 50;

// What the client list was asked for.
struct ListQuery {
  std::string q;         // search text, UTF-8
  bool deleted = false;  // also the clients marked deleted
  size_t page = 0;       // from 0
};

// What every page shows around its body: the session's form token goes into each form that
// changes data; the table is named in the footer.
struct PageFrame {
  std::string csrf;
  std::string table_path;
};

std::string ListPage(const PageFrame& f, const ListQuery& q, const ClientList& list);
// The part of the list page that search as you type replaces.
std::string ListResults(const ListQuery& q, const ClientList& list);

std::string ChartPage(const PageFrame& f, const ClientChart& c, const ChartChoice& choice);

// The form to add a client (`old_key` empty) or to change client `old_key`, with the message
// of each refused field beside it and what `check` settled (CheckPart) after the place fields.
std::string ClientFormPage(const PageFrame& f, const std::string& old_key, const ClientFields& fields,
                           const ClientCheck& check);

// The question before the records marked deleted (`deleted` of them) are removed for good.
std::string PackPage(const PageFrame& f, size_t deleted);

// The form to upload a CSV file for import; `message` is the last import's refusal, or empty.
std::string ImportPage(const PageFrame& f, const std::string& message);

// A page that says what went wrong (or what was refused), with a way back to the list.
std::string MessagePage(const PageFrame& f, const std::string& title, const std::string& message);

// A whole page: `body` inside the header and footer every page shares, `title` in the
// browser's tab. `body` is HTML already escaped; `title` is text.
std::string Layout(const PageFrame& f, const std::string& title, const std::string& body);

// The tables of a chart: its bodies (sign position, latitude, motion, house) and its own
// aspects.
std::string PositionsTable(const ChartView& view);
std::string AspectsTable(const ChartView& view);
// The wheel of `view` as the page shows it: the wheel alone from `svg_address` (an address of
// the wheel's SVG, with its query; "&part=wheel" is added), its text alternative naming every
// body's place and house and the angles, as the tables below it give them.
std::string WheelFigure(const ChartView& view, const std::string& svg_address);
// Its angles (ascendant, midheaven, vertex, east point) and house cusps, with the note of the
// cusps' fallback to Porphyry when they fell back.
std::string AnglesAndCusps(const Chart& chart);

// The profections `p` in force on `date`: a heading naming the date, and the year's and the
// month's sign, house, ruler and first day.
std::string ProfectionsTable(const Profection& p, const CivilDate& date);

// The query that asks for client `key`'s chart with `choice` ("key=ANA&houses=koch").
std::string ChartQuery(const std::string& key, const ChartChoice& choice);

}  // namespace host::web

#endif

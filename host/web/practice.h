// SPDX-License-Identifier: MIT
// The practice as the web pages see it: the client list, one client's record and chart, and
// the changes a page can make. Every call into the chart table, the birth data parsers and
// the chart assembly of the command-line host goes through here, so the pages never hold a
// table or parser rule of their own.
//
// One Practice serves every request of the server, from many threads at once. The calls that
// only read (List, Fields, Chart, Combined, ExportCsv) share the table and run side by side; a
// change (Save, SetDeleted, ImportCsv, Pack) has it alone, as a command-line writer has the
// file. Each call opens the table, and the library's locks keep it consistent with other
// programs (a command-line `table add`) working on it at the same time. Charts are cast after
// the table is let go: the calculation library keeps no state between calls. The list, a
// client's fields and chart come from the rows held in memory (ClientRows) while the table
// file is as they were read from it.
#ifndef HOST_WEB_PRACTICE_H
#define HOST_WEB_PRACTICE_H

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/atlas/atlas.h"
#include "engine/chart/chart_cast.h"
#include "engine/practice/chart_table.h"
#include "engine/chart/chart_view.h"
#include "engine/forecast/forecast_charts.h"
#include "web/client_fields.h"
#include "web/client_rows.h"
#include "web/table_lock.h"

namespace host::web {

// One page of the list: `rows` are the matches from index `first` on, of `total` matches.
struct ClientList {
  std::vector<ClientRow> rows;
  size_t total = 0, first = 0;
  size_t deleted = 0;  // records of the table marked deleted, shown or not
};

// What a person picks on the chart page.
struct ChartChoice {
  std::string houses = "placidus";
  bool sidereal = false, mean_node = false;
  std::string ephemeris = "theory";  // theory or swiss
  std::string ayanamsa;              // a name of ParseAyanamsa (makes the chart sidereal), or empty
  std::string bodies;                // a list of ParsePoints, or empty
};

// A client with their chart, when they are not marked deleted.
struct ClientChart {
  Person person;
  bool deleted = false;
  std::unique_ptr<Chart> chart;  // null when deleted
  ChartView view;                // bodies and aspects filled; view.chart is chart.get()
  std::string house_note;        // the cusps fell back to Porphyry, or empty
};

class Practice {
public:
  explicit Practice(const TablePath& where);

  const std::string& table_path() const { return where_.path; }

  // The clients whose key begins with `query` or whose name or place holds it (case and
  // accents folded), in key order; the deleted ones only when `with_deleted`. At most `count` rows
  // from match `first` on.
  ClientList List(const std::string& query, bool with_deleted, size_t first, size_t count);

  // The fields of client `key` as the form shows them; nothing when the key is not in the
  // table. InputError for a key that cannot be a key.
  std::optional<ClientFields> Fields(const std::string& key, bool* deleted);

  // Client `key` with the chart cast as `choice` says; null when the key is not in the table.
  // InputError for a bad key or an unknown house system.
  std::unique_ptr<ClientChart> Chart(const std::string& key, const ChartChoice& choice);
  // The relationship or meld chart (at `place`) of clients `keys` (2 to kMostCombinedPeople,
  // counted by the caller), cast as `choice` says and as the command casts it; `names`
  // receives their names (the key where a name is empty). InputError for a key not in the
  // table or marked deleted (the command's message), or an unknown house system.
  std::unique_ptr<host::Chart> Combined(const std::vector<std::string>& keys, bool meld, const MeldPlace& place,
                                        const ChartChoice& choice, std::vector<std::string>* names);
  static std::string WheelSvg(const ClientChart& c);
  static std::string ChartJson(const ClientChart& c);
  // The wheel drawn as PNG (the wheel's own size) and as a one-page PDF, by the command line's
  // renderer; MachineError when it cannot draw.
  static std::string WheelPng(const ClientChart& c);
  static std::string WheelPdf(const ClientChart& c);

  // The form's fields checked and the place, coordinates and zone settled, as Save would take
  // them (see CheckClient); nothing is written.
  ClientCheck Check(const ClientFields& f);

  // Adds a client (`old_key` empty) or changes client `old_key` (the key may change), as Check
  // takes the fields; on success the errors are empty and `saved_key` holds the key as stored
  // (UTF-8). Nothing is written unless every field passes. InputError when `old_key` is not in
  // the table.
  ClientCheck Save(const std::string& old_key, const ClientFields& f, std::string* saved_key);

  // The place of a return as typed, read and looked up in the atlas as the command does
  // (ReadReturnPlace). InputError naming the field; MachineError when the atlas cannot be read.
  ReturnPlace ReturnPlaceOf(const ReturnPlaceText& text, const ReturnPlaceFields& fields);

  // Places of the atlas whose name begins with `query` (folded as `orbexa place` folds it;
  // "NAME, QUALIFIER" narrows), most populous first, at most `limit`. An empty list with the
  // atlas's message in `note` when none matches or the text cannot be a place's name.
  struct Suggestions {
    std::vector<Place> places;
    size_t total = 0;  // matches in all
    std::string note;
  };
  Suggestions SuggestPlaces(const std::string& query, size_t limit);

  // Marks client `key` deleted or takes the mark back; false when the key is not in the table.
  // InputError when it is already so.
  bool SetDeleted(const std::string& key, bool deleted);

  // The table as CSV, in the command line's export columns and forms, in key order; the
  // deleted only when `with_deleted`.
  std::string ExportCsv(bool with_deleted);

  // Imports CSV text by the command line's own import (csv_import.h, with its rules: every row
  // checked, nothing written unless all are good). `message` is what the command would have
  // said, success or not.
  struct Imported {
    bool done = false;
    bool bad_input = false;  // refused for its content (else a failure of the machine)
    std::string message;
  };
  Imported ImportCsv(const std::string& csv);

  // Removes the records marked deleted for good; returns how many went.
  int32_t Pack();

  // The house systems by name, for the settings list.
  static std::vector<std::string> HouseSystems();

private:
  // The rows read last when the table file is still as they were read from it, else null.
  std::shared_ptr<const ClientRows> SettledRows();
  // The rows of `table` (open for reading): those read last, or read again when it changed;
  // null without `wait` when another reader is reading them.
  std::shared_ptr<const ClientRows> RowsOf(ChartTable& table, bool wait);
  // The record of key `k` (code page 1252) and whether it is marked deleted; nothing when no
  // record has that key.
  std::optional<std::pair<RecordBlock, bool>> Record(const std::string& k);

  TablePath where_;
  TableLock table_lock_;  // readers share it, a change has it alone
  std::mutex rows_mu_;    // the reading of a newer list; the readers of one share it unlocked
  std::shared_ptr<const ClientRows> rows_;  // the list read last, under rows_mu_
  std::mutex atlas_mu_;
  std::optional<Atlas> atlas_;  // mapped at the first lookup, under atlas_mu_
};

}  // namespace host::web

#endif

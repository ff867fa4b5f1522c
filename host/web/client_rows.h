// The rows of the client list, held in memory between requests: reading every record of a large
// table for each page or keystroke of search as you type costs far more than filtering a list.
// The list is read again whenever the table file is not in the state it was read in (another
// program, or this one, changed it), which its stamp tells (device, inode, size and times of
// change; see platform::GetFileStamp).
#ifndef HOST_WEB_CLIENT_ROWS_H
#define HOST_WEB_CLIENT_ROWS_H

#include <string>
#include <vector>

#include "../chart_table.h"
#include "file_io.h"

namespace host::web {

// A row of the client list (UTF-8 texts, as shown).
struct ClientRow {
  std::string key, name, born, place;
  bool deleted = false;
};

// A row with the texts search compares: code page 1252, upper case, accents folded.
struct ListedClient {
  ClientRow row;
  std::string key, name, place;  // folded
};

// A search text as the rows' folded texts are compared with it (code page 1252, upper case,
// accents folded); InputError naming "search" when the table could not hold it.
std::string FoldedSearch(const std::string& utf8);

// True when `c` matches the folded search text `wanted`: its key begins with it, or its name or
// place holds it; every row matches an empty text.
bool Matches(const ListedClient& c, const std::string& wanted);

class ClientRows {
public:
  // Every record of `table` in key order, deleted ones too, as list rows. `table` is open for
  // reading, so that its lock keeps writers out while the stamp is taken and the records are
  // read. The rows read last are returned again when the table file's stamp is the one they
  // were read at and that stamp was settled (no later write can give the file the same one).
  // The list stays valid until the next call or Forget().
  const std::vector<ListedClient>& Of(ChartTable& table);

  // Drops the rows.
  void Forget();

private:
  std::vector<ListedClient> rows_;
  platform::FileStamp stamp_;
  bool reusable_ = false;
};

}  // namespace host::web

#endif

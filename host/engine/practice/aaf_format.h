// SPDX-License-Identifier: MIT
// AAF, the astrological interchange format that chart services and other astrology programs
// read and write: a text file of records, each beginning with a "#A93:" line (name, first name,
// kind, date, time, place, country) and usually a "#B93:" line (Julian day, latitude,
// longitude, zone, summer time), then other chunks ("#COM:" comment, "#SRC:" source, "#ZNAM:"
// zone abbreviation, computed positions ...). Fields are separated by commas and hold none;
// '*' is a field that is not known; blanks around fields do not count; a line that does not
// begin with '#' continues the chunk before it; "#:" lines are comments.
//
// A record maps to a person of the chart table so:
//   name         "Last, First" (or "Last" alone when the first name is empty or '*')
//   kind         m, f, w, e, l, o: kept as a first line "kind: m" of the notes
//   date         DD.MM.YYYY, 'g' or 'j' after it for the Gregorian or Julian calendar (a date
//                of the other calendar than the host's is converted, and the notes say so)
//   time         HH:MM or HH:MM:SS; '*' (unknown) is taken as 12:00 and the notes say so
//   place        the place; country: the AAF's country code (D, F, CH, USA ...) as the
//                two-letter code of the record (DE, FR, CH, US), an unknown one kept in notes
//   #B93         the coordinates (48n24, 10e00, 49n05:30) and the offset of the clock: the
//                Julian day of universal time where given (it decides, as the format says),
//                else the zone (1he00, 5hw00, 0e21:48, 1) plus the summer time (0, 1, 2 hours;
//                m and L a local mean time); without #B93 the atlas settles place and zone
//   #COM         the notes (its lines as lines); #SRC the source
// Everything else is dropped, and named in the import's report.
#ifndef HOST_AAF_FORMAT_H
#define HOST_AAF_FORMAT_H

#include <string>
#include <string_view>
#include <vector>

#include "engine/model/chart_record.h"

namespace host {

// The records of an AAF text as CSV rows for the import (csv_rows.h): a header, then one row
// per record in the file's order, so that row N + 1 is record N. Given: `text`, the file's
// bytes in any 8-bit code page or UTF-8 (the import decodes it as --encoding says); `source`
// names it in messages. Returned: the CSV text; `notes` gets one line per record of what was
// dropped or changed ("record 3 (Einstein, Albert): dropped #LPOS, #ASP"). Throws InputError
// naming `source` when the text holds no "#A93:" record, or a chunk before the first record.
// A record whose fields do not read becomes a row that the import refuses, naming the field.
std::string AafToCsv(std::string_view text, const std::string& source,
                     std::vector<std::string>* notes);

// Whether `path` names an AAF file (its extension, in any case).
bool IsAafPath(const std::string& path);

// One person as an AAF record (#A93, #B93, and #COM and #SRC when there are notes and a
// source), appended to `out`, lines ended by LF. `notes` gets a line for a text whose commas
// the format cannot hold (written as ';'). The zone is written as the clock's offset with no
// summer time (the record holds only the sum); the Julian day is that of universal time.
// A person with unreadable birth fields (Person::unreadable) is not written: a line in
// `notes` names it.
void AppendAafRecord(const Person& p, std::string* out, std::vector<std::string>* notes);

}  // namespace host

#endif

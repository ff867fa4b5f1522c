// SPDX-License-Identifier: MIT
// Birth data as people type them, checked, and as the chart record holds them.
//
// Every parser takes the name of the field it reads (for the message) and throws InputError
// naming that field and the value (escaped, see echo.h) when the text is not a valid date, time,
// zone, longitude, latitude or year. Blanks and tabs around a text are ignored; a text longer
// than 64 bytes is refused as such before it is read ("--lon: '...' is longer than 64
// characters (40000)"). The parsers are hand-written and read each text once, left to right:
// they are cheap enough for every record of a table. Nothing here touches a library: the texts
// are produced the way the chart record expects them (zone "03w00", longitude "046w38",
// latitude "23s33").
#ifndef HOST_BIRTH_DATA_H
#define HOST_BIRTH_DATA_H

#include <string>

namespace host {

struct CivilDate {
  int day = 0, month = 0, year = 0;
};
struct ClockTime {
  int hours = 0, minutes = 0, seconds = 0;
};

// YYYY-MM-DD, YYYY/MM/DD or YYYYMMDD, years 1 to 9999. Julian calendar up to 1582-10-04,
// Gregorian from 1582-10-15; the ten days between do not exist.
CivilDate ParseDate(const std::string& field, const std::string& text);
// HH:MM, HH:MM:SS, HHMM or HHMMSS, 00:00:00 to 23:59:59.
ClockTime ParseTime(const std::string& field, const std::string& text);

// Offset from universal time in minutes, east positive (UTC+01:00 is 60). Accepts -3, +5:30,
// -03:00, 5.5, 0, Z, UTC and the table's own form 03w00 / 05e30 (letter in either case).
// At most 14 hours either way.
int ParseZone(const std::string& field, const std::string& text);
// Longitude in arc minutes, east positive. Accepts -46.633, 46.633W, 46°38'W, 46d38W and the
// table's form 046w38 / 12e30; at most 180 degrees either way.
int ParseLongitude(const std::string& field, const std::string& text);
// Latitude in arc minutes, north positive. Accepts -23.55, 23.55S, 23°33'S and the table's form
// 23s33 / 48n51; at most 90 degrees either way.
int ParseLatitude(const std::string& field, const std::string& text);
// A year from 1 to 9999: digits, with an optional '+' and leading zeros. An empty text is
// refused as "'' is not a year from 1 to 9999".
int ParseYear(const std::string& field, const std::string& text);

// Degrees to whole arc minutes, rounded half away from zero (38.71667 -> 2323, -46.6333 ->
// -2798): the record holds whole minutes, and a typed fraction is rounded, never cut.
int ArcMinutes(double degrees);

// The chart record's text forms (lower-case letters, as the library writes them).
std::string ZoneText(int minutes_east);      // 03w00, 05e30
std::string LongitudeText(int minutes_east); // 046w38, 012e30
std::string LatitudeText(int minutes_north); // 23s33, 48n51
std::string TimeText(const ClockTime& t);    // HHMMSS

// How they are shown to a person.
std::string ShowZone(int minutes_east);      // UTC-03:00
std::string ShowLongitude(int minutes_east); // 46°38'W
std::string ShowLatitude(int minutes_north); // 23°33'S
std::string ShowDate(const CivilDate& d);    // 1995-03-21
std::string ShowTime(const ClockTime& t);    // 14:30:00

// True when the date exists on the calendar described above.
bool DateExists(int day, int month, int year);

}  // namespace host

#endif

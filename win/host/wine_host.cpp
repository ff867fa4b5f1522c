// SPDX-License-Identifier: MIT
// The test host of the Windows build, run under Wine from the comparison directory:
//   wine_host_0N.exe
// It is linked against one edition's DLLs (ORBEXA0N.DLL importing LEDRIX0N.DLL), so that it
// starting at all shows the imports bound. It then compares the charts with the Linux build's
// (charts_0N.bin), reads the table that the Linux build wrote (linux0N.dbf / .ndx), writes the
// same table itself (win0N.dbf / .ndx), and checks the modules' descriptions, the messages of
// DB_setup (with the message boxes captured) and the message pump. Prints one line per check;
// the exit status is the number of failed checks.
#include <cstdio>
#include <string>
#include <vector>

#include "charts.h"
#include "message_capture.h"
#include "results.h"
#include "tables.h"
#include "win32_helpers.h"

#define HOST_STR2(x) #x
#define HOST_STR(x) HOST_STR2(x)
#define EDITION "0" HOST_STR(ORBEXA_EDITION)

namespace {

int failures = 0;

void Report(const std::string& what, const std::string& problem) {
  if (problem.empty()) {
    std::printf("ok   %s\n", what.c_str());
  } else {
    std::printf("FAIL %s: %s\n", what.c_str(), problem.c_str());
    ++failures;
  }
  std::fflush(stdout);
}

std::wstring Wide(const char* cp1252) { return winhost::WideFromCp1252(cp1252); }
std::string Narrow(const std::wstring& text) { return winhost::Utf8FromWide(text); }

// The host's module object: its strings are this program's string resources.
TModule& HostModule() {
  static TModule module("wine_host", winhost::ProgramInstance(), winhost::ProgramCommandLine());
  return module;
}

// ---------------------------------------------------------------------------------------------

void CheckCharts() {
  std::vector<wincmp::ChartResult> linux_results;
  if (!wincmp::ReadResults("charts_" EDITION ".bin", &linux_results)) {
    Report("charts agree with the Linux build", "cannot read charts_" EDITION ".bin");
    return;
  }
  const std::vector<wincmp::ChartResult> ours = wincmp::ComputeCharts();
  std::string problem;
  if (ours.size() != linux_results.size())
    problem = std::to_string(ours.size()) + " charts here, " +
              std::to_string(linux_results.size()) + " from Linux";
  double largest = 0.0;
  for (size_t i = 0; problem.empty() && i < ours.size(); ++i)
    problem = wincmp::Compare(ours[i], linux_results[i], 1e-9, &largest);
  char what[160];
  std::snprintf(what, sizeof what,
                "%u charts agree with the Linux build within 1e-9 (largest difference %.3g)",
                static_cast<unsigned>(ours.size()), largest);
  Report(what, problem);
}

std::string CompareRows(const std::vector<std::string>& rows) {
  const std::vector<std::string> expected = wincmp::ExpectedRows();
  if (rows.size() != expected.size())
    return std::to_string(rows.size()) + " records read, " + std::to_string(expected.size()) +
           " expected";
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i] != wincmp::Padded(expected[i])) return "record " + std::to_string(i) + " differs";
  return std::string();
}

void CheckTables() {
  Report("the Linux build's table is read in key order",
         CompareRows(wincmp::ReadTable(&HostModule(), "linux" EDITION ".dbf", "linux" EDITION ".ndx")));

  {
    // A seek by key in the Linux build's index, and the found record as a flat record.
    wincmp::Table table(&HostModule());
    TLedrix& t = table.t;
    char dbf[] = "linux" EDITION ".dbf", ndx[] = "linux" EDITION ".ndx";
    std::string problem;
    if (t.DB_use(dbf, ndx) != 0) {
      problem = "DB_use failed";
    } else {
      wincmp::Seek(t, "Maria");
      std::string flat(wincmp::kFlatSize, '\0');
      t.DB_DBFtoC(&flat[0]);
      if (t.DB_found() != 1) problem = "not found";
      else if (t.DB_recno() != 5) problem = "found at position " + std::to_string(t.DB_recno());
      else if (flat != wincmp::Padded(wincmp::Flat("Maria Sousa", "21031995", "S\xE3o Paulo")))
        problem = "the found record differs";
      t.DB_close();
    }
    Report("DB_seek finds a key in the Linux build's index", problem);
  }

  Report("the same operations write win" EDITION ".dbf and win" EDITION ".ndx",
         wincmp::WriteTable(&HostModule(), "win" EDITION ".dbf", "win" EDITION ".ndx"));
  Report("win" EDITION ".dbf is the Linux build's table apart from the date",
         wincmp::CompareFiles("win" EDITION ".dbf", "linux" EDITION ".dbf"));
  Report("win" EDITION ".ndx is the Linux build's index apart from the date",
         wincmp::CompareFiles("win" EDITION ".ndx", "linux" EDITION ".ndx"));
}

// ---------------------------------------------------------------------------------------------

void CheckModules() {
  const std::string ledrix = winhost::FileDescription("LEDRIX" EDITION);
  Report("LEDRIX" EDITION ".DLL is described as \"DLL Ledrix\"",
         ledrix == "DLL Ledrix" ? "" : "found \"" + ledrix + "\"");
  const std::string orbexa = winhost::FileDescription("ORBEXA" EDITION);
  Report("ORBEXA" EDITION ".DLL is described as \"DLL Orbexa\"",
         orbexa == "DLL Orbexa" ? "" : "found \"" + orbexa + "\"");
}

// ---------------------------------------------------------------------------------------------

struct SetupCase {
  const char* what;
  const char* table;
  const char* index;
  const char* caption;  // code page 1252
  const char* text;
};

void CheckSetupMessages() {
  // A table in a missing folder cannot be created; an index that is a folder cannot be opened.
  winhost::MakeFolder("setup_index.ndx");
  {
    wincmp::Table table(&HostModule());
    std::vector<FIELD> fields = wincmp::Fields();
    char path[] = "setup" EDITION ".dbf";
    std::remove(path);
    table.t.DB_creat(path, fields.data());
    table.t.DB_close();
  }
#if ORBEXA_EDITION == 3
  const SetupCase cases[] = {
      {"the table cannot be created", "missing_folder\\t.dbf", "t.ndx", "Error",
       "The data file could not be created"},
      {"the index cannot be opened", "setup03.dbf", "setup_index.ndx", "Error",
       "The data file and its index could not be opened"},
  };
#else
  const SetupCase cases[] = {
      {"the table cannot be created", "missing_folder\\t.dbf", "t.ndx", "Mensagem de erro",
       "Erro em criar arquivo de dados"},
      {"the index cannot be opened", "setup01.dbf", "setup_index.ndx", "Mensagem de erro",
       "Erro em abrir arquivo de \xEDndices"},
  };
#endif
  for (const SetupCase& c : cases) {
    winhost::MessageCapture capture;
    wincmp::Table table(&HostModule());
    std::vector<FIELD> fields = wincmp::Fields();
    char table_path[80], index_path[80], keyspec[] = "\x01";
    std::snprintf(table_path, sizeof table_path, "%s", c.table);
    std::snprintf(index_path, sizeof index_path, "%s", c.index);
    const int16_t result = table.t.DB_setup(table_path, index_path, fields.data(), keyspec);
    std::string problem;
    if (!capture.Installed()) problem = "the message box hook could not be set";
    else if (result != 0) problem = "DB_setup returned " + std::to_string(result);
    else if (capture.Boxes().size() != 1)
      problem = std::to_string(capture.Boxes().size()) + " message boxes shown";
    else {
      const winhost::CapturedBox& box = capture.Boxes()[0];
      if (box.caption != Wide(c.caption)) problem = "caption \"" + Narrow(box.caption) + "\"";
      else if (box.text != Wide(c.text)) problem = "text \"" + Narrow(box.text) + "\"";
      else if (!box.has_ok || box.has_cancel) problem = "the box does not have an OK button only";
    }
    Report(std::string("DB_setup shows \"") + Narrow(Wide(c.caption)) + "\" / \"" +
               Narrow(Wide(c.text)) + "\" when " + c.what,
           problem);
  }

#if ORBEXA_EDITION == 1
  // The edition's texts are string resources of the DLL itself.
  {
    std::string problem;
    const struct {
      unsigned id;
      const char* text;
    } strings[] = {{1, "Mensagem de erro"},
                   {2, "Erro em criar arquivo de dados"},
                   {3, "Erro em abrir arquivo de dados"},
                   {4, "Erro em abrir arquivo de \xEDndices"},
                   {20, "Um momento, por favor ..."}};
    for (const auto& s : strings) {
      const std::wstring buf = winhost::ModuleString("LEDRIX01", s.id);
      if (buf != Wide(s.text)) problem = "string " + std::to_string(s.id) + " is \"" + Narrow(buf) + "\"";
    }
    Report("LEDRIX01.DLL holds the Portuguese string table 1-4 and 20", problem);
  }
#else
  {
    // The application's texts reach MyMessageBox through its module; longer texts are cut.
    winhost::MessageCapture capture;
    MyMessageBox(nullptr, 10045, 10001, 0, &HostModule());
    std::string problem;
    if (capture.Boxes().size() != 1) problem = std::to_string(capture.Boxes().size()) + " boxes";
    else if (capture.Boxes()[0].text != L"The data file could not be opened")
      problem = "text \"" + Narrow(capture.Boxes()[0].text) + "\"";
    Report("MyMessageBox loads its texts from the application's module", problem);
  }
#endif
}

// ---------------------------------------------------------------------------------------------

void CheckMessagePump() {
  winhost::CountingWindow window;
  if (!window.Valid()) {
    Report("MsgLoop dispatches the waiting messages", "no window");
    return;
  }
  winhost::DrainMessages();
  window.Reset();
  window.Post(3);
  const int16_t first = MsgLoop();
  const int after_first = window.Dispatched();
  const unsigned long start = winhost::Ticks();
  const int16_t second = MsgLoop();
  const unsigned long took = winhost::Ticks() - start;
  std::string problem;
  if (after_first != 3) problem = std::to_string(after_first) + " messages dispatched, 3 waited";
  else if (first != 1) problem = "MsgLoop returned " + std::to_string(first) + " after dispatching";
  else if (second != 0 || window.Dispatched() != 3) problem = "the second MsgLoop found messages";
  else if (took > 1000) problem = "MsgLoop with an empty queue took " + std::to_string(took) + " ms";
  Report("MsgLoop dispatches the waiting messages and returns at once when none wait", problem);

  // A whole chart yields: a message posted before it has been handled when it returns.
  window.Reset();
  window.Post(1);
  RADIX r;
  DEFAULTS d = wincmp::Settings(5, 0, 0);
  wincmp::FillBirth(&r, wincmp::Births()[0]);
  setdf(1);
  calcmap(&r, &d);
  Report("calcmap lets the waiting messages through",
         window.Dispatched() == 1 ? "" : std::to_string(window.Dispatched()) + " messages dispatched");

  // The program's own loop still sees a quit request that arrives during a yield.
  winhost::PostQuit(7);
  MsgLoop();
  int code = 0;
  const bool quit = winhost::TakeQuit(&code);
  Report("a quit request survives MsgLoop", quit && code == 7 ? "" : "the quit message was lost");
}

}  // namespace

int main() {
  std::printf("wine_host_" EDITION ": ORBEXA" EDITION ".DLL and LEDRIX" EDITION ".DLL loaded\n");
  CheckCharts();
  CheckTables();
  CheckModules();
  CheckSetupMessages();
  CheckMessagePump();
  std::printf("%d failure(s)\n", failures);
  return failures;
}

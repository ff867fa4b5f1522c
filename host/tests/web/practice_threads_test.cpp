// SPDX-License-Identifier: MIT
// One Practice used by many threads at once, as the server's workers use it: readers (the
// list, a search, a client's fields and chart, a relationship chart) beside a writer adding
// clients and marking one deleted and back. Every reader's answer equals the one a single
// thread got before (the rows the writer adds match no reader's search), and the writer's
// changes are all there at the end. Run under ThreadSanitizer by scripts/ci-tsan.sh.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../run_program.h"
#include "web/practice.h"

namespace web = host::web;

namespace {

struct Seen {
  size_t all = 0, found = 0;
  std::string first_key, chart, fields_name, combined;
};

Seen Look(web::Practice& p) {
  Seen s;
  s.all = p.List("", false, 0, 20).total;
  web::ClientList found = p.List("souza", false, 0, 20);
  s.found = found.total;
  if (!found.rows.empty()) s.first_key = found.rows[0].key;
  std::unique_ptr<web::ClientChart> c = p.Chart("ANA", web::ChartChoice{});
  if (c) s.chart = web::Practice::ChartJson(*c);
  bool deleted = false;
  std::optional<web::ClientFields> f = p.Fields("CHLOE", &deleted);
  if (f) s.fields_name = f->name;
  std::vector<std::string> names;
  std::unique_ptr<host::Chart> both = p.Combined({"ANA", "CHLOE"}, false, host::MeldPlace{}, web::ChartChoice{}, &names);
  s.combined = both ? std::to_string(both->radix.jd) : "";
  return s;
}

TEST(PracticeThreads, ReadersBesideAWriterSeeWhatOneThreadSees) {
  hosttest::Sandbox box;
  ASSERT_EQ(box.Run({"table", "import", std::string(ORBEXA_SOURCE_DIR) + "/examples/people.csv"}).status, 0);
  web::Practice practice(host::TablePath{box.DefaultTable(), true});
  const Seen alone = Look(practice);
  ASSERT_GT(alone.found, 0u);
  ASSERT_FALSE(alone.chart.empty());
  ASSERT_FALSE(alone.fields_name.empty());
  ASSERT_FALSE(alone.combined.empty());

  constexpr int kReaders = 8, kRounds = 12, kAdded = 10;
  std::atomic<int> mismatches{0};
  std::atomic<bool> writing{true};
  std::vector<std::thread> readers;
  for (int t = 0; t < kReaders; ++t)
    readers.emplace_back([&] {
      for (int i = 0; i < kRounds || writing; ++i) {
        const Seen now = Look(practice);
        if (now.found != alone.found || now.first_key != alone.first_key || now.chart != alone.chart ||
            now.fields_name != alone.fields_name || now.combined != alone.combined || now.all + 1 < alone.all)
          ++mismatches;
      }
    });
  std::string saved_error;
  std::thread writer([&] {
    for (int i = 0; i < kAdded; ++i) {
      web::ClientFields f;
      f.key = "ADDED" + std::to_string(i);
      f.name = "Added Person " + std::to_string(i);
      f.date = "1980-01-0" + std::to_string(1 + i % 9);
      f.time = "12:00:00";
      f.zone = "00e00";
      f.lon = "000w07";
      f.lat = "51n30";
      f.place = "Greenwich";
      std::string key;
      web::ClientCheck c = practice.Save("", f, &key);
      if (!c.errors.empty() && saved_error.empty()) saved_error = c.errors.begin()->second;
      practice.SetDeleted("AMARA", i % 2 == 0);
    }
    writing = false;
  });
  writer.join();
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(saved_error, "");
  EXPECT_EQ(mismatches.load(), 0);
  // AMARA was marked deleted and back an even number of times.
  EXPECT_EQ(practice.List("", false, 0, 20).total, alone.all + kAdded);
  EXPECT_EQ(practice.List("added person", false, 0, 20).total, static_cast<size_t>(kAdded));
}

}  // namespace

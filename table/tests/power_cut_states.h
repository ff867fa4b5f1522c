// SPDX-License-Identifier: MIT
// The states a device may hold after a power cut during an operation, built from the record of
// its writes, size changes, syncs and name changes at the platform's file seam
// (platform::SetFileWatcher): each prefix of the calls, and of the writes since a file's last
// sync any subset kept, dropped or torn at 512-byte sectors; of the name changes since the
// folder's last sync any prefix. Shared by the power-cut tests of the table library and of the
// host's table commands.
#ifndef TABLE_TESTS_POWER_CUT_STATES_H
#define TABLE_TESTS_POWER_CUT_STATES_H

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "file_io.h"
#include "table_fixture.h"

namespace powercut {

namespace fs = std::filesystem;
using tabletest::ReadBytes;
using tabletest::WriteBytes;

constexpr int64_t kSector = 512;
constexpr int kMaxStatesPerCase = 4000;
constexpr auto kTimePerCase = std::chrono::seconds(8);  // a guard; the state cap comes first

// ---- The record of one operation ----

struct Event {
  enum Kind { kWrite, kResize, kSync, kNames, kSyncFolder } kind = kWrite;
  int file = -1;       // kWrite, kResize, kSync
  int64_t offset = 0;  // kWrite: where; kResize: the new size
  std::string bytes;   // kWrite
  // kNames: names given (file >= 0) or taken away (-1), in one step.
  std::vector<std::pair<std::string, int>> names;
};

// The files of one folder as the device holds them: contents by file number, names.
struct Disk {
  std::vector<std::string> contents;
  std::map<std::string, int> names;
};

class Recorder {
 public:
  // Takes the folder's files as they are (on the device: everything before was synced).
  explicit Recorder(const std::string& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      struct stat st {};
      if (::stat(entry.path().c_str(), &st) != 0) continue;
      const std::string name = entry.path().filename().string();
      auto known = numbers_.find(st.st_ino);
      int n;
      if (known == numbers_.end()) {
        n = static_cast<int>(start_.contents.size());
        start_.contents.push_back(ReadText(entry.path().string()));
        numbers_[st.st_ino] = n;
      } else {
        n = known->second;
      }
      start_.names[name] = n;
    }
    live_ = start_.names;
    files_ = static_cast<int>(start_.contents.size());
  }

  void Start() {
    current_ = this;
    platform::SetFileWatcher(&Recorder::Watch);
  }
  void Stop() {
    platform::SetFileWatcher(nullptr);
    current_ = nullptr;
  }
  // The number of events so far (an operation returned here).
  size_t Mark() const { return events_.size(); }

  const Disk& Start_() const { return start_; }
  const std::vector<Event>& Events() const { return events_; }
  int Files() const { return files_; }

 private:
  static std::string ReadText(const std::string& path) {
    const std::vector<uint8_t> b = ReadBytes(path);
    return std::string(b.begin(), b.end());
  }
  static std::string Name(const char* path) { return fs::path(path).filename().string(); }

  static void Watch(const platform::FileChange& c) { current_->Take(c); }

  int NumberOf(int handle) {
    struct stat st {};
    if (::fstat(handle, &st) != 0) return -1;
    auto it = numbers_.find(st.st_ino);
    if (it != numbers_.end()) return it->second;
    const int n = files_++;
    numbers_[st.st_ino] = n;
    return n;
  }

  // A file that lost its last name: its number may come back for a new file.
  void Unnamed(int n) {
    for (const auto& [name, m] : live_) {
      if (m == n) return;
    }
    for (auto it = numbers_.begin(); it != numbers_.end(); ++it) {
      if (it->second == n) {
        numbers_.erase(it);
        return;
      }
    }
  }

  void Take(const platform::FileChange& c) {
    using K = platform::FileChange;
    Event e;
    switch (c.kind) {
      case K::kCreate: {
        struct stat st {};
        ::fstat(c.handle, &st);
        const bool existed = numbers_.count(st.st_ino) != 0;
        const int n = NumberOf(c.handle);
        if (existed) {  // truncated in place
          e.kind = Event::kResize;
          e.file = n;
          e.offset = 0;
        } else {
          e.kind = Event::kNames;
          e.names.push_back({Name(c.path), n});
          live_[Name(c.path)] = n;
        }
        break;
      }
      case K::kWrite:
        e.kind = Event::kWrite;
        e.file = NumberOf(c.handle);
        e.offset = c.offset;
        e.bytes.assign(static_cast<const char*>(c.bytes), c.size);
        break;
      case K::kResize:
        e.kind = Event::kResize;
        e.file = NumberOf(c.handle);
        e.offset = c.offset;
        break;
      case K::kSync:
        e.kind = Event::kSync;
        e.file = NumberOf(c.handle);
        break;
      case K::kRename:
      case K::kLink: {
        const int n = live_.count(Name(c.path)) ? live_[Name(c.path)] : -1;
        const auto replaced = live_.find(Name(c.to));
        const int old = replaced != live_.end() ? replaced->second : -1;
        e.kind = Event::kNames;
        e.names.push_back({Name(c.to), n});
        live_[Name(c.to)] = n;
        if (c.kind == K::kRename) {
          e.names.push_back({Name(c.path), -1});
          live_.erase(Name(c.path));
        }
        if (old >= 0 && old != n) Unnamed(old);
        break;
      }
      case K::kRemove: {
        e.kind = Event::kNames;
        e.names.push_back({Name(c.path), -1});
        const auto it = live_.find(Name(c.path));
        if (it != live_.end()) {
          const int n = it->second;
          live_.erase(it);
          Unnamed(n);
        }
        break;
      }
      case K::kSyncFolder:
        e.kind = Event::kSyncFolder;
        break;
    }
    events_.push_back(std::move(e));
  }

  static inline Recorder* current_ = nullptr;
  Disk start_;
  std::map<ino_t, int> numbers_;
  std::map<std::string, int> live_;
  int files_ = 0;
  std::vector<Event> events_;
};

inline void Apply(std::string& content, const Event& e) {
  if (e.kind == Event::kResize) {
    content.resize(static_cast<size_t>(e.offset), '\0');
    return;
  }
  const size_t end = static_cast<size_t>(e.offset) + e.bytes.size();
  if (content.size() < end) content.resize(end, '\0');
  content.replace(static_cast<size_t>(e.offset), e.bytes.size(), e.bytes);
}

// A write of which only some of its sectors reached the device; the file grows to the end of
// the last one that did.
inline void ApplyTorn(std::string& content, const Event& e, std::mt19937_64& rng) {
  const int64_t end = e.offset + static_cast<int64_t>(e.bytes.size());
  for (int64_t at = e.offset; at < end;) {
    const int64_t piece_end = std::min(end, (at / kSector + 1) * kSector);
    if (rng() % 2 == 0) {
      if (static_cast<int64_t>(content.size()) < piece_end) {
        content.resize(static_cast<size_t>(piece_end), '\0');
      }
      content.replace(static_cast<size_t>(at), static_cast<size_t>(piece_end - at),
                      e.bytes.substr(static_cast<size_t>(at - e.offset),
                                     static_cast<size_t>(piece_end - at)));
    }
    at = piece_end;
  }
}

enum class Keep { kAll, kNone, kSome };

// What the device may hold after a cut before event `cut`.
inline Disk StateAt(const Recorder& r, size_t cut, Keep keep, std::mt19937_64& rng) {
  Disk durable = r.Start_();
  durable.contents.resize(static_cast<size_t>(r.Files()));
  std::vector<std::vector<const Event*>> pending(static_cast<size_t>(r.Files()));
  std::vector<const Event*> pending_names;
  const std::vector<Event>& events = r.Events();
  for (size_t i = 0; i < cut; ++i) {
    const Event& e = events[i];
    switch (e.kind) {
      case Event::kWrite:
      case Event::kResize:
        pending[static_cast<size_t>(e.file)].push_back(&e);
        break;
      case Event::kSync:
        for (const Event* p : pending[static_cast<size_t>(e.file)]) {
          Apply(durable.contents[static_cast<size_t>(e.file)], *p);
        }
        pending[static_cast<size_t>(e.file)].clear();
        break;
      case Event::kNames:
        pending_names.push_back(&e);
        break;
      case Event::kSyncFolder:
        for (const Event* p : pending_names) {
          for (const auto& [name, n] : p->names) {
            if (n < 0) {
              durable.names.erase(name);
            } else {
              durable.names[name] = n;
            }
          }
        }
        pending_names.clear();
        break;
    }
  }
  Disk disk = durable;
  for (size_t n = 0; n < pending.size(); ++n) {
    for (const Event* p : pending[n]) {
      const uint64_t choice = keep == Keep::kSome ? rng() % 3 : keep == Keep::kAll ? 0 : 1;
      if (choice == 0) {
        Apply(disk.contents[n], *p);
      } else if (choice == 2 && p->kind == Event::kWrite) {
        ApplyTorn(disk.contents[n], *p, rng);
      } else if (choice == 2) {
        Apply(disk.contents[n], *p);
      }
    }
  }
  const size_t kept_names = keep == Keep::kAll    ? pending_names.size()
                            : keep == Keep::kNone ? 0
                                                  : rng() % (pending_names.size() + 1);
  for (size_t i = 0; i < kept_names; ++i) {
    for (const auto& [name, n] : pending_names[i]->names) {
      if (n < 0) {
        disk.names.erase(name);
      } else {
        disk.names[name] = n;
      }
    }
  }
  return disk;
}

inline void Materialise(const Disk& disk, const std::string& folder) {
  for (const auto& entry : fs::directory_iterator(folder)) fs::remove(entry.path());
  for (const auto& [name, n] : disk.names) {
    const std::string& c = disk.contents[static_cast<size_t>(n)];
    WriteBytes(folder + "/" + name, std::vector<uint8_t>(c.begin(), c.end()));
  }
}

// While states are checked, nothing is recorded and syncs cost nothing.
inline void Ignore(const platform::FileChange&) {}

inline uint64_t Seed() {
  const char* s = std::getenv("LEDRIX_POWER_CUT_SEED");
  return s != nullptr ? std::strtoull(s, nullptr, 10) : 20240528u;
}

// Builds states of the record, each prefix with the writes since the last sync all kept, none
// kept, and in random mixes; `check` gives a problem or "". Returns the number of states.
inline int CheckStates(const Recorder& r, size_t committed_at, const std::string& folder,
                const std::function<std::string(bool committed)>& check) {
  const size_t n = r.Events().size();
  const int per_cut = std::max<int>(3, std::min<int>(120, kMaxStatesPerCase / static_cast<int>(n + 1)));
  const uint64_t seed = Seed();
  std::mt19937_64 rng(seed);
  const auto started = std::chrono::steady_clock::now();
  int states = 0;
  platform::SetFileWatcher(&Ignore);
  for (size_t cut = 0; cut <= n; ++cut) {
    for (int v = 0; v < per_cut; ++v) {
      const Keep keep = v == 0 ? Keep::kAll : v == 1 ? Keep::kNone : Keep::kSome;
      Materialise(StateAt(r, cut, keep, rng), folder);
      const std::string problem = check(cut >= committed_at);
      ++states;
      if (!problem.empty()) {
        platform::SetFileWatcher(nullptr);
        ADD_FAILURE() << "cut before event " << cut << " of " << n << " (operation returned at "
                      << committed_at << "), variant " << v << ", seed " << seed << ": "
                      << problem;
        return states;
      }
    }
    if (std::chrono::steady_clock::now() - started > kTimePerCase) break;
  }
  platform::SetFileWatcher(nullptr);
  return states;
}

}  // namespace powercut

#endif

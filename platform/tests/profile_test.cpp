// SPDX-License-Identifier: MIT
// The profile file: Windows semantics for reading; writes that keep every other line (each with
// its own end), replace the file atomically, lose nothing to other writers and go through
// symbolic links; and malformed files that give the defaults without crashing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "profile.h"

namespace fs = std::filesystem;

namespace {

class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orbexa-profile-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    path_ = (dir_ / "win.ini").string();
    fs::remove(path_);
    setenv("WININI", path_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("WININI");
    fs::remove_all(dir_);
  }
  void Write(const std::string& content) { std::ofstream(path_, std::ios::binary) << content; }
  std::string Read() {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string Get(const char* section, const char* key, const char* def = "dflt") {
    char buf[64];
    platform::GetProfileString(section, key, def, buf, sizeof buf);
    return buf;
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(Profile, PathFollowsTheEnvironment) {
  EXPECT_EQ(platform::ProfilePath(), path_);
  unsetenv("WININI");
  setenv("XDG_CONFIG_HOME", "/tmp/xdg-profile", 1);
  EXPECT_EQ(platform::ProfilePath(), "/tmp/xdg-profile/win.ini");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/tmp/home-profile", 1);
  EXPECT_EQ(platform::ProfilePath(), "/tmp/home-profile/.config/win.ini");
}

TEST_F(Profile, MissingFileReadsAsEmpty) {
  EXPECT_EQ(platform::GetProfileInt("intl", "iDate", 1), 1);
  EXPECT_EQ(Get("intl", "sDate"), "dflt");
}

TEST_F(Profile, NamesWithoutCaseAndFirstMatchWins) {
  Write("[Intl]\r\niDate = 2 \r\nIDATE=0\r\n[intl]\r\niDate=1\r\n[Other]\r\nkey=value\r\n");
  EXPECT_EQ(platform::GetProfileInt("INTL", "idate", 9), 2);
  EXPECT_EQ(Get("other", "KEY"), "value");
  EXPECT_EQ(Get("other", "missing"), "dflt");
}

TEST_F(Profile, IntegerValues) {
  Write("[s]\na=-12\nb=7abc\nc=abc\nd=\ne=+3\n");
  EXPECT_EQ(platform::GetProfileInt("s", "a", 5), -12);
  EXPECT_EQ(platform::GetProfileInt("s", "b", 5), 7);
  EXPECT_EQ(platform::GetProfileInt("s", "c", 5), 0);  // present but not a number
  EXPECT_EQ(platform::GetProfileInt("s", "d", 5), 0);
  EXPECT_EQ(platform::GetProfileInt("s", "e", 5), 3);
  EXPECT_EQ(platform::GetProfileInt("s", "f", 5), 5);
}

TEST_F(Profile, StringsAreCutToTheBuffer) {
  Write("[s]\nk=123456789\n");
  char buf[6];
  EXPECT_EQ(platform::GetProfileString("s", "k", "", buf, sizeof buf), 5);
  EXPECT_STREQ(buf, "12345");
}

TEST_F(Profile, MalformedFilesGiveTheDefaults) {
  const std::string long_line(100000, 'x');
  const std::string cases[] = {
      "iDate=2\n",                                  // no section header
      "[intl\niDate=2\n",                           // header never closed
      "[intl]\niDate\n2\n",                         // lines without '='
      "[intl]\n" + long_line + "\n",                // a very long line
      std::string("[intl]\n\x01\xff\x00\x80=2\n", 12),  // binary bytes
      "\r\n\r\n[other]\r\niDate=2\r\n",             // CRLF, key in another section
      "[intl]\n;iDate=2\n",                         // a comment
  };
  for (const std::string& content : cases) {
    Write(content);
    EXPECT_EQ(platform::GetProfileInt("intl", "iDate", 1), 1) << content.substr(0, 40);
    EXPECT_EQ(Get("intl", "iDate"), "dflt");
  }
  Write("[intl]\n" + long_line + "\niDate=0\n");
  EXPECT_EQ(platform::GetProfileInt("intl", "iDate", 1), 0);
}

TEST_F(Profile, WriteKeepsEveryOtherLine) {
  Write("; comment\n[First]\na=1\n\n[Screen]\nObjects=0\nother=keep\n[Last]\nz=9\n");
  ASSERT_TRUE(platform::WriteProfileString("screen", "objects", "2"));
  ASSERT_TRUE(platform::WriteProfileString("Screen", "Speed", "1"));
  ASSERT_TRUE(platform::WriteProfileString("First", "b", "2"));
  ASSERT_TRUE(platform::WriteProfileString("New", "k", "v"));
  EXPECT_EQ(Read(),
            "; comment\n[First]\na=1\nb=2\n\n[Screen]\nObjects=2\nother=keep\nSpeed=1\n[Last]\n"
            "z=9\n[New]\nk=v\n");
  EXPECT_EQ(Get("screen", "OBJECTS"), "2");
}

TEST_F(Profile, WriteKeepsCrLfLineEnds) {
  Write("[intl]\r\niDate=1\r\nsDate=/\r\n");
  ASSERT_TRUE(platform::WriteProfileString("intl", "iDate", "2"));
  EXPECT_EQ(Read(), "[intl]\r\niDate=2\r\nsDate=/\r\n");
}

// Each line the write does not change comes back byte for byte, whatever its end; a changed
// line keeps its own end, and added lines end like the file's first line.
TEST_F(Profile, WriteKeepsEachLinesEnd) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
  };
  const Case cases[] = {
      {"[a]\r\nx=1\n; note\r\n[b]\ny=2\r\nlast", "a", "x", "3",
       "[a]\r\nx=3\n; note\r\n[b]\ny=2\r\nlast"},
      {"[a]\nx=1\r\n[b]\r\ny=2\n", "b", "z", "9", "[a]\nx=1\r\n[b]\r\ny=2\nz=9\n"},
      {"[a]\r\nx=1\n\n[b]\ny=2\n", "a", "w", "5", "[a]\r\nx=1\nw=5\r\n\n[b]\ny=2\n"},
      {"[a]\r\nx=1\nlast", "c", "k", "v", "[a]\r\nx=1\nlast\r\n[c]\r\nk=v\r\n"},
      {"[a]\nx=1\r\ny=2\n", "a", "x", nullptr, "[a]\ny=2\n"},
      {"[a]\nx=1\r\n[b]\r\ny=2\n", "a", nullptr, nullptr, "[b]\r\ny=2\n"},
      {"[a]\nx=1\r", "a", "y", "2", "[a]\nx=1\r\ny=2\n"},
  };
  for (const Case& c : cases) {
    Write(c.before);
    ASSERT_TRUE(platform::WriteProfileString(c.section, c.key, c.value)) << c.before;
    EXPECT_EQ(Read(), c.after) << c.before;
  }
}

// The key and section of writer w's k-th write: half into a shared section, half into one of
// the writer's own.
std::string KeyOf(int w, int k) {
  std::string key = "w";
  key += std::to_string(w);
  key += 'k';
  key += std::to_string(k);
  return key;
}
std::string SectionOf(int w, int k) {
  std::string section = k % 2 == 0 ? "shared" : "own";
  if (k % 2 != 0) section += std::to_string(w);
  return section;
}

// Writers in several processes at once: every key each one wrote is there at the end.
TEST_F(Profile, ConcurrentWritersLoseNothing) {
  constexpr int kWriters = 6, kKeys = 40;
  Write("[shared]\r\nkeep=1\r\n");
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      bool ok = true;
      for (int k = 0; k < kKeys; ++k) {
        const std::string value = std::to_string(w * 1000 + k);
        ok = platform::WriteProfileString(SectionOf(w, k).c_str(), KeyOf(w, k).c_str(),
                                          value.c_str()) &&
             ok;
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  int missing = 0;
  for (int w = 0; w < kWriters; ++w)
    for (int k = 0; k < kKeys; ++k)
      missing += platform::GetProfileInt(SectionOf(w, k).c_str(), KeyOf(w, k).c_str(), -1) !=
                 w * 1000 + k;
  EXPECT_EQ(missing, 0) << "of " << kWriters * kKeys;
  EXPECT_EQ(platform::GetProfileInt("shared", "keep", 0), 1);
  EXPECT_EQ(Read().substr(0, 18), "[shared]\r\nkeep=1\r\n");
  for (const auto& e : fs::directory_iterator(dir_))  // no temporary file is left behind
    EXPECT_EQ(e.path().filename(), "win.ini");
}

// A profile path that is a symbolic link (or a chain of them, relative or absolute) stays a
// link: the write goes to the file it points to, which it creates when missing.
TEST_F(Profile, WriteGoesThroughSymbolicLinks) {
  fs::create_directories(dir_ / "real");
  const fs::path target = dir_ / "real" / "target.ini";
  const fs::path middle = dir_ / "middle.ini";
  fs::create_symlink("real/target.ini", middle);
  fs::remove(path_);
  fs::create_symlink(middle, path_);
  ASSERT_TRUE(platform::WriteProfileString("s", "k", "1"));  // the target is created
  ASSERT_TRUE(platform::WriteProfileString("s", "j", "2"));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_TRUE(fs::is_symlink(middle));
  std::ifstream in(target, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[s]\nk=1\nj=2\n");
  EXPECT_EQ(platform::GetProfileInt("s", "j", 0), 2);
  // No temporary file beside the link; the target's directory holds only the target.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "real"), fs::directory_iterator()), 1);

  // A loop of links is refused and left alone.
  fs::remove(path_);
  fs::create_symlink(dir_ / "loop.ini", path_);
  fs::create_symlink(path_, dir_ / "loop.ini");
  EXPECT_FALSE(platform::WriteProfileString("s", "k", "1"));
  EXPECT_TRUE(fs::is_symlink(path_));
}

TEST_F(Profile, WriteCreatesTheFileAndRemovesKeysAndSections) {
  const std::string nested = (dir_ / "sub" / "dir" / "win.ini").string();
  setenv("WININI", nested.c_str(), 1);
  ASSERT_TRUE(platform::WriteProfileString("A", "x", "1"));
  ASSERT_TRUE(platform::WriteProfileString("B", "y", "2"));
  ASSERT_TRUE(platform::WriteProfileString("A", "x", nullptr));
  EXPECT_EQ(platform::GetProfileInt("A", "x", 7), 7);
  ASSERT_TRUE(platform::WriteProfileString("B", nullptr, nullptr));
  EXPECT_EQ(platform::GetProfileInt("B", "y", 7), 7);
  setenv("WININI", path_.c_str(), 1);
}

TEST_F(Profile, FailedWriteLeavesTheOldFile) {
  Write("[s]\nk=1\n");
  chmod(dir_.c_str(), 0500);  // no temporary file can be made beside it
  const bool ok = platform::WriteProfileString("s", "k", "2");
  chmod(dir_.c_str(), 0700);
  if (geteuid() != 0) {  // root writes anyway
    EXPECT_FALSE(ok);
    EXPECT_EQ(Read(), "[s]\nk=1\n");
  }
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

}  // namespace

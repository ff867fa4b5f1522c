// SPDX-License-Identifier: MIT
#include "profile.h"

#include "sync_posix.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

std::string_view Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r' || s[b] == '\n')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n'))
    --e;
  return s.substr(b, e - b);
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The name of a section header line "[name]", or false when the line is none.
bool SectionName(std::string_view line, std::string_view* name) {
  std::string_view t = Trim(line);
  if (t.size() < 2 || t.front() != '[') return false;
  size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  *name = Trim(t.substr(1, close - 1));
  return true;
}

// Splits a "key=value" line; false for lines without '=' and for comments.
bool KeyValue(std::string_view line, std::string_view* key, std::string_view* value) {
  std::string_view t = Trim(line);
  if (t.empty() || t.front() == ';') return false;
  size_t eq = t.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(t.substr(0, eq));
  *value = Trim(t.substr(eq + 1));
  return true;
}

// One line of the file: its text and the bytes that ended it ("\r\n", "\n", or nothing for a
// last line without an end). A write gives every line it did not change back byte for byte.
struct Line {
  std::string text;
  std::string end;
};

std::vector<Line> SplitLines(const std::string& content) {
  std::vector<Line> lines;
  size_t at = 0;
  while (at < content.size()) {
    const size_t nl = content.find('\n', at);
    if (nl == std::string::npos) {
      lines.push_back({content.substr(at), ""});
      break;
    }
    const bool cr = nl > at && content[nl - 1] == '\r';
    lines.push_back({content.substr(at, nl - at - (cr ? 1 : 0)), cr ? "\r\n" : "\n"});
    at = nl + 1;
  }
  return lines;
}

// The whole file behind `fd`; false on a read error.
bool ReadAll(int fd, std::string* content) {
  content->clear();
  char buf[8192];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    content->append(buf, static_cast<size_t>(n));
  }
}

// The file's lines; a missing or unreadable file has none.
std::vector<Line> ReadLines(const std::string& path) {
  std::string content;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const bool ok = ReadAll(fd, &content);
  close(fd);
  return ok ? SplitLines(content) : std::vector<Line>{};
}

bool FindValue(const char* section, const char* key, std::string* out) {
  if (section == nullptr || key == nullptr) return false;
  bool in_section = false;
  for (const Line& line : ReadLines(ProfilePath())) {
    std::string_view name, k, v;
    if (SectionName(line.text, &name)) {
      in_section = EqualNoCase(name, section);
      continue;
    }
    if (in_section && KeyValue(line.text, &k, &v) && EqualNoCase(k, key)) {
      *out = std::string(v);
      return true;
    }
  }
  return false;
}

void MakeParentDirs(const std::string& path) {
  for (size_t pos = path.find('/', 1); pos != std::string::npos; pos = path.find('/', pos + 1))
    mkdir(path.substr(0, pos).c_str(), 0755);
}

// The file a write must replace: `path` with every symbolic link in its last component
// followed (the target need not exist yet), so that the link stays a link and its target gets
// the new text. False for a loop of links.
bool ResolveLinks(std::string path, std::string* target) {
  // As many links as the system itself follows before it gives up with ELOOP.
  constexpr int kMaxLinks = 40;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *target = path;
      return true;
    }
    std::vector<char> buf(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = readlink(path.c_str(), buf.data(), buf.size());
    if (n < 0 || static_cast<size_t>(n) >= buf.size()) return false;
    std::string link(buf.data(), static_cast<size_t>(n));
    if (link.empty()) return false;
    if (link.front() != '/') {
      const size_t slash = path.rfind('/');
      if (slash != std::string::npos) link = path.substr(0, slash + 1) + link;
    }
    path = link;
  }
  errno = ELOOP;
  return false;
}

// The writer's lock on the profile file: an exclusive flock on the file itself, held from the
// read through the rename that replaces it. A writer that waited while another one renamed a
// new file into place holds a lock on the old, unlinked file; it sees that the path no longer
// names the file it locked and locks again. A missing file is created empty first (it reads
// the same as none), so that there is always a file to lock.
class WriterLock {
 public:
  explicit WriterLock(const std::string& path) {
    // Each new attempt means another writer replaced (or removed) the file meanwhile, so the
    // writers as a whole make progress; the bound only keeps a path that is replaced without
    // end from holding the caller for ever.
    constexpr int kMaxAttempts = 10000;
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
      fd_ = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
      if (fd_ < 0) return;
      int rc;
      do rc = flock(fd_, LOCK_EX);
      while (rc != 0 && errno == EINTR);
      struct stat locked, current;
      if (rc == 0 && fstat(fd_, &locked) == 0 && stat(path.c_str(), &current) == 0 &&
          locked.st_dev == current.st_dev && locked.st_ino == current.st_ino)
        return;
      const bool failed = rc != 0;
      close(fd_);
      fd_ = -1;
      if (failed) return;
    }
  }
  ~WriterLock() {
    if (fd_ >= 0) close(fd_);
  }
  WriterLock(const WriterLock&) = delete;
  WriterLock& operator=(const WriterLock&) = delete;

  bool held() const { return fd_ >= 0; }
  int fd() const { return fd_; }

 private:
  int fd_ = -1;
};

// Writes `content` to a temporary file beside `path`, then renames it over `path` (whose mode
// it takes). The new text reaches the device before the rename, and the rename before the
// call returns, so that after a power cut the file holds the old text or the new one, and the
// new one once this returned true. (POSIX calls of its own: a program may take the profile
// file without the file calls of file_io.h.)
bool ReplaceFile(const std::string& path, const std::string& content) {
  std::string tmp = path + ".tmpXXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  posix::TellHandle(FileChange::kCreate, fd, 0, nullptr, 0, name.data());
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(name.data());
      return false;
    }
    posix::TellHandle(FileChange::kWrite, fd, static_cast<int64_t>(done), content.data() + done,
                      static_cast<size_t>(n));
    done += static_cast<size_t>(n);
  }
  struct stat st;
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (!posix::SyncDescriptor(fd) || close(fd) != 0 || rename(name.data(), path.c_str()) != 0) {
    unlink(name.data());
    return false;
  }
  posix::TellPath(FileChange::kRename, name.data(), path.c_str());
  return posix::SyncFolder(path.c_str());
}

}  // namespace

std::string ProfilePath() {
  const char* env = std::getenv("WININI");
  if (env != nullptr && *env != '\0') return env;
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg != '\0') return std::string(xdg) + "/win.ini";
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : ".") + "/.config/win.ini";
}

int GetProfileInt(const char* section, const char* key, int def) {
  std::string value;
  if (!FindValue(section, key, &value)) return def;
  const char* p = value.c_str();
  bool negative = false;
  if (*p == '-' || *p == '+') negative = (*p++ == '-');
  long long n = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    n = n * 10 + (*p - '0');
    if (n > 0x7fffffffLL) n = 0x7fffffffLL;
  }
  return static_cast<int>(negative ? -n : n);
}

int GetProfileString(const char* section, const char* key, const char* def, char* buf, int size) {
  if (buf == nullptr || size <= 0) return 0;
  std::string value;
  if (!FindValue(section, key, &value)) value = def != nullptr ? def : "";
  size_t n = value.size() < static_cast<size_t>(size - 1) ? value.size()
                                                          : static_cast<size_t>(size - 1);
  std::memcpy(buf, value.data(), n);
  buf[n] = '\0';
  return static_cast<int>(n);
}

bool WriteProfileString(const char* section, const char* key, const char* value) {
  if (section == nullptr) return false;
  std::string path;
  if (!ResolveLinks(ProfilePath(), &path)) return false;
  MakeParentDirs(path);
  WriterLock lock(path);
  std::string content;
  if (!lock.held() || !ReadAll(lock.fd(), &content)) return false;
  const std::vector<Line> lines = SplitLines(content);
  // Lines this write adds end like the file's first line.
  const std::string end = !lines.empty() && !lines.front().end.empty() ? lines.front().end : "\n";
  std::vector<Line> out;
  out.reserve(lines.size() + 2);
  const auto add_key_at_section_end = [&] {
    size_t at = out.size();
    while (at > 0 && Trim(out[at - 1].text).empty()) --at;
    out.insert(out.begin() + static_cast<long>(at), Line{std::string(key) + "=" + value, end});
  };

  bool in_section = false, done = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    std::string_view name, k, v;
    if (SectionName(line.text, &name)) {
      if (in_section && !done && key != nullptr && value != nullptr) {
        // The key was missing from its section: add it at the section's end.
        add_key_at_section_end();
        done = true;
      }
      in_section = !done && EqualNoCase(name, section);
      if (in_section) {
        if (key == nullptr) {  // remove the whole section
          while (i + 1 < lines.size() && !SectionName(lines[i + 1].text, &name)) ++i;
          done = true;
          in_section = false;
          continue;
        }
      }
      out.push_back(line);
      continue;
    }
    if (in_section && !done && KeyValue(line.text, &k, &v) && EqualNoCase(k, key)) {
      if (value != nullptr) out.push_back({std::string(k) + "=" + value, line.end});
      done = true;
      continue;
    }
    out.push_back(line);
  }
  if (!done && key != nullptr && value != nullptr) {
    if (in_section) {
      add_key_at_section_end();
    } else {
      out.push_back({std::string("[") + section + "]", end});
      out.push_back({std::string(key) + "=" + value, end});
    }
  }

  content.clear();
  for (size_t i = 0; i < out.size(); ++i) {
    // A line that had no end (the old last line) gets one when others now follow it.
    content += out[i].text;
    content += out[i].end.empty() && i + 1 < out.size() ? end : out[i].end;
  }
  return ReplaceFile(path, content);
}

}  // namespace platform

#include "profile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>
#include <vector>

#include <fcntl.h>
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

// The file's lines without their ends; *crlf tells whether the first line ended in CR LF.
std::vector<std::string> ReadLines(const std::string& path, bool* crlf = nullptr) {
  std::vector<std::string> lines;
  if (crlf != nullptr) *crlf = false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  std::string line;
  while (std::getline(in, line)) {
    const bool cr = !line.empty() && line.back() == '\r';
    if (cr) line.pop_back();
    if (crlf != nullptr && lines.empty()) *crlf = cr;
    lines.push_back(line);
  }
  return lines;
}

bool FindValue(const char* section, const char* key, std::string* out) {
  if (section == nullptr || key == nullptr) return false;
  bool in_section = false;
  for (const std::string& line : ReadLines(ProfilePath())) {
    std::string_view name, k, v;
    if (SectionName(line, &name)) {
      in_section = EqualNoCase(name, section);
      continue;
    }
    if (in_section && KeyValue(line, &k, &v) && EqualNoCase(k, key)) {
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

// Writes `content` to a temporary file beside `path`, then renames it over `path`.
bool ReplaceFile(const std::string& path, const std::string& content) {
  MakeParentDirs(path);
  std::string tmp = path + ".tmpXXXXXX";
  std::vector<char> name(tmp.begin(), tmp.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) return false;
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      unlink(name.data());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  struct stat st;
  fchmod(fd, stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  if (fsync(fd) != 0 || close(fd) != 0 || rename(name.data(), path.c_str()) != 0) {
    unlink(name.data());
    return false;
  }
  return true;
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
  const std::string path = ProfilePath();
  bool crlf = false;
  std::vector<std::string> lines = ReadLines(path, &crlf);
  std::vector<std::string> out;
  out.reserve(lines.size() + 2);

  bool in_section = false, done = false;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    std::string_view name, k, v;
    if (SectionName(line, &name)) {
      if (in_section && !done && key != nullptr && value != nullptr) {
        // The key was missing from its section: add it at the section's end.
        size_t at = out.size();
        while (at > 0 && Trim(out[at - 1]).empty()) --at;
        out.insert(out.begin() + static_cast<long>(at), std::string(key) + "=" + value);
        done = true;
      }
      in_section = !done && EqualNoCase(name, section);
      if (in_section) {
        if (key == nullptr) {  // remove the whole section
          while (i + 1 < lines.size() && !SectionName(lines[i + 1], &name)) ++i;
          done = true;
          in_section = false;
          continue;
        }
      }
      out.push_back(line);
      continue;
    }
    if (in_section && !done && KeyValue(line, &k, &v) && EqualNoCase(k, key)) {
      if (value != nullptr) out.push_back(std::string(k) + "=" + value);
      done = true;
      continue;
    }
    out.push_back(line);
  }
  if (!done && key != nullptr && value != nullptr) {
    if (in_section) {
      size_t at = out.size();
      while (at > 0 && Trim(out[at - 1]).empty()) --at;
      out.insert(out.begin() + static_cast<long>(at), std::string(key) + "=" + value);
    } else {
      out.push_back(std::string("[") + section + "]");
      out.push_back(std::string(key) + "=" + value);
    }
  }

  std::string content;
  for (const std::string& line : out) content += line + (crlf ? "\r\n" : "\n");
  return ReplaceFile(path, content);
}

}  // namespace platform

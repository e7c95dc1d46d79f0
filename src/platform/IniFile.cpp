/*
 * Parses ini text into an ordered list of sections and entries, answers lookups from that list and
 * writes it back as text. ReadBool goes through ReadInteger and that through ReadString, so all
 * three match names alike and fall back to the caller's default. WriteString changes only the list
 * in memory; Save must follow for the change to reach the disk. Load keeps neither comments nor
 * stray lines, so a saved file holds just sections and their entries.
 */
#include "platform/IniFile.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

namespace veldra::platform {

namespace {

// Folds only the bytes a-z, whatever the locale; bytes of other characters must be equal.
bool sameName(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// The name as sameName compares it.
std::string foldedName(const std::string& name) {
  // Must fold exactly as sameName does, or Load would keep two entries that the lookups treat as
  // one.
  std::string folded = name;
  for (char& c : folded)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return folded;
}

// Also strips '\r', so files with CRLF line ends load like those with LF, although Load opens them
// in binary mode.
std::string trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

}  // namespace

IniFile IniFile::Load(const std::string& path) {
  IniFile ini;
  std::ifstream in(path, std::ios::binary);
  if (!in) return ini;
  std::string line;
  // Names seen so far, folded: a file of many sections or keys loads in linear time.
  std::unordered_map<std::string, size_t> sectionIndex;
  // Runs parallel to ini.sections_: the same index means the same section.
  std::vector<std::unordered_set<std::string>> keysSeen;
  // SIZE_MAX means no header was read yet; entries before the first header are skipped.
  size_t current = SIZE_MAX;
  while (std::getline(in, line)) {
    std::string t = trim(line);
    if (t.empty() || t[0] == ';') continue;
    if (t.front() == '[') {
      size_t close = t.find(']');
      // For "[Audio]" the bracket is at 6, so 5 characters are taken from 1. Without a closing
      // bracket the rest of the line is the name.
      std::string name = trim(t.substr(1, close == std::string::npos ? std::string::npos : close - 1));
      // A repeated header adds no section: emplace returns the existing index, and later keys join
      // that section.
      auto [it, added] = sectionIndex.emplace(foldedName(name), ini.sections_.size());
      if (added) {
        ini.sections_.push_back(Section{name, {}});
        keysSeen.emplace_back();
      }
      current = it->second;
      continue;
    }
    // Only the first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    size_t eq = t.find('=');
    if (current == SIZE_MAX || eq == std::string::npos) continue;
    std::string key = trim(t.substr(0, eq));
    if (keysSeen[current].insert(foldedName(key)).second)  // the first occurrence wins
      ini.sections_[current].Entries.emplace_back(key, trim(t.substr(eq + 1)));
  }
  return ini;
}

const IniFile::Section* IniFile::find(const std::string& section) const {
  for (auto& s : sections_)
    if (sameName(s.Name, section)) return &s;
  return nullptr;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& def) const {
  if (const Section* s = find(section))
    for (auto& e : s->Entries)
      if (sameName(e.first, key)) return e.second;
  return def;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
  std::string v = ReadString(section, key, "");
  if (v.empty()) return def;
  errno = 0;
  char* end = nullptr;
  long n = std::strtol(v.c_str(), &end, 10);
  // The whole value must be a number that fits an int: "12x" stops at 'x' and gives `def`. errno
  // is cleared beforehand because strtol sets it only on overflow.
  if (*end != '\0' || errno == ERANGE || n < INT_MIN || n > INT_MAX) return def;
  return static_cast<int>(n);
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  // The cast takes off the const that find adds; this method may change sections_ itself.
  Section* s = const_cast<Section*>(find(section));
  if (!s) s = &sections_.emplace_back(Section{section, {}});
  for (auto& e : s->Entries)
    if (sameName(e.first, key)) {
      e.second = value;
      return;
    }
  s->Entries.emplace_back(key, value);
}

bool IniFile::Save(const std::string& path) const {
  std::ostringstream out;
  for (auto& s : sections_) {
    out << '[' << s.Name << "]\n";
    for (auto& e : s.Entries) out << e.first << '=' << e.second << '\n';
  }
  std::string tmp = path + ".tmp";
  {
    // The inner scope closes the stream before the rename. If opening or writing fails, the target
    // file has not been touched.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f << out.str();
    f.flush();
    if (!f) return false;
  }
  return std::rename(tmp.c_str(), path.c_str()) == 0;
}

}  // namespace veldra::platform

// The exception classes every part of the program raises. All derive from
// veldra::Exception, so the application's error handler can show any of them.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

namespace veldra {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ends the program without a message (window closed, quit requested).
class ESilentAbort : public Exception {
 public:
  ESilentAbort() : Exception("Operation aborted") {}
};

// Internal consistency check failed; the text names the source file and line.
class EAssertionFailure : public Exception {
 public:
  EAssertionFailure(const char* file, int line)
      : Exception(std::string("Assertion failure (") + baseName(file) + ", line " + std::to_string(line) + ")") {}

 private:
  static const char* baseName(const char* path) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
      if (*p == '/' || *p == '\\') base = p + 1;
    return base;
  }
};

// A stream ended before the data it promised. The text is always the same;
// where reading stopped is kept beside it for the messages on standard error.
class EStreamReadError : public Exception {
 public:
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);

  explicit EStreamReadError(size_t offset = kNoOffset) : Exception("Stream read error"), Offset(offset) {}

  size_t Offset;                  // byte of the file at which reading stopped
  std::vector<std::string> Path;  // the chunks and items it was in, outermost first ("chunk 20", "item 3")
  std::string File;               // the file, once a loader of files has seen the error

  // "FILE: stopped at byte N in chunk 20 > item 3 > chunk 2", with the parts known.
  std::string Place() const {
    std::string place = File.empty() ? std::string("data") : File;
    place += Offset == kNoOffset ? std::string(": reading stopped") : ": reading stopped at byte " + std::to_string(Offset);
    for (size_t i = 0; i < Path.size(); ++i) place += (i == 0 ? " in " : " > ") + Path[i];
    return place;
  }
};

// A file could not be opened; the text names it.
class EFileOpenError : public Exception {
 public:
  explicit EFileOpenError(const std::string& fileName) : Exception("Cannot open file \"" + fileName + "\"") {}
};

// Out of memory or another resource of the machine.
class EOutOfResources : public Exception {
 public:
  using Exception::Exception;
};

// A picture file that cannot be decoded (the text says which kind).
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

}  // namespace veldra

#define VELDRA_ASSERT(cond) \
  do {                      \
    if (!(cond)) throw ::veldra::EAssertionFailure(__FILE__, __LINE__); \
  } while (0)

namespace veldra {

// Data nested deeper than the readers allow.
class ENestingTooDeep : public Exception {
 public:
  ENestingTooDeep() : Exception("Data nested too deeply") {}
};

}  // namespace veldra

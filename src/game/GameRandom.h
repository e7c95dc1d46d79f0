// The game's one random generator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace veldra {

void SeedRandom(uint32_t seed);
// Uniform on 0..n-1; 0 when n < 1.
int32_t Random(int32_t n);

// While one lives, the next draws of Random come from its list in order
// (a value outside 0..n-1 of the draw it answers raises), and every draw's n
// is recorded; once the list is used up, the generator answers again.
class TRandomScript {
 public:
  explicit TRandomScript(std::vector<int32_t> draws = {});
  ~TRandomScript();
  TRandomScript(const TRandomScript&) = delete;
  TRandomScript& operator=(const TRandomScript&) = delete;

  // Appends draws to the list.
  void Add(std::initializer_list<int32_t> draws);
  // Scripted draws not yet taken.
  int32_t Remaining() const { return static_cast<int32_t>(draws_.size() - next_); }
  // The n of every draw made while this script lived, scripted or not.
  const std::vector<int32_t>& Ranges() const { return ranges_; }

 private:
  friend int32_t Random(int32_t n);
  std::vector<int32_t> draws_;
  size_t next_ = 0;
  std::vector<int32_t> ranges_;
  TRandomScript* outer_;
};

}  // namespace veldra

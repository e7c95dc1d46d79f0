/*
 * Checks which ids the vocabulary holds, the exact size of an empty one when saved, and that shop
 * and inn texts are views of numbered entries.
 */
#include "data/LD_Vocabulary.h"

#include "support/TestSupport.h"

namespace veldra {
namespace {

TEST(LcfVocabulary, Holds125EntriesWrittenEvenWhenEmpty) {
  int held = 0;
  for (int32_t id = 0; id <= 200; ++id) held += TLcfVocabulary::HoldsId(id);
  EXPECT_EQ(held, 125);
  TLcfVocabulary vocabulary;
  WriteStream out;
  vocabulary.SaveToStream(out);
  // Each empty entry is its id and a zero length; ids from 128 on take two bytes.
  int twoByteIds = 0;
  for (int32_t id = 128; id <= TLcfVocabulary::kLastId; ++id) twoByteIds += TLcfVocabulary::HoldsId(id);
  // 125 entries of two bytes, one more byte for each id from 128 on, and the final 0.
  EXPECT_EQ(out.Size(), static_cast<size_t>(125 * 2 + twoByteIds + 1));
}

TEST(LcfVocabulary, ShopAndInnTextsAreTheirEntries) {
  TLcfVocabulary vocabulary;
  vocabulary.Terms[41] = "Welcome";
  vocabulary.Terms[77] = "Bye (3)";
  vocabulary.Terms[85] = "Rest?";
  vocabulary.Terms[5] = "You won!";
  WriteStream out;
  vocabulary.SaveToStream(out);
  TLcfVocabulary back;
  ReadStream in(out.Bytes());
  back.LoadFromStream(in);
  EXPECT_EQ(back.Term(5), "You won!");
  // Shop 0 text 1 is entry 41, shop 2 text 11 is entry 77, and inn 1 text 1 is entry 85.
  EXPECT_EQ(back.Shop(0).Text(1), "Welcome");
  EXPECT_EQ(back.Shop(2).Text(11), "Bye (3)");
  EXPECT_EQ(back.Shop(2).Text(12), "");
  EXPECT_EQ(back.Inn(1).Text(1), "Rest?");
  EXPECT_EQ(back.Term(3), "");  // not an entry
}

}  // namespace
}  // namespace veldra

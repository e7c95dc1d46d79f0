// The name entry on the demo game: the inn's guest book renames the hero by
// the keys; typing, cancel and done on names with two-byte characters and
// glyph pairs; the grid's cursor; and requests and faces a game should not hold.
#include "menu/LS_Name.h"

#include "game/GameGlobals.h"
#include "menu/DemoGameFixture.h"
#include "party/LGD_Player.h"
#include "support/UiTestSupport.h"

namespace veldra {
namespace {

namespace vk = platform::vk;

// Shift-JIS: a lead byte and a trail byte make one character.
int32_t sjisLength(std::string_view text) {
  const auto lead = static_cast<uint8_t>(text[0]);
  return text.size() >= 2 && ((lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC)) ? 2 : 1;
}

TEST(NameAfterCancel, RemovesTwoBytesAndWhatTheyWouldLeaveAlone) {
  const struct {
    std::string name, after;
  } cases[] = {
      {"", ""},
      {"A", "A"},  // one byte stays
      {"AB", ""},
      {"ABC", "A"},
      {"AB$F", "AB"},
      {"A$F", "A"},
      {"$FA", ""},  // the "$" of a pair does not stay alone
      {test::Sjis("あA"), ""},  // nor the lead byte of a character
      {test::Sjis("Aあ"), "A"},
      {test::Sjis("アレン!"), test::Sjis("アレ")},
      {test::Sjis("アレン"), test::Sjis("アレ")},
  };
  for (const auto& c : cases) EXPECT_EQ(NameAfterCancel(c.name, sjisLength), c.after) << c.name;
}

class NameEntry : public test::DemoGameFixture {
 protected:
  void openNameEntry(int32_t actor, int32_t page, int32_t showName) {
    form_->NameRequest = TNameRequest{actor, page, showName};
    GameSystem().Scene = kSceneName;
    frames(1);
    ASSERT_EQ(GameSystem().Scene, kSceneName);
  }
  TLcfNameScene& scene() { return static_cast<TLcfNameScene&>(*form_->Scenes[kSceneName]); }
  TLcfNameInputWindow& grid() { return scene().GridWindow(); }
  const std::string& typed() { return scene().NameWindow().Name(); }
  TLcfgPlayerItem& aren() { return form_->SaveData->Actors.ActorById(1); }
  void moveTo(int32_t column, int32_t row) {
    for (int32_t i = 0; i < 20 && grid().Row() != row; ++i) press(vk::kDown);
    for (int32_t i = 0; i < 20 && grid().Column() != column; ++i) press(vk::kRight);
    ASSERT_EQ(grid().Column(), column);
    ASSERT_EQ(grid().Row(), row);
  }
  void type(int32_t column, int32_t row) {
    moveTo(column, row);
    press(vk::kReturn);
  }
};

TEST_F(NameEntry, TheGuestBookRenamesTheHero) {
  startInInn(5, 8);
  press(vk::kReturn);
  EXPECT_EQ(nextMessage(), "The inn's guest book. You sign your name.");
  pressUntilScene(kSceneName);
  EXPECT_EQ(typed(), "Aren");  // the book starts from the current name
  expectScreenAsStored("name-entry.png");
  press(vk::kEscape);
  EXPECT_EQ(typed(), "Ar");
  press(vk::kEscape);
  EXPECT_EQ(typed(), "");
  type(0, 2);  // K
  type(5, 1);  // f: the cursor wraps round through the grid
  type(8, 1);  // i
  type(6, 0);  // b
  EXPECT_EQ(typed(), "Kfib");
  type(8, 8);  // done
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(aren().GetName(), "Kfib");
  EXPECT_NE(nextMessage().find("Kfib"), std::string::npos);
  screenshot("name-welcome.png");
}

TEST_F(NameEntry, TypingCancelAndDoneOnATwoByteName) {
  startInInn(9, 10);
  aren().SetName(test::Sjis("アレン"));
  openNameEntry(1, 1, 1);
  EXPECT_EQ(grid().Page(), 1);
  EXPECT_EQ(typed(), test::Sjis("アレン"));
  type(5, 0);  // $F, a glyph of two bytes
  EXPECT_EQ(typed(), test::Sjis("アレン") + "$F");
  press(vk::kEscape);
  EXPECT_EQ(typed(), test::Sjis("アレン"));
  type(0, 0);  // "!"
  EXPECT_EQ(typed(), test::Sjis("アレン!"));
  press(vk::kEscape);  // "!" and the character it would have cut in half
  EXPECT_EQ(typed(), test::Sjis("アレ"));
  expectScreenAsStored("name-two-byte.png");
  type(8, 8);
  EXPECT_EQ(GameSystem().Scene, kSceneField);
  EXPECT_EQ(aren().GetName(), test::Sjis("アレ"));
}

TEST_F(NameEntry, TheNameHoldsTwelveBytesAndDoneRefusesAnEmptyName) {
  startInInn(9, 10);
  openNameEntry(1, 0, 0);
  EXPECT_EQ(typed(), "");
  type(8, 8);  // done on an empty name: the current name comes back
  EXPECT_EQ(GameSystem().Scene, kSceneName);
  EXPECT_EQ(typed(), "Aren");
  type(0, 0);
  for (int i = 0; i < 6; ++i) press(vk::kReturn);
  EXPECT_EQ(typed(), "ArenAAAAAAA");  // eleven bytes take nothing more
  press(vk::kEscape);
  press(vk::kReturn);
  EXPECT_EQ(typed(), "ArenAAAAAA");
  type(6, 8);  // the symbols
  type(5, 0);  // "$F": twelve bytes, and the cursor jumps to done
  EXPECT_EQ(typed(), "ArenAAAAAA$F");
  EXPECT_EQ(grid().Column(), TLcfNameInputWindow::kDoneColumn);
  EXPECT_EQ(grid().Row(), TLcfNameInputWindow::kCommandRow);
  // Done with the database's name drops the actor's own name.
  aren().SetName("Someone");
  for (int i = 0; i < 4; ++i) press(vk::kEscape);
  EXPECT_EQ(typed(), "Aren");
  type(8, 8);
  EXPECT_EQ(aren().GetName(), "Aren");
  EXPECT_EQ(aren().Name, kDataBaseNameMarker);
}

TEST_F(NameEntry, TheCursorSkipsEmptyCellsAndWraps) {
  startInInn(9, 10);
  openNameEntry(1, 0, 0);
  const struct {
    int32_t column, row, key, toColumn, toRow;
  } cases[] = {
      {6, 8, vk::kRight, 8, 8}, {8, 8, vk::kRight, 0, 8}, {7, 7, vk::kDown, 6, 8}, {9, 7, vk::kDown, 8, 8},
      {0, 0, vk::kUp, 0, 8},    {0, 8, vk::kLeft, 8, 8},  {0, 3, vk::kLeft, 9, 3},
  };
  for (const auto& c : cases) {
    grid().SetCell(c.column, c.row);
    press(c.key);
    EXPECT_EQ(grid().Column(), c.toColumn) << c.column << "," << c.row;
    EXPECT_EQ(grid().Row(), c.toRow) << c.column << "," << c.row;
  }
  grid().SetCell(6, 8);
  press(vk::kReturn);  // the page switch
  EXPECT_EQ(grid().Page(), 1);
  EXPECT_EQ(grid().CurrentText(), "<Letter>");
}

TEST_F(NameEntry, APageOutOfRangeShowsTheLetters) {
  startInInn(9, 10);
  openNameEntry(1, 5, 0);
  EXPECT_EQ(grid().Page(), 0);
  EXPECT_EQ(grid().CurrentText(), "A");
}

TEST_F(NameEntry, AFaceTheGameDoesNotHaveShowsNone) {
  startInInn(9, 10);
  auto blank = [this] {
    const TNimbusSheet& face = scene().FaceSheet();
    for (int32_t y = 0; y < face.Height(); ++y)
      for (int32_t x = 0; x < face.Width(); ++x)
        if (face.RowPointer(y)[x] != 0) return false;
    return true;
  };
  openNameEntry(1, 0, 1);
  EXPECT_FALSE(blank());  // Aren's own face
  type(8, 8);
  const struct {
    std::string name;
    int32_t index;
  } faces[] = {{"NoSuchFace", 0}, {"Faces", 99}, {"Faces", -1}};
  for (const auto& f : faces) {
    aren().SetFace(f.name, f.index);
    EXPECT_NO_THROW(openNameEntry(1, 0, 1)) << f.name << " " << f.index;
    EXPECT_TRUE(blank()) << f.name << " " << f.index;
    type(8, 8);
    EXPECT_EQ(GameSystem().Scene, kSceneField);
  }
}

TEST_F(NameEntry, AnActorThatDoesNotExistRaises) {
  startInInn(9, 10);
  form_->NameRequest = TNameRequest{99, 0, 0};
  GameSystem().Scene = kSceneName;
  EXPECT_THROW(form_->RunFrame(), Exception);
}

}  // namespace
}  // namespace veldra

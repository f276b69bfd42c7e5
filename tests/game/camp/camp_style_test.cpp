// The camp's shared pieces: held-back saves of operations in several steps, and the yes/no
// window answering once.
#include <gtest/gtest.h>

#include "base_scene_fixture.hpp"
#include "game/camp/camp_style.hpp"

namespace holdout::test {
namespace {

// Requests made inside nested SaveOnce scopes are counted through a stand-alone hook, and the
// count may change only when the outermost scope ends.
TEST(CampSaveOnce, NestedOperationsWriteOneSaveAtTheOutermostEnd) {
  int saves = 0;
  // The hook holds a reference to the local counter, so it must be taken out by the Reset at the
  // end before that counter goes out of scope.
  CoreServices::saveProgress = [&] { ++saves; };
  {
    camp::SaveOnce outer;
    CoreServices::SaveProgress();
    {
      camp::SaveOnce inner;
      CoreServices::SaveProgress();
      // Asking through the scope class itself is held back just like asking through CoreServices.
      camp::SaveOnce::Save();
    }
    EXPECT_EQ(saves, 0) << "held while the outer operation runs";
    EXPECT_TRUE(camp::SaveOnce::holding());
  }
  // Three requests, one in the outer scope and two in the inner one, come to a single write.
  EXPECT_EQ(saves, 1);
  EXPECT_FALSE(camp::SaveOnce::holding());
  { camp::SaveOnce nothingAsked; }
  EXPECT_EQ(saves, 1) << "no save asked, none written";
  CoreServices::SaveProgress();
  EXPECT_EQ(saves, 2) << "outside an operation saves go through at once";
  CoreServices::Reset();
}

class CampStyle : public CampScene {};

TEST_F(CampStyle, TheConfirmationCallsItsReplyOnceThroughItsButtons) {
  int yes = 0, no = 0;
  confirm().Open("Question", 250, [&](int r) { (r == 1 ? yes : no)++; });
  frames(1);
  EXPECT_EQ(text(confirm().tPrice), "250");
  click("Windows/WindowConfirmUpgrade/Frame/Yes");
  // The first click has already answered, so this one must not reach the reply again.
  click("Windows/WindowConfirmUpgrade/Frame/Yes");
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(no, 0);
  confirm().Open("Again", 1, [&](int r) { (r == 1 ? yes : no)++; });
  click("Windows/WindowConfirmUpgrade/Frame/No");
  EXPECT_EQ(no, 1);
}

TEST_F(CampStyle, AnUnusableButtonTurnsGreyAndTakesNoClick) {
  auto& ui = base->DownPanel;
  base->SelectBuilding(idx(BUILDING_TYPE::GUNSHOP));
  frames(1);
  auto* upgrade = ui->findChild("Upgrade")->get<eng::Button>();
  camp::SetUsable(*upgrade, false);
  auto* fill = upgrade->gameObject().findChild("Fill")->get<eng::Image>();
  EXPECT_EQ(fill->color, camp::Palette::disabled());
  // The grey fill alone would not prove the button is dead, so a real click must also leave the
  // upgrade window closed.
  click("BaseUI/DownPanel/Upgrade");
  EXPECT_FALSE(shown(base->WindowsUpgradeHousesUI[std::size_t(idx(BUILDING_TYPE::GUNSHOP))]));
  camp::SetUsable(*upgrade, true);
  EXPECT_EQ(fill->color, camp::Palette::accent());
}

}  // namespace
}  // namespace holdout::test

// The small behaviours between the animation content and the game: one-shot bools cleared by
// state hooks, facing, draw-order groups, footsteps and the survivor's own events.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/assets/resources.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/world.hpp"
#include "engine/install.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/frontend/sound_manager.hpp"
#include "game/player/flip.hpp"
#include "game/player/main_hero_manager.hpp"
#include "game/player/player_anim_events.hpp"
#include "game/player/player_anim_hooks.hpp"
#include "game/player/player_control.hpp"
#include "game/player/player_steps.hpp"
#include "game/player/sorting_layer_changer_helper.hpp"
#include "support/engine_fixture.hpp"

namespace holdout {
namespace {

// Exercises the state hooks, the flip and draw-order helpers, the footstep components and the
// survivor's animation events on small hand-made objects. The hook tests call onStateEnter and
// onStateExit directly on an animator built from inline JSON, so no state machine has to reach the
// state first. The step and event tests mostly go the way a clip event does, sending a message by
// name to the object, and then look at the sounds, bools or flags it changed. The shared SetUp
// installs the engine parts and registers the hooks before any test creates an object.
class AnimHooksTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first, as the lines after it already use engine().
    EngineTest::SetUp();
    engine().resources().setRoot(std::string(HOLDOUT_BINARY_DIR) + "/content");
    eng::installAll(engine(), {true});
    RegisterAnimationHooks();
  }

  // An animator that has every bool the hooks write, all starting as `initial`.
  eng::Animator& animatorWithBools(bool initial) {
    // Builds the parameter list as JSON text, with a comma before every entry but the first. With
    // initial true the first entry reads {"name": "KickB", "type": "bool", "default": true}. A
    // hook that writes another bool needs its name in this list.
    std::string params;
    for (const char* n : {"KickB", "TakeDamageB", "TakeDamagePlaceB", "IdleB", "ShootIdleB", "Shoot", "IsShoot",
                          "isKicked", "isDie", "isNonCritical", "isRushAttack"})
      params += std::string(params.empty() ? "" : ",") + R"({"name": ")" + n + R"(", "type": "bool", "default": )" +
                (initial ? "true" : "false") + "}";
    // A single state without a motion is enough, because the hooks are called by hand and the
    // animator only has to hold the bools.
    auto c = eng::loadAnimatorController(R"({"parameters": [)" + params + R"(], "states": [{"name": "s"}]})", "hooks");
    EXPECT_TRUE(c);
    auto& a = world().create("Animated").add<eng::Animator>();
    a.setController(c);
    return a;
  }
};

// One call of one hook and the single bool to look at afterwards.
struct HookCase {
  const char* hook;
  bool enter;         // onStateEnter, else onStateExit
  bool initial;       // every bool's value before the call
  const char* param;  // the bool the call writes
  bool expected;
};

class AnimHookTableTest : public AnimHooksTest, public ::testing::WithParamInterface<HookCase> {};

TEST_P(AnimHookTableTest, WritesItsBoolOnTheRightEdge) {
  const HookCase& c = GetParam();
  eng::Animator& a = animatorWithBools(c.initial);
  std::unique_ptr<eng::StateHook> hook;
  const std::string name = c.hook;
  // The classes are built directly, so the behaviour is tested apart from the registry, which the
  // hasStateHook check below covers. A new hook needs a line here; without one the pointer stays
  // null and the test stops.
  if (name == "KickBehaviour") hook = std::make_unique<KickBehaviour>();
  if (name == "TakeDamageBehaviour") hook = std::make_unique<TakeDamageBehaviour>();
  if (name == "TakeDamagePlaceBehaviour") hook = std::make_unique<TakeDamagePlaceBehaviour>();
  if (name == "BloodFrontBehaviour") hook = std::make_unique<BloodFrontBehaviour>();
  if (name == "DamegeFromKickBehaviour") hook = std::make_unique<DamegeFromKickBehaviour>();
  if (name == "NonDeadDamageBehaviour") hook = std::make_unique<NonDeadDamageBehaviour>();
  if (name == "RushAttackBehaviour") hook = std::make_unique<RushAttackBehaviour>();
  if (name == "OffBulletBehaviour") {
    hook = std::make_unique<OffBulletBehaviour>();
    // This hook learns which bool to clear from its AnimName field, so it must be configured
    // before the call.
    hook->configure({{"AnimName", std::string("IsShoot")}});
  }
  ASSERT_TRUE(hook) << name;
  // The animator content names hooks by string, so the registered name has to equal the class name
  // letter for letter.
  ASSERT_TRUE(eng::hasStateHook(name)) << name << " is not registered under its class name";
  if (c.enter)
    hook->onStateEnter(a);
  else
    hook->onStateExit(a);
  EXPECT_EQ(a.getBool(c.param), c.expected) << name << (c.enter ? " on enter" : " on exit");
}

// Where a write is expected, the starting value is the opposite of the result. Where both are
// equal, the row shows that this edge leaves the bool alone: KickBehaviour clears KickB on exit,
// and the enter row proves it does not do so early.
INSTANTIATE_TEST_SUITE_P(
    EveryHook, AnimHookTableTest,
    ::testing::Values(HookCase{"KickBehaviour", false, true, "KickB", false},
                      HookCase{"KickBehaviour", true, true, "KickB", true},
                      HookCase{"TakeDamageBehaviour", true, true, "TakeDamageB", false},
                      HookCase{"TakeDamageBehaviour", false, false, "IdleB", true},
                      HookCase{"TakeDamagePlaceBehaviour", true, false, "IdleB", true},
                      HookCase{"TakeDamagePlaceBehaviour", false, true, "TakeDamagePlaceB", false},
                      HookCase{"BloodFrontBehaviour", true, true, "Shoot", false},
                      HookCase{"OffBulletBehaviour", true, true, "IsShoot", false},
                      HookCase{"DamegeFromKickBehaviour", false, true, "isKicked", false},
                      HookCase{"DamegeFromKickBehaviour", true, true, "isKicked", true},
                      // A dying zombie keeps the mark, so the hurt state cannot take over its death.
                      HookCase{"NonDeadDamageBehaviour", true, true, "isNonCritical", true},
                      HookCase{"RushAttackBehaviour", true, true, "isRushAttack", false}));

TEST_F(AnimHooksTest, NonDeadDamageClearsTheHurtMarkOfALivingZombie) {
  eng::Animator& a = animatorWithBools(true);
  // The counterpart of the table row, where every bool, isDie among them, starts true. With isDie
  // alone turned off, the same call must clear the mark.
  a.setBool("isDie", false);
  NonDeadDamageBehaviour().onStateEnter(a);
  EXPECT_FALSE(a.getBool("isNonCritical"));
}

TEST_F(AnimHooksTest, RushAttackClearsTheJumpingZombiesOwnSpelling) {
  // This controller has only the capitalised name, so the hook must cope with either spelling and
  // not write to a parameter the animator lacks.
  auto c = eng::loadAnimatorController(
      R"({"parameters": [{"name": "IsRushAttack", "type": "bool", "default": true}], "states": [{"name": "s"}]})", "rush");
  auto& a = world().create("Woman").add<eng::Animator>();
  a.setController(c);
  RushAttackBehaviour().onStateEnter(a);
  EXPECT_FALSE(a.getBool("IsRushAttack"));
  EXPECT_FALSE(logs->containsSubstring("isRushAttack")) << "no complaint about the other spelling";
}

TEST_F(AnimHooksTest, FlipTurnsHalfRoundAndMirrorsWhatIsBelow) {
  auto& body = world().create("Body");
  auto& hand = world().create("Hand", &body);
  body.transform().setPosition({10, 0, 0});
  hand.transform().setLocalPosition({1, 2, 0});
  Flip f;
  // A half turn about the y axis: the hand sits 1 ahead of the body at x = 10, so it moves from 11
  // to 9, while its height of 2 stays the same.
  f.FlipX(body.transform(), true);
  EXPECT_TRUE(f.IsFlipX);
  EXPECT_FALSE(f.IsFlipY);
  EXPECT_NEAR(body.transform().localEulerAngles().y, 180, 1e-3);
  EXPECT_NEAR(hand.transform().position().x, 9, 1e-4) << "a part ahead of the body is now on its left";
  EXPECT_NEAR(hand.transform().position().y, 2, 1e-4);
  f.FlipX(&body.transform(), false);
  EXPECT_FALSE(f.IsFlipX);
  EXPECT_NEAR(hand.transform().position().x, 11, 1e-4);
  // The flag must stay false as well, so a call without a transform leaves no trace in the state.
  f.FlipX(nullptr, true);  // a missing transform is ignored
  EXPECT_FALSE(f.IsFlipX);
}

TEST_F(AnimHooksTest, LayerGroupMovesTogetherKeepingOffsetsAndResets) {
  auto& figure = world().create("Figure");
  eng::SkeletonRenderer* r[3];
  r[0] = &figure.add<eng::SkeletonRenderer>();
  r[1] = &world().create("Shield", &figure).add<eng::SkeletonRenderer>();
  auto& hidden = world().create("Blood", &figure);
  r[2] = &hidden.add<eng::SkeletonRenderer>();
  hidden.setActive(false);  // collected all the same
  world().create("Flash", &figure).add<eng::SpriteRenderer>().orderInLayer = 59;  // not a figure: left alone
  // The orders become 5, 7 and 9. They are set before Init, which records them as the defaults
  // that later shifts and resets work from.
  for (int i = 0; i < 3; ++i) r[i]->orderInLayer = 5 + 2 * i;
  auto& helper = figure.add<SortingLayerChangerHelper>();
  helper.Init(nullptr);
  ASSERT_EQ(helper.rends.size(), 3u);
  auto* flash = figure.findChild("Flash")->get<eng::SpriteRenderer>();

  helper.ResetRendOrder();
  // The shift is the requested order less the first renderer's default, 20 - 5 = 15, added to each
  // one, so the gaps of 2 between them survive.
  helper.ChangeRendOrder(20);
  EXPECT_EQ(r[0]->orderInLayer, 20);
  EXPECT_EQ(r[1]->orderInLayer, 22);
  EXPECT_EQ(r[2]->orderInLayer, 24);
  EXPECT_EQ(flash->orderInLayer, 59);
  // The shift is again 15, as it is taken from the default and not from the present order. The
  // first goes from 20 to 35 and the last from 24 to 39, so callers wanting an absolute order must
  // reset first.
  helper.ChangeRendOrder(20);  // relative to where the group is now: the shifts add up
  EXPECT_EQ(r[0]->orderInLayer, 35);
  EXPECT_EQ(r[2]->orderInLayer, 39);
  helper.ResetRendOrder();
  EXPECT_EQ(r[0]->orderInLayer, 5);
  EXPECT_EQ(r[1]->orderInLayer, 7);
  EXPECT_EQ(r[2]->orderInLayer, 9);
}

TEST_F(AnimHooksTest, LayerGroupOfAnEmptyObjectDoesNothing) {
  auto& helper = world().create("Nothing").add<SortingLayerChangerHelper>();
  helper.Init(nullptr);
  // With no renderers there is no first default to measure the shift from, so the empty group has
  // to be handled before that.
  helper.ChangeRendOrder(10);
  helper.ResetRendOrder();
  EXPECT_TRUE(helper.rends.empty());
}

class AnimStepsTest : public AnimHooksTest {
 protected:
  void SetUp() override {
    AnimHooksTest::SetUp();
    eng::Batch batch(world());
    // The sound manager has to exist before any step, because playing() reads its sounds through
    // the static SoundManager::s.
    auto& sm = world().create("SoundManager").add<SoundManager>();
    (void)sm;
    auto& player = world().create("Player");
    player.setTag("Player");
    pc = &player.add<PlayerControl>();
    pc->setEnabled(false);  // only its ground flag matters here
    steps = &world().create("Skeleton", &player).add<PlayerSteps>();
  }

  // A sound still loading counts as playing, so the answer does not depend on how fast its file
  // arrives. Empty entries are skipped, and two voices with the same name appear once.
  std::set<std::string> playing() const {
    std::set<std::string> names;
    for (const auto& s : SoundManager::s->sounds())
      if (s && (s->IsLoading || (s->Source && s->Source->isPlaying()))) names.insert(s->Name);
    return names;
  }

  PlayerControl* pc = nullptr;
  PlayerSteps* steps = nullptr;
};

TEST_F(AnimStepsTest, OnTheGroundAStepPlaysOneOfFiveFootsteps) {
  // One frame lets the steps component find its player; the link is checked before the tests rely
  // on it.
  frames(1);
  ASSERT_EQ(steps->playerC.get(), pc);
  // CanJump serves as the on-the-ground flag that decides whether a step makes a sound.
  pc->CanJump = true;
  std::set<int> seen;
  // Sixty steps give each of the five sounds ample chance to come up, as the final count requires.
  for (int i = 0; i < 60; ++i) {
    EXPECT_TRUE(steps->gameObject().sendMessage("PlayerStep"));
    ASSERT_GE(steps->prevIndex, 1);
    ASSERT_LE(steps->prevIndex, 5);
    seen.insert(steps->prevIndex);
    EXPECT_TRUE(playing().count("GameSounds/footstep0" + std::to_string(steps->prevIndex)));
    SoundManager::StopAllSounds();
    frames(1);  // stopped voices are let go at the frame's end
  }
  EXPECT_EQ(seen.size(), 5u);
}

TEST_F(AnimStepsTest, InTheAirAStepCutsTheLastFootstepShort) {
  frames(1);
  pc->CanJump = false;
  steps->PlayerStep();  // before any footstep there is nothing to stop
  // -1 means no footstep has played yet, so there is no sound name to build and stop.
  EXPECT_EQ(steps->prevIndex, -1);
  EXPECT_TRUE(playing().empty());

  pc->CanJump = true;
  steps->PlayerStep();
  // The name is taken now because it identifies the very sound that the step in the air has to
  // stop.
  const std::string last = "GameSounds/footstep0" + std::to_string(steps->prevIndex);
  ASSERT_TRUE(playing().count(last));
  pc->CanJump = false;
  steps->PlayerStep();
  EXPECT_FALSE(playing().count(last));
  EXPECT_TRUE(playing().empty()) << "nothing new starts in the air";
}

TEST_F(AnimStepsTest, StepManagerDrawsBelowItsUpperIndex) {
  auto& m = world().create("Boss").add<StepManager>();
  m.minSoundIndex = 1;
  // The upper index is not included, so 1 and 4 allow footsteps 1, 2 and 3. The exact comparison
  // at the end fails if 4 ever plays or one of the three never does.
  m.maxSoundIndex = 4;
  std::set<std::string> seen;
  for (int i = 0; i < 80; ++i) {
    EXPECT_TRUE(m.gameObject().sendMessage("PlayRandomStepSound"));
    for (const auto& n : playing()) seen.insert(n);
    SoundManager::StopAllSounds();
    frames(1);  // stopped voices are let go at the frame's end
  }
  EXPECT_EQ(seen, (std::set<std::string>{"GameSounds/footstep01", "GameSounds/footstep02", "GameSounds/footstep03"}));
}

TEST_F(AnimHooksTest, ShootIdleFalseAndStopFlewReachTheirOwners) {
  // ShootIdleB starts true so that its clearing can be seen.
  auto c = eng::loadAnimatorController(
      R"({"parameters": [{"name": "ShootIdleB", "type": "bool", "default": true}, {"name": "IdleB", "type": "bool"}],
          "states": [{"name": "s"}]})",
      "events");
  // Declared outside the block so that they stay usable after the batch has ended.
  MainHeroManager* hero = nullptr;
  eng::Animator* anim = nullptr;
  eng::GameObject* skeleton = nullptr;
  {
    eng::Batch batch(world());
    auto& player = world().create("Player");
    player.setTag("Player");
    hero = &player.add<MainHeroManager>();
    hero->setEnabled(false);
    skeleton = &world().create("Skeleton", &player);
    anim = &skeleton->add<eng::Animator>();
    anim->setController(c);
    skeleton->add<PlayerAnimationEvents>();
  }
  frames(1);
  // The result tells whether anything on the object took the message, so a renamed handler fails
  // here even before the bools are read.
  EXPECT_TRUE(skeleton->sendMessage("ShootIdleFalse"));
  EXPECT_FALSE(anim->getBool("ShootIdleB"));
  EXPECT_TRUE(anim->getBool("IdleB"));
  EXPECT_TRUE(skeleton->sendMessage("StopFlew"));
  EXPECT_TRUE(hero->StopFlew);
}

TEST_F(AnimHooksTest, TheCampFigureTalksToNoPlayer) {
  auto& player = world().create("Player");
  player.setTag("Player");
  auto& hero = player.add<MainHeroManager>();
  hero.setEnabled(false);
  auto& events = world().create("CampFigure").add<PlayerAnimationEvents>();
  // Set before the first frame, so the component already counts as a camp figure when it starts. A
  // tagged player does exist, which makes the empty Player link below a choice and not a failed
  // search.
  events.IsBase = true;
  frames(1);
  events.StopFlew();
  EXPECT_FALSE(events.Player);
  EXPECT_FALSE(hero.StopFlew);
}

}  // namespace
}  // namespace holdout

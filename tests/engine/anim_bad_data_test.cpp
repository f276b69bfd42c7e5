// Broken rigs, animator controllers and clips are refused with one line naming the file and
// the problem, and the game goes on without them.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/animator.hpp"
#include "engine/anim/animator_controller.hpp"
#include "engine/anim/property_clip.hpp"
#include "engine/anim/rig_data.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "tests/engine/anim_test_support.hpp"

namespace {

// Feeds tables of broken files to the asset loaders and checks what comes back and what is logged.
// A table row pairs a content path with words the error must contain. expectRejected loads the
// path through the shared animation assets, expects null, and then searches the log for the error
// naming that path. Two further tests leave the tables: one runs live components on failed assets
// for a few frames, and one lists the corpus folders and passes the text straight to the loader
// functions, so a file with no table row is tried as well.
struct BadCase {
  const char* file;
  const char* problem;
};

class BadAnimDataTest : public anim_testing::AnimTest {
 protected:
  // Load is a template parameter because the rig, controller and clip lambdas return different
  // pointer types; the helper needs no more of the result than a comparison with nullptr.
  template <class Load>
  void expectRejected(const char* kind, const BadCase& c, Load load) {
    // Without this, an error logged for an earlier row could satisfy the search below.
    logs->clear();
    EXPECT_EQ(load(c.file), nullptr) << c.file;
    std::string line;
    // The last matching error wins. If none matches, line stays empty and both checks below fail,
    // with the path in their output.
    for (const auto& l : logs->lines())
      if (l.level == eng::LogLevel::Error && l.text.find(c.file) != std::string::npos) line = l.text;
    const std::string start = std::string(kind) + " \"" + c.file + "\": ";
    // Searching backwards from position 0 can match nowhere but at index 0, so this is a
    // starts-with test. For the no_bones row the line must begin with: rig
    // "bad/rigs/no_bones.json": and a space.
    EXPECT_EQ(line.rfind(start, 0), 0u) << c.file << ": " << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << c.file << ": " << line;
  }
};

TEST_F(BadAnimDataTest, RigsAreRejectedNamingTheFileAndTheProblem) {
  // The misspelt names inside the expected texts, such as "torsoo", must match the data files
  // letter for letter: they show that the message quotes the offending name and not just the kind
  // of mistake.
  const BadCase cases[] = {
      {"bad/rigs/not_json.json", "not valid JSON"},
      {"bad/rigs/top_level_array.json", "the top level must be an object"},
      {"bad/rigs/no_bones.json", "at least one bone"},
      {"bad/rigs/missing_parent.json", "bone \"arm\": parent \"torsoo\" is not an earlier bone"},
      {"bad/rigs/slot_missing_bone.json", "slot \"body\": bone \"wing\" not found"},
      {"bad/rigs/missing_region.json", "atlas region \"fig/nothing\" not found"},
      {"bad/rigs/attachment_not_in_skin.json", "attachment \"bodyy\" is in no skin"},
      {"bad/rigs/anim_missing_slot.json", "animation \"wave\": slot \"tail\": not found"},
      {"bad/rigs/anim_missing_bone.json", "animation \"wave\": bone \"leg\": not found"},
      {"bad/rigs/negative_length.json", "\"length\" is out of range"},
      {"bad/rigs/keys_out_of_order.json", "keys must be in time order"},
      {"bad/rigs/bad_curve.json", "\"curve\" must be \"linear\" or \"stepped\""},
      {"bad/rigs/bad_colour.json", "\"color\" must be a colour"},
      {"bad/rigs/unknown_skin.json", "skin \"blue\" not found"},
      {"bad/rigs/mix_missing_anim.json", "animation \"run\" not found"},
      {"bad/rigs/key_past_duration.json", "past \"duration\""},
      {"bad/rigs/event_two_args.json", "at most one of"},
      {"rigs/none.json", "file not found"},
  };
  // The last row lies outside bad/ and expects "file not found", so an absent file has to be
  // reported in the same form as a malformed one.
  for (const BadCase& c : cases) expectRejected("rig", c, [](const char* f) { return eng::animAssets().rig(f); });
}

TEST_F(BadAnimDataTest, AnimatorControllersAreRejectedNamingTheFileAndTheProblem) {
  // In the missing_clip row the error must name the controller's file and quote the clip's path
  // inside the problem. A log line naming just the clip does not count, because the search is for
  // the controller's path.
  const BadCase cases[] = {
      {"bad/animators/not_json.json", "not valid JSON"},
      {"bad/animators/no_states.json", "at least one state"},
      {"bad/animators/missing_state.json", "state \"jmp\" not found"},
      {"bad/animators/missing_param.json", "parameter \"isWalkk\" not found"},
      {"bad/animators/bad_param_type.json", "\"type\" must be bool, int, float or trigger"},
      {"bad/animators/negative_duration.json", "\"duration\" is out of range"},
      {"bad/animators/speed_param_not_float.json", "speed parameter \"isWalk\" must be a float"},
      {"bad/animators/missing_clip.json", "clip \"clips/none.json\" could not be loaded"},
      {"bad/animators/float_equals.json", "a float condition's \"op\" is \">\" or \"<\""},
      {"bad/animators/no_condition.json", "needs conditions or an exit time"},
      {"bad/animators/default_missing.json", "default state \"x\" not found"},
      {"bad/animators/state_twice.json", "the name is used twice"},
      {"bad/animators/bad_inline_clip.json", "its inline clip is bad"},
      {"bad/animators/select_missing_param.json", "parameter \"Change\" not found"},
  };
  for (const BadCase& c : cases)
    expectRejected("animator", c, [](const char* f) { return eng::animAssets().controller(f); });
}

TEST_F(BadAnimDataTest, ClipsAreRejectedNamingTheFileAndTheProblem) {
  const BadCase cases[] = {
      {"bad/clips/not_json.json", "not valid JSON"},
      {"bad/clips/unknown_property.json", "unknown property"},
      {"bad/clips/bad_value.json", "\"value\" must be [x, y] or [x, y, z]"},
      {"bad/clips/past_length.json", "past \"length\""},
      {"bad/clips/negative_time.json", "\"time\" is out of range"},
      {"bad/clips/no_keys.json", "at least one key"},
      {"bad/clips/mixed_components.json", "the same components"},
      {"bad/clips/bool_relative.json", "only numbers can be relative"},
      {"bad/clips/event_without_name.json", "\"name\" must be a non-empty string"},
  };
  for (const BadCase& c : cases) expectRejected("clip", c, [](const char* f) { return eng::animAssets().clip(f); });
}

TEST_F(BadAnimDataTest, AFailedAssetIsReportedOnceAndItsUsersKeepRunning) {
  auto& go = world().create("zombie");
  auto& rig = go.add<eng::SkeletonRenderer>("bad/rigs/missing_parent.json");
  auto& anim = go.add<eng::Animator>("bad/animators/missing_state.json");
  // A second figure asks for the same failed rig, so the count at the end can tell a remembered
  // failure from a fresh attempt that logs again.
  world().create("zombie2").add<eng::SkeletonRenderer>("bad/rigs/missing_parent.json");
  // Lets the components update several times with nothing loaded behind them.
  frames(5);
  EXPECT_FALSE(rig.ready());
  EXPECT_EQ(anim.controller(), nullptr);
  EXPECT_FALSE(anim.currentState().valid());
  // With no controller there is no parameter to hold the value, so the write is dropped and the
  // read below gives false.
  anim.setBool("isWalk", true);
  EXPECT_FALSE(anim.getBool("isWalk"));
  std::size_t rigLines = 0;
  // The comparison adds 1 for a line holding the path and 0 otherwise.
  for (const auto& l : logs->texts()) rigLines += l.find("bad/rigs/missing_parent.json") != std::string::npos;
  EXPECT_EQ(rigLines, 1u);
}

TEST_F(BadAnimDataTest, EveryCorpusFileFailsFromTextAlone) {
  // The loaders take text and a name, as the fuzz targets feed them; none may accept these.
  for (const char* kind : {"rigs", "animators", "clips"}) {
    // The listing gives names without their folder, so the full path is put together again for
    // reading and for the messages.
    for (const std::string& f : eng::resources().list(std::string("bad/") + kind)) {
      const std::string path = std::string("bad/") + kind + "/" + f;
      auto text = eng::resources().readText(path);
      // Has to stop the test here, since the text is dereferenced below.
      ASSERT_TRUE(text) << path;
      const std::string k = kind;
      // The three loaders return unrelated pointer types, so each branch compares with nullptr
      // itself and the whole expression is a bool.
      const bool loaded = k == "rigs"        ? eng::loadRig(*text, path) != nullptr
                          : k == "animators" ? eng::loadAnimatorController(*text, path) != nullptr
                                             : eng::loadPropertyClip(*text, path) != nullptr;
      EXPECT_FALSE(loaded) << path;
    }
  }
}

}  // namespace

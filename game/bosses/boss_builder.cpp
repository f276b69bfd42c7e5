/*
 * Assembles the bosses and the pieces of their arenas in code, and registers how a map asks for
 * them. The three bosses share one body builder, which ties movement, health, bar, figure and
 * brain together; the second and third then add their own parts. A map builder makes its object at
 * once and leaves links by id to afterBuild, when the linked objects can be found. The check
 * registered beside it returns an empty string for a good map object and a message for a bad one.
 * For scripted runs there is also a dump of the boss's state and a command that takes health off
 * it.
 */
#include "game/bosses/boss_builder.hpp"

#include <cmath>
#include <cstdlib>

#include "engine/anim/anim_assets.hpp"
#include "engine/anim/animator.hpp"
#include "engine/anim/skeleton_renderer.hpp"
#include "engine/core/driver.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/bosses/arena_valve.hpp"
#include "game/bosses/boss2_ai.hpp"
#include "game/bosses/boss3_ai.hpp"
#include "game/bosses/boss3_builder.hpp"
#include "game/bosses/boss_ai.hpp"
#include "game/frontend/localization_component.hpp"
#include "game/level/level_exits.hpp"
#include "game/player/camera_target_trigger.hpp"
#include "game/player/hud_layout.hpp"
#include "game/scenes/prefabs.hpp"

namespace holdout {

namespace {

// The offset is local to the parent, so a child built here moves along with it.
eng::GameObject& child(eng::GameObject& parent, const char* name, eng::Vec2 at = {}) {
  auto& go = parent.world().create(name, &parent);
  go.transform().setLocalPosition({at.x, at.y, 0});
  return go;
}

}  // namespace

// Builds the bar under the boss with its parts in drawing order: frame, fill, flash, skull and
// name. BuildBossBody hands the result to BossHealth as barTemplate, and BossHealthbar holds the
// parts that change during the fight.
eng::GameObject& BuildBossBarTemplate(eng::World& w, eng::GameObject& parent, const std::string& nameKey) {
  constexpr eng::Vec2 kSize{640, 54};
  constexpr eng::Vec2 kFill{560, 22};
  auto& bar = hud::placed(w, parent, "BossBarTemplate", {0.5f, 1}, {0.5f, 1}, {0, -96}, kSize);
  // The template itself starts hidden, so a boss standing in the level shows no bar yet.
  bar.setActive(false);
  hud::image(bar, "boss_bar_frame", eng::Color::white());
  auto& fillGo = hud::placed(w, bar, "Fill", {0.5f, 0.5f}, {0.5f, 0.5f}, {28, -4}, kFill);
  auto& fill = hud::image(fillGo, "boss_bar_fill", eng::Color::hex("#b3121b"));
  // The fill is cut off horizontally from the left, so a falling fillAmount takes the bar away
  // from its right end.
  fill.setFill(eng::FillMethod::Horizontal, eng::FillOrigin::Left);
  fill.type = eng::ImageType::Filled;
  auto& flashGo = hud::placed(w, bar, "Flash", {0.5f, 0.5f}, {0.5f, 0.5f}, {28, -4}, kFill);
  // The flash uses the same picture, size and place as the fill so that it covers it exactly; with
  // alpha 0 it cannot be seen at first.
  auto& flash = hud::image(flashGo, "boss_bar_fill", eng::Color{1, 1, 1, 0});
  // The mark is a child of the fill and starts at its right end: half of 560 is 280 from the
  // centre. It is 10 taller than the fill, 32 against 22, so it sticks out above and below.
  auto& mark = hud::placed(w, fillGo, "Delimetr", {0.5f, 0.5f}, {0.5f, 0.5f}, {kFill.x / 2, 0}, {6, kFill.y + 10});
  hud::image(mark, "boss_bar_mark", eng::Color::hex("#f29e38"));
  mark.setActive(false);
  auto& skull = hud::placed(w, bar, "Skull", {0, 0.5f}, {0, 0.5f}, {8, 0}, {46, 46});
  hud::image(skull, "boss_skull", eng::Color::white());
  auto& nameGo = hud::placed(w, bar, "Name", {0.5f, 1}, {0.5f, 0}, {28, -6}, {400, 30});
  auto& name = nameGo.add<eng::Label>();
  name.setText("").setBestFit(10, 24);
  name.fontSize = 24;
  name.color = eng::Color::hex("#f4f1ea");
  name.alignment = eng::TextAnchor::MiddleCenter;
  // The label starts empty, and its text is left to the localization component, which is given the
  // key and not a finished name.
  nameGo.add<LocalizationComponent>(nameKey);

  auto& hb = bar.add<BossHealthbar>();
  hb.healthBarImg = &fill;
  hb.flashingImg = &flash;
  hb.delimetr = &mark;
  return bar;
}

namespace {

// Body, bullet area, figure, blood, bar and movement and health, with the boss's own brain.
template <class AI>
AI& BuildBossBody(eng::World& w, eng::Vec2 feet, const BossSetup& setup, const char* rigPath, const char* animatorPath) {
  // Must come first, because the layers asked for below belong to boss_layers.
  boss_layers::Ensure();
  eng::Batch batch(w);
  auto& boss = w.create("Boss");
  boss.setTag("Boss");
  boss.setLayer(boss_layers::Boss());
  boss.transform().setPosition({feet.x, feet.y, 0});

  auto& body = boss.add<eng::Body2D>(eng::BodyType::Dynamic);
  // Keeps collisions from tipping the boss over.
  body.setFreezeRotation(true);
  // Heavy enough that the survivor cannot shove it.
  body.setMass(400);
  // The object's origin is at the feet, so the box is raised by half its height: a body 4 m high
  // would get an offset of 2 and reach from 0 to 4.
  auto& box = boss.add<eng::BoxCollider2D>(boss_rig::kBodySize, eng::Vec2{0, boss_rig::kBodySize.y * 0.5f});
  // Without friction the boss does not stick to a wall it is pushed against.
  box.setFriction(0);

  // What can be hit is apart from what collides: this trigger has its own size and layer, and does
  // not push anything. It carries the "Boss" tag as well, so tag tests work on either collider.
  auto& hit = child(boss, "HitArea");
  hit.setTag("Boss");
  hit.setLayer(boss_layers::BossHit());
  hit.add<eng::BoxCollider2D>(boss_rig::kHitSize, eng::Vec2{0, boss_rig::kHitSize.y * 0.5f}).setTrigger(true);

  eng::SkeletonRenderer* rig = nullptr;
  eng::Animator* anim = nullptr;
  // Without a figure both pointers stay null and are passed to the brain like that, so code using
  // skeletonUtils or anim has to test them.
  if (setup.figure) {
    auto& fig = child(boss, "Skeleton");
    rig = &fig.add<eng::SkeletonRenderer>();
    rig->orderInLayer = boss_rig::kOrderInLayer;
    rig->setRig(rigPath);
    anim = &fig.add<eng::Animator>(animatorPath);
    fig.add<BossAnimationEventTriggers>();
  }
  auto& bloodGo = child(boss, "Blood", {0, 2});
  auto& blood = bloodGo.add<eng::SkeletonRenderer>();
  blood.orderInLayer = boss_rig::kOrderInLayer + 1;
  // The blood renderer is made in either case, as BossHealth points to it; without a figure it
  // just has no rig to draw.
  if (setup.figure) {
    blood.initialAnimation = "idle";
    blood.initialLoop = false;
    blood.setRig("rigs/blood.json");
  }

  auto& barTemplate = BuildBossBarTemplate(w, boss, setup.nameKey);

  auto& move = boss.add<BossMovement>();
  move.meleeAtackDistance = setup.meleeAtackDistance;
  auto& hp = boss.add<BossHealth>();
  hp.health = setup.health;
  hp.bloodScale = setup.bloodScale;
  hp.bloodAnim = &blood;
  hp.barTemplate = &barTemplate;
  auto& ai = boss.add<AI>();
  ai.reward = setup.reward;
  ai.skeletonUtils = rig;
  ai.anim = anim;
  // The links run both ways: the brain drives the movement, while movement and health each report
  // back to the brain. A new part that needs the brain has to be wired after this point.
  ai.bossMovement = &move;
  move.bossAIBase = &ai;
  hp.bossAIbase = &ai;
  // The listener holds a reference that it tests, so a death signalled after the brain has gone
  // does nothing.
  eng::Ref<AI> ref(&ai);
  hp.OnBossDead.add([ref] {
    if (ref) ref->OnBossDead();
  });
  // Facing is set on the skeleton, so it has to wait until the rig has been set and is skipped
  // when there is none.
  if (rig) rig->skeleton().flipX = setup.faceLeft;
  return ai;
}

}  // namespace

BossAI& BuildBoss1(eng::World& w, eng::Vec2 feet, const BossSetup& setup) {
  return BuildBossBody<BossAI>(w, feet, setup, boss_rig::kRig, boss_rig::kAnimator);
}

Boss2AI& BuildBoss2(eng::World& w, eng::Vec2 feet, const BossSetup& setup) {
  // Works on a copy, so the caller's setup is untouched. The first boss's name key counts as not
  // chosen and is replaced; another key given by the caller is kept.
  BossSetup s = setup;
  if (s.nameKey == "Boss_Name1") s.nameKey = "Boss_Name2";
  auto& ai = BuildBossBody<Boss2AI>(w, feet, s, boss_rig::kRig2, boss_rig::kAnimator2);
  ai.gameObject().setName("Boss2");
  // Both anchors sit at the top of the body, 0.8 m to either side. Index 0 is the right one and 1
  // the left, an order that code choosing an anchor relies on.
  const float h = boss_rig::kBodySize.y;
  ai.rockAcnhors[0] = &child(ai.gameObject(), "RockAnchorRight", {0.8f, h});
  ai.rockAcnhors[1] = &child(ai.gameObject(), "RockAnchorLeft", {-0.8f, h});
  // The rock has no parent: as a child of the boss it would be carried along with his steps while
  // in flight.
  auto& rock = w.create("Rock");
  rock.setLayer(eng::Layers::kIgnoreRaycast);
  rock.transform().setPosition({feet.x, feet.y + h, 0});
  // Heavy enough that the throw's fixed push lobs it a few metres up and along, onto a ledge
  // over the boss's head, rather than out of the hall.
  rock.add<eng::Body2D>(eng::BodyType::Dynamic).setMass(10);
  // As a trigger it reports what it meets instead of bouncing off.
  rock.add<eng::CircleCollider2D>(0.5f).setTrigger(true);
  auto& damage = rock.add<Boss2RockDamage>();
  damage.damageAmount = 1.5f;
  damage.audioClipName = "Bosses/RockImpact";
  if (setup.figure) {
    // It tumbles in flight and bursts into chips on a strike.
    auto& look = rock.add<eng::SkeletonRenderer>();
    look.orderInLayer = boss_rig::kOrderInLayer + 2;
    // The name comes from the damage component, so the look and the code that plays the animation
    // agree on it.
    look.initialAnimation = damage.idleAnim;
    look.initialLoop = false;
    look.setRig("rigs/rock.json");
    damage.anim = &look;
  } else {
    // Without a figure a still sprite stands in, and the damage component's anim stays unset.
    auto& look = rock.add<eng::SpriteRenderer>();
    look.setSprite("bosses/rock");
    look.orderInLayer = boss_rig::kOrderInLayer + 2;
  }
  // The rock waits switched off; bossJson takes an active rock as one in flight.
  rock.setActive(false);
  ai.rock = &rock;
  return ai;
}

// The name key is swapped as for the second boss. AddBoss3Parts comes last because it works on the
// finished boss.
Boss3AI& BuildBoss3(eng::World& w, eng::Vec2 feet, const BossSetup& setup) {
  BossSetup s = setup;
  if (s.nameKey == "Boss_Name1") s.nameKey = "Boss_Name3";
  auto& ai = BuildBossBody<Boss3AI>(w, feet, s, boss_rig::kRig3, boss_rig::kAnimator3);
  ai.gameObject().setName("Boss3");
  AddBoss3Parts(ai);
  return ai;
}

namespace {

eng::BoxCollider2D& area(eng::GameObject& go, const MapObject& o) {
  go.setLayer(eng::Layers::kIgnoreRaycast);
  auto& box = go.add<eng::BoxCollider2D>(o.size);
  box.setTrigger(true);
  return box;
}

// The map position is the centre of the rectangle, so the box needs no offset here, unlike the
// crane and the valve, which stand on their bottom edge.
eng::GameObject& placedArea(LevelBuild& b, const MapObject& o, const char* fallback) {
  auto& go = b.world().create(o.name.empty() ? fallback : o.name);
  go.transform().setPosition({o.position, 0});
  area(go, o);
  return go;
}

std::string needRect(const MapObject& o) {
  return o.isRect() ? std::string() : "a \"" + o.cls + "\" is a rectangle (the area that is entered)";
}

// A missing property reads as 1, the same default dirOf uses, so leaving it out passes and means
// right.
std::string checkDir(const MapObject& o, const char* key) {
  if (auto s = needRect(o); !s.empty()) return s;
  const int d = o.intProp(key, 1);
  return d == -1 || d == 1 ? "" : std::string("property \"") + key + "\" is -1 (left) or 1 (right)";
}

// Just the sign is looked at, which is enough once checkDir has limited the value to -1 or 1.
BossMovement::Direction dirOf(const MapObject& o, const char* key) {
  return o.intProp(key, 1) < 0 ? BossMovement::Direction::Left : BossMovement::Direction::Right;
}

// The first boss's defaults come from BossSetup itself; the builders of the other two bring their
// own numbers.
eng::GameObject* buildBoss(LevelBuild& b, const MapObject& o) {
  BossSetup s;
  s.health = o.floatProp("health", s.health);
  s.reward = o.intProp("reward", s.reward);
  s.bloodScale = o.floatProp("bloodScale", s.bloodScale);
  s.meleeAtackDistance = o.floatProp("meleeAtackDistance", s.meleeAtackDistance);
  s.faceLeft = o.boolProp("faceLeft", s.faceLeft);
  auto& ai = BuildBoss1(b.world(), o.position, s);
  if (!o.name.empty()) ai.gameObject().setName(o.name);
  eng::Ref<BossAI> ref(&ai);
  const int centre = o.objectProp("roomCenterPoint");
  b.afterBuild([&b, ref, centre] {
    // The follow state steers by this point; when the link is unset, the boss's own x takes its
    // place there.
    if (ref && centre) ref->roomCenterPoint = b.objectFor(centre);
  });
  return &ai.gameObject();
}

eng::GameObject* buildBoss2(LevelBuild& b, const MapObject& o) {
  BossSetup s;
  // These defaults replace those in BossSetup, so a second boss without properties is not simply a
  // copy of the first.
  s.health = o.floatProp("health", 2100);
  s.reward = o.intProp("reward", 5000);
  s.bloodScale = o.floatProp("bloodScale", 2.4f);
  s.meleeAtackDistance = o.floatProp("meleeAtackDistance", 2.8f);
  s.faceLeft = o.boolProp("faceLeft", true);
  auto& ai = BuildBoss2(b.world(), o.position, s);
  ai.screamAttackCooldown = o.floatProp("screamAttackCooldown", 6);
  if (!o.name.empty()) ai.gameObject().setName(o.name);
  eng::Ref<Boss2AI> ref(&ai);
  const int cols = o.objectProp("bossRoomCols");
  b.afterBuild([&b, ref, cols] {
    if (!ref || !cols) return;
    ref->bossRoomCols = b.objectFor(cols);
    // The room's colliders are switched off once the level is built, so they do not shut the arena
    // from the start. The link is optional and may find nothing, hence the test.
    if (ref->bossRoomCols) ref->bossRoomCols->setActive(false);
  });
  return &ai.gameObject();
}

// A floor that gives way: the solid top the survivor stands on and, above it, the area that
// watches him stand still.
eng::GameObject* buildFallenPlatform(LevelBuild& b, const MapObject& o) {
  auto& go = b.world().create(o.name.empty() ? "FallenPlatform" : o.name);
  go.transform().setPosition({o.position, 0});
  go.setLayer(eng::layers().define("Ground"));
  go.setTag("Wood");
  auto& solid = go.add<eng::BoxCollider2D>(o.size);
  // Its boards, which snap and drop into the pit when it gives way; the figure is drawn 3 m
  // wide and stretched to the floor's width.
  auto& boards = child(go, "Boards", {0, o.size.y * 0.5f});
  // A floor 6 m wide stretches the figure by 2; its height is left alone.
  boards.transform().setLocalScale({o.size.x / 3.f, 1, 1});
  auto& figure = boards.add<eng::SkeletonRenderer>();
  figure.sortingLayer = -1;
  figure.orderInLayer = 6;
  figure.initialAnimation = "idle";
  figure.initialLoop = false;
  // Planks 2 m long along its top, where the figure cannot be had.
  const int planks = figure.setRig("rigs/rotten_floor.json") ? 0 : std::max(1, int(std::ceil(o.size.x / 2.f - 0.01f)));
  // The count is 0 when the rig loaded. Otherwise it is the width divided by 2 and rounded up, at
  // least 1: 5 m gives 3, while 4 m gives ceil(1.99) = 2, the 0.01 keeping a rounding error from
  // adding a third.
  if (planks) boards.setActive(false);
  for (int i = 0; i < planks; ++i) {
    // Planks are placed by their centres, so the first lies 1 m in from the left edge: on a 4 m
    // floor they sit at -1 and 1.
    auto& plank = child(go, "Plank", {-o.size.x * 0.5f + 1.f + 2.f * float(i), o.size.y * 0.5f});
    auto& sr = plank.add<eng::SpriteRenderer>();
    sr.setSprite("level01/plank_scaffold");
    sr.sortingLayer = -1;
    sr.orderInLayer = 6;
  }
  // A box 1 m high whose centre is 0.5 m above the floor's top, so it covers the space just above
  // the boards and not the floor itself.
  auto& watch = child(go, "Watch", {0, o.size.y * 0.5f + 0.5f});
  watch.setLayer(eng::Layers::kIgnoreRaycast);
  watch.add<eng::BoxCollider2D>(eng::Vec2{o.size.x, 1}).setTrigger(true);
  auto& f = watch.add<FallenPlatformBoss2>();
  f.col = &solid;
  // With planks in use the figure is hidden, so anim stays unset and the collapse has nothing to
  // play.
  if (!planks) f.anim = &figure;
  // The survivor may be created after this floor, so he is looked up when the level is complete.
  // With none in the level both player links stay unset.
  b.afterBuild([&b, ref = eng::Ref<FallenPlatformBoss2>(&f)] {
    if (!ref) return;
    if (auto* p = b.world().findWithTag("Player")) {
      ref->playerRig = p->get<eng::Body2D>();
      ref->playerRend = p->getInChildren<eng::RendererComponent>(true);
    }
  });
  return &go;
}

// The lever's post on the ground (the rectangle is where it is kicked) and the crane whose
// arm swings the hook through the arena from the pivot point the map links to.
eng::GameObject* buildCrane(LevelBuild& b, const MapObject& o) {
  auto& w = b.world();
  auto& go = w.create(o.name.empty() ? "Boss2Crane" : o.name);
  // The object is moved from the rectangle's centre to its bottom edge, so the post stands on the
  // ground; the box's offset undoes the shift. With centre y 2 and height 2 the origin is at 1 and
  // the box is centred on 2 again.
  go.transform().setPosition({o.position - eng::Vec2{0, o.size.y * 0.5f}, 0});
  go.setLayer(eng::Layers::kIgnoreRaycast);
  go.add<eng::BoxCollider2D>(o.size, eng::Vec2{0, o.size.y * 0.5f}).setTrigger(true);
  auto& post = go.add<eng::SpriteRenderer>();
  post.setSprite("bosses/crane_lever");
  post.sortingLayer = -1;
  post.orderInLayer = 10;
  auto& lever = go.add<Boss2Crane>();
  lever.cooldownTimer = o.floatProp("cooldownTimer", 8);
  const float length = o.floatProp("hookLength", 5);
  const int pivotId = o.objectProp("crane");
  eng::Ref<Boss2Crane> ref(&lever);
  // The arm hangs from another map object, so it can be built just once that object exists. If the
  // pivot is not found, the lever stands there with no arm and its anim stays unset.
  b.afterBuild([&b, ref, pivotId, length] {
    auto* at = b.objectFor(pivotId);
    if (!ref || !at) return;
    auto& arm = b.world().create("CraneArm");
    arm.transform().setPosition(at->transform().position());
    auto& cable = child(arm, "Cable");
    cable.transform().setLocalScale({1, length, 1});
    auto& cs = cable.add<eng::SpriteRenderer>();
    cs.setSprite("bosses/crane_cable");
    cs.orderInLayer = 11;
    // Scale, cable position and hook position use the same length. Change one alone and the cable
    // no longer meets the hook.
    cable.transform().setLocalPosition({0, -length, 0});
    auto& hook = child(arm, "Hook", {0, -length});
    auto& hs = hook.add<eng::SpriteRenderer>();
    hs.setSprite("bosses/crane_hook");
    hs.orderInLayer = 12;
    // The area is 1.6 m high and centred 0.8 m below the hook, so it begins at the hook and hangs
    // down from it. bossJson finds it by the path CraneArm/Hook/Area, so these three names must
    // stay.
    auto& area = child(hook, "Area", {0, -0.8f});
    area.setLayer(eng::Layers::kIgnoreRaycast);
    area.add<eng::BoxCollider2D>(eng::Vec2{1.2f, 1.6f}).setTrigger(true);
    area.add<DealDamageToBoss>();
    // It starts switched off, so a hook at rest does no damage.
    area.setActive(false);
    ref->anim = &arm.add<eng::Animator>("animators/crane.json");
  });
  return &go;
}

eng::GameObject* buildJumpTrigger(LevelBuild& b, const MapObject& o) {
  auto& go = placedArea(b, o, "BossJumpTrigger");
  auto& t = go.add<BossJumpTrigger>();
  t.triggerLocation = dirOf(o, "triggerLocation");
  // Unset points are dropped and the rest keep their order: with jumpPoint1 and jumpPoint3 given,
  // the list has two entries and no gap.
  std::vector<int> points;
  for (const char* key : {"jumpPoint1", "jumpPoint2", "jumpPoint3", "jumpPoint4"})
    if (int id = o.objectProp(key)) points.push_back(id);
  const int listener = o.objectProp("OnJump");
  eng::Ref<BossJumpTrigger> ref(&t);
  b.afterBuild([&b, ref, points, listener] {
    if (!ref) return;
    for (int id : points)
      if (auto* p = b.objectFor(id)) ref->jumpPoints.emplace_back(p);
    eng::GameObject* bossGo = listener ? b.objectFor(listener) : nullptr;
    // The link names the boss's object, but it is the BossMovement on it that jumps. An object
    // without one leaves the trigger with no listener from here.
    if (auto* move = bossGo ? bossGo->get<BossMovement>() : nullptr) {
      eng::Ref<BossMovement> m(move);
      // The trigger may outlast the boss, so the listener tests its reference before passing the
      // points on.
      ref->OnJump.add([m](const JumpPoints& pts) {
        if (m) m->DoJump(pts);
      });
    }
  });
  return &go;
}

eng::GameObject* buildValve(LevelBuild& b, const MapObject& o) {
  auto& w = b.world();
  auto& go = w.create(o.name.empty() ? "SteamValve" : o.name);
  // As with the crane, the origin is the bottom edge, and the heights of the parts below count
  // from there.
  const eng::Vec2 bottom = o.position - eng::Vec2{0, o.size.y * 0.5f};
  go.transform().setPosition({bottom, 0});
  go.setLayer(eng::Layers::kIgnoreRaycast);
  go.add<eng::BoxCollider2D>(o.size, eng::Vec2{0, o.size.y * 0.5f}).setTrigger(true);
  const bool flip = o.boolProp("flipX", false);

  // Flipping mirrors each picture in place but does not move the object, so a part that is off
  // centre has to be placed for both cases by the caller.
  auto sprite = [&](eng::GameObject& parent, const char* name, const char* region, eng::Vec2 at, int order) -> eng::GameObject& {
    auto& s = child(parent, name, at);
    auto& sr = s.add<eng::SpriteRenderer>();
    sr.setSprite(std::string("bosses/") + region);
    sr.sortingLayer = -1;
    sr.orderInLayer = order;
    sr.flipX = flip;
    return s;
  };
  sprite(go, "Pipe", "valve_pipe", {0, 0}, 10);
  auto& wheel = sprite(go, "Wheel", "valve_wheel", {0, 1.05f}, 12);
  // The lights are the parts off centre, so their x changes sign with the flip. Red and green
  // share one spot, and the valve gets both to switch between them.
  auto& red = sprite(go, "RedLight", "valve_light_red", {flip ? -0.42f : 0.42f, 1.6f}, 13);
  auto& green = sprite(go, "GreenLight", "valve_light_green", {flip ? -0.42f : 0.42f, 1.6f}, 13);

  const eng::Vec2 steamAt{o.floatProp("steamX", 0), o.floatProp("steamY", 1.5f)};
  const eng::Vec2 steamSize{o.floatProp("steamW", 2.5f), o.floatProp("steamH", 3)};
  // steamAt is the centre of the steam area, while the emitter sits at its lower edge: by default
  // 1.5 - 3 / 2 = 0, level with the valve's foot.
  auto& emitterGo = child(go, "Steam", {steamAt.x, steamAt.y - steamSize.y * 0.5f});
  auto settings = eng::particle_presets::steam();
  settings.rate = 60;
  settings.sizeMin = 0.5f;
  settings.sizeMax = 0.9f;
  settings.endSize = 3;
  settings.speedMin = 1.5f;
  settings.speedMax = 3;
  settings.spread = 40;
  settings.lifetimeMin = 0.8f;
  settings.lifetimeMax = 1.4f;
  // At 60 puffs a second living 1.4 s at most, about 84 are alive at once, so this cap does not
  // thin out the steam; a much higher rate would reach it.
  settings.maxParticles = 220;
  settings.sprite = eng::findSprite("bosses/steam_puff");
  auto& emitter = emitterGo.add<eng::ParticleEmitter>(settings);
  emitter.sortingLayer = 5;
  // Steam and its damage area both start off and are given to the valve together, so that what is
  // seen and what hurts can go on and off as one.
  emitter.setEmission(false);

  auto& trig = child(go, "SteamTrigger", steamAt);
  trig.setLayer(eng::Layers::kIgnoreRaycast);
  trig.add<eng::BoxCollider2D>(steamSize).setTrigger(true);
  trig.add<DealDamageToBoss>();
  trig.setActive(false);

  auto& v = go.add<ArenaSteamValve>();
  v.redLight = &red;
  v.greenLight = &green;
  v.steam = &emitter;
  v.steamTrigger = &trig;
  v.wheel = &wheel;
  // A map without this property keeps the component's own default.
  v.cooldownTimer = o.floatProp("cooldownTimer", v.cooldownTimer);
  v.emmitTimer = o.floatProp("emmitTimer", v.emmitTimer);
  return &go;
}

// What the camera trigger's event reaches on a boss.
template <class AI>
std::function<void(eng::GameObject*, float)> cameraListenerOf(eng::GameObject& go) {
  // An empty function means this object has no such brain, which lets the caller try the next
  // class.
  auto* ai = go.get<AI>();
  if (!ai) return {};
  eng::Ref<AI> ref(ai);
  // The camera trigger may keep this function longer than the boss lives, so it holds a reference
  // and tests it.
  return [ref](eng::GameObject* target, float time) {
    if (ref) ref->OnCameraChange(target, time);
  };
}

// The classes are tried in turn. The last result is returned as it is, so an object that is none
// of the three bosses gives an empty function.
std::function<void(eng::GameObject*, float)> bossCameraListener(eng::GameObject& go) {
  if (auto fn = cameraListenerOf<BossAI>(go)) return fn;
  if (auto fn = cameraListenerOf<Boss2AI>(go)) return fn;
  return cameraListenerOf<Boss3AI>(go);
}

// Before a first state is set there is nothing to ask for a name.
const char* stateName(const BossAIBase& b) { return b.currentState ? b.currentState->Name() : "none"; }

// Gives null with no engine or no boss. It reports on one boss, the one the world finds first, and
// adds keys only for the parts that boss has, so a reader must expect some to be missing.
nlohmann::json bossJson() {
  if (!eng::Engine::exists()) return nullptr;
  auto* ai = eng::world().findObjectOfType<BossAIBase>();
  if (!ai) return nullptr;
  const eng::Vec3 p = ai->transform().position();
  nlohmann::json j = {{"x", p.x}, {"y", p.y}, {"state", stateName(*ai)}, {"fight", ai->isFightInitilized},
                      {"facing", ai->GetCurrentDir() == BossMovement::Direction::Left ? "Left" : "Right"},
                      {"meleeTimer", ai->meleeTimer}, {"pairCollides", boss_layers::PlayerPairCollides()}};
  if (ai->anim) j["anim"] = std::string(ai->anim->currentState().name());
  if (auto* hp = ai->health.get()) {
    j["health"] = hp->health;
    j["initHP"] = hp->initHP;
    j["dead"] = hp->isDead;
    // What the player sees: the fill of the bar's own image.
    const auto* img = hp->healthbar ? hp->healthbar->healthBarImg.get() : nullptr;
    // A missing bar gives a null fill, which differs from an empty bar at 0. ownImage tells
    // whether the image lies under the bar this boss shows, and not under some other object such
    // as the template.
    j["bar"] = {{"shown", hp->hpBarGO && hp->hpBarGO->activeInHierarchy()},
                {"fill", img ? nlohmann::json(img->fillAmount) : nlohmann::json(nullptr)},
                {"ownImage", img && hp->hpBarGO && img->gameObject().isChildOf(*hp->hpBarGO)}};
    const auto* pause = eng::world().find(std::string(kHudCanvasName) + "/UpPanel/Pause");
    j["pauseShown"] = pause && pause->activeInHierarchy();
  }
  if (auto* m = ai->bossMovement.get()) {
    j["jumping"] = m->isJumpCorRunning;
    j["movementAllowed"] = m->isMovementAllowed;
    j["jump2Timeouts"] = m->jump2Timeouts();
  }
  if (auto* b = ai->thisRig.get())
    j["body"] = b->type() == eng::BodyType::Dynamic ? "Dynamic" : b->type() == eng::BodyType::Kinematic ? "Kinematic" : "Static";
  // From here on the keys depend on which boss it is; the casts leave out those of the others.
  if (auto* first = dynamic_cast<BossAI*>(ai)) {
    j["nearValve"] = first->isPlayerNearValve;
    // The state is made in start(), so the key is missing before that.
    if (first->bossScreamState) j["screamTimer"] = first->bossScreamState->currentAttackTimer;
  }
  if (auto* second = dynamic_cast<Boss2AI*>(ai)) {
    const eng::GameObject* rock = second->rock.get();
    j["rock"] = {{"flying", rock && rock->activeInHierarchy()}};
    // The rock's place is given even while it is switched off, so flying has to be read along with
    // it.
    if (rock) {
      j["rock"]["x"] = rock->transform().position().x;
      j["rock"]["y"] = rock->transform().position().y;
    }
  }
  if (auto* third = dynamic_cast<Boss3AI*>(ai)) j["third"] = Boss3Json(*third);
  nlohmann::json cranes = nlohmann::json::array();
  for (auto* c : eng::world().findObjectsOfType<Boss2Crane>()) {
    const auto* area = c->anim ? eng::world().find("CraneArm/Hook/Area") : nullptr;
    cranes.push_back({{"uses", c->uses()}, {"hookArmed", area && area->activeInHierarchy()}});
  }
  j["cranes"] = cranes;
  nlohmann::json floors = nlohmann::json::array();
  for (auto* f : eng::world().findObjectsOfType<FallenPlatformBoss2>()) floors.push_back({{"collapsed", f->collapsed()}});
  j["fallenPlatforms"] = floors;
  nlohmann::json valves = nlohmann::json::array();
  for (auto* v : eng::world().findObjectsOfType<ArenaSteamValve>())
    valves.push_back({{"ready", v->state}, {"emitting", v->emitting()}, {"kicks", v->kicks()}});
  j["valves"] = valves;
  return j;
}

}  // namespace

void registerBossDriver(eng::ScriptDriver& driver) {
  driver.addDumpSection("boss", bossJson);
  // Health off the scene's boss as a hit would take it: reproduces a death at a chosen moment.
  auto amount = [](const std::string& s, float& out) {
    // The whole text must be one finite number: "12x" stops before its end, an empty text never
    // moves past its start, and "inf" is not finite.
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return end && *end == 0 && end != s.c_str() && std::isfinite(out);
  };
  driver.addCommand("bossdamage", {1, 1, "bossdamage AMOUNT",
                                   [amount](const std::vector<std::string>& a) {
                                     float v = 0;
                                     return amount(a[0], v) ? std::string() : "\"" + a[0] + "\" is not an amount";
                                   },
                                   [amount](const std::vector<std::string>& a) {
                                     auto* ai = eng::Engine::exists() ? eng::world().findObjectOfType<BossAIBase>() : nullptr;
                                     if (!ai || !ai->health) return std::string("no boss in this scene");
                                     float v = 0;
                                     // Relies on the check above having accepted the same text;
                                     // the result is not tested again.
                                     amount(a[0], v);
                                     ai->health->DecreaseHealth(v);
                                     return std::string();
                                   }});
}

// The one call that makes the prefabs of all three bosses known; the third boss registers its own
// set, level exit included.
void registerBossPrefabs() {
  using P = PropType;
  // A boss's death ends its level.
  for (const char* cls : {"BossAI", "Boss2AI"}) registerLevelExit(cls);
  // Lets a camera trigger linked to a boss object reach OnCameraChange, which starts the first
  // boss's fight.
  AddCameraListenerAdapter(bossCameraListener);
  registerBoss3Prefabs();
  registerPrefab("BossAI",
                 {{"health", P::Float}, {"reward", P::Int}, {"roomCenterPoint", P::Object, true}, {"bloodScale", P::Float},
                  {"meleeAtackDistance", P::Float}, {"faceLeft", P::Bool}},
                 buildBoss, [](const MapObject& o) {
                   if (!o.isPoint()) return std::string("a \"BossAI\" is a point at its feet");
                   if (o.floatProp("health", 1) <= 0) return std::string("property \"health\" must be above 0");
                   return std::string();
                 });
  registerPrefab("Boss2AI",
                 {{"health", P::Float}, {"reward", P::Int}, {"bossRoomCols", P::Object}, {"bloodScale", P::Float},
                  {"meleeAtackDistance", P::Float}, {"faceLeft", P::Bool}, {"screamAttackCooldown", P::Float}},
                 buildBoss2, [](const MapObject& o) {
                   return o.isPoint() ? std::string() : std::string("a \"Boss2AI\" is a point at its feet");
                 });
  registerPrefab("FallenPlatformBoss2", {}, buildFallenPlatform, needRect);
  registerPrefab("Boss2Crane", {{"crane", P::Object, true}, {"hookLength", P::Float}, {"cooldownTimer", P::Float}},
                 buildCrane, needRect);
  registerPrefab("BossJumpTrigger",
                 {{"jumpPoint1", P::Object, true}, {"jumpPoint2", P::Object}, {"jumpPoint3", P::Object},
                  {"jumpPoint4", P::Object}, {"triggerLocation", P::Int}, {"OnJump", P::Object, true}},
                 buildJumpTrigger, [](const MapObject& o) { return checkDir(o, "triggerLocation"); });
  registerPrefab("BossReachJumpRoutineTrigger", {{"dir", P::Int}},
                 [](LevelBuild& b, const MapObject& o) {
                   auto& go = placedArea(b, o, "BossReachJumpRoutineTrigger");
                   // Its boss is not linked by the map: the trigger looks for one in start(), or
                   // takes the one that walks in.
                   go.add<BossReachJumpRoutineTrigger>().dir = dirOf(o, "dir");
                   return &go;
                 },
                 [](const MapObject& o) { return checkDir(o, "dir"); });
  registerPrefab("BossScreamPlayerTrigger", {},
                 [](LevelBuild& b, const MapObject& o) {
                   auto& go = placedArea(b, o, "BossScreamPlayerTrigger");
                   go.add<BossScreamPlayerTrigger>();
                   return &go;
                 },
                 needRect);
  registerPrefab("BossAgr", {},
                 [](LevelBuild& b, const MapObject& o) {
                   auto& go = placedArea(b, o, "BossAgr");
                   // This area has no component of its own. The tag is its whole effect: the first
                   // boss's follow state looks for it when entering a trigger.
                   go.setTag("BossAgr");
                   return &go;
                 },
                 needRect);
  registerPrefab("DealDamageToBoss", {},
                 [](LevelBuild& b, const MapObject& o) {
                   auto& go = placedArea(b, o, "DealDamageToBoss");
                   // Placed this way the area is active from the start, unlike those on the
                   // crane's hook and the valve.
                   go.add<DealDamageToBoss>();
                   return &go;
                 },
                 needRect);
  registerPrefab("ArenaSteamValve",
                 {{"steamX", P::Float}, {"steamY", P::Float}, {"steamW", P::Float}, {"steamH", P::Float},
                  {"cooldownTimer", P::Float}, {"emmitTimer", P::Float}, {"flipX", P::Bool}},
                 buildValve, [](const MapObject& o) {
                   if (auto s = needRect(o); !s.empty()) return s;
                   // The 1 serves just to let a missing size pass; buildValve then uses 2.5 by 3.
                   if (o.floatProp("steamW", 1) <= 0 || o.floatProp("steamH", 1) <= 0) return std::string("the steam area needs a size");
                   return std::string();
                 });
}

}  // namespace holdout

"""Level09, the ruined street: past the burnt bus to the snapped overpass, where a cut rope
drops a net of concrete on the zombies below; through a barricade that has to be shot apart;
up a rope lift over the collapsed block; past a fallen billboard, shot down, to the way out.

Run from the repository root: python3 tools/level_maps/level09.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmj import Color, Map  # noqa: E402

ST = -1.0                   # the street
WEST, EAST = -12.0, 184.0   # the walls at either end
ROPE = 41.5                 # the cleat post under the overpass's first pulley
ROCKS = 3.2                 # the net hangs under the second pulley, this far right of the post
LIFT = (95.6, 98.4)         # the rope lift's deck at the foot of the collapse
TOP = 4.0                   # the top of the collapsed block the lift reaches
COLLAPSE = (98.6, 124.0)

# Zombies of the last third of the story: about a fifth tougher and harder-hitting than the steam
# plant's (16 / 0.9, tramps 18 / 1.3, shooters 12 / 1.2).
STANDARD = dict(health=19.0, damage=1.1)
TRAMP = dict(health=22.0, damage=1.55)
SHOOTER = dict(health=14.5, damage=1.45)
JUMPER = dict(health=15.0, damage=1.3)
CLASS = {"standard": ("Zombie", STANDARD), "tramp": ("SimpleBomjEnemy", TRAMP),
         "shooter": ("ShootingZombie", SHOOTER), "jumper": ("ZombieWomanController", JUMPER)}
# A box for a survivor with a rifle: two pistol magazines, then eight of the main weapon, the
# street being long and the rifles of this far on quick to empty.
AMMO = dict(Type=0, CountClipToPistol=2, CountAmmoToPistol=15, CountClipToOther=8, CountAmmoToOther=30,
            CountClipToShotgun=2, countMedkit=1)
FOOD = dict(Type=1, countClipMedkit=1, countMedkit=1, CountClipProvision=2, CountProvision=1)

m = Map(200, 40)
(cam, backdrop, scenery, ground, props, triggers, effects, actors, zombies, crowds,
 fore) = (m.layer(name) for name in ("Camera", "Backdrop", "Scenery", "Ground", "Props", "Triggers", "Effects",
                                     "Actors", "Zombies", "Crowds", "Foreground"))

# The view's floor rises with him over the collapse and comes down after it.
m.polyline(cam, "CameraScript", "Main Camera",
           [(WEST - 10, 1.6), (96.0, 1.6), (99.5, 6.6), (116.0, 6.6), (122.0, 1.6), (EAST + 10, 1.6)],
           CameraYOffset=2.0, background=Color("#ff15161a"))

m.point(backdrop, "Sky", "Ash", 0.0, 2.0, sprite="level09/sky")
# The fires' glow low over the horizon, burnt-out towers far off, gutted blocks nearer.
for name, x0, y0, x1, y1, sprites, value, order in (
        ("Glow", 6.0, 3.0, 14.0, 9.0, "level01/sun_glow", 0.95, -95),
        ("TowersFar", WEST - 1, 0.0, 90.0, 8.0, "level09/far_0, level09/far_1", 0.8, -90),
        ("BlocksMid", WEST - 1, -0.5, 150.0, 6.5, "level09/mid_0, level09/mid_1", 0.5, -80),
        # The blocks' lower floors, seen only while the view is raised over the collapse.
        ("BlocksLow", WEST - 1, -7.5, 150.0, -0.5, "level09/mid_1, level09/mid_0", 0.5, -81)):
    m.rect(backdrop, "ParallaxScript", name, x0, y0, x1, y1, sprites=sprites, ParallaxValue=value, order=order,
           **({"tileWidth": 8.0} if name == "Glow" else {}))

# The street's own ruins, back to front.
for x, sprite, order, flip in ((4.0, "level01/facade_ruin", -31, False), (16.0, "level01/facade_flats", -31, True),
                               (58.0, "level01/facade_shop", -31, False), (70.0, "level01/facade_ruin", -31, True),
                               (132.0, "level01/facade_flats", -31, False), (150.0, "level01/facade_ruin", -31, True),
                               (164.0, "level01/facade_shop", -31, False), (176.0, "level01/facade_ruin", -31, False)):
    m.point(scenery, "Prop", "Facade", x, ST, sprite=sprite, order=order, flipX=flip)
m.point(scenery, "Prop", "Tower", 104.0, ST, sprite="level09/tower_gutted", order=-33)
m.point(scenery, "Prop", "Overpass", 44.0, ST, sprite="level09/overpass", order=-24)
m.point(scenery, "Prop", "Bus", 24.0, ST, sprite="level09/bus_burnt", order=-12)
for x, sprite in ((10.0, "level01/lamp_post_bent"), (33.0, "level01/car_burnt_0"), (53.0, "level01/debris_1"),
                  (64.0, "level01/lamp_post"), (84.0, "level01/car_burnt_1"), (90.0, "level01/barrel"),
                  (128.0, "level01/debris_2"), (136.0, "level01/lamp_post_bent"), (156.0, "level01/car_burnt_0"),
                  (170.0, "level01/tire_stack"), (180.0, "level01/sign_exit")):
    m.point(scenery, "Prop", "Wreck", x, ST, sprite=sprite, order=-10)

# The street and the collapsed block over it: one walking line, so a running survivor never
# catches on a seam, and the faces drawn under it.
RUBBLE = [(COLLAPSE[0], TOP), (104.0, TOP + 0.3), (110.0, TOP), (115.0, TOP + 0.2), (117.0, 3.0), (119.5, 1.4),
          (121.5, 0.0), (COLLAPSE[1], ST)]
m.polyline(ground, "Ground", "Street", [(WEST - 12, ST), (COLLAPSE[0], ST)] + RUBBLE + [(EAST + 12, ST)],
           surface="Rock", edge=False)
m.rect(ground, "Ground", "StreetFace", WEST - 12, ST - 7, EAST + 12, ST, look="asphalt", solid=False)
m.polygon(ground, "Ground", "CollapseFace", [(COLLAPSE[0], ST)] + RUBBLE, look="rubble", solid=False, order=1)
m.rect(ground, "Ground", "WestWall", WEST - 12, ST, WEST, 14.0, look="concrete", edge=False)
m.rect(ground, "Ground", "EastWall", EAST, ST, EAST + 12, 14.0, look="concrete", edge=False)

# The rope under the overpass: shot, the net of concrete drops on the street to its right.
m.rect(props, "RopeCutTrigger", "OverpassRope", ROPE - 0.2, ST, ROPE + 0.2, ST + 2.2, sprite="level09/rope_post",
       broken="level09/rope_cut", rocksX=ROCKS, rocksHeight=3.9, rocksWidth=6.0, zombieDamage=100.0, playerDamage=3.0)
# The barricade across the street and the billboard fallen over it: both have to be shot apart.
m.rect(props, "BlockPathTrigger", "Barricade", 75.0, ST, 77.5, ST + 2.75, sprite="level09/barricade_doors",
       broken="level09/barricade_doors_broken")
m.rect(props, "BlockPathTrigger", "Billboard", 139.2, ST, 142.6, ST + 3.25, sprite="level09/billboard",
       broken="level09/billboard_down")
# The salvage crew's rope lift up to the top of the collapse.
m.rect(props, "ElivatorActivated", "RopeLift", LIFT[0], ST - 0.35, LIFT[1], ST, UpPoint=TOP - ST, vel=1.8,
       ropeTop=8.0)

m.rect(triggers, "BoxController", "AmmoBox1", 15.4, ST, 16.6, ST + 1.2, **AMMO)
m.rect(triggers, "BoxController", "SupplyBox1", 72.4, ST, 73.6, ST + 1.2, **FOOD)
m.rect(triggers, "BoxController", "AmmoBox2", 106.4, TOP + 0.3, 107.6, TOP + 1.5, **AMMO)
m.rect(triggers, "BoxController", "AmmoBox3", 130.4, ST, 131.6, ST + 1.2, **AMMO)
m.rect(triggers, "BoxController", "SupplyBox2", 150.4, ST, 151.6, ST + 1.2, **FOOD)
m.rect(triggers, "EndLevelTrigger", "EndLevelTrigger", 178.0, ST, 182.0, ST + 4.0)

# Dust off the ruins and paper on the wind.
street = m.point(effects, "Marker", "StreetLevel", 0.0, ST)
for x, y in ((20.0, ST), (47.0, ST), (88.0, ST), (135.0, ST), (166.0, ST)):
    m.point(effects, "DustEffectControl", "Dust", x, y, FloorTrans=street)
for x in (8.0, 62.0, 126.0, 160.0):
    m.point(effects, "PaperParticleEffect", "Paper", x, 0.2)

m.point(actors, "Player", "Player", 0.0, ST)
m.point(actors, "Managers", "Managers", 0.0, 8.0)


def zombie(name, kind, x, y=ST, face_left=True, **more):
    cls, stats = CLASS[kind]
    return m.point(zombies, cls, name, x, y, faceLeft=face_left, **dict(stats, **more))


# The burnt bus: a first group, met as he starts.
for i, (x, kind) in enumerate(((12.0, "standard"), (19.0, "tramp"), (23.0, "standard"), (27.0, "shooter"),
                               (30.0, "standard"), (34.0, "tramp"))):
    zombie(f"Bus{i}", kind, x, face_left=i % 3 != 2)
# Under the net, out of sight of the rope.
for i, x in enumerate((43.2, 44.4, 45.6, 46.8)):
    zombie(f"UnderNet{i}", "standard" if i % 2 == 0 else "tramp", x, face_left=i % 2 == 0)
# Between the overpass and the barricade.
for i, (x, kind) in enumerate(((55.0, "jumper"), (60.0, "standard"), (64.0, "tramp"), (68.0, "jumper"),
                               (71.0, "standard"))):
    zombie(f"Shops{i}", kind, x)
# Behind the barricade, at the foot of the collapse.
for i, (x, kind) in enumerate(((80.0, "shooter"), (84.0, "standard"), (86.0, "jumper"), (91.0, "tramp"))):
    zombie(f"Foot{i}", kind, x)
# On top of the collapse.
for i, (x, kind) in enumerate(((104.0, "standard"), (107.0, "jumper"), (111.0, "jumper"), (113.5, "tramp"))):
    zombie(f"Collapse{i}", kind, x, y=TOP + 0.3 if x < 110 else TOP)
# Before the billboard.
for i, (x, kind) in enumerate(((127.0, "standard"), (131.0, "tramp"), (134.0, "shooter"), (137.0, "standard"))):
    zombie(f"Billboard{i}", kind, x)
# The last stretch to the way out.
for i, (x, kind) in enumerate(((146.0, "standard"), (149.0, "jumper"), (153.0, "tramp"), (158.0, "standard"),
                               (162.0, "shooter"), (166.0, "jumper"), (170.0, "standard"), (174.0, "tramp"))):
    zombie(f"Last{i}", kind, x)

# Crowds: a culler group over each stretch (not over the net: the rocks find them anyway, but
# they wait there awake), and two doorways behind him that send more out as he passes.
for name, x0, x1 in (("CullerBus", 6.0, 38.0), ("CullerShops", 51.0, 74.0), ("CullerFoot", 78.0, 96.0),
                     ("CullerCollapse", 99.0, 124.0), ("CullerBillboard", 124.0, 139.0), ("CullerLast", 143.0, 177.0)):
    m.rect(crowds, "DynamicZombyInstancing", name, x0, ST - 2.0, x1, 9.0)
door1 = m.point(crowds, "Marker", "ShopDoor", 55.0, ST)
t1a = zombie("ShopWaveA", "standard", 55.0, face_left=False)
t1b = zombie("ShopWaveB", "jumper", 55.0, face_left=False)
m.rect(crowds, "SimpleZombieSpawn", "ShopWave", 62.0, ST, 63.5, ST + 3.0, enemiesCount=5, delay=0.8,
       spawnPosition=door1, template0=t1a, template1=t1b)
door2 = m.point(crowds, "Marker", "LastDoor", 153.0, ST)
t2a = zombie("LastWaveA", "tramp", 153.0, face_left=False)
t2b = zombie("LastWaveB", "standard", 153.0, face_left=False)
m.rect(crowds, "SimpleZombieSpawn", "LastWave", 160.0, ST, 161.5, ST + 3.0, enemiesCount=4, delay=1.2,
       spawnPosition=door2, template0=t2a, template1=t2b)

m.rect(fore, "FrontPlane", "FrontPlane", -10.0, ST - 1.6, 10.0, ST, sprites="level09/fg_0, level09/fg_1",
       vel=1.35)

# The radio job of the street: survivors shut in the old bar by the billboard call for its
# generator to be started, its lights to drive the dead off their shutters. Added last,
# so the street's own objects keep their numbers.
RADIO, GENERATOR = 126.0, 134.6
generator = m.rect(props, "TurnOnGeneratorTrigger", "generator", GENERATOR - 1.2, ST, GENERATOR + 1.2, ST + 1.8,
                   neonX=0.0, neonY=2.6)
m.rect(triggers, "MTPlayer", "RadioPlace", RADIO - 2.0, ST, RADIO + 2.0, ST + 3.0, trigNumber=0)
m.rect(triggers, "MTPlayer", "GeneratorPlace", GENERATOR - 1.5, ST, GENERATOR + 1.5, ST + 3.0, trigNumber=1)
m.point(triggers, "Mission01", "Mission01", RADIO, ST + 4.0, barPositionX=RADIO, reward=3000, generator=generator,
        lines="09")

m.write(os.path.join(os.path.dirname(__file__), "..", "..", "content", "maps", "Level09.tmj"))

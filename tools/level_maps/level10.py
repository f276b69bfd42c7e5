"""Level10, the rooftops at night: from the stairwell across a plank bridge, up a builders'
hoist that comes back down for the next one, past an old water tower kicked over to bridge a
gap, up a one-way goods lift to the highest roof, across the street on a trolley on a wire and
out through the last roof's stairwell. Most of the dead up here are jumping women, who leap up
after him wherever he climbs.

Run from the repository root: python3 tools/level_maps/level10.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmj import Color, Map  # noqa: E402

WEST, EAST = -12.0, 206.0
DEEP = -14.0               # the street, far below the roofs
# Roofs: (name, x0, x1, height of the roof, facade art)
ROOFS = [("RoofA", WEST - 2, 40.0, -1.0, "facade_brick"), ("RoofB", 43.0, 66.6, -1.0, "facade_grey"),
         ("RoofC", 66.6, 110.0, 5.0, "facade_brick"), ("RoofD", 115.2, 146.4, 5.0, "facade_grey"),
         ("RoofE", 149.6, 157.0, 10.0, "facade_brick"), ("RoofF", 181.4, EAST + 2, 4.0, "facade_grey")]
HOIST = (63.5, 66.5)       # the returning lift from roof B up to roof C
GOODS = (146.6, 149.5)     # the one-way lift from roof D up to roof E
TROLLEY = (157.2, 160.2)   # the trolley at roof E's edge, and where it goes
RIDE = (21.5, -6.0)
TOWER = (104.8, 110.0)     # the water tower's legs; the gap beyond is 5.2 m
GAP2 = 5.2

# Jumping women hit hard and fast this late; they carry most of the level. A fifth over the ruined
# street's zombies.
JUMPER = dict(health=18.0, damage=1.55)
STANDARD = dict(health=23.0, damage=1.3)
TRAMP = dict(health=26.0, damage=1.85)

m = Map(230, 40)
(cam, backdrop, scenery, ground, props, triggers, actors, zombies, front) = m.add_layers(
    "Camera", "Backdrop", "Scenery", "Ground", "Props", "Triggers", "Actors", "Zombies", "Foreground")

m.polyline(cam, "CameraScript", "Main Camera",
           [(WEST - 10, 1.6), (64.0, 1.6), (68.0, 7.2), (146.0, 7.2), (150.0, 11.6), (158.0, 11.6), (181.0, 6.4),
            (EAST + 10, 6.4)], CameraYOffset=2.0, background=Color("#ff101318"))
m.point(backdrop, "Sky", "Sky", 0.0, 2.0, sprite="level10/sky")
m.rect(backdrop, "ParallaxScript", "Moon", 4.0, 6.5, 8.0, 10.5, sprites="level10/moon", ParallaxValue=0.95,
       tileWidth=4.0, order=-95)
m.rect(backdrop, "ParallaxScript", "CityFar", WEST - 20, -4.0, 80.0, 12.0, sprites="level10/far_0, level10/far_1",
       ParallaxValue=0.8, order=-90)
m.rect(backdrop, "ParallaxScript", "CityMid", WEST - 20, -7.0, 140.0, 7.0, sprites="level10/mid_0, level10/mid_1",
       ParallaxValue=0.5, order=-80)

# The blocks: a tarred roof slab over a face of windows; the block below it is solid to the
# street, and the gaps between the blocks look out over the city.
for name, x0, x1, top, face in ROOFS:
    m.rect(ground, "Ground", name, x0, top - 0.6, x1, top, look="asphalt", details=False)
    m.rect(ground, "Blocker", name + "Block", x0, DEEP, x1, top - 0.6)
    xs = []
    x = x0 + 3.2
    while x + 3.2 <= x1:
        xs.append(x)
        x += 6.4
    if not xs or xs[-1] + 3.2 < x1:
        xs.append(x1 - 3.2)
    for x in xs:
        y = top - 0.6 - 6.4
        while y > DEEP - 6.4:
            m.point(scenery, "Prop", "Face", x, y, sprite="level10/" + face, order=-40)
            y -= 6.4
m.rect(ground, "Ground", "WestWall", WEST - 2, -1.0, WEST, 14.0, look="concrete", edge=False)
m.rect(ground, "Ground", "EastWall", EAST, 4.0, EAST + 2, 18.0, look="concrete", edge=False)
# Planks laid across the first gap: solid, he cannot drop through them.
m.rect(ground, "Blocker", "Planks", 39.6, -1.3, 43.4, -1.0)
m.point(scenery, "Prop", "PlankArt", 41.5, -1.0, sprite="level10/planks", order=2, front=True)
# A fall into a street is a fall of five floors; whoever falls lands on the street below, and
# no one gets up from it: zombies die there too, and are paid for as any kill.
for i, (x0, x1) in enumerate(((40.0, 43.0), (110.0, 115.2), (157.0, 181.4))):
    m.rect(ground, "Blocker", "Street%d" % i, x0, DEEP - 2, x1, DEEP + 0.5)
for i, (x0, x1) in enumerate(((40.0, 43.0), (110.0, 115.2), (157.0, 181.4))):
    m.rect(triggers, "DealDamageTrigger", "Fall%d" % i, x0, DEEP + 0.5, x1, DEEP + 3.0, damage=6.0,
           repeatDelay=0.4, look="none", sound="GameSounds/falling", killsZombies=True)

# Roof clutter.
def prop(x, y, sprite, order=-20, **kw):
    m.point(scenery, "Prop", sprite.split("/")[-1], x, y, sprite="level10/" + sprite, order=order, **kw)

prop(-8.0, -1.0, "stair_hut", -22)
for x, y, s in ((6.0, -1.0, "chimney"), (12.0, -1.0, "ac_unit"), (19.0, -1.0, "antenna"), (33.0, -1.0, "vent_pipe"),
                (36.5, -1.0, "chimney"), (48.0, -1.0, "ac_unit"), (53.0, -1.0, "vent_pipe"), (58.0, -1.0, "chimney"),
                (73.0, 5.0, "antenna"), (79.0, 5.0, "ac_unit"), (86.0, 5.0, "chimney"), (94.0, 5.0, "vent_pipe"),
                (98.5, 5.0, "ac_unit"), (120.0, 5.0, "chimney"), (126.0, 5.0, "vent_pipe"), (133.0, 5.0, "antenna"),
                (139.0, 5.0, "ac_unit"), (152.0, 10.0, "antenna"), (154.5, 10.0, "vent_pipe"), (186.0, 4.0, "chimney"),
                (192.0, 4.0, "ac_unit"), (197.0, 4.0, "antenna")):
    prop(x, y, s)
for x0, x1, top in ((WEST, 40.0, -1.0), (43.0, 63.0, -1.0), (67.0, 104.0, 5.0), (115.5, 146.0, 5.0),
                    (150.0, 157.0, 10.0), (182.0, EAST, 4.0)):
    x = x0 + 2.0
    while x < x1 - 1.5:
        prop(x, top, "parapet", -30)
        x += 4.0
prop(202.0, 4.0, "stair_hut", -22)
# A taller block behind roof A, whose balcony gives way over him.
for y in (-1.0, 5.4):
    m.point(scenery, "Prop", "BackBlock", 26.0, y, sprite="level10/facade_grey", order=-45)

# The moving parts.
m.rect(props, "ElevatorAnim", "Hoist", HOIST[0], -1.35, HOIST[1], -1.0, rise=6.0, time=3.0, isKick=True,
       isReturning=True)
m.rect(props, "ElevatorAnim", "GoodsLift", GOODS[0], 4.65, GOODS[1], 5.0, rise=5.0, time=3.0, isKick=True,
       isOneWay=True, isReturning=False, isMirror=False)
m.rect(props, "RoofTrolley", "Trolley", TROLLEY[0], 9.7, TROLLEY[1], 10.0, dx=RIDE[0], dy=RIDE[1], time=6.0,
       isKick=True)
tower = m.rect(props, "RoofWaterTower", "WaterTower", TOWER[0] + 2.6, 5.0, TOWER[1], 5.0 + 3.0, gap=GAP2)
m.rect(props, "SkeletalAnimationTriggerComponent", "TowerKick", 103.4, 5.0, 106.6, 7.5, anim=tower,
       animationName="fall", slots="Legs, Ladder", soundPath="GameSounds/RockFall", soundPitch=0.8)
m.rect(props, "BalkonEffectControl", "Balcony", 24.5, -1.0, 27.5, 1.5, balconyX=0.0, balconyY=5.0)
m.rect(props, "Mission00", "Exit", 200.5, 4.0, 203.5, 8.0)

# Boxes: rifle rounds come thirty at a time this far on.
ammo = dict(Type=0, CountClipToOther=4, CountAmmoToOther=30, CountClipToPistol=2, CountAmmoToPistol=15)
m.rect(triggers, "BoxController", "AmmoRoofA", 30.4, -1.0, 31.6, 0.2, **ammo)
m.rect(triggers, "BoxController", "SupplyRoofC", 89.4, 5.0, 90.6, 6.2, Type=1, countClipMedkit=1, countMedkit=1,
       CountClipProvision=2, CountProvision=1)
m.rect(triggers, "BoxController", "AmmoRoofD", 136.4, 5.0, 137.6, 6.2, **ammo)
m.rect(triggers, "BoxController", "SupplyRoofF", 189.4, 4.0, 190.6, 5.2, Type=1, countClipMedkit=1, countMedkit=1,
       CountClipProvision=1, CountProvision=1)
# The women leap up the walls after him from the foot of the higher roofs.
m.rect(triggers, "ZWJumpTrigger", "JumpUpToC", 59.5, -1.0, 63.0, 1.0)
m.rect(triggers, "ZWJumpTrigger", "JumpUpToE", 142.5, 5.0, 146.0, 7.0)

m.point(actors, "Player", "Player", 0.0, -1.0)
m.point(actors, "Managers", "Managers", 0.0, 8.0)

def zombie(cls, x, y, stats, **kw):
    return m.point(zombies, cls, "Z", x, y, faceLeft=True, **stats, **kw)

J, S, T = "ZombieWomanController", "Zombie", "SimpleBomjEnemy"
waves = {
    "A": (-1.0, [(J, 11), (S, 15), (J, 21), (T, 28), (S, 34)]),
    "B": (-1.0, [(J, 47), (J, 51), (S, 55), (J, 58), (J, 61)]),
    "C": (5.0, [(J, 72), (T, 77), (J, 82), (J, 87), (T, 93), (J, 97), (J, 101)]),
    "D": (5.0, [(J, 119), (S, 124), (J, 129), (J, 134), (S, 140), (J, 144)]),
    "E": (10.0, [(J, 151), (J, 153.5), (J, 155.5)]),
    "F": (4.0, [(J, 184), (J, 193), (S, 198), (J, 200)]),
}
spans = {"A": (WEST, 40.0), "B": (43.0, 66.6), "C": (66.6, 110.0), "D": (115.2, 146.4), "E": (149.6, 157.0),
         "F": (181.4, EAST)}
stats = {J: JUMPER, S: STANDARD, T: TRAMP}
for key, (floor, zs) in waves.items():
    for cls, x in zs:
        zombie(cls, float(x), floor, stats[cls])
    x0, x1 = spans[key]
    # Centred on the roof: a woman measures how far above her he stands from her group.
    m.rect(zombies, "DynamicZombyInstancing", "Culler" + key, x0, floor - 2.0, x1, floor + 2.0)
# More women come up the fire escape onto roof D once he is across the tower.
t0 = m.point(zombies, J, "WaveTemplate", 128.0, 20.0, faceLeft=True, **JUMPER)
t1 = m.point(zombies, S, "WaveTemplate", 129.0, 20.0, faceLeft=True, **STANDARD)
door = m.point(triggers, "Marker", "FireEscape", 142.0, 5.05)
m.rect(triggers, "SimpleZombieSpawn", "WaveRoofD", 121.0, 5.0, 122.5, 8.0, enemiesCount=4, delay=1.6,
       spawnPosition=door, template0=t0, template1=t0, template2=t1)
# And the last roof's stairwell lets out women behind him as he makes for the exit.
t2 = m.point(zombies, J, "WaveTemplate", 190.0, 20.0, faceLeft=False, **JUMPER)
hatch = m.point(triggers, "Marker", "SkylightF", 183.0, 4.05)
m.rect(triggers, "SimpleZombieSpawn", "WaveRoofF", 190.5, 4.0, 192.0, 7.0, enemiesCount=3, delay=1.2,
       spawnPosition=hatch, template0=t2)

m.rect(front, "FrontPlane", "FrontPlane", -10.0, -2.8, 10.0, -1.2,
       sprites="level10/fg_0, level10/fg_1, level10/fg_0, level10/fg_1", vel=1.35)

# The radio job of the rooftops: the old sign on roof D, the beacon the survivors are found by
# at night, has gone dark; its generator stands among roof D's women. Added
# last, so the roofs' own objects keep their numbers.
RADIO, GENERATOR = 119.0, 131.5
generator = m.rect(props, "TurnOnGeneratorTrigger", "generator", GENERATOR - 1.2, 5.0, GENERATOR + 1.2, 6.8,
                   neonX=0.0, neonY=2.6)
m.rect(triggers, "MTPlayer", "RadioPlace", RADIO - 2.0, 5.0, RADIO + 2.0, 8.0, trigNumber=0)
m.rect(triggers, "MTPlayer", "GeneratorPlace", GENERATOR - 1.5, 5.0, GENERATOR + 1.5, 8.0, trigNumber=1)
m.point(triggers, "Mission01", "Mission01", RADIO, 9.0, barPositionX=RADIO, reward=3000, generator=generator,
        lines="10")

m.write(os.path.join(os.path.dirname(__file__), "..", "..", "content", "maps", "Level10.tmj"))

"""Level11, the army depot: the road in past the checkpoint (about 60 m of zombies and a
spawner by the gate), then the hangar where the Commander waits. The hangar has a ground
floor and a gallery 5.3 m up, reached by two elevators; the generator stands on the gallery's
left part, the turret's fire panel on its right part, the turret itself on the floor at the far
wall, firing back along the floor at the boss. The elevators stand at the gallery's two ends, so
that nobody walking along it steps onto one by chance.

Run from the repository root: python3 tools/level_maps/level11.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmj import Color, Map  # noqa: E402

FLOOR = -1.0
GALLERY = 4.3                     # the gallery's deck, 5.3 m over the floor
WEST, EAST = -12.0, 112.0         # the walls at either end
ARENA = (65.5, 104.5)             # between the two walls that close at the fight
GEN_SHAFT = (68.5, 70.9)          # the elevator by the generator, at the gallery's left end
SEC_SHAFT = (99.6, 102.0)         # the elevator by the fire panel, at its right end
GAP = (84.5, 86.5)                # where the gallery fell in: jumped across
SUNK = 0.05                       # the elevators' bottom stop, just under the floor: nobody catches on a deck's edge
RISE = GALLERY - FLOOR + SUNK

m = Map(130, 40)
(cam, backdrop, scenery, ground, platforms, triggers, arena, actors, zombies, crowds, front) = m.add_layers(
    "Camera", "Backdrop", "Scenery", "Ground", "Platforms", "Triggers", "Arena", "Actors", "Zombies", "Crowds", "Foreground")

# The view rises in the hangar so that the floor and the gallery are seen together.
camera = m.polyline(cam, "CameraScript", "Main Camera",
                    [(WEST - 3, 1.6), (60.0, 1.6), (66.0, 2.4), (EAST + 3, 2.4)], CameraYOffset=-0.3,
                    orthographicSize=6.5, background=Color("#ff1b1d2b"))

m.point(backdrop, "Sky", "Sky", 0.0, 2.0, sprite="level11/sky")
m.rect(backdrop, "ParallaxScript", "Sun", 4.0, 6.0, 10.0, 12.0, sprites="level01/sun_glow", ParallaxValue=0.92,
       tileWidth=6.0, order=-95)
m.rect(backdrop, "ParallaxScript", "CityFar", WEST - 1, 6.5 - 8, 62.0, 6.5, sprites="level01/far_0, level01/far_1",
       ParallaxValue=0.8, order=-90)
m.rect(backdrop, "ParallaxScript", "CityMid", WEST - 1, 5.5 - 7, 100.0, 5.5, sprites="level01/mid_0, level01/mid_1",
       ParallaxValue=0.5, order=-80)
m.rect(backdrop, "ParallaxScript", "CityNear", WEST - 1, 4.5 - 6, 120.0, 4.5,
       sprites="level01/near_0, level01/near_1", ParallaxValue=0.2, order=-70)

# The road in: the perimeter fence, towers, trucks, the checkpoint's sandbags.
for i, x in enumerate(range(-8, 60, 4)):
    m.point(scenery, "Prop", f"Fence{i}", float(x), FLOOR, sprite="level11/fence", order=-40)
for i, (x, flip) in enumerate([(6.0, False), (34.0, True), (58.0, False)]):
    m.point(scenery, "Prop", f"Tower{i}", x, FLOOR, sprite="level11/watchtower", order=-35, flipX=flip)
for i, x in enumerate([14.0, 44.0]):
    m.point(scenery, "Prop", f"Floodlight{i}", x, FLOOR, sprite="level11/floodlight", order=-30)
m.point(scenery, "Prop", "Truck0", 20.0, FLOOR, sprite="level11/army_truck", order=-12)
m.point(scenery, "Prop", "Truck1", 50.0, FLOOR, sprite="level11/army_truck", order=-12, flipX=True)
m.point(scenery, "Prop", "Car0", 28.0, FLOOR, sprite="level01/car_burnt_0", order=-10)
m.point(scenery, "Prop", "Crates0", 39.0, FLOOR, sprite="level11/crates", order=-11)
m.point(scenery, "Prop", "Sandbags0", 3.0, FLOOR, sprite="level11/sandbags", order=4, front=True)
m.point(scenery, "Prop", "Sandbags1", 55.0, FLOOR, sprite="level11/sandbags", order=4, front=True)
m.point(scenery, "Prop", "Barrel0", 31.0, FLOOR, sprite="level01/barrel", order=-9)
m.point(scenery, "Prop", "Debris0", 46.0, FLOOR, sprite="level01/debris_2", order=-9)
# The hangar's inside wall behind the fight, and crates under the gallery.
for i, x in enumerate([72.0, 85.0, 98.0]):
    m.point(scenery, "Prop", f"Hangar{i}", x, FLOOR, sprite="level11/hangar", order=-30, flipX=i == 1)
m.point(scenery, "Prop", "Crates1", 80.0, FLOOR, sprite="level11/crates", order=-11)
m.point(scenery, "Prop", "Sandbags2", 95.0, FLOOR, sprite="level11/sandbags", order=-11)

# One floor from wall to wall; the hangar's roof over the fight.
m.rect(ground, "Ground", "Street", WEST - 2, FLOOR - 10, EAST + 2, FLOOR, look="concrete")
m.rect(ground, "Ground", "WallLeft", WEST - 3, FLOOR, WEST, 16.0, look="concrete", edge=False)
m.rect(ground, "Ground", "WallRight", EAST, FLOOR, EAST + 3, 16.0, look="concrete", edge=False)
m.rect(ground, "Ground", "Roof", 64.0, 10.6, EAST + 3, 11.8, look="concrete", solid=False, edge=False,
       details=False, order=4)
wall0 = m.rect(ground, "Ground", "ArenaWallLeft", ARENA[0] - 1.0, FLOOR, ARENA[0], 10.6, look="concrete", edge=False)
wall1 = m.rect(ground, "Ground", "ArenaWallRight", ARENA[1], FLOOR, ARENA[1] + 1.0, 10.6, look="concrete",
               edge=False)

# The road's scaffolds and container stack (each high one with a step: a jump rises 2.6 m).
m.rect(platforms, "Platform", "Step0", 10.0, 0.4, 13.0, 0.7, look="scaffold", support=1.7)
m.rect(platforms, "Platform", "Scaffold0", 13.0, 2.1, 19.0, 2.4, look="scaffold", support=3.4)
m.rect(platforms, "Platform", "Step1", 36.0, 0.5, 39.0, 0.8, look="scaffold", support=1.8)
m.rect(platforms, "Platform", "Containers0", 39.5, 2.3, 45.5, 2.6, look="container", support=3.6)
# The gallery: the generator's deck and the panel's deck, with the fallen-in gap between.
m.rect(platforms, "Platform", "GeneratorDeck", GEN_SHAFT[1], GALLERY - 0.3, GAP[0], GALLERY, look="scaffold",
       support=RISE)
m.rect(platforms, "Platform", "PanelDeck", GAP[1], GALLERY - 0.3, SEC_SHAFT[0], GALLERY, look="scaffold",
       support=RISE)

# Supplies: on the road's scaffold and containers, and two on the bridge for the fight.
# Ammunition boxes: four rifle magazines and two pistol ones, as every level gives by now.
AMMO = dict(Type=0, CountClipToOther=4, CountAmmoToOther=30, CountClipToPistol=2, CountAmmoToPistol=15)
m.rect(triggers, "BoxController", "AmmoBox0", 15.4, 2.4, 16.6, 3.6, **AMMO)
m.rect(triggers, "BoxController", "ProvisionBox0", 42.4, 2.6, 43.6, 3.8, Type=1)
# The depot's armoury on the gallery: the rounds for the Commander's fight.
ARMOURY = dict(AMMO, CountClipToOther=8)
m.rect(triggers, "BoxController", "AmmoBox1", 80.4, GALLERY, 81.6, GALLERY + 1.2, **ARMOURY)
m.rect(triggers, "BoxController", "AmmoBox2", 88.0, GALLERY, 89.2, GALLERY + 1.2, **ARMOURY)

view = m.point(arena, "Marker", "ArenaView", 85.0, 3.0)
gun_at = m.point(arena, "Marker", "TurretGun", 103.4, FLOOR + 2.1)
turell = m.rect(arena, "Boss3Turell", "Turret", 95.4, GALLERY, 96.6, GALLERY + 2.0, allyDamage=50.0, gun=gun_at)
generator = m.rect(arena, "Boss3Generator", "Generator", 73.7, GALLERY, 75.3, GALLERY + 2.0, turell=turell,
                   segments=4, cooldownTime=1.5)
gen_elevator = m.rect(arena, "Boss3Elevator", "GeneratorElevator", GEN_SHAFT[0], FLOOR - SUNK - 0.3, GEN_SHAFT[1],
                      FLOOR - SUNK,
                      rise=RISE, elevatorTime=3.0)
sec_elevator = m.rect(arena, "Boss3Elevator", "PanelElevator", SEC_SHAFT[0], FLOOR - SUNK - 0.3, SEC_SHAFT[1],
                      FLOOR - SUNK,
                      rise=RISE, elevatorTime=3.0)
m.rect(arena, "Boss3PlayerLocation", "ByTheGenerator", GEN_SHAFT[0], GALLERY, GAP[0], GALLERY + 2.5,
       isGenerator=True)
m.rect(arena, "Boss3PlayerLocation", "OnThePanelDeck", GAP[1], GALLERY, SEC_SHAFT[1], GALLERY + 2.5,
       isGenerator=False)

m.point(actors, "Player", "Player", 0.0, FLOOR)
m.point(actors, "Managers", "Managers", 0.0, 8.0)
boss = m.point(actors, "Boss3AI", "Boss", 96.0, FLOOR, health=1100.0, reward=8000, faceLeft=True,
               granadeDamage=1.2, granadeInterval=6.0, elevator=gen_elevator, secElevator=sec_elevator,
               generator=generator, bossRoomLimitCols0=wall0, bossRoomLimitCols1=wall1)
m.rect(triggers, "CameraTargetTrigger", "BossArenaView", 65.8, FLOOR, 67.8, FLOOR + 4.0, backToDefaultTargetTimer=2.5,
       isOneShot=True, cameraTarget=view, targetChangeEv=camera, targetChangeEv2=boss)

# The road's zombies, mixed: walkers in the depot's rags, tramps and two that shoot; the toughest
# of the story, a fifth over the rooftops'.
STATS = {"Zombie": dict(health=27.5, damage=1.6), "SimpleBomjEnemy": dict(health=31.0, damage=2.2),
         "ShootingZombie": dict(health=21.0, damage=2.1)}
road = [("Zombie", 9.0, FLOOR, {"skin": "zombie0"}), ("Zombie", 12.5, FLOOR, {"skin": "zombie1"}),
        ("SimpleBomjEnemy", 16.0, 2.4, {}), ("Zombie", 22.0, FLOOR, {"skin": "zombie2"}),
        ("ShootingZombie", 26.0, FLOOR, {}), ("Zombie", 30.0, FLOOR, {"skin": "zombie0"}),
        ("SimpleBomjEnemy", 33.0, FLOOR, {"faceLeft": False}), ("Zombie", 41.0, 2.6, {"skin": "zombie1"}),
        ("ShootingZombie", 44.0, 2.6, {}), ("Zombie", 48.0, FLOOR, {"skin": "zombie2"}),
        ("SimpleBomjEnemy", 52.0, FLOOR, {}), ("Zombie", 56.0, FLOOR, {"skin": "zombie0"})]
for i, (cls, x, y, extra) in enumerate(road):
    props = {"faceLeft": True}
    props.update(STATS[cls])
    props.update(extra)
    m.point(zombies, cls, f"Zombie{i}", x, y, **props)

# At the depot's gate the dead keep coming: three more through the door by the last tower.
door = m.point(crowds, "Marker", "GateDoor", 63.0, FLOOR + 0.05)
wave_a = m.point(crowds, "Zombie", "GateA", 63.0, FLOOR + 0.05, faceLeft=True, skin="zombie1", **STATS["Zombie"])
wave_b = m.point(crowds, "SimpleBomjEnemy", "GateB", 63.0, FLOOR + 0.05, faceLeft=True, **STATS["SimpleBomjEnemy"])
m.rect(crowds, "SimpleZombieSpawn", "GateSpawn", 46.5, FLOOR, 48.0, FLOOR + 3.0, enemiesCount=3, delay=1.6,
       spawnPosition=door, template0=wave_a, template1=wave_b)

m.rect(front, "FrontPlane", "FrontPlane", -10.0, -2.6, 10.0, -1.0,
       sprites="level01/fg_0, level01/fg_1, level01/fg_2, level01/fg_3", vel=1.35)

OUT = "content/maps/Level11.tmj"
m.write(OUT)
# The map's own title, as the other levels carry it.
with open(OUT) as f:
    doc = json.load(f)
doc["properties"] = [{"name": "title", "type": "string", "value": "Level11"}]
with open(OUT, "w") as f:
    json.dump(doc, f, indent=1)
    f.write("\n")

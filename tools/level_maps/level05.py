"""Level05, the rail yard: the radio at the yard gate offers the lift job; taken, the hydraulic
lift brings the shield zombie up out of its pit; past it, the rail switch, and the rail truck
that runs through the zombies on the track; then a rope lift and a hydraulic step by the
sidings, and the way out.

Run from the repository root: python3 tools/level_maps/level05.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmj import Color, Map  # noqa: E402

ST = -1.0                  # the yard's floor
WEST, EAST = -12.0, 170.0
PIT = (40.0, 44.0)         # the hydraulic lift's pit
TRUCK = (56.0, 61.0)       # the truck at the start of its track
RIDE = 42.0                # metres down the track
CAMP_X = 10.0

m = Map(190, 40)
(cam, backdrop, scenery, ground, props, triggers, actors, zombies, mission) = m.add_layers(
    "Camera", "Backdrop", "Scenery", "Ground", "Props", "Triggers", "Actors", "Zombies", "Mission")

m.polyline(cam, "CameraScript", "Main Camera", [(WEST - 10, 1.6), (EAST + 10, 1.6)], CameraYOffset=2.0,
           background=Color("#ff1b2233"))
m.point(backdrop, "Sky", "Sky", 0.0, 2.0, sprite="level01/sky")
m.rect(backdrop, "ParallaxScript", "Sun", 2.0, 4.0, 8.0, 10.0, sprites="level01/sun_glow", ParallaxValue=0.92,
       tileWidth=6.0, order=-95)
m.rect(backdrop, "ParallaxScript", "CityFar", WEST - 1, 0.0, 60.0, 8.0, sprites="level01/far_1, level01/far_0",
       ParallaxValue=0.8, order=-90)
m.rect(backdrop, "ParallaxScript", "CityMid", WEST - 1, -0.5, 130.0, 6.5, sprites="level01/mid_1, level01/mid_0",
       ParallaxValue=0.5, order=-80)

# The yard: containers stacked behind the track, lamps, the gate.
for i, x in enumerate(range(-4, 168, 14)):
    m.point(scenery, "Prop", "Containers", float(x), ST, sprite="level01/container_rust", order=-30 + (i % 3))
for x in range(6, 168, 22):
    m.point(scenery, "Prop", "Lamp", float(x), ST, sprite="level01/lamp_post", order=-25)
m.point(scenery, "Prop", "Barrier", 30.0, ST, sprite="level01/barrier", order=-10)
m.point(scenery, "Prop", "Tyres", 104.0, ST, sprite="level01/tire_stack", order=-10)

m.rect(ground, "Ground", "YardWest", WEST - 2, ST - 7, PIT[0], ST, look="asphalt")
m.rect(ground, "Ground", "Pit", PIT[0], ST - 7, PIT[1], ST - 5.0, look="pit", edge=False)
m.rect(ground, "Ground", "PitWall", PIT[0] - 0.01, ST - 5.0, PIT[1] + 0.01, ST, look="pit", solid=False,
       edge=False, details=False, order=-5)
# The track runs in a shallow cutting, so the truck's deck is level with the yard.
CUT = (TRUCK[0], TRUCK[1] + RIDE)
m.rect(ground, "Ground", "YardMid", PIT[1], ST - 7, CUT[0], ST, look="dirt")
m.rect(ground, "Ground", "Cutting", CUT[0], ST - 7, CUT[1], ST - 0.5, look="dirt")
m.rect(ground, "Ground", "YardEast", CUT[1], ST - 7, EAST + 2, ST, look="dirt")
m.rect(ground, "Ground", "WestWall", WEST - 2, ST, WEST, 12.0, look="concrete", edge=False)
m.rect(ground, "Ground", "EastWall", EAST, ST, EAST + 2, 12.0, look="concrete", edge=False)
# The siding roof the rope lift serves, and the loading bank the hydraulic step rises to.
m.rect(ground, "Ground", "SidingRoof", 116.0, 3.6, 128.0, 4.0, look="concrete", details=False)
m.rect(ground, "Ground", "LoadingBank", 140.5, ST, 150.0, 1.4, look="concrete")

# The lid over the pit until the lift is up (blockCol), the lift itself (anim).
lid = m.rect(props, "Ground", "PitLid", PIT[0], ST - 0.3, PIT[1], ST, look="concrete", details=False)
# The deck takes 7 s to come up, so the lid is gone (3.5 s after the job is taken) while the
# shield zombie riding it is still well down the shaft.
lift = m.rect(props, "HydraulicLift", "HydraulicLift", PIT[0], ST - 5.3, PIT[1], ST - 5.0, rise=5.0, time=7.0)
truck = m.rect(props, "RailTruck", "RailTruck", TRUCK[0], ST - 0.5, TRUCK[1], ST, distance=RIDE, time=10.0)
m.rect(props, "ElivatorActivated", "RopeLift", 112.6, ST - 0.35, 115.4, ST, UpPoint=5.0, vel=1.6, ropeTop=7.5)
m.rect(props, "ElevatorAnim", "LoadingStep", 137.6, ST - 0.35, 140.4, ST, rise=2.4, time=2.0, isKick=True)

tank = m.point(zombies, "ZombieByKind", "ZombieTank", 42.0, ST - 5.0, kind="shield", faceLeft=True, hidden=True)
m.rect(triggers, "ZombieTankTrigger", "ZombieTankTrigger", 45.0, ST, 50.0, ST + 3.0, zombieTank=tank)
switch = m.rect(triggers, "MTPlayer", "RailSwitch", 52.0, ST, 53.5, ST + 2.0, trigNumber=5)
m.point(scenery, "Prop", "SwitchLever", 52.8, ST, sprite="lifts/kick_switch", order=5)
m.rect(triggers, "MTPlayer", "Radio", CAMP_X - 2, ST, CAMP_X + 2, ST + 3.0, trigNumber=0)
m.rect(triggers, "MTPlayer", "Way out", 160.0, ST, 162.0, ST + 4.0, trigNumber=7)
m.rect(triggers, "MTPlayer", "Gate", 163.0, ST, 164.0, ST + 4.0, trigNumber=6)
m.rect(triggers, "MTPlayer", "Gone", 166.0, ST, 168.0, ST + 4.0, trigNumber=8)
m.rect(triggers, "BoxController", "AmmoBox1", 121.4, 4.0, 122.6, 5.2, Type=0)
m.rect(triggers, "BoxController", "SupplyBox1", 145.4, 1.4, 146.6, 2.6, Type=1)

m.point(mission, "Mission05", "Mission05", CAMP_X, 6.0, campPositionX=CAMP_X, blockCol=lid, activationCol=switch,
        anim=lift, zombyTank=tank, zombyRig=tank)
m.point(actors, "Player", "Player", 0.0, ST)
m.point(actors, "Managers", "Managers", 0.0, 8.0)

for x in (20.0, 27.0, 33.0):
    m.point(zombies, "Zombie", "Zombie", x, ST, faceLeft=True)
# On the track, in the truck's way.
for x, kind in ((66.0, "standard"), (70.0, "tramp"), (74.0, "jumper"), (78.0, "standard"), (82.0, "tramp"),
                (86.0, "jumper"), (90.0, "standard"), (94.0, "tramp")):
    m.point(zombies, "ZombieByKind", "TrackZombie", x, ST - 0.5, kind=kind, faceLeft=True)
for x in (108.0, 126.0, 132.0, 152.0, 156.0):
    m.point(zombies, "ZombieByKind", "YardZombie", x, ST if x != 126.0 else 4.0, kind="tramp" if x > 130 else "standard",
            faceLeft=True)

m.write(os.path.join(os.path.dirname(__file__), "..", "..", "content", "maps", "Level05.tmj"))

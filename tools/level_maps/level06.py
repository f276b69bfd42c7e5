"""Level06, the underground car park: in through the roller door, across the lower deck past
parked cars, up the rope lift to the upper deck and out at its far end.

Run from the repository root: python3 tools/level_maps/level06.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from tmj import Color, Map  # noqa: E402

LOW, HIGH = -1.0, 5.0      # the two decks' floors
SHAFT = (84.2, 87.8)       # the lift between them
WEST, EAST = -12.0, 172.0  # the walls at either end

m = Map(190, 40)
(cam, backdrop, scenery, ground, props, triggers, actors, zombies) = m.add_layers(
    "Camera", "Backdrop", "Scenery", "Ground", "Props", "Triggers", "Actors", "Zombies")

player = None
m.polyline(cam, "CameraScript", "Main Camera",
           [(WEST - 10, 1.6), (88.5, 1.6), (92.5, 7.6), (EAST + 10, 7.6)], CameraYOffset=2.0,
           background=Color("#ff15161a"))

m.point(backdrop, "Sky", "Dark", 0.0, 4.0, sprite="carpark/sky")
m.rect(backdrop, "ParallaxScript", "LowerWall", WEST - 8, LOW - 0.2, 92.0, LOW + 5.8,
       sprites="carpark/wall_0, carpark/wall_1, carpark/wall_1", ParallaxValue=0.08, tileWidth=4.0, order=-60)
m.rect(backdrop, "ParallaxScript", "UpperWall", 80.0, HIGH - 0.2, EAST + 8, HIGH + 5.8,
       sprites="carpark/wall_1, carpark/wall_0, carpark/wall_1", ParallaxValue=0.08, tileWidth=4.0, order=-60)

# Pillars and strip lights; the street outside the door is left open.
for x in range(16, 84, 12):
    m.point(scenery, "Prop", "Pillar", float(x), LOW, sprite="carpark/pillar", order=-20)
    m.point(scenery, "Prop", "Lamp", x + 6.0, 4.5, sprite="carpark/lamp", order=-19)
for x in range(96, 170, 12):
    m.point(scenery, "Prop", "Pillar", float(x), HIGH, sprite="carpark/pillar", order=-20)
    m.point(scenery, "Prop", "Lamp", x + 6.0, 10.5, sprite="carpark/lamp", order=-19)
for x in (-6.0, 2.0):
    m.point(scenery, "Prop", "Lamp", x, 3.2, sprite="level01/lamp_post")

# The decks: one solid block each, the upper one's face is the lower deck's end wall.
m.rect(ground, "Ground", "Street", WEST - 2, LOW - 7, 10.0, LOW, look="asphalt")
m.rect(ground, "Ground", "LowerDeck", 10.0, LOW - 7, SHAFT[1], LOW, look="concrete")
m.rect(ground, "Ground", "UpperDeck", SHAFT[1] + 0.0, LOW - 7, EAST + 2, HIGH, look="concrete")
m.rect(ground, "Ground", "LowerCeiling", 10.0, 4.6, SHAFT[0] - 0.2, 5.6, look="concrete", solid=False,
       edge=False, details=False, order=4)
m.rect(ground, "Ground", "UpperCeiling", 80.0, 10.6, EAST + 2, 11.8, look="concrete", solid=False,
       edge=False, details=False, order=4)
m.rect(ground, "Ground", "WestWall", WEST - 2, LOW, WEST, 12.0, look="concrete", edge=False)
m.rect(ground, "Ground", "EastWall", EAST, HIGH, EAST + 2, 12.0, look="concrete", edge=False)

# The door in, the cars, the lift.
m.rect(props, "UndergroundParkingDoor", "ParkingDoor", 9.7, LOW, 10.3, LOW + 3.2)
m.rect(props, "CarCollision2", "RedCar", 20.0, LOW, 24.0, LOW + 1.2, sprite="car_sedan_red", alarm=True,
       changeOrder=True)
blue = m.rect(props, "CarActive", "BlueCar", 38.0, LOW, 42.0, LOW + 1.2, sprite="car_hatch_blue", flipX=True)
m.rect(props, "CarCollision", "GreenCar", 56.0, LOW, 60.0, LOW + 1.2, sprite="car_sedan_green", alarm=True)
m.rect(props, "CarCollision2", "WhiteVan", 118.0, HIGH, 122.0, HIGH + 1.45, sprite="car_van_white", alarm=True,
       changeOrder=True)
m.rect(props, "ElevatorControl", "Lift", SHAFT[0], LOW - 0.35, SHAFT[1], LOW, stops="0 0; 0 6",
       elevatorTime=3.0, isRope=True, ropeTop=9.3, isKick=True)

m.rect(triggers, "BoxController", "AmmoBox1", 47.4, LOW, 48.6, LOW + 1.2, Type=0, CountClipToOther=4,
       CountAmmoToOther=30, CountAmmoToPistol=15)
m.rect(triggers, "BoxController", "SupplyBox1", 139.4, HIGH, 140.6, HIGH + 1.2, Type=1)
m.rect(triggers, "EndLevelTrigger", "EndLevelTrigger", 164.0, HIGH, 168.0, HIGH + 4.0)

m.point(actors, "Player", "Player", 0.0, LOW)
m.point(actors, "Managers", "Managers", 0.0, 8.0)

# Deeper into the story than the street: tougher and harder-hitting than a kind's own values,
# for a survivor who carries a rifle by now.
TOUGH = {"standard": (12.0, 0.6), "tramp": (14.0, 1.0), "shooter": (10.0, 1.0)}
for x, kind in ((16, "standard"), (28, "standard"), (33, "tramp"), (46, "standard"), (52, "tramp"),
                (66, "standard"), (72, "standard"), (79, "tramp")):
    m.point(zombies, "ZombieByKind", "Zombie", float(x), LOW, kind=kind, faceLeft=True, health=TOUGH[kind][0],
            damage=TOUGH[kind][1])
for x, kind in ((97, "standard"), (104, "tramp"), (110, "shooter"), (127, "standard"), (133, "tramp"),
                (146, "shooter"), (152, "tramp"), (158, "standard")):
    m.point(zombies, "ZombieByKind", "Zombie", float(x), HIGH, kind=kind, faceLeft=True, health=TOUGH[kind][0],
            damage=TOUGH[kind][1])

# The blue hatchback's alarm goes off as he comes past it on the deck: it sags, its lights flash and
# it howls, whether he climbs it or not.
m.rect(triggers, "SkeletalAnimationTriggerComponent", "BlueCarAlarm", 35.0, LOW, 37.0, LOW + 2.0,
       animationName="animation2", isKick=False, anim=blue, soundPath="GameSounds/fallon auto")

m.write(os.path.join(os.path.dirname(__file__), "..", "..", "content", "maps", "Level06.tmj"))

#!/usr/bin/env python3
"""Draws the camp's six buildings at their five levels as SVG.

    python3 tools/camp_buildings/buildings.py            # writes content/art/camp/buildings/
    python3 tools/camp_buildings/buildings.py --out DIR  # somewhere else, to compare

Every building keeps one silhouette of its own through its levels, so a player knows it at a
glance whatever it has grown into: the living quarters a gabled house with a chimney, the
workshop a single-slope or saw-tooth roof over an open bay, the gun shop a counter under an
awning with a board on top, the warehouse a wide low store with big doors, the training field an
open yard of posts and targets, the fence a wall along the camp's edge. Level 0 is what a handful
of survivors throw together; level 4 is the finished building, and each level in between adds
what a player can see (size, a storey, lights, smoke, stock outside).

The drawings share the camp's look: flat shapes with a 2 px outline a shade darker than the
fill, one darker band on the side away from the light (right and below), warm lit windows, the
game's palette. The canvas is 200 x 186 px (3.1 x 2.9 m at 64 px a metre) with the ground line
at y = 182; the building's sign stands in front of its lower right corner, so nothing that says
what the building is hides there.
"""
import argparse
import math
import os

W, H = 200, 186
GROUND = 182

# The palette the camp draws with.
OUTLINE = "#15161a"
WOOD = "#8d5524"
WOOD_LIGHT = "#c68642"
WOOD_DARK = "#674333"
PLANK_GREY = "#6b5e55"
CANVAS = "#a0a88a"
CANVAS_GREEN = "#7d8f69"
TARP_BLUE = "#3f88c5"
METAL = "#3b3f4a"
METAL_DARK = "#2a2f3d"
STEEL = "#8d99ae"
CONCRETE = "#6d6a64"
CONCRETE_DARK = "#4f4a45"
BRICK = "#c8744a"
RUST = "#8a5a44"
OLIVE = "#4f5d56"
SAND = "#a0a88a"
LIGHT = "#f4f1ea"
WARM = "#e0b341"
ACCENT = "#f29e38"
RED = "#e0524d"
GLASS_DARK = "#2b313b"
HUT = "#7a8494"
STRAW = "#d9b36c"


def shade(color, k=0.78):
    """The colour's shade band: each channel scaled by k (78 % by default)."""
    c = color.lstrip("#")
    r, g, b = (int(c[i:i + 2], 16) for i in (0, 2, 4))
    return "#%02x%02x%02x" % (round(r * k), round(g * k), round(b * k))


def edge(color):
    return shade(color, 0.55)


def f(v):
    return ("%.2f" % v).rstrip("0").rstrip(".")


class Drawing:
    def __init__(self, note):
        self.note = note
        self.parts = []

    # ---- primitives ----
    def add(self, s):
        self.parts.append(s)

    def rect(self, x, y, w, h, fill, stroke=None, sw=2, rx=0, extra=""):
        stroke = edge(fill) if stroke is None else stroke
        st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke != "none" else ""
        r = f' rx="{f(rx)}"' if rx else ""
        self.add(f'<rect x="{f(x)}" y="{f(y)}" width="{f(w)}" height="{f(h)}"{r} fill="{fill}"{st}{extra}/>')

    def poly(self, pts, fill, stroke=None, sw=2, extra=""):
        stroke = edge(fill) if stroke is None else stroke
        p = " ".join(f"{f(x)},{f(y)}" for x, y in pts)
        st = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linejoin="round"' if stroke != "none" else ""
        self.add(f'<polygon points="{p}" fill="{fill}"{st}{extra}/>')

    def band(self, pts, color):
        """A shade band without outline."""
        self.poly(pts, color, stroke="none")

    def line(self, x1, y1, x2, y2, color, sw=2, cap="round", extra=""):
        self.add(f'<line x1="{f(x1)}" y1="{f(y1)}" x2="{f(x2)}" y2="{f(y2)}" stroke="{color}" '
                 f'stroke-width="{f(sw)}" stroke-linecap="{cap}"{extra}/>')

    def path(self, d, fill="none", stroke=None, sw=2, extra=""):
        st = f' stroke="{stroke}" stroke-width="{f(sw)}" stroke-linecap="round" stroke-linejoin="round"' if stroke else ""
        self.add(f'<path d="{d}" fill="{fill}"{st}{extra}/>')

    def circle(self, cx, cy, r, fill, stroke=None, sw=2, extra=""):
        stroke = edge(fill) if stroke is None and fill != "none" else stroke
        st = f' stroke="{stroke}" stroke-width="{f(sw)}"' if stroke and stroke != "none" else ""
        self.add(f'<circle cx="{f(cx)}" cy="{f(cy)}" r="{f(r)}" fill="{fill}"{st}{extra}/>')

    def ellipse(self, cx, cy, rx, ry, fill, extra=""):
        self.add(f'<ellipse cx="{f(cx)}" cy="{f(cy)}" rx="{f(rx)}" ry="{f(ry)}" fill="{fill}"{extra}/>')

    def svg(self):
        body = "\n  ".join(self.parts)
        return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}" '
                f'data-pivot="0.5 {(H - GROUND) / H:.4f}">\n  <!-- {self.note} -->\n  {body}\n</svg>\n')

    # ---- pieces shared by several buildings ----
    def shadow(self, half_width):
        self.ellipse(100, GROUND + 1, half_width, 5, OUTLINE, ' opacity="0.35"')

    def wall(self, x, y, w, h, fill, band_w=None):
        """A wall with its shade band on the right."""
        self.rect(x, y, w, h, fill)
        bw = band_w if band_w is not None else max(6, w * 0.16)
        self.band([(x + w - bw, y + 1), (x + w - 1, y + 1), (x + w - 1, y + h - 1), (x + w - bw, y + h - 1)], shade(fill))

    def ribbed(self, x, y, w, h, fill, step, vertical=True, k=0.65):
        """A wall with seams every step px: boards, or the ribs of a metal sheet."""
        self.wall(x, y, w, h, fill)
        c = shade(fill, k)
        if vertical:
            xx = x + step
            while xx < x + w - 2:
                self.line(xx, y + 2, xx, y + h - 2, c, 1.5)
                xx += step
        else:
            yy = y + step
            while yy < y + h - 2:
                self.line(x + 2, yy, x + w - 2, yy, c, 1.5)
                yy += step

    def planks(self, x, y, w, h, fill, step=9, vertical=True):
        self.ribbed(x, y, w, h, fill, step, vertical, 0.65)

    def bricks(self, x, y, w, h, fill=BRICK):
        self.wall(x, y, w, h, fill)
        c = shade(fill, 0.7)
        row = 0
        yy = y + 8
        while yy < y + h - 2:
            self.line(x + 2, yy, x + w - 2, yy, c, 1.2)
            off = 7 if row % 2 else 0
            xx = x + 14 + off
            while xx < x + w - 3:
                self.line(xx, yy - 8 + 1, xx, yy - 1, c, 1.2)
                xx += 16
            yy += 8
            row += 1

    def corrugated(self, x, y, w, h, fill, step=6, vertical=True):
        self.ribbed(x, y, w, h, fill, step, vertical, 0.7)

    def window(self, x, y, w, h, lit=True, frame=WOOD_DARK, cross=True, curtain=False):
        self.rect(x, y, w, h, WARM if lit else GLASS_DARK, stroke=frame, sw=2)
        if lit:
            self.band([(x + w * 0.62, y + 1), (x + w - 1, y + 1), (x + w - 1, y + h - 1), (x + w * 0.62, y + h - 1)], shade(WARM, 0.88))
        if curtain:
            self.band([(x + 1, y + 1), (x + w * 0.3, y + 1), (x + w * 0.18, y + h - 1), (x + 1, y + h - 1)], RED)
        if cross:
            self.line(x + w / 2, y + 1, x + w / 2, y + h - 1, frame, 1.5)
            self.line(x + 1, y + h / 2, x + w - 1, y + h / 2, frame, 1.5)

    def door(self, x, y, w, h, fill=WOOD_DARK, knob=True):
        self.rect(x, y, w, h, fill)
        self.band([(x + w * 0.7, y + 1), (x + w - 1, y + 1), (x + w - 1, y + h), (x + w * 0.7, y + h)], shade(fill))
        if knob:
            self.circle(x + w * 0.78, y + h * 0.55, 1.6, WARM, stroke="none")

    def gable(self, x, y, w, h, fill, overhang=6):
        """A pitched roof from (x, y + h) to (x + w, y + h) with its ridge h above."""
        cx = x + w / 2
        self.poly([(x - overhang, y + h), (cx, y), (x + w + overhang, y + h)], fill)
        self.band([(cx, y + 2), (x + w + overhang - 3, y + h - 1), (cx + (w / 2) * 0.35, y + h - 1)], shade(fill))

    def smoke(self, x, y, puffs=3):
        for i in range(puffs):
            r = 3.5 + i * 1.6
            self.circle(x + i * 5, y - i * 9, r, LIGHT, stroke="none", extra=f' opacity="{f(0.5 - i * 0.12)}"')

    def sandbags(self, x, rows=2, count=3):
        for r in range(rows):
            n = count - r
            for i in range(n):
                bx = x + i * 15 + r * 7.5
                by = GROUND - 7 - r * 7
                self.rect(bx, by, 15, 8, SAND, rx=3.5, sw=1.5)

    def crate(self, x, y, s, fill=WOOD):
        self.rect(x, y, s, s, fill)
        c = shade(fill, 0.7)
        self.line(x + 2, y + 2, x + s - 2, y + s - 2, c, 2)
        self.line(x + s - 2, y + 2, x + 2, y + s - 2, c, 2)

    def barrel(self, x, y, w, h, fill=RUST):
        self.rect(x, y, w, h, fill, rx=2)
        self.band([(x + w * 0.68, y + 1), (x + w - 1, y + 1), (x + w - 1, y + h - 1), (x + w * 0.68, y + h - 1)], shade(fill))
        self.line(x + 1, y + h * 0.3, x + w - 1, y + h * 0.3, shade(fill, 0.6), 1.5)
        self.line(x + 1, y + h * 0.7, x + w - 1, y + h * 0.7, shade(fill, 0.6), 1.5)

    def tyre(self, cx, cy, r):
        self.circle(cx, cy, r, "#23252c", stroke=OUTLINE, sw=1.5)
        self.circle(cx, cy, r * 0.45, "#1b2233", stroke="none")

    def lamp(self, x, y):
        """A bare bulb with its glow, hung or on a bracket."""
        self.circle(x, y, 7, WARM, stroke="none", extra=' opacity="0.25"')
        self.circle(x, y, 2.6, "#fff2c4", stroke="none")

    def floodlight(self, x, y, facing=1):
        self.line(x, GROUND, x, y, METAL, 3)
        self.rect(x - 6 if facing > 0 else x - 4, y - 5, 10, 8, METAL, rx=1.5, sw=1.5)
        self.poly([(x + 4 * facing, y - 4), (x + 38 * facing, y + 26), (x + 10 * facing, y + 30)], "#fff2c4",
                  stroke="none", extra=' opacity="0.18"')
        self.circle(x + 3 * facing, y - 1, 2.4, "#fff2c4", stroke="none")

    def flag(self, x, top, color=RED, foot=GROUND):
        self.line(x, foot, x, top, STEEL, 2.5)
        self.poly([(x + 1, top + 1), (x + 24, top + 6), (x + 1, top + 13)], color)


# What each building is at each level, for the note at the top of its file.
LOOKS = {
    "the living quarters": [
        "a patched tent and a camp fire, where the first survivors sleep",
        "a plank hut with a stove pipe and one lit window",
        "a log cabin with a brick chimney, a porch and curtains",
        "a two-storey house, brick below and boards above",
        "the finished home: two storeys, a dormer, a balcony and solar panels"
    ],
    "the workshop": [
        "a bench and a vice in the open under a tarp on two poles",
        "a lean-to of corrugated sheets, open at the front, a stove pipe",
        "a garage with its shutter half up, sparks at the bench, a smoking stack",
        "a brick shop with a saw-tooth roof of skylights and a wide bay",
        "the finished works: a saw-tooth hall, a tall chimney and a jib crane"
    ],
    "the gun shop": [
        "guns laid out on crates under a sunshade, an ammunition box beside",
        "a market stall with a striped awning and a rack of rifles",
        "a plank kiosk with a barred counter, an awning and a board on the roof",
        "a steel-clad shop, a big barred counter, a rifle board and ammunition outside",
        "the finished armoury: concrete, a lit rifle board, a shutter over a wall of guns"
    ],
    "the warehouse": [
        "crates and sacks on pallets under a roped tarp, weighed down with tyres",
        "a rusty shipping container with crates beside it",
        "two containers, one on the other, a ladder and barrels",
        "a round-roofed hut of corrugated iron with wide double doors",
        "the finished store: a long hangar, a roll-up door, a loading ramp and floodlights"
    ],
    "the training field": [
        "a straw dummy on a stake, a tyre and bottles on a plank to shoot at",
        "a pull-up bar, a dummy and a target on a stand",
        "a firing line of sandbags, three targets and a flag",
        "an obstacle course: a wall with a rope, a bar, a tyre run, targets and a flag",
        "the finished field: a covered firing line, a lookout tower with a flag, a climbing wall"
    ],
    "the fence": [
        "stakes with a strand of barbed wire and a barricade of pallets and tyres",
        "a fence of rough planks on rails",
        "sheet-metal panels with a braced gate",
        "a brick wall with barbed wire, sandbags and a steel gate",
        "the finished wall: concrete, two watchtowers with lights, wire along the top"
    ],
}


def start(title, level):
    """A drawing headed by what the building is at this level."""
    return Drawing(f"{title} at level {level}: {LOOKS[title][level]}")


# ---------------------------------------------------------------- living quarters
# A home: a gabled roof with a chimney that smokes, lit windows, washing on a line.

def washing(d, x1, x2, y):
    d.line(x1, y, x2, y, LIGHT, 1)
    cols = [TARP_BLUE, LIGHT, RED, CANVAS_GREEN]
    n = max(1, int((x2 - x1 - 6) // 11))
    for i in range(n):
        cx = x1 + 6 + i * 11
        d.rect(cx, y, 7, 9 + (i % 2) * 3, cols[i % len(cols)], sw=1)


def lifehouse(level):
    d = start("the living quarters", level)
    if level == 0:
        d.shadow(70)
        # Tent, patched, guy ropes to pegs.
        d.line(30, GROUND, 52, 118, CANVAS, 1)
        d.poly([(40, GROUND), (82, 112), (124, GROUND)], CANVAS)
        d.band([(82, 114), (122, GROUND - 1), (104, GROUND - 1)], shade(CANVAS))
        d.rect(92, 150, 14, 12, TARP_BLUE, sw=1.5, extra=' transform="rotate(-18 99 156)"')
        d.poly([(72, GROUND), (82, 138), (92, GROUND)], OUTLINE, stroke="none")
        d.rect(68, GROUND - 8, 26, 8, RED, rx=4, sw=1.5)  # a sleeping bag out of the door
        d.line(82, 112, 82, 104, WOOD, 3)
        d.line(124, GROUND, 136, 150, CANVAS, 1)
        # Washing line from the tent pole to a stick.
        d.line(160, GROUND, 160, 126, WOOD, 3)
        washing(d, 84, 160, 112 + 16)
        # Camp fire with a pot on a tripod.
        for x in (12, 20, 28):
            d.line(x - 4, GROUND, x + 4, GROUND - 4, WOOD_DARK, 3)
        d.poly([(14, GROUND - 3), (20, GROUND - 18), (26, GROUND - 3)], ACCENT, stroke="none")
        d.poly([(17, GROUND - 3), (20, GROUND - 11), (23, GROUND - 3)], WARM, stroke="none")
        d.line(8, GROUND, 20, GROUND - 30, METAL, 1.5)
        d.line(32, GROUND, 20, GROUND - 30, METAL, 1.5)
        d.rect(15, GROUND - 27, 10, 7, METAL, sw=1.5)
        d.smoke(20, GROUND - 36, 2)
    elif level == 1:
        d.shadow(76)
        d.line(118, 100, 118, 86, METAL, 5, cap="butt")  # stove pipe
        d.smoke(121, 80, 3)
        d.planks(36, 122, 104, 60, PLANK_GREY)
        d.gable(36, 92, 104, 30, WOOD_DARK)
        d.rect(56, 104, 22, 10, TARP_BLUE, sw=1.5, extra=' transform="rotate(-22 67 109)"')  # tarp patch
        d.door(48, 140, 22, 42)
        d.window(88, 136, 22, 18)
        washing(d, 142, 190, 128)
        d.line(190, GROUND, 190, 124, WOOD, 3)
        d.line(140, 128, 142, 128, LIGHT, 1)
    elif level == 2:
        d.shadow(84)
        d.rect(120, 64, 14, 30, BRICK)
        d.rect(117, 60, 20, 6, CONCRETE_DARK, sw=1.5)
        d.smoke(127, 52, 3)
        d.planks(24, 110, 140, 72, WOOD, step=8, vertical=False)
        d.gable(24, 70, 140, 40, WOOD_DARK, overhang=8)
        d.window(90, 82, 16, 14)  # attic window
        d.window(34, 124, 26, 22, curtain=True)
        d.door(72, 128, 24, 54)
        d.window(108, 124, 26, 22, curtain=True)
        # Porch: a roof on two posts and a bench.
        d.poly([(64, 116), (104, 116), (108, 122), (60, 122)], WOOD_DARK)
        d.line(64, 122, 64, GROUND, WOOD_LIGHT, 3)
        d.line(104, 122, 104, GROUND, WOOD_LIGHT, 3)
        d.lamp(100, 128)
        d.rect(30, 164, 30, 5, WOOD_LIGHT, sw=1.5)
        d.line(33, 169, 33, GROUND, WOOD_DARK, 2)
        d.line(57, 169, 57, GROUND, WOOD_DARK, 2)
    elif level == 3:
        d.shadow(88)
        d.rect(126, 34, 16, 34, BRICK)
        d.rect(123, 30, 22, 6, CONCRETE_DARK, sw=1.5)
        d.smoke(133, 22, 3)
        d.bricks(20, 128, 152, 54)
        d.planks(20, 80, 152, 48, PLANK_GREY, step=8, vertical=False)
        d.rect(16, 125, 160, 6, CONCRETE_DARK, sw=1.5)  # floor ledge
        d.gable(20, 44, 152, 36, WOOD_DARK, overhang=8)
        d.window(88, 56, 16, 14)
        for x in (32, 80, 128):
            d.window(x, 90, 26, 24, curtain=True)
        d.window(30, 140, 28, 24)
        d.door(82, 136, 26, 46)
        d.lamp(114, 140)
        d.window(120, 140, 28, 24, curtain=True)
        washing(d, 0, 18, 132)
    else:
        d.shadow(94)
        d.rect(140, 24, 16, 28, BRICK)
        d.rect(137, 20, 22, 6, CONCRETE_DARK, sw=1.5)
        d.smoke(147, 13, 2)
        d.line(44, 40, 44, 12, STEEL, 1.5)  # radio antenna
        d.line(38, 18, 50, 18, STEEL, 1.5)
        d.line(40, 24, 48, 24, STEEL, 1.5)
        d.bricks(10, 122, 180, 60)
        d.bricks(10, 76, 180, 46, fill="#b9694a")
        d.rect(6, 119, 188, 6, CONCRETE_DARK, sw=1.5)
        d.gable(10, 30, 180, 46, WOOD_DARK, overhang=8)
        # Solar panels on the roof's front.
        d.poly([(28, 66), (52, 42), (78, 42), (54, 66)], "#2f4a6b", stroke=STEEL, sw=1.5)
        d.line(40, 54, 66, 54, STEEL, 1)
        d.line(53, 42, 41, 66, STEEL, 0.8)
        # Dormer.
        d.rect(88, 44, 26, 22, PLANK_GREY)
        d.poly([(84, 46), (101, 32), (118, 46)], WOOD_DARK)
        d.window(93, 49, 16, 13)
        for x in (22, 64, 136):
            d.window(x, 86, 28, 24, curtain=True)
        # Balcony over the door.
        d.window(96, 84, 26, 28, curtain=True)
        d.rect(84, 110, 50, 5, CONCRETE, sw=1.5)
        for x in range(86, 134, 6):
            d.line(x, 110, x, 100, STEEL, 1.2)
        d.line(84, 100, 134, 100, STEEL, 2)
        d.window(20, 136, 30, 26)
        d.window(58, 136, 24, 26)
        d.door(94, 132, 30, 50, fill="#4a3b4f")
        d.lamp(130, 138)
        d.window(136, 136, 30, 26, curtain=True)
        d.rect(136, 162, 30, 6, WOOD, sw=1.5)  # flower box
        for i, c in enumerate((RED, WARM, RED, LIGHT)):
            d.circle(140 + i * 7, 160, 2.6, c, stroke="none")
    return d


# ---------------------------------------------------------------- workshop
# Where weapons are mended: a single-slope (later saw-tooth) roof over a wide open bay with a
# bench and a vice, a stack that smokes, sparks at the bench.

def bench(d, x, y, w):
    """A workbench with a vice, and a pegboard of tools behind it."""
    d.rect(x, y, w, 5, WOOD_LIGHT, sw=1.5)
    d.line(x + 3, y + 5, x + 3, GROUND, WOOD_DARK, 2.5)
    d.line(x + w - 3, y + 5, x + w - 3, GROUND, WOOD_DARK, 2.5)
    d.line(x + 3, GROUND - 8, x + w - 3, GROUND - 8, WOOD_DARK, 2)
    d.rect(x + 4, y - 7, 10, 7, STEEL, sw=1.5)  # vice
    d.line(x + 9, y - 7, x + 9, y - 12, STEEL, 2)


def tools_on_wall(d, x, y):
    d.line(x, y, x, y + 16, STEEL, 2.5)          # spanner
    d.circle(x, y, 3, "none", stroke=STEEL, sw=2)
    d.line(x + 9, y - 2, x + 9, y + 16, WOOD_LIGHT, 2.5)  # hammer
    d.rect(x + 5, y - 4, 9, 5, STEEL, sw=1)
    d.line(x + 19, y, x + 19, y + 14, RED, 3)     # screwdriver
    d.line(x + 19, y + 14, x + 19, y + 18, STEEL, 1.5)


def sparks(d, x, y):
    d.circle(x, y, 6, WARM, stroke="none", extra=' opacity="0.35"')
    for a in (200, 230, 260, 300, 330):
        r = math.radians(a)
        d.line(x, y, x + 9 * math.cos(r), y + 9 * math.sin(r), "#fff2c4", 1.2)


def gear(d, cx, cy, r, color=ACCENT):
    teeth = []
    for i in range(16):
        a = math.pi * 2 * i / 16
        rr = r if i % 2 == 0 else r * 0.78
        teeth.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    d.poly(teeth, color, stroke=edge(color), sw=1.5)
    d.circle(cx, cy, r * 0.35, OUTLINE, stroke="none")


def workshop(level):
    d = start("the workshop", level)
    if level == 0:
        d.shadow(70)
        # A tarp stretched from a tall pole to a short one: one slope, the workshop's line.
        d.line(30, GROUND, 30, 110, WOOD, 4)
        d.line(150, GROUND, 150, 132, WOOD, 4)
        d.poly([(22, 108), (158, 130), (154, 138), (26, 118)], TARP_BLUE)
        d.band([(90, 121), (158, 131), (154, 138), (90, 128)], shade(TARP_BLUE))
        d.line(22, 108, 10, GROUND, LIGHT, 1)
        d.line(158, 130, 174, GROUND, LIGHT, 1)
        d.rect(32, 122, 52, 30, WOOD_DARK, sw=1.5)  # a pegboard on the tall pole
        for x in range(38, 82, 8):
            for y in range(128, 150, 7):
                d.circle(x, y, 0.9, shade(WOOD_DARK, 0.6), stroke="none")
        bench(d, 52, 154, 62)
        sparks(d, 66, 142)
        d.barrel(124, 152, 20, 30, RUST)
        d.rect(70, 149, 18, 5, METAL, sw=1)  # a pistol on the bench being mended
        d.line(84, 154, 84, 158, METAL, 3)
        tools_on_wall(d, 42, 130)
    elif level == 1:
        d.shadow(78)
        d.line(136, 98, 136, 74, METAL, 5, cap="butt")
        d.smoke(139, 68, 3)
        # Back wall and sides of corrugated iron, the front open.
        d.corrugated(26, 104, 132, 78, "#5c6570")
        d.rect(34, 118, 116, 64, "#23262c", stroke="none")  # the dark inside
        d.poly([(16, 92), (168, 114), (168, 122), (16, 102)], STEEL)
        d.band([(92, 104), (168, 116), (168, 122), (92, 113)], shade(STEEL))
        d.line(34, 118, 34, GROUND, METAL, 4)
        d.line(150, 118, 150, GROUND, METAL, 4)
        tools_on_wall(d, 44, 128)
        bench(d, 60, 156, 64)
        sparks(d, 76, 144)
        d.lamp(96, 126)
        d.line(96, 116, 96, 123, OUTLINE, 1)
        d.tyre(14, 170, 12)
    elif level == 2:
        d.shadow(86)
        d.line(158, 72, 158, 40, METAL, 6, cap="butt")
        d.rect(154, 36, 8, 5, METAL_DARK, sw=1)
        d.smoke(161, 30, 3)
        d.corrugated(18, 80, 164, 102, "#5c6570")
        d.poly([(10, 66), (190, 84), (190, 92), (10, 76)], STEEL)
        d.band([(100, 75), (190, 85), (190, 92), (100, 84)], shade(STEEL))
        # Shutter half up over the bay: the bench shows below it.
        d.rect(30, 104, 104, 78, "#23262c", stroke=METAL_DARK)
        d.corrugated(30, 104, 104, 34, STEEL, step=5, vertical=False)
        d.rect(28, 100, 108, 6, METAL_DARK, sw=1.5)
        bench(d, 48, 158, 70)
        sparks(d, 64, 146)
        d.lamp(84, 145)
        d.line(120, 148, 120, GROUND, STEEL, 2)  # a gas bottle by the bench
        d.rect(114, 152, 12, 30, RED, rx=5, sw=1.5)
        gear(d, 156, 112, 12)
        d.window(146, 134, 22, 14, lit=True)
    elif level == 3:
        d.shadow(90)
        d.rect(164, 30, 14, 50, BRICK)
        d.rect(161, 26, 20, 6, CONCRETE_DARK, sw=1.5)
        d.smoke(171, 18, 3)
        # Saw-tooth roof: two teeth, each with its glazed upright face.
        for i, x in enumerate((14, 96)):
            d.poly([(x, 80), (x, 50), (x + 86, 80)], STEEL)
            d.rect(x + 1, 51, 6, 29, "#8fb8d9", stroke="none")
            d.band([(x + 43, 66), (x + 86, 80), (x + 43, 80)], shade(STEEL))
        d.bricks(14, 80, 168, 102)
        d.rect(10, 78, 176, 5, CONCRETE_DARK, sw=1.5)
        d.rect(26, 104, 100, 78, "#23262c", stroke=CONCRETE_DARK)
        d.corrugated(26, 104, 100, 24, STEEL, step=5, vertical=False)
        bench(d, 40, 156, 72)
        sparks(d, 56, 144)
        d.lamp(76, 138)
        d.lamp(108, 138)
        gear(d, 152, 100, 14)
        d.window(138, 124, 30, 20)
    else:
        d.shadow(96)
        d.rect(172, 16, 16, 52, BRICK)
        for y in (26, 42):
            d.line(172, y, 188, y, shade(BRICK, 0.7), 2)
        d.rect(169, 14, 22, 6, CONCRETE_DARK, sw=1.5)
        d.smoke(180, 8, 1)
        for x in (6, 60, 114):
            d.poly([(x, 68), (x, 38), (x + 54, 68)], STEEL)
            d.rect(x + 1, 39, 6, 29, "#8fb8d9", stroke="none")
            d.band([(x + 27, 53), (x + 54, 68), (x + 27, 68)], shade(STEEL))
        d.wall(6, 68, 162, 114, CONCRETE)
        d.rect(2, 66, 170, 6, CONCRETE_DARK, sw=1.5)
        gear(d, 38, 88, 13)
        d.rect(56, 80, 100, 12, OUTLINE, stroke=ACCENT, sw=1.5)  # a lit strip over the bay
        d.rect(60, 84, 92, 4, WARM, stroke="none")
        d.rect(18, 100, 116, 82, "#23262c", stroke=CONCRETE_DARK)
        d.corrugated(18, 100, 116, 18, STEEL, step=5, vertical=False)
        bench(d, 30, 156, 60)
        sparks(d, 44, 144)
        bench(d, 98, 156, 30)
        d.lamp(60, 130)
        d.lamp(100, 130)
        d.rect(140, 120, 24, 18, GLASS_DARK, stroke=CONCRETE_DARK)
        d.window(140, 120, 24, 18)
        # A jib crane at the corner with its hook and a load.
        d.line(190, GROUND, 190, 74, METAL, 4)
        d.line(190, 78, 150, 78, METAL, 3)
        d.line(190, 96, 170, 78, METAL, 2)
        d.line(156, 78, 156, 100, OUTLINE, 1)
        d.path("M153 100 q3 6 6 0", stroke=STEEL, sw=2)
    return d


# ---------------------------------------------------------------- gun shop
# A counter under an awning, guns on a rack behind it and a board with a gun on top.

def rifle(d, x, y, s=1.0, color=METAL):
    d.poly([(x, y), (x + 30 * s, y), (x + 30 * s, y + 3 * s), (x + 12 * s, y + 3 * s), (x + 10 * s, y + 8 * s),
            (x + 6 * s, y + 8 * s), (x + 6 * s, y + 3 * s), (x, y + 4 * s)], color, stroke=OUTLINE, sw=1)
    d.poly([(x - 8 * s, y + 1 * s), (x, y), (x, y + 4 * s), (x - 8 * s, y + 6 * s)], WOOD, stroke=OUTLINE, sw=1)


def rack(d, x, y, n, vertical=True):
    """Long guns standing in a rack."""
    for i in range(n):
        gx = x + i * 8
        d.line(gx, y, gx, y + 34, METAL, 3)
        d.line(gx, y + 24, gx, y + 36, WOOD, 4)


def awning(d, x, y, w, h, stripes=6):
    sw = w / stripes
    for i in range(stripes):
        c = ACCENT if i % 2 == 0 else LIGHT
        d.poly([(x + i * sw, y), (x + (i + 1) * sw, y), (x + (i + 1) * sw + 3, y + h), (x + i * sw + 3, y + h)], c,
               stroke="none")
    d.line(x, y, x + w, y, shade(ACCENT, 0.6), 2)
    for i in range(stripes):
        d.path(f"M{f(x + i * sw + 3)} {f(y + h)} q{f(sw / 2)} 6 {f(sw)} 0",
               fill=ACCENT if i % 2 == 0 else LIGHT, stroke=shade(ACCENT, 0.6), sw=1)


def board(d, x, y, w, h, lit=False):
    """The shop's board with a pistol on it."""
    d.rect(x, y, w, h, OUTLINE, stroke=WOOD_DARK if not lit else ACCENT, sw=2, rx=2)
    s = h / 24
    cx = x + w / 2 - 15 * s
    cy = y + h / 2 - 6 * s
    col = WARM if lit else ACCENT
    d.path(f"M{f(cx)} {f(cy)} h{f(30 * s)} v{f(6 * s)} h{f(-16 * s)} l{f(-3 * s)} {f(11 * s)} h{f(-7 * s)} "
           f"l{f(3 * s)} {f(-11 * s)} h{f(-7 * s)} z", fill=col)
    if lit:
        d.rect(x - 3, y - 3, w + 6, h + 6, WARM, stroke="none", rx=4, extra=' opacity="0.18"')


def gunshop(level):
    d = start("the gun shop", level)
    if level == 0:
        d.shadow(70)
        # A sunshade on a pole over two crates and a plank: the first counter.
        d.line(84, GROUND, 84, 104, STEEL, 2.5)
        d.path("M40 116 Q84 88 128 116 Z", fill=ACCENT, stroke=shade(ACCENT, 0.6), sw=2)
        d.path("M62 104 Q84 96 84 92 L84 116 Z", fill=LIGHT)
        d.path("M106 104 Q84 96 84 92 L84 116 Z", fill=LIGHT)
        d.crate(42, 156, 26)
        d.crate(104, 156, 26)
        d.rect(36, 150, 100, 6, WOOD_LIGHT, sw=1.5)
        rifle(d, 50, 142, 1.0)
        rifle(d, 96, 144, 0.7)
        d.rect(118, 146, 12, 4, METAL, stroke=OUTLINE, sw=1)
        d.rect(140, 166, 22, 16, OLIVE)   # ammunition box
        d.rect(146, 163, 10, 4, METAL, sw=1)
        d.line(28, GROUND, 30, 134, WOOD, 2.5)  # a rifle leaning on a stake
        rifle(d, 12, 150, 0.8)
    elif level == 1:
        d.shadow(78)
        d.line(28, GROUND, 28, 100, WOOD, 4)
        d.line(152, GROUND, 152, 100, WOOD, 4)
        d.planks(26, 104, 128, 40, WOOD_DARK, step=8)   # back boards
        rack(d, 40, 108, 5)
        rifle(d, 100, 114, 1.0)
        rifle(d, 100, 128, 1.0)
        awning(d, 18, 92, 144, 14, stripes=6)
        d.planks(22, 146, 136, 36, WOOD, step=10, vertical=False)  # counter
        d.rect(20, 142, 140, 6, WOOD_LIGHT, sw=1.5)
        d.rect(44, 136, 16, 6, METAL, stroke=OUTLINE, sw=1)
        d.rect(66, 134, 12, 8, OLIVE, sw=1)
        d.rect(164, 168, 24, 14, OLIVE)
    elif level == 2:
        d.shadow(84)
        board(d, 40, 50, 80, 26)
        d.line(54, 76, 54, 82, WOOD_DARK, 3)
        d.line(106, 76, 106, 82, WOOD_DARK, 3)
        d.planks(20, 82, 140, 100, WOOD_DARK, step=9)
        d.rect(16, 78, 148, 6, PLANK_GREY, sw=1.5)
        d.rect(32, 104, 90, 40, "#23262c", stroke=WOOD)
        rack(d, 40, 108, 4)
        rifle(d, 84, 114, 1.0)
        rifle(d, 84, 128, 1.0)
        for x in range(44, 122, 12):
            d.line(x, 104, x, 144, STEEL, 1.5)
        awning(d, 26, 96, 102, 10, stripes=5)
        d.rect(28, 144, 98, 6, WOOD_LIGHT, sw=1.5)
        d.door(130, 128, 22, 54)
        d.crate(22, 160, 22)
        d.rect(46, 168, 22, 14, OLIVE)
    elif level == 3:
        d.shadow(90)
        # A rifle board on a frame over the roof.
        d.line(40, 70, 40, 44, METAL, 3)
        d.line(140, 70, 140, 44, METAL, 3)
        d.rect(28, 20, 124, 30, OUTLINE, stroke=METAL, sw=2, rx=2)
        rifle(d, 62, 30, 2.0, color=ACCENT)
        d.corrugated(14, 70, 172, 112, "#5c6570")
        d.rect(10, 66, 180, 7, METAL_DARK, sw=1.5)
        d.rect(24, 96, 112, 48, "#23262c", stroke=METAL_DARK)
        rack(d, 30, 102, 5)
        rifle(d, 84, 106, 1.1)
        rifle(d, 84, 120, 1.1)
        d.lamp(80, 102)
        for x in range(34, 136, 11):
            d.line(x, 96, x, 144, STEEL, 1.5)
        awning(d, 16, 86, 128, 12, stripes=6)
        d.rect(20, 144, 120, 6, STEEL, sw=1.5)
        d.door(142, 124, 24, 58, fill=METAL_DARK)
        for x, y in ((20, 164), (44, 164), (32, 150)):
            d.rect(x, y, 22, 14 if y == 150 else 18, OLIVE)
            d.rect(x + 6, y - 3, 10, 3, METAL, sw=1)
    else:
        d.shadow(96)
        # The lit board with a big rifle, on a steel frame.
        d.line(48, 52, 48, 34, METAL, 4)
        d.line(132, 52, 132, 34, METAL, 4)
        d.rect(14, 2, 152, 36, WARM, stroke="none", rx=6, extra=' opacity="0.2"')
        d.rect(18, 6, 144, 30, OUTLINE, stroke=ACCENT, sw=2.5, rx=2)
        rifle(d, 58, 14, 2.4, color=WARM)
        for x in range(24, 160, 14):
            d.circle(x, 6, 1.8, "#fff2c4", stroke="none")
        d.wall(6, 52, 188, 130, CONCRETE)
        d.rect(2, 48, 196, 8, CONCRETE_DARK, sw=1.5)
        for x in range(10, 194, 24):
            d.rect(x, 42, 12, 6, CONCRETE_DARK, sw=1.5)
        # The shutter rolled up over a wall of guns and a counter.
        d.rect(18, 70, 132, 80, "#23262c", stroke=CONCRETE_DARK)
        for row, y in enumerate((96, 112, 128)):
            for i in range(3):
                rifle(d, 34 + i * 40, y, 0.95)
        rack(d, 24, 74, 3)
        d.lamp(70, 80)
        d.lamp(112, 80)
        d.corrugated(18, 70, 132, 18, STEEL, step=4, vertical=False)
        d.rect(16, 66, 136, 6, METAL_DARK, sw=1.5)
        d.rect(16, 144, 136, 7, STEEL, sw=1.5)
        d.door(156, 118, 28, 64, fill=METAL_DARK)
        d.sandbags(6, rows=2, count=3)
        d.floodlight(188, 60, facing=-1)
    return d


# ---------------------------------------------------------------- warehouse
# A store for goods: wide and low, big doors, crates and barrels stacked outside.

def container(d, x, y, w, h, fill):
    d.rect(x, y, w, h, fill)
    c = shade(fill, 0.7)
    xx = x + 5
    while xx < x + w - 3:
        d.line(xx, y + 3, xx, y + h - 3, c, 1.5)
        xx += 5
    d.band([(x + w - 12, y + 1), (x + w - 1, y + 1), (x + w - 1, y + h - 1), (x + w - 12, y + h - 1)], shade(fill))
    d.line(x + 2, y + 3, x + w - 2, y + 3, shade(fill, 0.6), 2)


def container_doors(d, x, y, w, h, fill):
    d.rect(x, y, w, h, shade(fill, 0.9), stroke=edge(fill))
    d.line(x + w / 2, y, x + w / 2, y + h, edge(fill), 2)
    for bx in (x + w * 0.22, x + w * 0.4, x + w * 0.6, x + w * 0.78):
        d.line(bx, y + 3, bx, y + h - 3, STEEL, 1.5)
    d.rect(x + w * 0.4 - 3, y + h * 0.5, 6, 6, WARM, sw=1)


def crate_stack(d, x, n_bottom=3, size=20):
    for i in range(n_bottom):
        d.crate(x + i * size, GROUND - size, size)
    for i in range(n_bottom - 1):
        d.crate(x + size / 2 + i * size, GROUND - 2 * size, size, WOOD_LIGHT)


def round_roof(d, x0, x1, spring, rise, ribs):
    """A half-round hut of corrugated iron from x0 to x1, its arc springing at height spring."""
    cx, rx = (x0 + x1) / 2, (x1 - x0) / 2
    arc_y = lambda x: spring - math.sqrt(max(0.0, 1 - ((x - cx) / rx) ** 2)) * rise
    d.path(f"M{f(x0)} {GROUND} L{f(x0)} {f(spring)} A{f(rx)} {f(rise)} 0 0 1 {f(x1)} {f(spring)} L{f(x1)} {GROUND} Z",
           fill=HUT, stroke=edge(HUT), sw=2)
    top, inner = cx + 0.27 * rx, x1 - 0.39 * rx
    d.path(f"M{f(top)} {f(arc_y(top))} A{f(rx)} {f(rise)} 0 0 1 {f(x1)} {f(spring)} L{f(x1)} {GROUND} "
           f"L{f(inner)} {GROUND} L{f(inner)} {f(arc_y(inner) + 16)} Z", fill=shade(HUT))
    step = (x1 - x0) / ribs
    for i in range(1, ribs):
        x = x0 + i * step
        d.line(x, GROUND, x, arc_y(x) + 4, shade(HUT, 0.7), 1.2)


def warehouse(level):
    d = start("the warehouse", level)
    if level == 0:
        d.shadow(76)
        d.rect(24, 174, 120, 8, WOOD_LIGHT, sw=1.5)   # pallet
        for x in (30, 80, 130):
            d.rect(x, 176, 10, 6, WOOD_DARK, stroke="none")
        # Goods under a tarp: a lumpy heap, roped.
        d.path("M26 174 L30 140 Q44 122 62 132 Q78 114 98 126 Q120 118 138 138 L142 174 Z",
               fill=CANVAS_GREEN, stroke=edge(CANVAS_GREEN), sw=2)
        d.path("M98 126 Q120 118 138 138 L142 174 L110 174 Z", fill=shade(CANVAS_GREEN))
        for x in (50, 84, 118):
            d.line(x, 130, x + 4, 174, LIGHT, 1.2)
        d.path("M28 152 Q84 144 140 152", stroke=LIGHT, sw=1.2)
        d.tyre(64, 128, 8)
        d.tyre(118, 128, 8)
        d.rect(146, 160, 20, 22, CANVAS, rx=6, sw=1.5)  # sacks
        d.rect(152, 146, 18, 16, CANVAS, rx=6, sw=1.5)
        d.crate(6, 162, 20)
    elif level == 1:
        d.shadow(84)
        container(d, 14, 124, 150, 58, RUST)
        container_doors(d, 120, 126, 42, 54, RUST)
        d.rect(30, 134, 40, 12, LIGHT, stroke="none", extra=' opacity="0.25"')  # an old painted mark
        d.crate(168, 162, 20)
        d.crate(172, 142, 20, WOOD_LIGHT)
        d.barrel(2, 152, 16, 30, OLIVE)
    elif level == 2:
        d.shadow(90)
        container(d, 10, 124, 150, 58, RUST)
        container_doors(d, 116, 126, 42, 54, RUST)
        container(d, 40, 68, 148, 56, "#3f6f8a")
        container_doors(d, 48, 70, 40, 52, "#3f6f8a")
        # A ladder to the upper one.
        d.line(22, GROUND, 30, 66, STEEL, 2.5)
        d.line(34, GROUND, 42, 66, STEEL, 2.5)
        for y in range(74, 180, 12):
            t = (y - 66) / (GROUND - 66)
            d.line(30 - 8 * t + 1, y, 42 - 8 * t - 1, y, STEEL, 2)
        d.barrel(164, 152, 16, 30, OLIVE)
        d.barrel(180, 152, 16, 30, RUST)
        d.lamp(100, 130)
    elif level == 3:
        d.shadow(94)
        # A half-round roof of corrugated iron down to the ground.
        round_roof(d, 8, 184, 120, 70, 9)
        d.rect(50, 98, 92, 84, WOOD_DARK)
        d.line(96, 98, 96, 182, edge(WOOD_DARK), 2)
        for x in (50, 96):
            d.line(x + 2, 100, x + 44, 180, shade(WOOD_DARK, 0.7), 2.5)
        d.lamp(96, 90)
        d.window(22, 120, 18, 16)
        crate_stack(d, 2, 2, 18)
        d.barrel(150, 154, 14, 28, OLIVE)
        d.barrel(164, 154, 14, 28, OLIVE)
    else:
        d.shadow(98)
        round_roof(d, 2, 198, 100, 78, 10)
        d.rect(2, 96, 196, 6, CONCRETE_DARK, sw=1.5)
        # The roll-up door, a little open, light and stacked goods inside.
        d.rect(40, 102, 112, 80, "#23262c", stroke=METAL_DARK)
        d.corrugated(40, 102, 112, 56, STEEL, step=5, vertical=False)
        d.rect(40, 158, 112, 24, WARM, stroke="none", extra=' opacity="0.3"')
        for x in (48, 70, 120):
            d.crate(x, 164, 18)
        d.rect(34, 94, 124, 8, OUTLINE, stroke=ACCENT, sw=1.5)
        for x in range(44, 150, 14):
            d.rect(x, 96, 8, 4, WARM, stroke="none")
        d.floodlight(18, 100, facing=1)
        d.floodlight(182, 100, facing=-1)
        d.poly([(36, GROUND), (40, 172), (152, 172), (156, GROUND)], CONCRETE)  # loading ramp
        crate_stack(d, 160, 2, 16)
        d.barrel(6, 154, 14, 28, OLIVE)
        d.barrel(20, 154, 14, 28, RUST)
    return d


# ---------------------------------------------------------------- training field
# An open yard, never a house: straw dummies, targets on stands, a bar to pull up on, a wall to
# climb, later a covered firing line and a lookout with a flag.

def dummy(d, x, h=56):
    """A straw dummy on a stake, its top at GROUND - h."""
    top = GROUND - h
    d.line(x, GROUND, x, top + 20, WOOD_DARK, 3)
    d.rect(x - 8, top + 12, 16, 24, STRAW, rx=6, sw=1.5)
    d.line(x - 14, top + 18, x + 14, top + 18, WOOD_DARK, 3)
    d.circle(x, top + 6, 7, STRAW, sw=1.5)
    d.line(x - 6, top + 24, x + 6, top + 24, shade(STRAW, 0.6), 1.2)


def target(d, x, h=44, r=11, lit=False):
    top = GROUND - h
    d.line(x - 6, GROUND, x, top + r, WOOD_DARK, 2.5)
    d.line(x + 6, GROUND, x, top + r, WOOD_DARK, 2.5)
    if lit:
        d.circle(x, top + r, r + 5, WARM, stroke="none", extra=' opacity="0.25"')
    d.circle(x, top + r, r, LIGHT, stroke=OUTLINE, sw=1.5)
    d.circle(x, top + r, r * 0.66, RED, stroke="none")
    d.circle(x, top + r, r * 0.36, LIGHT, stroke="none")
    d.circle(x, top + r, r * 0.14, RED, stroke="none")


def pullup(d, x1, x2, top):
    d.line(x1, GROUND, x1, top, METAL, 4)
    d.line(x2, GROUND, x2, top, METAL, 4)
    d.line(x1 - 2, top + 3, x2 + 2, top + 3, STEEL, 3)


def climbing_wall(d, x, w, h):
    top = GROUND - h
    d.planks(x, top, w, h, WOOD, step=8, vertical=False)
    d.line(x + w * 0.35, top - 6, x + w * 0.35, GROUND - 10, "#c9a46a", 2)  # a rope over it
    d.line(x + w * 0.35 - 3, top - 4, x + w * 0.35 + 3, top - 4, WOOD_DARK, 3)


def training(level):
    d = start("the training field", level)
    if level == 0:
        d.shadow(66)
        dummy(d, 52, 62)
        d.tyre(96, 172, 10)
        # Bottles on a plank across two crates.
        d.crate(122, 164, 18)
        d.crate(160, 164, 18)
        d.rect(118, 158, 64, 6, WOOD_LIGHT, sw=1.5)
        for i, c in enumerate((CANVAS_GREEN, "#6b8f4e", WOOD_LIGHT, CANVAS_GREEN)):
            d.rect(126 + i * 13, 144, 6, 14, c, rx=2, sw=1)
            d.rect(127.5 + i * 13, 140, 3, 5, c, sw=0.8)
        d.line(20, GROUND, 22, 150, WOOD, 2.5)  # a stake with a rag
        d.poly([(22, 150), (36, 154), (22, 160)], RED, sw=1)
    elif level == 1:
        d.shadow(76)
        pullup(d, 16, 64, 112)
        dummy(d, 96, 64)
        target(d, 146, 52, 13)
        d.tyre(176, 172, 10)
        d.tyre(186, 164, 8)
    elif level == 2:
        d.shadow(86)
        for i, x in enumerate((70, 112, 154)):
            target(d, x, 66 + (i % 2) * 8, 13)
        d.flag(34, 80)
        d.sandbags(2, rows=3, count=4)  # the firing line in front
        d.line(60, GROUND - 2, 190, GROUND - 2, LIGHT, 1.5)  # a painted lane line
        pullup(d, 96, 132, 138)
    elif level == 3:
        d.shadow(92)
        d.flag(180, 40, ACCENT)
        climbing_wall(d, 12, 56, 88)
        pullup(d, 80, 118, 110)
        for x in (128, 156):
            target(d, x, 78, 12)
        for i in range(4):
            d.tyre(80 + i * 16, 176, 7)
        dummy(d, 108, 60)
        d.sandbags(138, rows=1, count=3)
    else:
        d.shadow(98)
        # Lookout tower with a flag.
        d.line(14, GROUND, 22, 42, WOOD_DARK, 4)
        d.line(54, GROUND, 46, 42, WOOD_DARK, 4)
        d.line(18, 150, 50, 110, WOOD, 2.5)
        d.line(50, 150, 18, 110, WOOD, 2.5)
        d.line(20, 110, 48, 110, WOOD, 2.5)
        d.planks(14, 30, 40, 16, WOOD, step=8)
        d.poly([(10, 18), (34, 4), (58, 18)], WOOD_DARK)
        d.line(22, 18, 22, 30, WOOD_DARK, 2)
        d.line(46, 18, 46, 30, WOOD_DARK, 2)
        d.flag(34, 0, RED, foot=6)  # the flag rises from the roof
        # The covered firing line: a roof on posts over the sandbags.
        d.poly([(62, 92), (196, 92), (192, 104), (66, 104)], WOOD_DARK)
        d.band([(130, 93), (196, 93), (192, 103), (130, 103)], shade(WOOD_DARK))
        for x in (70, 130, 188):
            d.line(x, 104, x, GROUND, WOOD_LIGHT, 3.5)
        d.lamp(100, 112)
        d.lamp(160, 112)
        d.sandbags(64, rows=2, count=4)
        for x in (136, 168):
            target(d, x, 64, 11, lit=True)
        climbing_wall(d, 84, 40, 70)
        pullup(d, 6, 12, 130)
    return d


# ---------------------------------------------------------------- fence
# The camp's edge and its way out: a line of posts, then planks, sheets, a wall, a fortified gate.

def barbed(d, x1, x2, y):
    d.line(x1, y, x2, y, STEEL, 1.5)
    x = x1 + 5
    while x < x2 - 2:
        d.circle(x, y, 4, "none", stroke=STEEL, sw=1.2)
        x += 10


def fence(level):
    d = start("the fence", level)
    if level == 0:
        d.shadow(92)
        for x in (12, 64, 136, 188):
            d.line(x, GROUND, x - 2, 132, WOOD, 4)
        barbed(d, 10, 190, 144)
        barbed(d, 10, 190, 162)
        # Pallets leant on the wire and a stack of tyres: what was at hand.
        for x in (74, 104):
            d.poly([(x, GROUND), (x + 8, 140), (x + 34, 140), (x + 26, GROUND)], WOOD_LIGHT)
            for k in (0.25, 0.5, 0.75):
                y = 140 + (GROUND - 140) * k
                d.line(x + 8 - 8 * k + 1, y, x + 34 - 8 * k - 1, y, WOOD_DARK, 2)
        for i in range(3):
            d.tyre(36, GROUND - 6 - i * 10, 9)
        d.crate(150, 162, 20)
    elif level == 1:
        d.shadow(94)
        d.line(4, 140, 196, 140, WOOD_DARK, 4)
        d.line(4, 166, 196, 166, WOOD_DARK, 4)
        x = 6
        i = 0
        while x < 196:
            top = 126 + (i * 7) % 12
            d.poly([(x, GROUND), (x, top + 4), (x + 4.5, top), (x + 9, top + 4), (x + 9, GROUND)], PLANK_GREY, sw=1.5)
            x += 11
            i += 1
    elif level == 2:
        d.shadow(96)
        d.corrugated(4, 112, 62, 70, OLIVE, step=8)
        d.corrugated(134, 112, 62, 70, OLIVE, step=8)
        d.rect(68, 106, 64, 76, PLANK_GREY)
        d.line(70, 108, 130, 180, shade(PLANK_GREY, 0.6), 3)
        d.line(130, 108, 70, 180, shade(PLANK_GREY, 0.6), 3)
        d.rect(66, 100, 6, 82, METAL, stroke=OUTLINE, sw=1.5)
        d.rect(128, 100, 6, 82, METAL, stroke=OUTLINE, sw=1.5)
        d.rect(1, 104, 6, 78, METAL, stroke=OUTLINE, sw=1.5)
        d.rect(193, 104, 6, 78, METAL, stroke=OUTLINE, sw=1.5)
    elif level == 3:
        d.shadow(98)
        d.bricks(2, 108, 58, 74)
        d.bricks(140, 108, 58, 74)
        barbed(d, 2, 198, 102)
        d.rect(60, 108, 80, 74, METAL_DARK)
        for x in range(66, 138, 9):
            d.line(x, 110, x, 180, METAL, 2)
        d.rect(60, 104, 80, 6, METAL, sw=1.5)
        d.sandbags(2, rows=2, count=3)
        d.sandbags(150, rows=2, count=3)
    else:
        d.shadow(98)
        for x in (2, 164):
            d.wall(x, 52, 34, 130, CONCRETE)
            d.rect(x - 4, 40, 42, 14, CONCRETE_DARK, sw=1.5)
            d.poly([(x - 6, 40), (x + 17, 22), (x + 40, 40)], METAL)
            d.rect(x + 8, 62, 18, 10, OUTLINE, stroke=CONCRETE_DARK, sw=1.5)  # loophole
        d.floodlight(19, 30, facing=1)
        d.floodlight(181, 30, facing=-1)
        d.wall(36, 88, 128, 94, CONCRETE)
        barbed(d, 36, 164, 82)
        d.rect(52, 96, 96, 86, METAL_DARK)
        d.corrugated(54, 98, 92, 84, METAL, step=7, vertical=False)
        d.rect(50, 92, 100, 6, ACCENT, sw=1.5)
        d.sandbags(36, rows=2, count=1)
        d.sandbags(146, rows=2, count=1)
    return d


BUILDINGS = {"lifehouse": lifehouse, "workshop": workshop, "gunshop": gunshop, "warehouse": warehouse,
             "training": training, "fence": fence}


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "content", "art", "camp", "buildings"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out)
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, draw in BUILDINGS.items():
        for level in range(5):
            with open(os.path.join(args.out, f"{name}_{level}.svg"), "w") as out:
                out.write(draw(level).svg())


if __name__ == "__main__":
    main()

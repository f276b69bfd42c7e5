"""The third boss's arena devices that move: the generator shaken by a kick, the turret's
barrels recoiling through a salvo, the fire panel lighting up. Writes content/rigs/boss3_*.json.

Run from the repository root: python3 tools/boss_rigs/arena3.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from boss3 import write  # noqa: E402

ART = "bosses/arena3/"


def rot(*keys):
    return {"rotate": [{"time": round(t, 3), "angle": a} for t, a in keys]}


def move(*keys):
    return {"translate": [{"time": round(t, 3), "x": x, "y": y} for t, x, y in keys]}


def att(*keys):
    return {"attachment": [{"time": round(t, 3), "name": n} for t, n in keys]}


def skin(pairs):
    atts = {}
    for slot, regions in pairs.items():
        atts[slot] = {r: {"region": ART + r} for r in regions}
    return [{"name": "default", "attachments": atts}]


def generator():
    return {"bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 0, "y": 0}],
            "slots": [{"name": "body", "bone": "body", "attachment": "generator"}],
            "skins": skin({"body": ["generator"]}), "defaultMix": 0.05,
            "animations": {
                "idle": {"duration": 0.5, "bones": {}},
                "kick": {"duration": 0.36, "bones": {"body": {
                    **rot((0, 0), (0.06, -5), (0.14, 3), (0.22, -2), (0.3, 1), (0.36, 0)),
                    **move((0, 0, 0), (0.06, 0.06, 0.03), (0.14, -0.03, 0), (0.36, 0, 0))}}}}}


def turret():
    """Two barrels one above the other, firing in turn (the upper one first)."""
    bones = [{"name": "root"}, {"name": "body", "parent": "root", "x": 0, "y": 0},
             {"name": "barrel_top", "parent": "body", "x": -0.35, "y": 0.15},
             {"name": "barrel_bottom", "parent": "body", "x": -0.35, "y": -0.15},
             {"name": "flash_top", "parent": "barrel_top", "x": -1.35, "y": 0},
             {"name": "flash_bottom", "parent": "barrel_bottom", "x": -1.35, "y": 0}]
    slots = [{"name": "barrel_bottom", "bone": "barrel_bottom", "attachment": "turret_barrel"},
             {"name": "barrel_top", "bone": "barrel_top", "attachment": "turret_barrel"},
             {"name": "body", "bone": "body", "attachment": "turret_body"},
             {"name": "flash_top", "bone": "flash_top"},
             {"name": "flash_bottom", "bone": "flash_bottom"}]
    shots = 8
    top, bottom, ft, fb = [(0, 0, 0)], [(0, 0, 0)], [(0, None)], [(0, None)]
    for i in range(shots):
        t = 0.05 * i
        keys, flash = (top, ft) if i % 2 == 0 else (bottom, fb)
        keys += [(t + 0.001, 0.18, 0), (t + 0.045, 0, 0)]
        flash += [(t + 0.001, "turret_flash"), (t + 0.035, None)]
    d = 0.05 * shots + 0.1
    return {"bones": bones, "slots": slots,
            "skins": skin({"barrel_bottom": ["turret_barrel"], "barrel_top": ["turret_barrel"],
                           "body": ["turret_body"], "flash_top": ["turret_flash"],
                           "flash_bottom": ["turret_flash"]}), "defaultMix": 0.05,
            "animations": {
                "idle": {"duration": 0.5, "bones": {}},
                "shoot": {"duration": d, "bones": {"barrel_top": move(*top, (d, 0, 0)),
                                                   "barrel_bottom": move(*bottom, (d, 0, 0)),
                                                   "body": move((0, 0, 0), (0.02, 0.05, 0), (0.4, 0.04, 0), (d, 0, 0))},
                          "slots": {"flash_top": att(*ft), "flash_bottom": att(*fb)}}}}


def panel():
    return {"bones": [{"name": "root"}, {"name": "panel", "parent": "root", "x": 0, "y": 0}],
            "slots": [{"name": "panel", "bone": "panel", "attachment": "panel"}],
            "skins": skin({"panel": ["panel", "panel_lit"]}), "defaultMix": 0,
            "animations": {
                "idle": {"duration": 0.1, "bones": {}, "slots": {"panel": att((0, "panel"))}},
                # Blinks as it comes on, then stays lit until it is kicked.
                "active": {"duration": 0.8, "bones": {"panel": {"scale": [
                    {"time": 0, "x": 1, "y": 1}, {"time": 0.1, "x": 1.12, "y": 1.12}, {"time": 0.25, "x": 1, "y": 1},
                    {"time": 0.8, "x": 1, "y": 1}]}},
                    "slots": {"panel": att((0, "panel_lit"), (0.2, "panel"), (0.35, "panel_lit"), (0.5, "panel"),
                                           (0.65, "panel_lit"))}}}}


if __name__ == "__main__":
    write("content/rigs/boss3_generator.json", generator())
    write("content/rigs/boss3_turret.json", turret())
    write("content/rigs/boss3_panel.json", panel())

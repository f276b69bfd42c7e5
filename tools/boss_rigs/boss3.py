"""The third boss's figure: an armoured gunner with a machine gun at the hip and a grenade
launcher on the back forearm. Writes content/rigs/boss3.json and content/animators/boss3.json.

Run from the repository root: python3 tools/boss_rigs/boss3.py
Angles are degrees counter-clockwise on top of the set-up pose; the figure faces +x.
"""
import json
import math

ART = "bosses/boss3/"


def bone(name, parent=None, x=0.0, y=0.0, rotation=0.0, **extra):
    b = {"name": name}
    if parent:
        b["parent"] = parent
    b.update({"x": x, "y": y})
    if rotation:
        b["rotation"] = rotation
    b.update(extra)
    return b


BONES = [
    {"name": "root", "scaleX": 1.18, "scaleY": 1.18},
    bone("hip", "root", 0, 1.32),
    bone("thigh_back", "hip", -0.24, 0),
    bone("shin_back", "thigh_back", 0, -0.6),
    bone("foot_back", "shin_back", 0, -0.55),
    bone("thigh_front", "hip", 0.22, 0),
    bone("shin_front", "thigh_front", 0, -0.6),
    bone("foot_front", "shin_front", 0, -0.55),
    bone("torso", "hip", 0, 0.05),
    bone("head", "torso", 0.42, 1.34),
    bone("jaw", "head", 0.2, 0.02),
    bone("upper_arm_back", "torso", -0.36, 1.2, 48),
    bone("forearm_back", "upper_arm_back", 0, -0.74, 0),
    bone("hand_back", "forearm_back", 0, -0.7),
    bone("launcher", "forearm_back", 0.08, -0.45, 90),
    bone("gun", "torso", 0.35, -0.02),
    bone("muzzle", "gun", 1.37, 0.05),
    bone("upper_arm_front", "torso", 0.38, 1.17, 25),
    bone("forearm_front", "upper_arm_front", 0, -0.74, -61),
    bone("hand_front", "forearm_front", 0, -0.7),
]

GREY = "#b9b9b9"
# Back to front.
SLOTS = [
    ("upper_arm_back", "upper_arm_back", "upper_arm", GREY),
    ("forearm_back", "forearm_back", "forearm", GREY),
    ("launcher", "launcher", "launcher", None),
    ("hand_back", "hand_back", "hand", GREY),
    ("thigh_back", "thigh_back", "thigh", GREY),
    ("shin_back", "shin_back", "shin", GREY),
    ("foot_back", "foot_back", "foot", GREY),
    ("thigh_front", "thigh_front", "thigh", None),
    ("shin_front", "shin_front", "shin", None),
    ("foot_front", "foot_front", "foot", None),
    ("pelvis", "hip", "pelvis", None),
    ("torso", "torso", "torso", None),
    ("head", "head", "head", None),
    ("jaw", "jaw", "jaw", None),
    ("gun", "gun", "gun", None),
    ("muzzle", "muzzle", None, None),
    ("upper_arm_front", "upper_arm_front", "upper_arm", None),
    ("forearm_front", "forearm_front", "forearm", None),
    ("hand_front", "hand_front", "hand", None),
]


def slots():
    out = []
    for name, b, att, color in SLOTS:
        s = {"name": name, "bone": b}
        if att:
            s["attachment"] = att
        if color:
            s["color"] = color
        out.append(s)
    return out


def skin():
    atts = {}
    for name, _, att, _ in SLOTS:
        region = att or "muzzle_flash"
        atts[name] = {region: {"region": ART + region}}
    return [{"name": "default", "attachments": atts}]


def rot(*keys):
    return {"rotate": [{"time": round(t, 3), "angle": round(a, 2)} for t, a in keys]}


def move(*keys):
    return {"translate": [{"time": round(t, 3), "x": round(x, 3), "y": round(y, 3)} for t, x, y in keys]}


def wave(duration, steps, amp, phase=0.0, offset=0.0):
    return [(duration * i / steps, offset + amp * math.sin(2 * math.pi * i / steps + phase)) for i in range(steps + 1)]


def merge(*parts):
    out = {}
    for p in parts:
        for k, v in p.items():
            out.setdefault(k, {}).update(v)
    return out


def idle():
    d = 2.4
    return {"duration": d, "bones": merge(
        {"torso": rot(*wave(d, 8, 2))},
        {"head": rot(*wave(d, 8, 3, 1.0))},
        {"gun": rot(*wave(d, 8, 1.5))},
        {"hip": move(*[(t, 0, -abs(a) * 0.01) for t, a in wave(d, 8, 3)])},
    )}


def legs(d, swing=26):
    s = wave(d, 10, swing)
    return {
        "hip": move(*[(t, 0, -0.08 * abs(math.sin(2 * math.pi * t / d))) for t, _ in s]),
        "thigh_front": rot(*s),
        "thigh_back": rot(*[(t, -a) for t, a in s]),
        "shin_front": rot(*[(t, -6 - max(0, -a) * 1.1) for t, a in s]),
        "shin_back": rot(*[(t, -6 - max(0, a) * 1.1) for t, a in s]),
    }


def walk():
    d = 1.1
    return {"duration": d, "bones": merge(legs(d), {
        "torso": rot(*wave(d, 10, 2, 0, -5)),
        "head": rot(*wave(d, 10, 3, 1.5, 4)),
        "gun": rot(*wave(d, 10, 2, 0.5)),
    }), "events": [{"time": 0.0, "name": "PlayBossSound", "string": "Bosses/BossStep1"},
                   {"time": round(d / 2, 3), "name": "PlayBossSound", "string": "Bosses/BossStep3"}]}


def fire():
    """A burst from the hip: ten rounds 0.1 s apart, the gun kicking with each."""
    d = 1.15
    kick = []
    flash = []
    for i in range(11):
        t = 0.05 + 0.1 * i
        kick += [(t, -0.05, 0), (t + 0.05, 0, 0)]
        if i < 10:
            flash += [{"time": round(t, 3), "name": "muzzle_flash"}, {"time": round(t + 0.04, 3), "name": None}]
    return {"duration": d, "bones": {
        "gun": {**move((0, 0, 0), *kick[:-1], (d, 0, 0)), **rot((0, 0), (0.05, 3), (1.05, 3), (d, 0))},
        "torso": rot((0, 0), (0.05, 4), (0.6, 5), (1.05, 4), (d, 0)),
        "head": rot((0, 0), (0.1, -6), (1.05, -6), (d, 0)),
        "jaw": rot((0, 0), (0.1, -25), (1.0, -25), (d, 0)),
        "thigh_front": rot((0, 0), (0.05, 12), (1.05, 12), (d, 0)),
        "thigh_back": rot((0, 0), (0.05, -10), (1.05, -10), (d, 0)),
        "shin_front": rot((0, 0), (0.05, -10), (1.05, -10), (d, 0)),
    }, "slots": {"muzzle": {"attachment": [{"time": 0, "name": None}] + flash}},
        "events": [{"time": 0.05, "name": "ShootBullets"}]}


def throw():
    """The launcher on the back arm raised and fired twice up at the platforms."""
    d = 1.4
    return {"duration": d, "bones": {
        "upper_arm_back": rot((0, 0), (0.45, 95), (0.6, 92), (0.7, 98), (0.85, 92), (0.95, 98), (1.2, 40), (d, 0)),
        "forearm_back": rot((0, 0), (0.45, 30), (0.6, 40), (0.7, 30), (0.85, 40), (0.95, 30), (d, 0)),
        "torso": rot((0, 0), (0.45, 10), (0.6, 14), (0.95, 14), (d, 0)),
        "head": rot((0, 0), (0.45, 18), (0.95, 18), (d, 0)),
        "gun": rot((0, 0), (0.45, -20), (0.95, -20), (d, 0)),
        "thigh_front": rot((0, 0), (0.45, 14), (1.0, 14), (d, 0)),
        "thigh_back": rot((0, 0), (0.45, -8), (1.0, -8), (d, 0)),
    }, "events": [{"time": 0.6, "name": "ShootGranade"}, {"time": 0.85, "name": "ShootGranade"}]}


def hurt(sign, sound):
    """A turret round in the chest (sign 1, thrown back) or in the back (sign -1, thrown forward)."""
    d = 0.65
    return {"duration": d, "bones": {
        "torso": rot((0, 0), (0.08, 16 * sign), (0.3, 12 * sign), (d, 0)),
        "head": rot((0, 0), (0.08, 22 * sign), (0.35, 10 * sign), (d, 0)),
        "jaw": rot((0, 0), (0.08, -35), (0.4, -20), (d, 0)),
        "hip": move((0, 0, 0), (0.08, -0.12 * sign, -0.06), (d, 0, 0)),
        "upper_arm_back": rot((0, 0), (0.1, 30 * sign), (d, 0)),
        "gun": rot((0, 0), (0.08, 18 * sign), (0.35, 8 * sign), (d, 0)),
        "thigh_front": rot((0, 0), (0.1, -14 * sign), (d, 0)),
        "thigh_back": rot((0, 0), (0.1, 10 * sign), (d, 0)),
    }, "events": [{"time": 0.0, "name": "PlayNextHurtSoundBoss3", "int": sound}]}


def ride():
    """Braced on a moving platform, the gun raised at the floor he is carried to."""
    d = 1.2
    return {"duration": d, "bones": {
        "hip": move(*[(t, 0, -0.14 + 0.02 * a) for t, a in wave(d, 6, 1)]),
        "thigh_front": rot((0, 24), (d, 24)),
        "thigh_back": rot((0, -18), (d, -18)),
        "shin_front": rot((0, -30), (d, -30)),
        "shin_back": rot((0, -22), (d, -22)),
        "torso": rot(*wave(d, 6, 1.5, 0, 6)),
        "gun": rot(*wave(d, 6, 2, 0.7, 28)),
        "head": rot((0, 16), (d, 16)),
    }}


def death():
    d = 2.3
    return {"duration": d, "bones": {
        "hip": {**move((0, 0, 0), (0.6, 0, -0.5), (1.2, -0.2, -0.85), (1.6, -0.4, -1.0), (d, -0.4, -1.0)),
                **rot((0, 0), (0.6, -5), (1.2, -45), (1.6, -86), (d, -84))},
        "thigh_front": rot((0, 0), (0.6, 55), (1.6, 25), (d, 25)),
        "thigh_back": rot((0, 0), (0.6, 45), (1.6, 15), (d, 15)),
        "shin_front": rot((0, 0), (0.6, -90), (1.6, -20), (d, -20)),
        "shin_back": rot((0, 0), (0.6, -80), (1.6, -20), (d, -20)),
        "head": rot((0, 0), (0.6, 20), (1.6, 10), (d, 10)),
        "jaw": rot((0, 0), (0.6, -35), (d, -30)),
        "upper_arm_front": rot((0, 0), (0.6, 40), (1.6, 70), (d, 70)),
        "upper_arm_back": rot((0, 0), (0.6, 30), (1.6, 60), (d, 60)),
        "gun": {**rot((0, 0), (0.5, 30), (1.1, 120), (1.6, 175), (d, 178)),
                **move((0, 0, 0), (0.5, 0.3, 0.2), (1.1, 0.6, -0.3), (1.6, 0.8, -0.2), (d, 0.8, -0.2))},
    }, "events": [{"time": 0.0, "name": "PlayNextHurtSoundBoss3", "int": 3},
                  {"time": 1.55, "name": "PlayBossSound", "string": "Bosses/BossStep2"},
                  {"time": d, "name": "OnDeadAnimEnded"}]}


def rig():
    return {"bones": BONES, "slots": slots(), "skins": skin(), "defaultMix": 0.1,
            "animations": {"idle": idle(), "walk": walk(), "attack": fire(), "attack_2": throw(),
                           "damage_front": hurt(1, 1), "damage_back": hurt(-1, 2), "ride": ride(),
                           "death": death()}}


def cond(param, op=None, value=None):
    c = {"param": param}
    if op:
        c["op"] = op
    if value is not None:
        c["value"] = value
    return c


ALIVE = cond("IsDead", "false")


def tr(frm, to, conds=(), exit_time=None, duration=0.1):
    t = {"from": frm, "to": to}
    if conds:
        t["conditions"] = list(conds)
    if exit_time is not None:
        t["exitTime"] = exit_time
    t["duration"] = duration
    return t


def animator():
    params = [{"name": "WalkTr", "type": "trigger"}, {"name": "WalkSpeed", "type": "float", "default": 0},
              {"name": "Death", "type": "trigger"}, {"name": "Melee", "type": "trigger"},
              {"name": "Range", "type": "trigger"}, {"name": "TurretDamage", "type": "trigger"},
              {"name": "isIdle", "type": "trigger"}, {"name": "IsDead", "type": "bool", "default": False},
              {"name": "isBackStab", "type": "bool", "default": False},
              {"name": "Ride", "type": "bool", "default": False}]
    loops = {"wait": "idle", "idle": "idle", "walk": "walk", "ride": "ride"}
    states = [{"name": n, "motion": {"rig": m}, "loop": True} for n, m in loops.items()]
    states += [{"name": n, "motion": {"rig": n}} for n in ("attack", "attack_2", "damage_front", "damage_back")]
    states.append({"name": "death", "motion": {"rig": "death"}, "tag": "Death"})
    t = [tr("any", "death", [cond("Death")]),
         tr("any", "damage_back", [cond("TurretDamage"), cond("isBackStab"), ALIVE], duration=0.05),
         tr("any", "damage_front", [cond("TurretDamage"), cond("isBackStab", "false"), ALIVE], duration=0.05),
         tr("wait", "attack_2", [cond("Range"), ALIVE])]
    for frm in ("idle", "walk", "ride"):
        t.append(tr(frm, "attack", [cond("Melee"), ALIVE], duration=0.05))
        t.append(tr(frm, "attack_2", [cond("Range"), ALIVE]))
    t += [tr("idle", "walk", [cond("WalkTr"), ALIVE]),
          tr("idle", "ride", [cond("Ride"), ALIVE]),
          tr("walk", "ride", [cond("Ride"), ALIVE]),
          tr("ride", "idle", [cond("Ride", "false")], duration=0.15),
          tr("walk", "idle", [cond("WalkSpeed", "<", 0.05)], exit_time=1, duration=0.15)]
    for frm in ("walk", "attack", "attack_2", "ride"):
        t.append(tr(frm, "idle", [cond("isIdle")]))
    for frm in ("attack", "attack_2", "damage_front", "damage_back"):
        t.append(tr(frm, "idle", exit_time=1))
    return {"parameters": params, "default": "wait", "states": states, "transitions": t}


def write(path, doc):
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    write("content/rigs/boss3.json", rig())
    write("content/animators/boss3.json", animator())

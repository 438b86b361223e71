#!/usr/bin/env python3
"""Writes rigs/Humanoid.json, the source of the one humanoid rig every fighter shares (the build
packs and enciphers it into assets/Rigs/Humanoid.rig).

    python3 tools/rigs/make_humanoid.py [out.json]

Units and size
--------------
The fighter template puts the rig holder at (0, -11, 0) under the fighter's BODY and scales the
rig by 20. The fighter's root is the centre of its movement capsule (offset 0), and the capsule's
bottom rests on the floor, so the rig's origin (y = 0 here) is 11 world units below the root:
the soles stand on y = 0 of the rig and the capsule is 22 units tall (half-height 11).

One rig unit is 20 world units. A fighter in its stance is about 1.6 rig units tall to the top
of the head (about 32 world units; hair adds up to 2 more): shoulders at 1.18 (23.6 units
above the floor, 12.6 above the root), chest centre at 1.05 (10 above the root), hips at 0.77.
A straight punch reaches about 0.66 forward (13 units from the root), a straight kick about 0.8
(16 units): a fighter standing at the AI's melee ranges (15 to 17.5 units) from its opponent is
reached by its blows, and the attack box (from the root to 0.5 beyond the farthest hit marker)
is always wider than the minimum of 7. A jump (250 up, gravity 1000) rises 31 units, about a
fighter's height. Ki shots leave the front hand about 12 units above the root and 13 in front
of it.

The rig faces +x (the fighter's body is mirrored to face left). Angles are degrees, counter-
clockwise, 0 = forward, 90 = up. "_r" limbs are the near side (drawn over the body), "_l" the
far side (drawn behind it).

Markers
-------
Four bones follow as objects named "GameHitPoint" (fists and feet); the fighter lists them to
size its attack box. The effect points follow as objects named after their bones: fx_hand_r,
fx_hand_l, fx_chest, fx_head, fx_ground.

Events
------
Only the blow moments of attack_basic/attack_basic_01.._04 and attack_basic/counter carry an
event ("hit"): every event starts a melee hit test.
"""
import json
import math
import sys
from pathlib import Path

# --------------------------------------------------------------------------------------------
# Small helpers


def clamp(v, a, b):
    return max(a, min(b, v))


def hex_to_rgb(h):
    h = h.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def rgb_to_hex(c, a=None):
    s = "#" + "".join("%02x" % int(round(clamp(v, 0, 1) * 255)) for v in c)
    if a is not None:
        s += "%02x" % int(round(clamp(a, 0, 1) * 255))
    return s


def mix(h1, h2, t):
    a, b = hex_to_rgb(h1), hex_to_rgb(h2)
    return rgb_to_hex(tuple(x + (y - x) * t for x, y in zip(a, b)))


def shade(h, f):
    """f > 0 lightens towards white, f < 0 darkens towards black."""
    return mix(h, "#ffffff", f) if f >= 0 else mix(h, "#000000", -f)


def with_alpha(h, a):
    return rgb_to_hex(hex_to_rgb(h), a)


def rot(p, deg):
    r = math.radians(deg)
    c, s = math.cos(r), math.sin(r)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c)


def hull(points):
    """Convex hull, counter-clockwise (the renderer fills convex polygons only)."""
    pts = sorted(set((round(x, 4), round(y, 4)) for x, y in points))
    if len(pts) <= 2:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def r4(v):
    return round(v, 4)


# --------------------------------------------------------------------------------------------
# Bones. Setup pose = the fighting stance. Each bone: parent, where it starts (at the parent's
# tip, or a point in the parent's space), its direction in rig space, its length, and whether
# an object follows it (True: named after the bone; a text: that name).

OUTLINE = "#1c1424"
OUTLINE_W = 2.6
HIT = "GameHitPoint"

BONES = [
    # name, parent, start, world angle, length, follow
    ("root", None, ("at", 0, 0), 0, 0, False),
    ("fx_ground", "root", ("at", 0, 0), 0, 0, True),
    ("hips", "root", ("at", 0, 0.80), 0, 0.1, False),
    ("torso", "hips", ("local", 0.0, 0.03), 82, 0.42, False),
    ("fx_chest", "torso", ("local", 0.24, -0.12), 82, 0, True),
    ("head", "torso", ("local", 0.43, 0.0), 90, 0.32, False),
    ("fx_head", "head", ("local", 0.40, 0.0), 90, 0, True),
    ("hair_top", "head", ("local", 0.30, 0.02), 90, 0.1, False),
    ("hair_1", "head", ("local", 0.24, 0.13), 215, 0.16, False),
    ("hair_2", "hair_1", ("tip",), 240, 0.17, False),
    ("hair_3", "hair_2", ("tip",), 255, 0.16, False),
    ("tail_1", "hips", ("local", -0.1, 0.0), -135, 0.26, False),
    ("tail_2", "tail_1", ("tip",), 160, 0.26, False),
    ("upper_arm_l", "torso", ("local", 0.36, 0.05), -80, 0.27, False),
    ("forearm_l", "upper_arm_l", ("tip",), 40, 0.25, False),
    ("hand_l", "forearm_l", ("tip",), 40, 0.08, False),
    ("fx_hand_l", "hand_l", ("local", 0.06, 0), 40, 0, True),
    ("hit_fist_l", "hand_l", ("local", 0.07, 0), 40, 0, HIT),
    ("thigh_l", "hips", ("local", -0.05, -0.04), -116, 0.36, False),
    ("shin_l", "thigh_l", ("tip",), -80, 0.34, False),
    ("foot_l", "shin_l", ("tip",), -4, 0.14, False),
    ("hit_foot_l", "foot_l", ("local", 0.12, -0.02), -4, 0, HIT),
    ("thigh_r", "hips", ("local", 0.04, -0.04), -62, 0.36, False),
    ("shin_r", "thigh_r", ("tip",), -96, 0.34, False),
    ("foot_r", "shin_r", ("tip",), 0, 0.14, False),
    ("hit_foot_r", "foot_r", ("local", 0.12, -0.02), 0, 0, HIT),
    ("upper_arm_r", "torso", ("local", 0.35, -0.03), -62, 0.27, False),
    ("forearm_r", "upper_arm_r", ("tip",), 52, 0.25, False),
    ("hand_r", "forearm_r", ("tip",), 45, 0.08, False),
    ("fx_hand_r", "hand_r", ("local", 0.06, 0), 45, 0, True),
    ("hit_fist_r", "hand_r", ("local", 0.07, 0), 45, 0, HIT),
]
BONE = {b[0]: b for b in BONES}
# Length factors of bones while a look's proportions are worked out (empty: the shared rig).
LEN_K = {}
ORDER = [b[0] for b in BONES]
ANKLE_TO_SOLE = 0.06


class Pose:
    """World angles of the bones (missing ones keep their setup angle relative to the parent),
    the hips' offset and the root's scale."""

    def __init__(self, angles=None, dx=0.0, dy=0.0, ground=True, scale=1.0):
        self.angles = dict(angles or {})
        self.dx, self.dy, self.ground, self.scale = dx, dy, ground, scale


def setup_locals():
    """Local rotation of every bone in the setup pose."""
    out = {}
    for name, parent, _, ang, _, _ in BONES:
        out[name] = ang - (BONE[parent][3] if parent else 0)
    return out


SETUP_LOCAL = setup_locals()


def fk(pose):
    """World (x, y, angle) of every bone for the pose (hips offset applied, no ground fix)."""
    world = {}
    for name, parent, start, ang, _, _ in BONES:
        if parent is None:
            world[name] = (0.0, 0.0, 0.0)
            continue
        px, py, pa = world[parent]
        if name in pose.angles:
            wa = pose.angles[name]
        else:
            wa = pa + SETUP_LOCAL[name]
        if start[0] == "tip":
            off = (BONE[parent][4] * LEN_K.get(parent, 1.0), 0.0)
        elif start[0] == "at":
            off = (start[1], start[2])
        else:
            off = (start[1], start[2])
        if start[0] == "at":
            o = off  # in the root's space
            x, y = px + o[0], py + o[1]
        else:
            o = rot(off, pa)
            x, y = px + o[0], py + o[1]
        if name == "hips":
            x += pose.dx
            y += pose.dy + HIPS_BASE - 0.80
        world[name] = (x, y, wa)
    return world


def lowest_point(world):
    low = 10.0
    for foot in ("foot_l", "foot_r"):
        x, y, a = world[foot]
        for p in ((-0.05, -ANKLE_TO_SOLE), (0.15, -ANKLE_TO_SOLE + 0.005)):
            q = rot(p, a)
            low = min(low, y + q[1])
    return low


def grounded(pose):
    """The hips' y offset that puts the lowest sole on the floor."""
    if not pose.ground:
        return pose.dy
    w = fk(pose)
    return pose.dy - lowest_point(w)


HIPS_BASE = 0.80
SETUP_HIPS_Y = HIPS_BASE + grounded(Pose())
HIPS_BASE = SETUP_HIPS_Y  # from here on, poses move the hips from the stance's height


def setup_world():
    return fk(Pose(ground=False))


SETUP_WORLD = setup_world()


def bones_json():
    out = []
    for name, parent, start, ang, length, follow in BONES:
        b = {"name": name}
        if parent:
            b["parent"] = parent
            if start[0] == "tip":
                b["x"] = r4(BONE[parent][4])
            elif start[0] == "at":
                b["x"], b["y"] = r4(start[1]), r4(start[2] if name != "hips" else SETUP_HIPS_Y)
            else:
                b["x"], b["y"] = r4(start[1]), r4(start[2])
                if b["y"] == 0:
                    del b["y"]
            if b.get("x") == 0:
                del b["x"]
            b["rotation"] = r4(SETUP_LOCAL[name])
            if b["rotation"] == 0:
                del b["rotation"]
        if length:
            b["length"] = length
        if follow:
            b["follow"] = follow
        out.append(b)
    return out


# --------------------------------------------------------------------------------------------
# Shapes. Limb shapes are authored in the bone's own space (along +x); torso, head and hair
# shapes in rig-aligned axes (x forward, y up) around the bone's start, then turned into the
# bone's space with its setup angle.


# The proportions of the look being built: torso and leg length, head size (1 = the shared rig).
PROP = {"torso": 1.0, "legs": 1.0, "head": 1.0}


def stretch(bone, p):
    """A rig-aligned point of a torso or hip shape moved with the look's proportions: torso shapes
    grow upwards with the torso, hanging hip shapes (coat tails, aprons) downwards with the legs."""
    x, y = p
    if bone == "torso":
        return (x, y * PROP["torso"])
    if bone == "hips" and y < 0:
        return (x, y * PROP["legs"])
    return p


def to_bone(bone, pts):
    a = SETUP_WORLD[bone][2]
    return [rot(stretch(bone, p), -a) for p in pts]


def shape_style(d, color="#ffffff", shade_amt=0.32, outline=True, additive=False):
    d["color"] = color
    if outline:
        d["outline"] = OUTLINE
        d["outlineWidth"] = OUTLINE_W
    if shade_amt:
        d["shade"] = shade_amt
    if additive:
        d["additive"] = True
    return d


def capsule(length, r0, r1=None, x=0.0, y=0.0, rotation=0.0, **kw):
    d = {"type": "capsule", "length": r4(length), "radius": r4(r0)}
    if r1 is not None and abs(r1 - r0) > 1e-6:
        d["radius2"] = r4(r1)
    if x:
        d["x"] = r4(x)
    if y:
        d["y"] = r4(y)
    if rotation:
        d["rotation"] = r4(rotation)
    return shape_style(d, **kw)


def ellipse(rx, ry, x=0.0, y=0.0, rotation=0.0, **kw):
    d = {"type": "ellipse", "rx": r4(rx), "ry": r4(ry)}
    if x:
        d["x"] = r4(x)
    if y:
        d["y"] = r4(y)
    if rotation:
        d["rotation"] = r4(rotation)
    return shape_style(d, **kw)


def polygon(points, **kw):
    d = {"type": "polygon", "points": [[r4(x), r4(y)] for x, y in hull(points)]}
    return shape_style(d, **kw)


def wcapsule(bone, start, angle, length, r0, r1=None, **kw):
    """A capsule placed in rig-aligned axes around the bone's start."""
    a = SETUP_WORLD[bone][2]
    p = rot(stretch(bone, start), -a)
    return capsule(length, r0, r1, x=p[0], y=p[1], rotation=angle - a, **kw)


def wellipse(bone, centre, rx, ry, angle=0.0, **kw):
    a = SETUP_WORLD[bone][2]
    p = rot(stretch(bone, centre), -a)
    if bone == "torso":
        ry *= PROP["torso"]
    return ellipse(rx, ry, x=p[0], y=p[1], rotation=angle - a, **kw)


def wpolygon(bone, pts, **kw):
    return polygon(to_bone(bone, pts), **kw)


def ellipse_pts(cx, cy, rx, ry, n=14, a0=0.0, a1=360.0):
    out = []
    for i in range(n + 1):
        t = math.radians(a0 + (a1 - a0) * i / n)
        out.append((cx + math.cos(t) * rx, cy + math.sin(t) * ry))
    return out


NOTHING = {"type": "ellipse", "rx": 0.001, "ry": 0.001, "color": "#00000000"}

# Head geometry (rig-aligned, around the head bone's start at the top of the neck).
HEAD_C = (0.03, 0.17)
HEAD_RX, HEAD_RY = 0.178, 0.192

# Slots, back to front: (slot, bone, default attachment name).
SLOTS = [
    ("aura", "torso", None),
    ("glow_outer", "torso", "glow_outer"),
    ("glow", "torso", "glow"),
    ("cape", "torso", "cape"),
    ("tail", "tail_1", "tail"),
    ("tail_2", "tail_2", "tail_2"),
    ("tail_tip", "tail_2", "tail_tip"),
    ("halo", "head", "halo"),
    ("hair_back", "head", "hair_back"),
    ("hair_tail", "hair_1", "hair_tail"),
    ("hair_tail2", "hair_2", "hair_tail2"),
    ("hair_tail3", "hair_3", "hair_tail3"),
    ("upperarm_l", "upper_arm_l", "upperarm"),
    ("sleeve_l", "upper_arm_l", "sleeve"),
    ("pad_l", "upper_arm_l", "pad"),
    ("forearm_l", "forearm_l", "forearm"),
    ("cuff_l", "forearm_l", "cuff"),
    ("hand_l", "hand_l", "fist"),
    ("fist_glow_l", "hand_l", "fist_glow"),
    ("coat_tail", "hips", "coat_tail"),
    ("thigh_l", "thigh_l", "thigh"),
    ("shorts_l", "thigh_l", "shorts"),
    ("shin_l", "shin_l", "shin"),
    ("boot_l", "shin_l", "boot"),
    ("foot_l", "foot_l", "foot"),
    ("thigh_r", "thigh_r", "thigh"),
    ("shorts_r", "thigh_r", "shorts"),
    ("shin_r", "shin_r", "shin"),
    ("boot_r", "shin_r", "boot"),
    ("foot_r", "foot_r", "foot"),
    ("neck", "torso", "neck"),
    ("pelvis", "hips", "pelvis"),
    ("torso", "torso", "torso"),
    ("trim", "torso", "trim"),
    ("trim2", "torso", "trim2"),
    ("belt", "hips", "belt"),
    ("sash_tail", "hips", "sash_tail"),
    ("apron", "hips", "apron"),
    ("ear", "head", "ear"),
    ("head", "head", "head"),
    ("beard", "head", "beard"),
    ("eye", "head", "eye"),
    ("pupil", "head", "pupil"),
    ("brow", "head", "brow"),
    ("mouth", "head", "mouth"),
    ("hair_cap", "head", "hair_cap"),
    ("hair_fringe", "head", "hair_fringe"),
    ("spike_1", "hair_top", "spike_1"),
    ("spike_2", "hair_top", "spike_2"),
    ("spike_3", "hair_top", "spike_3"),
    ("horns", "head", "horns"),
    ("upperarm_r", "upper_arm_r", "upperarm"),
    ("sleeve_r", "upper_arm_r", "sleeve"),
    ("pad_r", "upper_arm_r", "pad"),
    ("forearm_r", "forearm_r", "forearm"),
    ("cuff_r", "forearm_r", "cuff"),
    ("hand_r", "hand_r", "fist"),
    ("fist_glow_r", "hand_r", "fist_glow"),
]
SLOT_BONE = {s[0]: s[1] for s in SLOTS}

BUILDS = {
    # torso half-depths (waist, chest), limb radius factor, head scale
    "slim": (0.095, 0.13, 0.88),
    "normal": (0.11, 0.15, 1.0),
    "broad": (0.125, 0.175, 1.12),
    "heavy": (0.15, 0.19, 1.22),
}


def body_shapes(build, look):
    """The slot -> attachment shapes of the body (white fills: the slot colours tint them)."""
    waist, chest, k = BUILDS[build]
    s = {}
    # Limbs, along the bone.
    s["upperarm"] = capsule(0.27, 0.068 * k, 0.058 * k)
    s["sleeve"] = capsule(0.12 if look.get("sleeves") == "short" else 0.27, 0.078 * k, 0.066 * k, x=-0.01)
    s["forearm"] = capsule(0.25, 0.06 * k, 0.052 * k)
    s["cuff"] = capsule(0.1, 0.064 * k, 0.066 * k, x=0.16)
    s["fist"] = capsule(0.05, 0.066 * k, 0.07 * k, x=0.02, y=0.0)
    s["palm"] = ellipse(0.075 * k, 0.05 * k, x=0.05, y=0.0)
    s["pad"] = ellipse(0.095 * k, 0.075 * k, x=0.03, y=0.0)
    lg = PROP["legs"]
    s["thigh"] = capsule(0.36 * lg, 0.092 * k, 0.072 * k)
    s["shorts"] = capsule((0.17 if look.get("pants") == "shorts" else 0.36) * lg, 0.102 * k, 0.085 * k, x=-0.01)
    s["shin"] = capsule(0.34 * lg, 0.072 * k, 0.058 * k)
    s["boot"] = capsule(0.15, 0.07 * k, 0.068 * k, x=0.34 * lg - 0.14)
    s["foot"] = polygon([(-0.055, 0.035), (-0.06, -0.06), (0.16, -0.06), (0.175, -0.03), (0.14, 0.02),
                         (0.05, 0.045)])
    # Torso (rig-aligned around the torso's start, the top of the hips).
    top = 0.44
    pts = ellipse_pts(0.015, 0.06, waist, 0.1, 10, 180, 360) + \
        ellipse_pts(0.02, top - 0.12, chest, 0.13, 14, 0, 180) + [(chest + 0.02, 0.2), (-chest + 0.01, 0.2)]
    s["torso"] = wpolygon("torso", pts)
    s["neck"] = wcapsule("torso", (0.035, top - 0.1), 90, 0.14, 0.055 * k, 0.05 * k)
    s["pelvis"] = wellipse("hips", (0.0, 0.0), waist + 0.03, 0.1, shade_amt=0.25)
    s["belt"] = wpolygon("hips", [(-waist - 0.035, 0.03), (waist + 0.035, 0.03), (waist + 0.035, 0.095),
                                 (-waist - 0.035, 0.095)], shade_amt=0.2)
    # Head.
    hx, hy = HEAD_C
    s["head"] = wellipse("head", (hx, hy), HEAD_RX, HEAD_RY, shade_amt=0.22)
    s["ear"] = wellipse("head", (hx - 0.03, hy - 0.01), 0.035, 0.05)
    s["eye"] = wellipse("head", (hx + 0.095, hy + 0.025), 0.034, 0.046, shade_amt=0, outline=False)
    s["pupil"] = wellipse("head", (hx + 0.113, hy + 0.022), 0.017, 0.03, shade_amt=0, outline=False)
    s["brow"] = wpolygon("head", [(hx + 0.06, hy + 0.085), (hx + 0.15, hy + 0.1), (hx + 0.15, hy + 0.075),
                                 (hx + 0.065, hy + 0.065)], shade_amt=0, outline=False)
    s["mouth"] = wcapsule("head", (hx + 0.1, hy - 0.085), 8, 0.045, 0.011, 0.009, shade_amt=0, outline=False)
    # Aura glow behind the body.
    s["aura"] = wellipse("torso", (0.0, 0.18), 0.42, 0.7, shade_amt=0, outline=False, additive=True)
    s["glow_outer"] = wellipse("torso", (0.0, 0.14), 0.4, 0.72, shade_amt=0, outline=False, additive=True)
    s["glow"] = wellipse("torso", (0.0, 0.12), 0.3, 0.6, shade_amt=0, outline=False, additive=True)
    return s


def trim_shapes(kind, build):
    waist, chest, _ = BUILDS[build]
    top = 0.44
    if kind == "stripe":  # a stripe down the side of the jacket
        a = wpolygon("torso", [(-0.02, 0.0), (0.02, 0.0), (0.03, top - 0.02), (-0.01, top - 0.02)], shade_amt=0.1,
                     outline=False)
        b = wpolygon("torso", [(0.05, 0.0), (0.075, 0.0), (0.085, top - 0.04), (0.06, top - 0.04)], shade_amt=0.1,
                     outline=False)
    elif kind == "vneck":  # skin showing at the collar
        a = wpolygon("torso", [(chest - 0.02, top - 0.02), (0.0, top - 0.02), (chest - 0.05, top - 0.17)],
                     shade_amt=0.1, outline=False)
        b = NOTHING
    elif kind == "lapel":  # coat lapel and a shirt front
        a = wpolygon("torso", [(chest - 0.06, top - 0.01), (chest + 0.01, top - 0.05), (chest - 0.02, 0.12),
                               (chest - 0.07, 0.18)], shade_amt=0.15, outline=True)
        b = wpolygon("torso", [(chest - 0.015, top - 0.05), (chest + 0.015, top - 0.06), (chest + 0.01, 0.2)],
                     shade_amt=0.0, outline=False)
    elif kind == "plate":  # an armour breastplate with a rim
        a = wpolygon("torso", ellipse_pts(0.03, top - 0.15, chest - 0.015, 0.11, 14, -20, 200) +
                     [(chest - 0.03, 0.12), (-chest + 0.05, 0.12)], shade_amt=0.45)
        b = wpolygon("torso", [(-chest + 0.06, 0.06), (chest - 0.02, 0.06), (chest - 0.03, 0.11), (-chest + 0.06, 0.11)],
                     shade_amt=0.3)
    elif kind == "bare":  # chest and belly lines of a bare torso
        a = wcapsule("torso", (0.02, top - 0.16), -5, 0.12, 0.012, 0.008, shade_amt=0, outline=False)
        b = NOTHING
    elif kind == "wrap":  # crossed wraps over the chest
        a = wpolygon("torso", [(-chest + 0.02, top - 0.05), (-chest + 0.06, top - 0.02), (chest, 0.12),
                               (chest - 0.05, 0.08)], shade_amt=0.15, outline=False)
        b = NOTHING
    elif kind == "zip":  # a hoodie's zip and pocket
        a = wpolygon("torso", [(chest - 0.015, top - 0.05), (chest + 0.005, top - 0.05), (waist + 0.005, 0.02),
                               (waist - 0.015, 0.02)], shade_amt=0.0, outline=False)
        b = wpolygon("torso", [(-0.04, 0.06), (waist + 0.01, 0.06), (waist + 0.02, 0.14), (-0.04, 0.15)],
                     shade_amt=0.15, outline=True)
    else:
        a = b = NOTHING
    return a, b


def extra_shapes(look, build):
    waist, chest, k = BUILDS[build]
    s = {}
    s["cape"] = NOTHING
    s["coat_tail"] = NOTHING
    s["apron"] = NOTHING
    s["sash_tail"] = NOTHING
    s["beard"] = NOTHING
    s["horns"] = NOTHING
    cape = look.get("cape")
    if cape == "cape":
        s["cape"] = wpolygon("torso", [(-chest + 0.02, 0.44), (0.02, 0.44), (-chest - 0.2, -0.55), (-chest + 0.06, -0.6)],
                             shade_amt=0.4)
    elif cape == "cloak":
        s["cape"] = wpolygon("torso", [(-chest - 0.01, 0.44), (0.06, 0.46), (0.04, -0.4), (-chest - 0.22, -0.62),
                                       (-chest - 0.05, -0.66)], shade_amt=0.4)
    coat = look.get("coat")
    if coat:
        length = {"short": -0.38, "long": -0.58}[coat]
        s["coat_tail"] = wpolygon("hips", [(-waist - 0.04, 0.1), (waist - 0.02, 0.1), (-0.06, length + 0.1),
                                           (-waist - 0.2, length)], shade_amt=0.35)
    if look.get("apron"):
        s["apron"] = wpolygon("hips", [(0.0, 0.5), (waist + 0.07, 0.5), (waist + 0.1, -0.34), (0.0, -0.36)],
                              shade_amt=0.3)
    if look.get("sash"):
        s["sash_tail"] = wpolygon("hips", [(-waist - 0.02, 0.07), (-waist + 0.03, 0.07), (-waist - 0.06, -0.2),
                                           (-waist - 0.12, -0.18)], shade_amt=0.3)
    # Power-up dress (hidden at the base level by its colour): a glow behind the head, glowing fists.
    hx, hy = HEAD_C
    glow = dict(shade_amt=0, outline=False, additive=True)
    s["halo"] = wellipse("head", (hx - 0.02, hy + 0.07), 0.3, 0.31, **glow)
    s["fist_glow"] = ellipse(0.14 * k, 0.14 * k, x=0.04, **glow)
    s["tail"] = s["tail_2"] = s["tail_tip"] = NOTHING
    if look.get("tail"):  # a demon's tail: two segments down and back from the hips, a spade point
        s["tail"] = capsule(0.26, 0.04, 0.032, shade_amt=0.3)
        s["tail_2"] = capsule(0.26, 0.032, 0.02, shade_amt=0.3)
        s["tail_tip"] = polygon([(0.22, 0.0), (0.3, 0.07), (0.42, 0.0), (0.3, -0.07)], shade_amt=0.3)
    if look.get("beard"):
        s["beard"] = wpolygon("head", ellipse_pts(hx + 0.06, hy - 0.09, 0.13, 0.14, 12, 180, 360) +
                              [(hx + 0.19, hy - 0.06), (hx - 0.07, hy + 0.03), (hx - 0.1, hy - 0.02)],
                              shade_amt=0.3)
    if look.get("horns"):
        s["horns"] = wpolygon("head", [(hx - 0.02, hy + 0.15), (hx + 0.07, hy + 0.17), (hx - 0.2, hy + 0.36),
                                       (hx - 0.1, hy + 0.24)], shade_amt=0.4)
    pads = look.get("pads")
    if pads == "spiked":
        s["pad"] = polygon([(-0.07, -0.07), (0.12, -0.07), (0.13, 0.05), (0.02, 0.2), (-0.08, 0.07)], shade_amt=0.45)
    elif pads:
        s["pad"] = ellipse(0.1 * k, 0.08 * k, x=0.035, shade_amt=0.45)
    else:
        s["pad"] = NOTHING
    return s


def hair_shapes(style, level=0):
    """Attachments of the hair slots for a hair style (rig-aligned around the head bone)."""
    hx, hy = HEAD_C
    rx, ry = HEAD_RX, HEAD_RY
    N = NOTHING
    s = {k: N for k in ("hair_back", "hair_tail", "hair_tail2", "hair_tail3", "hair_cap", "hair_fringe",
                        "spike_1", "spike_2", "spike_3")}

    def cap(lift=0.025, back=0.02, front=0.0, low=-0.02):
        # The skull's top and back, down to the ear at the back and the brow at the front.
        pts = ellipse_pts(hx, hy, rx + lift, ry + lift, 16, 62 - front * 150, 200)
        return wpolygon("head", pts + [(hx - rx - back, hy + low), (hx + 0.07, hy + 0.15 + front * 0.5)],
                        shade_amt=0.3)

    grow = 1.0 + 0.28 * level  # powered up, the tufts stand taller

    def spike(base_a, base_b, tip, bone="hair_top"):
        # A triangle tuft; points rig-aligned around the hair_top bone (top of the head).
        mx, my = (base_a[0] + base_b[0]) / 2, (base_a[1] + base_b[1]) / 2
        tip = (mx + (tip[0] - mx) * grow, my + (tip[1] - my) * grow)
        return wpolygon(bone, [base_a, base_b, tip], shade_amt=0.3)

    def tail_seg(length, r0, r1):
        return capsule(length, r0, r1, shade_amt=0.3)

    top = hy + ry - 0.30  # the hair_top bone sits 0.30 above the head bone
    if style == "curly":
        s["hair_cap"] = cap(0.035, 0.03)
        s["spike_1"] = wellipse("hair_top", (-0.07, top + 0.0), 0.08, 0.065)
        s["spike_2"] = wellipse("hair_top", (0.03, top + 0.02), 0.085, 0.065)
        s["hair_fringe"] = wellipse("head", (hx + 0.12, hy + 0.12), 0.06, 0.055)
    elif style == "braid":
        s["hair_cap"] = cap(0.02, 0.03, 0.05)
        s["hair_back"] = wpolygon("head", ellipse_pts(hx - 0.06, hy + 0.02, 0.13, 0.17, 10, 90, 270))
        s["hair_tail"] = tail_seg(0.16, 0.055, 0.05)
        s["hair_tail2"] = tail_seg(0.17, 0.05, 0.045)
        s["hair_tail3"] = tail_seg(0.14, 0.045, 0.03)
    elif style == "bob":
        s["hair_back"] = wpolygon("head", ellipse_pts(hx - 0.02, hy + 0.03, rx + 0.04, ry + 0.035, 14, 30, 270) +
                                  [(hx - 0.05, hy - 0.17), (hx + 0.04, hy - 0.1)])
        s["hair_fringe"] = wpolygon("head", [(hx - 0.02, hy + ry + 0.035), (hx + rx + 0.03, hy + 0.07),
                                            (hx + rx + 0.02, hy + 0.11), (hx + 0.09, hy + ry + 0.0)])
        s["hair_cap"] = cap(0.035, 0.03)
    elif style == "messy":
        s["hair_cap"] = cap(0.03, 0.03, 0.03)
        s["spike_1"] = spike((-0.12, top - 0.03), (0.0, top + 0.03), (-0.2, top + 0.1))
        s["spike_2"] = spike((-0.03, top + 0.0), (0.09, top - 0.02), (0.04, top + 0.12))
        s["spike_3"] = spike((0.06, top - 0.04), (0.16, top - 0.12), (0.22, top - 0.02))
    elif style == "shaggy":
        s["hair_cap"] = cap(0.04, 0.05, 0.03)
        s["hair_back"] = wpolygon("head", ellipse_pts(hx - 0.04, hy + 0.02, rx + 0.04, ry + 0.03, 12, 80, 250) +
                                  [(hx - 0.12, hy - 0.16)])
        s["spike_1"] = spike((-0.15, top - 0.02), (-0.02, top + 0.03), (-0.24, top - 0.05))
        s["spike_3"] = spike((0.04, top - 0.02), (0.15, top - 0.1), (0.21, top - 0.14))
        s["spike_2"] = spike((-0.05, top + 0.02), (0.08, top + 0.0), (0.02, top + 0.1))
    elif style == "locs_up":
        s["hair_cap"] = cap(0.02, 0.02)
        s["spike_1"] = wellipse("hair_top", (-0.03, top + 0.08), 0.1, 0.085)
        s["hair_tail"] = tail_seg(0.13, 0.03, 0.025)
        s["hair_tail2"] = tail_seg(0.12, 0.025, 0.02)
    elif style == "bald":
        pass
    elif style == "ponytail":
        s["hair_cap"] = cap(0.025, 0.02, 0.04)
        s["hair_fringe"] = wpolygon("head", [(hx + 0.02, hy + ry + 0.02), (hx + rx + 0.02, hy + 0.09),
                                            (hx + 0.12, hy + 0.06)])
        s["hair_tail"] = tail_seg(0.17, 0.05, 0.06)
        s["hair_tail2"] = tail_seg(0.18, 0.06, 0.05)
        s["hair_tail3"] = tail_seg(0.16, 0.05, 0.02)
    elif style == "crew":
        s["hair_cap"] = wpolygon("head", ellipse_pts(hx, hy, rx + 0.015, ry + 0.02, 12, 20, 200) +
                                 [(hx - rx - 0.01, hy + 0.02), (hx + 0.12, hy + 0.14)], shade_amt=0.2)
    elif style == "undercut":
        s["hair_cap"] = wpolygon("head", ellipse_pts(hx, hy, rx + 0.012, ry + 0.012, 12, 30, 200) +
                                 [(hx - rx, hy - 0.02)], shade_amt=0.2)
        s["hair_fringe"] = wpolygon("head", [(hx - 0.1, hy + ry + 0.02), (hx + 0.05, hy + ry + 0.07),
                                            (hx + rx + 0.08, hy + 0.12), (hx + 0.1, hy + 0.1)])
    elif style == "short_spiky":
        s["hair_cap"] = cap(0.03, 0.02, 0.03)
        s["spike_1"] = spike((-0.13, top - 0.04), (-0.02, top + 0.02), (-0.2, top + 0.06))
        s["spike_2"] = spike((-0.03, top + 0.01), (0.08, top - 0.01), (0.01, top + 0.1))
        s["spike_3"] = spike((0.06, top - 0.02), (0.14, top - 0.09), (0.18, top + 0.02))
    elif style in ("long", "long_star"):
        s["hair_cap"] = cap(0.03, 0.03, 0.04)
        s["hair_back"] = wpolygon("head", ellipse_pts(hx - 0.04, hy + 0.03, rx + 0.04, ry + 0.04, 12, 60, 230) +
                                  [(hx - 0.2, hy - 0.3), (hx - 0.02, hy - 0.3)])
        s["hair_tail"] = tail_seg(0.16, 0.09, 0.08)
        s["hair_tail2"] = tail_seg(0.17, 0.08, 0.06)
        s["hair_tail3"] = tail_seg(0.12, 0.06, 0.03)
        s["hair_fringe"] = wpolygon("head", [(hx + 0.02, hy + ry + 0.035), (hx + rx + 0.03, hy + 0.06),
                                            (hx + 0.12, hy + 0.07)])
        if style == "long_star":
            s["spike_2"] = wpolygon("hair_top", [(-0.03 + 0.045 * math.cos(math.radians(a)),
                                                  top - 0.04 + 0.045 * math.sin(math.radians(a)))
                                                 for a in range(90, 450, 72)], shade_amt=0.0)
    elif style == "pixie":
        s["hair_cap"] = cap(0.03, 0.02, 0.04)
        s["hair_fringe"] = wpolygon("head", [(hx - 0.03, hy + ry + 0.04), (hx + rx + 0.04, hy + 0.07),
                                            (hx + 0.13, hy + 0.05), (hx + 0.05, hy + 0.1)])
        s["spike_1"] = spike((-0.14, top - 0.08), (-0.06, top + 0.02), (-0.22, top - 0.06))
    elif style == "mohawk":
        s["hair_fringe"] = wpolygon("head", ellipse_pts(hx - 0.02, hy, rx + 0.02, ry + 0.025, 12, 30, 160) +
                                    ellipse_pts(hx - 0.02, hy, rx - 0.04, ry - 0.03, 8, 30, 160), shade_amt=0.3)
        s["spike_1"] = spike((-0.15, top - 0.08), (-0.04, top + 0.0), (-0.17, top + 0.2))
        s["spike_2"] = spike((-0.06, top - 0.02), (0.05, top - 0.02), (-0.02, top + 0.27))
        s["spike_3"] = spike((0.03, top - 0.03), (0.13, top - 0.08), (0.13, top + 0.18))
    elif style == "swept":
        s["hair_cap"] = cap(0.03, 0.03, 0.02)
        s["spike_1"] = spike((-0.12, top - 0.02), (0.05, top + 0.03), (-0.28, top - 0.04))
        s["spike_2"] = spike((0.02, top + 0.02), (0.13, top - 0.06), (-0.16, top + 0.06))
        s["spike_3"] = spike((-0.1, top - 0.1), (-0.02, top - 0.02), (-0.3, top - 0.16))
    elif style == "mane":
        s["hair_cap"] = cap(0.04, 0.04, 0.03)
        s["hair_back"] = wpolygon("head", ellipse_pts(hx - 0.07, hy + 0.04, rx + 0.09, ry + 0.08, 12, 60, 260) +
                                  [(hx - 0.1, hy - 0.25)])
        s["spike_1"] = spike((-0.2, top - 0.05), (-0.05, top + 0.04), (-0.34, top + 0.05))
        s["spike_2"] = spike((-0.06, top + 0.03), (0.08, top + 0.01), (-0.04, top + 0.17))
        s["spike_3"] = spike((0.05, top - 0.0), (0.16, top - 0.09), (0.22, top + 0.06))
        s["hair_tail"] = tail_seg(0.15, 0.08, 0.05)
    elif style == "afro":
        s["hair_back"] = wellipse("head", (hx - 0.04, hy + 0.08), rx + 0.09, ry + 0.07, shade_amt=0.3)
        s["hair_cap"] = cap(0.03, 0.03, 0.0)
    elif style == "crown_braid":
        s["hair_cap"] = cap(0.02, 0.02, 0.03)
        s["spike_1"] = wcapsule("hair_top", (-0.15, top - 0.03), 12, 0.26, 0.04, 0.04)
        s["hair_back"] = wellipse("head", (hx - 0.14, hy + 0.07), 0.06, 0.07)
    elif style == "topknot":
        s["hair_cap"] = cap(0.02, 0.02, 0.03)
        s["spike_1"] = wellipse("hair_top", (-0.05, top + 0.05), 0.06, 0.055)
        s["spike_2"] = spike((-0.07, top + 0.07), (-0.02, top + 0.09), (-0.2, top + 0.18))
    elif style == "slick":
        s["hair_cap"] = wpolygon("head", ellipse_pts(hx, hy, rx + 0.025, ry + 0.025, 14, 20, 200) +
                                 [(hx - rx - 0.06, hy + 0.0), (hx + 0.14, hy + 0.14)], shade_amt=0.45)
        s["spike_3"] = spike((-0.1, top - 0.02), (0.06, top + 0.01), (-0.28, top - 0.08))
    elif style == "horned":
        pass
    else:
        raise ValueError("unknown hair style " + style)
    return s


# --------------------------------------------------------------------------------------------
# The fighters' looks. Colours: skin, hair, top (torso/sleeves), trim, pants, boots (None:
# barefoot), gloves (None: bare hands, else wraps/gloves colour), belt, extras.

LOOKS = {
    "tovi": dict(skin="#8d5a3b", hair="#1e1712", style="curly", top="#17a39a", trim="#f4f4f0", trim_kind="stripe",
                 sleeves="long", pants="#17a39a", boots="#f2f2ee", gloves="#f2c230", belt="#0f6a64", build="normal",
                 eye="#3a2418"),
    "mara": dict(skin="#f1c7a5", hair="#b8572a", style="braid", top="#4f7a3a", trim="#c9b07a", trim_kind="lapel",
                 sleeves="long", pants="#6b5a44", boots="#6a3f22", gloves="#6a3f22", belt="#3d2a18", build="slim",
                 eye="#3f7a36", coat="short"),
    "dov": dict(skin="#d99a7a", hair="#9a9a9a", style="bald", top="#e8dcc6", trim="#d99a7a", trim_kind="vneck",
                sleeves="short", pants="#4a3a2e", boots="#2e2520", gloves="#5b5b60", belt="#2a1d14", build="heavy",
                eye="#4a3020", beard="#a8a8a4", apron="#7a4a26"),
    "suri": dict(skin="#c69c6d", hair="#d8dce4", style="bob", top="#1c1c22", trim="#e0263a", trim_kind="stripe",
                 sleeves="long", pants="#1c1c22", boots="#e0263a", gloves="#e0263a", belt="#e0263a", build="slim",
                 eye="#7a2a2a"),
    "oskar": dict(skin="#f3d2b4", hair="#f0d060", style="messy", top="#d8473a", trim="#3f6fb0", trim_kind="plate",
                  sleeves="short", pants="#3f6fb0", boots="#6a4a2a", gloves=None, belt="#3f6fb0", build="broad",
                  eye="#3a6fb0"),
    "juno": dict(skin="#5a3a28", hair="#f2efe8", style="locs_up", top="#f2eee4", trim="#9b5cff", trim_kind="wrap",
                 sleeves="short", pants="#f2eee4", boots=None, gloves="#f2eee4", belt="#9b5cff", build="slim",
                 eye="#2a1a10", sash=True),
    "brask": dict(skin="#8a8a84", hair="#8a8a84", style="bald", top="#b07a3a", trim="#7a5224", trim_kind="plate",
                  sleeves="none", pants="#5a4a3a", boots="#7a5224", gloves="#b07a3a", belt="#7a5224", build="heavy",
                  eye="#ffb040", pads="round"),
    "lin": dict(skin="#e8c39e", hair="#3b2f86", style="ponytail", top="#f6f8fa", trim="#2fe0ff", trim_kind="lapel",
                sleeves="long", pants="#2a3140", boots="#20242c", gloves="#2fe0ff", belt="#2fe0ff", build="slim",
                eye="#2a6a8a", coat="long"),
    "rasmus": dict(skin="#4b2e1e", hair="#8c8c8c", style="crew", top="#5a6a34", trim="#3f4a24", trim_kind="zip",
                   sleeves="short", pants="#5a6a34", boots="#2a2620", gloves="#3a3a30", belt="#2f2a20", build="broad",
                   eye="#1a1008"),
    "pell": dict(skin="#c08a5a", hair="#c8361e", style="shaggy", top="#f5d320", trim="#e0b010", trim_kind="zip",
                 sleeves="long", pants="#4a5a7a", boots="#f5d320", gloves=None, belt="#3a3a48", build="normal",
                 eye="#3a6a3a", coat="short"),
    "nix": dict(skin="#b9c8d6", hair="#121418", style="undercut", top="#1a1c22", trim="#39ff6a", trim_kind="zip",
                sleeves="long", pants="#26282e", boots="#39ff6a", gloves="#26282e", belt="#39ff6a", build="slim",
                eye="#39ff6a"),
    "ayla": dict(skin="#9a6440", hair="#ff6fae", style="short_spiky", top="#9a6440", trim="#6a3a20", trim_kind="bare",
                 sleeves="none", pants="#d3202a", boots="#f4f4f4", gloves="#f4f4f4", belt="#ffd02a", build="normal",
                 eye="#3a1a10", shorts=True, crop="#d3202a"),
    "corvin": dict(skin="#b3aaa2", hair="#eeeef2", style="long", top="#36363c", trim="#8a6cb0", trim_kind="lapel",
                   sleeves="long", pants="#2a2a30", boots="#1e1e22", gloves="#4a4a52", belt="#8a6cb0", build="slim",
                   eye="#8a6cb0", cape="cloak"),
    "hesper": dict(skin="#8c6e9e", hair="#d8dcef", style="long_star", top="#1e2a6a", trim="#e8ecff", trim_kind="plate",
                   sleeves="long", pants="#1e2a6a", boots="#c8cce8", gloves="#c8cce8", belt="#e8ecff", build="slim",
                   eye="#e8ecff", coat="long", pads="round"),
    "tamsin": dict(skin="#f0d0b8", hair="#18141c", style="pixie", top="#8a5a36", trim="#ff7a1f", trim_kind="wrap",
                   sleeves="long", pants="#4a3a30", boots="#3a2418", gloves="#5a3a22", belt="#ff7a1f", build="slim",
                   eye="#5a3a20", coat="short", sash=True),
    "grub": dict(skin="#9fb07a", hair="#ff7a1a", style="mohawk", top="#7a5232", trim="#9fb07a", trim_kind="vneck",
                 sleeves="none", pants="#5a6a3a", boots="#4a3a26", gloves="#7a5232", belt="#3a2a1a", build="heavy",
                 eye="#d0a020", pads="round"),
    "ikaro": dict(skin="#a8703f", hair="#141418", style="swept", top="#1f2f5e", trim="#3a7bff", trim_kind="stripe",
                  sleeves="none", pants="#7a7e86", boots="#1f2f5e", gloves="#3a7bff", belt="#1f2f5e", build="normal",
                  eye="#1a2a5a", streak="#f4f4f4"),
    "vela": dict(skin="#d6a274", hair="#ff5a1a", style="mane", top="#e8b020", trim="#fff0a0", trim_kind="plate",
                 sleeves="short", pants="#8a2a1a", boots="#e8b020", gloves="#e8b020", belt="#8a2a1a", build="broad",
                 eye="#c04010", pads="round", cape="cape", cape_color="#b02a1a"),
    "quint": dict(skin="#3d2618", hair="#a8a8a8", style="afro", top="#6a2a8a", trim="#f4f0f4", trim_kind="lapel",
                  sleeves="long", pants="#4a1a60", boots="#18141a", gloves="#f4f0f4", belt="#e03ad0", build="normal",
                  eye="#2a1408", coat="long"),
    "zorath": dict(skin="#9c2b2b", hair="#141014", style="horned", top="#1a1418", trim="#b3001b", trim_kind="plate",
                   sleeves="none", pants="#2a1a1e", boots="#1a1418", gloves="#b3001b", belt="#b3001b", build="broad",
                   eye="#ffd040", pads="spiked", horns=True, tail=True, tail_tip_color="#1a1418"),
    "pip": dict(skin="#f6dcc4", hair="#5ac83a", style="messy", top="#f8f4e8", trim="#f8d020", trim_kind="wrap",
                sleeves="short", pants="#f8d020", boots="#e05a2a", gloves=None, belt="#e05a2a", build="slim",
                eye="#3a8a2a", shorts=True),
    "orla": dict(skin="#f2dcd0", hair="#1a161c", style="crown_braid", top="#8a929e", trim="#c8d0dc", trim_kind="plate",
                 sleeves="long", pants="#5a626e", boots="#8a929e", gloves="#8a929e", belt="#2a4a9a", build="normal",
                 eye="#2a5aa0", pads="round", cape="cape", cape_color="#2a5ac8"),
    "kestrel": dict(skin="#a57450", hair="#16141a", style="topknot", top="#6ab8ec", trim="#f4f8ff", trim_kind="zip",
                    sleeves="long", pants="#6ab8ec", boots="#f4f8ff", gloves="#f4f8ff", belt="#2a4a6a", build="slim",
                    eye="#2a3a4a", streak="#f4f8ff"),
    "mordecai": dict(skin="#c4c4c8", hair="#121216", style="slick", top="#1a1a1e", trim="#e0b030", trim_kind="lapel",
                     sleeves="long", pants="#1a1a1e", boots="#0e0e10", gloves="#e8e8ea", belt="#e0b030", build="normal",
                     eye="#e0b030", coat="long"),
}


# Proportions of each fighter: torso length, leg length and head size against the shared rig.
# The arms keep their length everywhere, so every fighter's punches reach alike; the legs differ by
# a few hundredths of a rig unit at most.
PROPORTIONS = {
    "ayla": (1.0, 1.0, 1.0), "brask": (1.14, 0.96, 0.84), "corvin": (1.04, 1.1, 0.92), "dov": (1.02, 0.9, 1.02),
    "grub": (1.1, 0.92, 0.94), "hesper": (1.0, 1.08, 0.95), "ikaro": (1.0, 1.03, 1.0), "juno": (0.95, 1.0, 1.0),
    "kestrel": (0.96, 1.05, 0.98), "lin": (0.98, 1.07, 0.97), "mara": (0.96, 1.0, 1.0), "mordecai": (1.06, 1.08, 0.94),
    "nix": (1.0, 1.04, 0.95), "orla": (1.05, 1.0, 0.96), "oskar": (1.05, 1.0, 1.02), "pell": (0.95, 0.95, 1.06),
    "pip": (0.84, 0.86, 1.18), "quint": (1.0, 1.05, 1.0), "rasmus": (1.08, 1.02, 0.95), "suri": (0.92, 0.95, 1.05),
    "tamsin": (0.9, 0.92, 1.08), "tovi": (1.0, 1.0, 1.0), "vela": (1.05, 1.05, 1.0), "zorath": (1.1, 1.1, 0.92),
}


def proportion_bones(fighter):
    """The skin's bone setups for a fighter's proportions: the head, shoulders and chest point
    moved along the torso, the knees and ankles along the legs, the head scaled, and the hips set
    so the soles stand on the floor."""
    t, lg, h = PROPORTIONS[fighter]
    out = {}
    if abs(t - 1) > 1e-6:
        for bone in ("head", "upper_arm_l", "upper_arm_r", "fx_chest"):
            out[bone] = {"x": r4(BONE[bone][2][1] * t)}
    if abs(h - 1) > 1e-6:
        out.setdefault("head", {}).update({"scaleX": r4(h), "scaleY": r4(h)})
    if abs(lg - 1) > 1e-6:
        for bone in ("shin_l", "shin_r", "foot_l", "foot_r"):
            out[bone] = {"x": r4(BONE[BONE[bone][1]][4] * lg)}
        LEN_K.clear()
        LEN_K.update({b: lg for b in ("thigh_l", "thigh_r", "shin_l", "shin_r")})
        low = lowest_point(fk(Pose(ground=False)))
        LEN_K.clear()
        out["hips"] = {"y": r4(SETUP_HIPS_Y - low)}
    return out


def slot_colours(look, aura, aura2, level):
    """Colour of every slot for a fighter at a power level (0 = base)."""
    skin, hair, top, trim = look["skin"], look["hair"], look["top"], look["trim"]
    pants, boots, gloves, belt = look["pants"], look["boots"], look["gloves"], look["belt"]
    if level >= 1:
        # Powered up: hair lit by the aura, trim glowing.
        hair = mix(hair, aura, 0.55) if level == 1 else mix(aura, "#ffffff", 0.3)
        trim = mix(trim, aura, 0.5)
    hidden = "#00000000"
    c = {}
    c["aura"] = with_alpha(aura, [0.26, 0.32, 0.38][level])
    c["glow"] = with_alpha(aura, [0.0, 0.16, 0.26][level])
    c["glow_outer"] = with_alpha(aura, [0.0, 0.1, 0.18][level])
    sleeve_col = top
    arm = skin if look["sleeves"] in ("short", "none") else top
    c["upperarm_l"] = c["upperarm_r"] = shade(arm, -0.12) if arm == top else arm
    c["sleeve_l"] = c["sleeve_r"] = hidden if look["sleeves"] == "none" else sleeve_col
    c["forearm_l"] = c["forearm_r"] = arm
    c["cuff_l"] = c["cuff_r"] = gloves if gloves else hidden
    c["hand_l"] = c["hand_r"] = gloves if gloves and look.get("full_gloves", True) else skin
    if gloves and look["name"] in ("ayla", "ikaro", "tovi", "juno", "suri", "nix"):
        c["hand_l"] = c["hand_r"] = gloves
    c["pad_l"] = c["pad_r"] = shade(trim, -0.1) if look.get("pads") else hidden
    if look.get("pads") == "spiked":
        c["pad_l"] = c["pad_r"] = shade(top, 0.1)
    shorts = look.get("shorts")
    c["thigh_l"] = c["thigh_r"] = skin if shorts else pants
    c["thigh_l"] = shade(c["thigh_l"], -0.12)
    c["shorts_l"] = shade(pants, -0.12)
    c["shorts_r"] = pants
    c["shin_l"] = shade(skin if shorts else pants, -0.12)
    c["shin_r"] = skin if shorts else pants
    if boots:
        c["boot_l"], c["boot_r"] = shade(boots, -0.12), boots
        c["foot_l"], c["foot_r"] = shade(boots, -0.12), boots
    else:
        c["boot_l"] = c["boot_r"] = hidden
        c["foot_l"], c["foot_r"] = shade(skin, -0.12), skin
    c["upperarm_l"] = shade(c["upperarm_l"], -0.12)
    c["forearm_l"] = shade(c["forearm_l"], -0.12)
    c["hand_l"] = shade(c["hand_l"], -0.12)
    c["sleeve_l"] = shade(c["sleeve_l"], -0.12) if c["sleeve_l"] != hidden else hidden
    c["cuff_l"] = shade(c["cuff_l"], -0.12) if c["cuff_l"] != hidden else hidden
    c["neck"] = shade(skin, -0.1)
    c["pelvis"] = pants
    c["torso"] = look.get("crop", top) if look["trim_kind"] != "bare" else skin
    if look["name"] == "ayla":
        c["torso"] = skin
    c["trim"] = trim
    c["trim2"] = trim if look["trim_kind"] != "lapel" else "#f4f2ee"
    if look["trim_kind"] == "vneck":
        c["trim"] = skin
    c["belt"] = belt
    c["sash_tail"] = belt if look.get("sash") else hidden
    c["apron"] = look.get("apron", hidden)
    c["cape"] = look.get("cape_color", top) if look.get("cape") else hidden
    if look.get("cape") == "cloak":
        c["cape"] = shade(top, -0.2)
    c["coat_tail"] = shade(top, -0.08) if look.get("coat") else hidden
    c["ear"] = shade(skin, -0.06)
    c["head"] = skin
    c["beard"] = look.get("beard", hidden)
    c["eye"] = "#ffffff"
    c["pupil"] = look["eye"] if level < 2 else aura
    c["brow"] = shade(look["hair"], -0.25) if look["style"] not in ("bald", "horned") else shade(skin, -0.4)
    if look.get("beard"):
        c["brow"] = look["beard"]
    c["mouth"] = shade(skin, -0.55)
    for k in ("hair_back", "hair_tail", "hair_tail2", "hair_tail3", "hair_cap", "hair_fringe", "spike_1",
              "spike_2", "spike_3"):
        c[k] = hair
    c["hair_back"] = shade(hair, -0.15)
    c["hair_tail"] = c["hair_tail2"] = c["hair_tail3"] = shade(hair, -0.08)
    if look.get("streak"):
        c["spike_2"] = look["streak"] if level == 0 else mix(look["streak"], aura2, 0.5)
    if look["style"] == "long_star":
        c["spike_2"] = "#fff6c0"
    c["horns"] = "#1a1418" if look.get("horns") else hidden
    if look.get("horns") and level >= 1:
        c["horns"] = mix("#1a1418", aura, 0.35 * level)
    # Powered up: a glow behind the head and glowing fists.
    top_level = min(level, 2)
    c["halo"] = with_alpha(aura, [0.0, 0.3, 0.45][top_level])
    c["fist_glow_l"] = c["fist_glow_r"] = with_alpha(aura, [0.0, 0.22, 0.5][top_level])
    tail = look.get("tail_color", look["skin"]) if look.get("tail") else hidden
    c["tail"] = c["tail_2"] = shade(tail, -0.1) if tail != hidden else hidden
    c["tail_tip"] = look.get("tail_tip_color", tail) if tail != hidden else hidden
    return c


# --------------------------------------------------------------------------------------------
# Animations. A pose lists world angles; keys are turned into offsets from the setup pose.

S = {n: SETUP_WORLD[n][2] for n in ORDER}  # setup world angles


def stance(**over):
    """The fighting stance with some world angles changed."""
    a = {}
    a.update(over)
    return a


def pose_local(pose):
    w = fk(pose)
    loc = {}
    for name, parent, *_ in BONES:
        if parent is None:
            continue
        loc[name] = w[name][2] - w[parent][2] - SETUP_LOCAL[name]
    return loc, w


def norm(a):
    while a > 180:
        a -= 360
    while a <= -180:
        a += 360
    return a


def build_animation(keys, duration, events=(), hair=1.0, attachments=None, loop=False):
    """keys: list of (time, Pose). Returns the animation JSON."""
    keys = sorted(keys, key=lambda k: k[0])
    per_bone = {n: [] for n in ORDER if BONE[n][1] is not None}
    hips_t, root_s = [], []
    head_ang = []
    for t, p in keys:
        loc, w = pose_local(p)
        for n, v in loc.items():
            per_bone[n].append((t, v))
        hips_t.append((t, p.dx, grounded(p)))
        root_s.append((t, p.scale))
        head_ang.append((t, w["head"][2], w["head"][1]))
    anim = {"duration": round(duration, 4), "bones": {}}
    # Secondary motion: the hair trails the head's turns and bobs.
    if hair:
        lag = min(0.07, duration / 6)
        hk = []
        n = len(head_ang)
        for i, (t, a, y) in enumerate(head_ang):
            if loop:
                pa, py = head_ang[i - 1][1], head_ang[i - 1][2]
            else:
                pa, py = (head_ang[i - 1][1], head_ang[i - 1][2]) if i else (a, y)
            da = norm(a - pa)
            dy = y - py
            swing = clamp(-0.7 * da + 160 * dy, -40, 40) * hair
            hk.append((min(duration, t + lag) if i else t, swing))
        if loop and n:
            hk[0] = (0.0, hk[-1][1] if hk[-1][0] >= duration - 1e-6 else hk[0][1])
        ks = []
        for t, v in hk:
            if ks and abs(ks[-1][0] - t) < 1e-4:
                ks[-1] = (t, v)
            else:
                ks.append((t, v))
        for bone, f in (("hair_1", 1.0), ("hair_2", 0.8), ("hair_3", 0.7), ("hair_top", -0.25), ("tail_1", 0.6),
                        ("tail_2", -0.9)):
            per_bone[bone] = [(t, per_bone[bone][0][1] + v * f) for t, v in ks] if per_bone[bone] else []
    for n, ks in per_bone.items():
        if not ks or all(abs(v) < 0.05 for _, v in ks):
            continue
        out, prev = [], None
        for t, v in ks:
            v = norm(v)
            if prev is not None:
                while v - prev > 180:
                    v -= 360
                while v - prev < -180:
                    v += 360
            prev = v
            out.append({"time": round(t, 4), "value": round(v, 2)})
        anim["bones"].setdefault(n, {})["rotate"] = out
    if any(abs(dx) > 1e-4 or abs(dy) > 1e-4 for _, dx, dy in hips_t):
        anim["bones"].setdefault("hips", {})["translate"] = [
            {"time": round(t, 4), "x": round(dx, 4), "y": round(dy, 4)} for t, dx, dy in hips_t]
    if any(abs(s - 1) > 1e-4 for _, s in root_s):
        anim["bones"].setdefault("root", {})["scale"] = [
            {"time": round(t, 4), "x": round(s, 4), "y": round(s, 4)} for t, s in root_s]
    if attachments:
        anim["attachments"] = attachments
    if events:
        anim["events"] = [{"time": round(t, 4), "name": "hit", "int": i} for t, i in events]
    return anim


def P(dx=0.0, dy=0.0, ground=True, scale=1.0, **angles):
    return Pose(angles, dx=dx, dy=dy, ground=ground, scale=scale)


# Frequently used arm and leg settings (world angles).
GUARD = dict(upper_arm_r=-62, forearm_r=52, hand_r=45, upper_arm_l=-80, forearm_l=40, hand_l=40)
LEGS = dict(thigh_r=-62, shin_r=-96, foot_r=0, thigh_l=-116, shin_l=-80, foot_l=-4)


def mk(base=None, **over):
    d = dict(base or {})
    d.update(over)
    return d


def crouch(k=1.0):
    """Legs bent deeper (k = 1 a solid crouch)."""
    return dict(thigh_r=-62 + 22 * k, shin_r=-96 - 14 * k, thigh_l=-116 - 14 * k, shin_l=-80 - 10 * k, foot_l=-4,
                foot_r=0)


STANCE = mk(GUARD, **LEGS, torso=82, head=90)


def A(t, dx=0.0, dy=0.0, ground=True, scale=1.0, **angles):
    return (t, Pose(mk(STANCE, **angles), dx=dx, dy=dy, ground=ground, scale=scale))


def palm_keys(slot, spans):
    """Attachment keys that open a hand (palm) over the time spans."""
    keys = []
    for a, b in spans:
        keys.append({"time": a, "name": "palm"})
        if b is not None:
            keys.append({"time": b, "name": "fist"})
    return {slot: keys}


def aura_keys(spans):
    keys = []
    for a, b in spans:
        keys.append({"time": a, "name": "aura"})
        if b is not None:
            keys.append({"time": b, "name": None})
    return {"aura": keys}


def merge(*dicts):
    out = {}
    for d in dicts:
        out.update(d)
    return out


def animations():
    an = {}
    # --- idle: a bouncy, breathing stance.
    an["basic_anim/idle"] = build_animation([
        A(0.0),
        A(0.25, torso=80, head=89, **crouch(0.5), upper_arm_r=-64, forearm_r=48, upper_arm_l=-82, forearm_l=37),
        A(0.5, torso=83, head=91, upper_arm_r=-60, forearm_r=55, forearm_l=43),
        A(0.75, torso=80, head=89, **crouch(0.5), upper_arm_r=-64, forearm_r=48, upper_arm_l=-82, forearm_l=37),
        A(1.0),
    ], 1.0, loop=True, hair=0.8)
    # --- jump: crouch, spring, tuck (holds the tuck while rising).
    an["basic_anim/jump"] = build_animation([
        A(0.0, **crouch(0.8), torso=76),
        A(0.08, dy=0.0, torso=86, head=92, thigh_r=-80, shin_r=-95, thigh_l=-105, shin_l=-110, foot_l=-40,
          foot_r=-30, upper_arm_r=40, forearm_r=80, upper_arm_l=20, forearm_l=70, ground=False),
        A(0.25, dy=0.0, torso=78, head=88, thigh_r=-10, shin_r=-110, thigh_l=-40, shin_l=-135, foot_r=-20,
          foot_l=-40, upper_arm_r=-30, forearm_r=60, upper_arm_l=-50, forearm_l=50, ground=False),
        A(0.45, dy=0.0, torso=80, head=90, thigh_r=0, shin_r=-115, thigh_l=-30, shin_l=-140, foot_r=-25,
          foot_l=-45, upper_arm_r=-35, forearm_r=55, upper_arm_l=-55, forearm_l=45, ground=False),
    ], 0.45, hair=1.0)
    # --- run: forward lean, long strides, pumping arms.
    run = []
    for i, t in enumerate((0.0, 0.125, 0.25, 0.375, 0.5)):
        ph = i % 4
        if ph == 0:
            legs = dict(thigh_r=-40, shin_r=-80, foot_r=5, thigh_l=-135, shin_l=-150, foot_l=-60)
            arms = dict(upper_arm_r=-130, forearm_r=-60, upper_arm_l=-40, forearm_l=50)
            dy = 0.0
        elif ph == 1:
            legs = dict(thigh_r=-80, shin_r=-110, foot_r=0, thigh_l=-70, shin_l=-150, foot_l=-90)
            arms = dict(upper_arm_r=-95, forearm_r=0, upper_arm_l=-80, forearm_l=20)
            dy = 0.04
        elif ph == 2:
            legs = dict(thigh_l=-40, shin_l=-80, foot_l=5, thigh_r=-135, shin_r=-150, foot_r=-60)
            arms = dict(upper_arm_l=-130, forearm_l=-60, upper_arm_r=-40, forearm_r=50)
            dy = 0.0
        else:
            legs = dict(thigh_l=-80, shin_l=-110, foot_l=0, thigh_r=-70, shin_r=-150, foot_r=-90)
            arms = dict(upper_arm_l=-95, forearm_l=0, upper_arm_r=-80, forearm_r=20)
            dy = 0.04
        run.append((t, Pose(mk(STANCE, torso=70, head=84, hand_r=None, hand_l=None, **legs, **arms), dy=dy)))
    for _, p in run:
        p.angles = {k: v for k, v in p.angles.items() if v is not None}
    an["basic_anim/run"] = build_animation(run, 0.5, loop=True, hair=1.2)
    # --- run_back: light hops backwards with the guard up, leaning back.
    an["basic_anim/run_back"] = build_animation([
        A(0.0, torso=90, head=92, **LEGS),
        A(0.15, torso=93, head=94, thigh_r=-75, shin_r=-100, thigh_l=-100, shin_l=-120, foot_l=-30, dy=0.05,
          ground=False),
        A(0.3, torso=90, head=92, thigh_r=-55, shin_r=-90, thigh_l=-120, shin_l=-85, **dict(foot_l=0)),
        A(0.45, torso=87, head=91, **crouch(0.4)),
        A(0.6, torso=90, head=92, **LEGS),
    ], 0.6, loop=True, hair=1.0)
    # --- guard: forearms crossed before the face, crouched.
    GUARD_UP = dict(upper_arm_r=-20, forearm_r=100, hand_r=95, upper_arm_l=-35, forearm_l=95, hand_l=90)
    an["basic_anim/guard"] = build_animation([
        A(0.0),
        A(0.08, torso=76, head=84, **crouch(0.7), **mk(GUARD_UP, upper_arm_r=-10)),
        A(0.2, torso=78, head=85, **crouch(0.6), **GUARD_UP),
    ], 0.2, hair=0.8)
    # --- guard_success: jolted back inside the guard.
    an["basic_anim/guard_success"] = build_animation([
        A(0.0, torso=92, head=96, **crouch(0.5), **mk(GUARD_UP, upper_arm_r=-5, upper_arm_l=-20), dx=-0.03),
        A(0.1, torso=84, head=88, **crouch(0.7), **GUARD_UP),
        A(0.25, torso=78, head=85, **crouch(0.6), **GUARD_UP),
    ], 0.25, hair=1.0)
    # --- counter_prepare: a low, coiled stance with the front palm out.
    an["attack_basic/counter_prepare"] = build_animation([
        A(0.0),
        A(0.12, torso=72, head=86, **crouch(1.0), upper_arm_r=-20, forearm_r=20, hand_r=80, upper_arm_l=-110,
          forearm_l=-10, hand_l=20),
        A(0.3, torso=74, head=87, **crouch(0.9), upper_arm_r=-18, forearm_r=24, hand_r=85, upper_arm_l=-108,
          forearm_l=-6, hand_l=20),
    ], 0.3, attachments=palm_keys("hand_r", [(0.1, None)]), hair=0.8)
    # --- counter: a spinning back-fist answered at once (blow at 0.1).
    an["attack_basic/counter"] = build_animation([
        A(0.0, torso=95, head=94, **crouch(0.6), upper_arm_r=-140, forearm_r=-170, upper_arm_l=-40, forearm_l=60),
        A(0.07, torso=78, head=88, dx=0.04, thigh_r=-50, shin_r=-90, thigh_l=-125, shin_l=-95, upper_arm_r=-5,
          forearm_r=-5, hand_r=0, upper_arm_l=-100, forearm_l=-40),
        A(0.1, torso=74, head=86, dx=0.06, thigh_r=-45, shin_r=-88, thigh_l=-128, shin_l=-98, upper_arm_r=4,
          forearm_r=4, hand_r=2, upper_arm_l=-110, forearm_l=-50),
        A(0.22, torso=75, head=87, dx=0.06, thigh_r=-45, shin_r=-88, thigh_l=-128, shin_l=-98, upper_arm_r=2,
          forearm_r=0, hand_r=0, upper_arm_l=-110, forearm_l=-50),
        A(0.5, dx=0.0),
    ], 0.5, events=[(0.1, 0)], hair=1.2)
    # --- combo 1: a snapping jab with the front hand (blow at 0.1).
    an["attack_basic/attack_basic_01"] = build_animation([
        A(0.0),
        A(0.05, torso=86, head=91, upper_arm_r=-75, forearm_r=35, upper_arm_l=-75, forearm_l=50, **crouch(0.3)),
        A(0.09, torso=74, head=87, dx=0.05, upper_arm_r=-2, forearm_r=0, hand_r=0, upper_arm_l=-70, forearm_l=62,
          thigh_r=-52, shin_r=-92, thigh_l=-122, shin_l=-86),
        A(0.16, torso=74, head=87, dx=0.05, upper_arm_r=0, forearm_r=2, hand_r=0, upper_arm_l=-70, forearm_l=62,
          thigh_r=-52, shin_r=-92, thigh_l=-122, shin_l=-86),
        A(0.28, torso=80, head=89, dx=0.02, upper_arm_r=-50, forearm_r=45),
        A(0.38),
    ], 0.38, events=[(0.1, 1)], hair=1.0)
    # --- combo 2: a rising front kick (blow at 0.14).
    an["attack_basic/attack_basic_02"] = build_animation([
        A(0.0),
        A(0.06, torso=92, head=93, thigh_r=-40, shin_r=-120, foot_r=-30, upper_arm_r=-40, forearm_r=70,
          upper_arm_l=-120, forearm_l=-60),
        A(0.12, torso=105, head=98, dx=0.03, thigh_r=8, shin_r=10, foot_r=20, thigh_l=-95, shin_l=-92, foot_l=0,
          upper_arm_r=-30, forearm_r=80, upper_arm_l=-160, forearm_l=-120),
        A(0.2, torso=106, head=98, dx=0.03, thigh_r=6, shin_r=6, foot_r=16, thigh_l=-95, shin_l=-92, foot_l=0,
          upper_arm_r=-30, forearm_r=80, upper_arm_l=-160, forearm_l=-120),
        A(0.3, torso=90, head=92, dx=0.02, thigh_r=-30, shin_r=-110, foot_r=-20, upper_arm_r=-50, forearm_r=60),
        A(0.42),
    ], 0.42, events=[(0.14, 2)], hair=1.2)
    # --- combo 3: a rear straight with the whole body turning in (blow at 0.14).
    an["attack_basic/attack_basic_03"] = build_animation([
        A(0.0),
        A(0.07, torso=92, head=92, **crouch(0.4), upper_arm_l=-120, forearm_l=-30, hand_l=-20, upper_arm_r=-40,
          forearm_r=70),
        A(0.13, torso=60, head=80, dx=0.13, thigh_r=-40, shin_r=-85, thigh_l=-135, shin_l=-105, foot_l=-20,
          upper_arm_l=-6, forearm_l=-2, hand_l=0, upper_arm_r=-110, forearm_r=20),
        A(0.22, torso=61, head=80, dx=0.13, thigh_r=-40, shin_r=-85, thigh_l=-135, shin_l=-105, foot_l=-20,
          upper_arm_l=-4, forearm_l=0, hand_l=0, upper_arm_r=-110, forearm_r=20),
        A(0.32, torso=78, head=88, dx=0.04, upper_arm_l=-60, forearm_l=45),
        A(0.4),
    ], 0.4, events=[(0.14, 3)], hair=1.0)
    # --- combo 4: a big spinning hook-kick finisher (blow at 0.24).
    an["attack_basic/attack_basic_04"] = build_animation([
        A(0.0),
        A(0.1, torso=100, head=96, **crouch(0.8), upper_arm_r=-150, forearm_r=-100, upper_arm_l=-20,
          forearm_l=60),
        A(0.18, torso=120, head=104, dx=0.04, thigh_r=-85, shin_r=-92, thigh_l=-40, shin_l=-30, foot_l=-20,
          upper_arm_r=-120, forearm_r=-160, upper_arm_l=40, forearm_l=100, ground=True),
        A(0.24, torso=125, head=106, dx=0.06, thigh_r=-88, shin_r=-94, thigh_l=14, shin_l=14, foot_l=30,
          upper_arm_r=-140, forearm_r=-170, upper_arm_l=60, forearm_l=110),
        A(0.36, torso=122, head=104, dx=0.06, thigh_r=-88, shin_r=-94, thigh_l=12, shin_l=10, foot_l=28,
          upper_arm_r=-140, forearm_r=-170, upper_arm_l=60, forearm_l=110),
        A(0.48, torso=88, head=90, dx=0.03, **crouch(0.6), upper_arm_r=-80, forearm_r=30),
        A(0.62),
    ], 0.62, events=[(0.24, 4)], hair=1.3)
    # --- light hits: the head snaps back / the body folds.
    an["basic_anim/hit_01"] = build_animation([
        A(0.0),
        A(0.05, torso=116, head=138, dx=-0.07, upper_arm_r=-130, forearm_r=-70, upper_arm_l=-140, forearm_l=-90,
          **crouch(0.3)),
        A(0.16, torso=110, head=125, dx=-0.08, upper_arm_r=-115, forearm_r=-40, upper_arm_l=-130, forearm_l=-60,
          **crouch(0.4)),
        A(0.35, dx=0.0),
    ], 0.35, hair=1.5)
    an["basic_anim/hit_02"] = build_animation([
        A(0.0),
        A(0.05, torso=58, head=60, dx=-0.05, **crouch(0.8), upper_arm_r=-100, forearm_r=-30, upper_arm_l=-95,
          forearm_l=-20),
        A(0.18, torso=62, head=70, dx=-0.06, **crouch(0.7), upper_arm_r=-95, forearm_r=-10, upper_arm_l=-90,
          forearm_l=-10),
        A(0.35, dx=0.0),
    ], 0.35, hair=1.5)
    # --- stun: dazed swaying with loose arms.
    an["basic_anim/stun"] = build_animation([
        A(0.0, torso=95, head=105, upper_arm_r=-95, forearm_r=-80, upper_arm_l=-100, forearm_l=-90, **crouch(0.4)),
        A(0.5, torso=80, head=70, dx=0.02, upper_arm_r=-80, forearm_r=-70, upper_arm_l=-85, forearm_l=-80,
          **crouch(0.6)),
        A(1.0, torso=95, head=105, upper_arm_r=-95, forearm_r=-80, upper_arm_l=-100, forearm_l=-90, **crouch(0.4)),
    ], 1.0, loop=True, hair=1.0)
    # --- hit_knock: blasted back onto the heels, a skid and a hard recovery.
    an["basic_anim/hit_knock"] = build_animation([
        A(0.0),
        A(0.06, torso=125, head=140, dx=-0.08, thigh_r=-40, shin_r=-70, thigh_l=-110, shin_l=-110,
          upper_arm_r=-170, forearm_r=-150, upper_arm_l=150, forearm_l=170),
        A(0.22, torso=115, head=125, dx=-0.1, thigh_r=-30, shin_r=-60, thigh_l=-120, shin_l=-125,
          upper_arm_r=-160, forearm_r=-140, upper_arm_l=160, forearm_l=175),
        A(0.42, torso=70, head=80, dx=-0.04, **crouch(1.1), upper_arm_r=-60, forearm_r=20, upper_arm_l=-100,
          forearm_l=-40),
        A(0.7),
    ], 0.7, hair=1.5)
    # --- die: thrown up and back, slam on the ground at 0.37, a small bounce, lies still.
    lie = dict(torso=172, head=175, thigh_r=-4, shin_r=-2, foot_r=80, thigh_l=6, shin_l=-10, foot_l=70,
               upper_arm_r=-170, forearm_r=160, hand_r=150, upper_arm_l=150, forearm_l=175, hand_l=170)
    an["basic_anim/die"] = build_animation([
        A(0.0),
        A(0.08, torso=125, head=140, dx=-0.1, dy=0.02, ground=False, thigh_r=-40, shin_r=-80, thigh_l=-120,
          shin_l=-120, upper_arm_r=-160, forearm_r=-150, upper_arm_l=150, forearm_l=170),
        A(0.24, torso=150, head=160, dx=-0.3, dy=-0.2, ground=False, thigh_r=-20, shin_r=-50, thigh_l=-60,
          shin_l=-90, upper_arm_r=-175, forearm_r=170, upper_arm_l=160, forearm_l=175),
        (0.37, Pose(mk(STANCE, **lie), dx=-0.45, dy=-0.63, ground=False)),
        (0.45, Pose(mk(STANCE, **mk(lie, torso=165, head=172, thigh_r=10, shin_r=20, thigh_l=20, shin_l=14)),
                    dx=-0.47, dy=-0.57, ground=False)),
        (0.56, Pose(mk(STANCE, **lie), dx=-0.49, dy=-0.63, ground=False)),
        (0.9, Pose(mk(STANCE, **mk(lie, head=178)), dx=-0.49, dy=-0.63, ground=False)),
    ], 0.9, hair=1.2)
    # --- victories.
    an["basic_anim/victory_01"] = build_animation([  # a fist punched at the sky
        A(0.0),
        A(0.2, **crouch(0.8), torso=78, upper_arm_r=-100, forearm_r=-40, upper_arm_l=-90, forearm_l=-30),
        A(0.4, torso=92, head=100, thigh_r=-75, shin_r=-92, thigh_l=-108, shin_l=-86, upper_arm_r=80, forearm_r=92,
          hand_r=92, upper_arm_l=-100, forearm_l=-60),
        A(0.7, torso=91, head=98, thigh_r=-75, shin_r=-92, thigh_l=-108, shin_l=-86, upper_arm_r=86, forearm_r=90,
          hand_r=90, upper_arm_l=-98, forearm_l=-60),
        A(1.2, torso=92, head=100, thigh_r=-75, shin_r=-92, thigh_l=-108, shin_l=-86, upper_arm_r=82, forearm_r=92,
          hand_r=92, upper_arm_l=-100, forearm_l=-60),
    ], 1.2, hair=1.0)
    an["basic_anim/victory_02"] = build_animation([  # arms crossed, a confident nod
        A(0.0),
        A(0.3, torso=92, head=96, thigh_r=-78, shin_r=-92, thigh_l=-104, shin_l=-88, foot_l=0,
          upper_arm_r=-95, forearm_r=170, hand_r=170, upper_arm_l=-100, forearm_l=10, hand_l=10),
        A(0.6, torso=92, head=82, thigh_r=-78, shin_r=-92, thigh_l=-104, shin_l=-88, foot_l=0,
          upper_arm_r=-95, forearm_r=170, hand_r=170, upper_arm_l=-100, forearm_l=10, hand_l=10),
        A(1.0, torso=92, head=95, thigh_r=-78, shin_r=-92, thigh_l=-104, shin_l=-88, foot_l=0,
          upper_arm_r=-95, forearm_r=170, hand_r=170, upper_arm_l=-100, forearm_l=10, hand_l=10),
    ], 1.0, hair=0.8)
    an["basic_anim/victory_03"] = build_animation([  # fist-in-palm salute and a bow
        A(0.0),
        A(0.3, torso=90, head=92, thigh_r=-80, shin_r=-90, thigh_l=-100, shin_l=-90, foot_l=0,
          upper_arm_r=-55, forearm_r=80, hand_r=90, upper_arm_l=-60, forearm_l=70, hand_l=60),
        A(0.6, torso=70, head=60, thigh_r=-80, shin_r=-90, thigh_l=-100, shin_l=-90, foot_l=0,
          upper_arm_r=-75, forearm_r=60, hand_r=80, upper_arm_l=-80, forearm_l=50, hand_l=50),
        A(0.9, torso=70, head=62, thigh_r=-80, shin_r=-90, thigh_l=-100, shin_l=-90, foot_l=0,
          upper_arm_r=-75, forearm_r=60, hand_r=80, upper_arm_l=-80, forearm_l=50, hand_l=50),
        A(1.2, torso=90, head=92, thigh_r=-80, shin_r=-90, thigh_l=-100, shin_l=-90, foot_l=0,
          upper_arm_r=-55, forearm_r=80, hand_r=90, upper_arm_l=-60, forearm_l=70, hand_l=60),
    ], 1.2, attachments=palm_keys("hand_r", [(0.25, None)]), hair=0.8)
    # --- charge: a wide power stance, fists down, trembling; the aura shows.
    C = dict(torso=88, head=96, thigh_r=-50, shin_r=-105, thigh_l=-130, shin_l=-75, upper_arm_r=-110,
             forearm_r=-60, hand_r=-60, upper_arm_l=-70, forearm_l=-120, hand_l=-120)
    an["basic_anim/charge"] = build_animation([
        A(0.0, **C),
        A(0.1, **mk(C, torso=86, head=98, upper_arm_r=-108, upper_arm_l=-72)),
        A(0.2, **mk(C, torso=88, head=95)),
        A(0.3, **mk(C, torso=87, head=97, upper_arm_r=-112, upper_arm_l=-68)),
        A(0.4, **C),
    ], 0.4, loop=True, attachments=aura_keys([(0.0, None)]), hair=1.4)
    # --- teleport: a squash into nothing, and a stretch back into the stance.
    an["basic_anim/teleport_in"] = build_animation([
        A(0.0),
        A(0.07, **crouch(0.9), torso=78, head=88),
        A(0.12, torso=92, head=92, thigh_r=-82, shin_r=-92, thigh_l=-98, shin_l=-88, upper_arm_r=-90, forearm_r=-90,
          upper_arm_l=-92, forearm_l=-92, scale=1.08),
        A(0.22, torso=92, head=92, thigh_r=-85, shin_r=-90, thigh_l=-95, shin_l=-90, upper_arm_r=-90, forearm_r=-90,
          upper_arm_l=-92, forearm_l=-92, scale=0.02),
    ], 0.22, hair=1.0)
    an["basic_anim/teleport_out"] = build_animation([
        A(0.0, torso=92, head=92, thigh_r=-85, shin_r=-90, thigh_l=-95, shin_l=-90, upper_arm_r=-90, forearm_r=-90,
          upper_arm_l=-92, forearm_l=-92, scale=0.02),
        A(0.1, torso=92, head=92, thigh_r=-82, shin_r=-92, thigh_l=-98, shin_l=-88, upper_arm_r=-90, forearm_r=-90,
          upper_arm_l=-92, forearm_l=-92, scale=1.1),
        A(0.18, **crouch(0.7), torso=78, head=88, scale=0.97),
        A(0.3),
    ], 0.3, hair=1.0)
    # --- teleport attack from behind: a spinning back elbow.
    an["attack_basic/basic_attack_03"] = build_animation([
        A(0.0, torso=104, head=100, **crouch(0.5), upper_arm_r=120, forearm_r=150, hand_r=150, upper_arm_l=125,
          forearm_l=160, hand_l=160),
        A(0.1, torso=62, head=76, dx=0.1, thigh_r=-40, shin_r=-88, thigh_l=-132, shin_l=-100,
          upper_arm_r=-20, forearm_r=-30, hand_r=-30, upper_arm_l=-25, forearm_l=-35, hand_l=-35),
        A(0.22, torso=60, head=76, dx=0.1, thigh_r=-40, shin_r=-88, thigh_l=-132, shin_l=-100,
          upper_arm_r=-24, forearm_r=-34, hand_r=-34, upper_arm_l=-28, forearm_l=-38, hand_l=-38),
        A(0.45),
    ], 0.45, hair=1.2)
    # --- rush combo: a flurry of alternating straights.
    rush = [A(0.0, **crouch(0.4), torso=80)]
    for i in range(4):
        t = 0.05 + i * 0.12
        if i % 2 == 0:
            arms = dict(upper_arm_r=0, forearm_r=0, hand_r=0, upper_arm_l=-90, forearm_l=40)
        else:
            arms = dict(upper_arm_l=-2, forearm_l=0, hand_l=0, upper_arm_r=-80, forearm_r=50)
        rush.append(A(t, torso=72 + (i % 2) * 4, head=86, dx=0.04, thigh_r=-48, shin_r=-92, thigh_l=-124,
                      shin_l=-92, **arms))
        rush.append(A(t + 0.06, torso=78, head=88, dx=0.04, thigh_r=-48, shin_r=-92, thigh_l=-124, shin_l=-92))
    rush.append(A(0.6))
    an["attack_basic/attack_combo"] = build_animation(rush, 0.6, hair=1.0)
    # --- ki shots: the front palm thrust out at 0.2 / both palms driven forward.
    an["fireball_attack_01"] = build_animation([
        A(0.0),
        A(0.12, torso=95, head=92, **crouch(0.5), upper_arm_r=-120, forearm_r=-40, hand_r=-20, upper_arm_l=-40,
          forearm_l=70),
        A(0.2, torso=74, head=86, dx=0.05, thigh_r=-50, shin_r=-92, thigh_l=-124, shin_l=-88, upper_arm_r=6,
          forearm_r=4, hand_r=70, upper_arm_l=-100, forearm_l=-20),
        A(0.42, torso=75, head=87, dx=0.05, thigh_r=-50, shin_r=-92, thigh_l=-124, shin_l=-88, upper_arm_r=4,
          forearm_r=2, hand_r=68, upper_arm_l=-100, forearm_l=-20),
        A(0.6),
    ], 0.6, attachments=palm_keys("hand_r", [(0.14, 0.5)]), hair=1.1)
    an["fireball_attack_02"] = build_animation([
        A(0.0),
        A(0.12, torso=96, head=94, **crouch(0.6), upper_arm_r=-150, forearm_r=-100, hand_r=-60, upper_arm_l=-150,
          forearm_l=-110, hand_l=-70),
        A(0.2, torso=76, head=86, dx=0.05, thigh_r=-50, shin_r=-92, thigh_l=-124, shin_l=-88, upper_arm_r=2,
          forearm_r=0, hand_r=75, upper_arm_l=-6, forearm_l=-4, hand_l=70),
        A(0.42, torso=77, head=87, dx=0.05, thigh_r=-50, shin_r=-92, thigh_l=-124, shin_l=-88, upper_arm_r=0,
          forearm_r=-2, hand_r=73, upper_arm_l=-8, forearm_l=-6, hand_l=68),
        A(0.6),
    ], 0.6, attachments=merge(palm_keys("hand_r", [(0.14, 0.5)]), palm_keys("hand_l", [(0.14, 0.5)])), hair=1.1)
    # --- ultimate entry: gathering power (arms wide, then fists pulled to the hip), the release
    # at 1.15 with both palms driven forward, and a long shaking hold while the beam fires.
    UC = dict(torso=84, head=92, thigh_r=-48, shin_r=-100, thigh_l=-132, shin_l=-82)
    uk = [A(0.0),
          A(0.2, **mk(UC, torso=92, head=100), upper_arm_r=20, forearm_r=40, hand_r=40, upper_arm_l=150,
            forearm_l=130, hand_l=130),
          A(0.5, **mk(UC, torso=95, head=102), upper_arm_r=25, forearm_r=45, hand_r=45, upper_arm_l=155,
            forearm_l=135, hand_l=135),
          A(0.8, **mk(UC, torso=100, head=92), upper_arm_r=-140, forearm_r=-20, hand_r=-10, upper_arm_l=-145,
            forearm_l=-30, hand_l=-20),
          A(1.05, **mk(UC, torso=102, head=90), upper_arm_r=-145, forearm_r=-15, hand_r=-5, upper_arm_l=-150,
            forearm_l=-25, hand_l=-15)]
    for i, t in enumerate((1.15, 1.3, 1.45, 1.6)):
        j = 1.5 if i % 2 else -1.5
        uk.append(A(t, **mk(UC, torso=74 + j, head=86, thigh_r=-42, thigh_l=-136), dx=0.05, upper_arm_r=2 + j,
                    forearm_r=0 + j, hand_r=75, upper_arm_l=-6 - j, forearm_l=-4 - j, hand_l=72))
    an["ultimate_skill_start"] = build_animation(
        uk, 1.6, attachments=merge(palm_keys("hand_r", [(1.1, None)]), palm_keys("hand_l", [(1.1, None)]),
                                   aura_keys([(0.15, None)])), hair=1.3)
    return an


# --------------------------------------------------------------------------------------------
# Skins.


def look_attachments(look):
    """The attachments a fighter's skin replaces in the default skin."""
    build = look["build"]
    body = body_shapes(build, look)
    hair = hair_shapes(look["style"], look.get("level", 0))
    extra = extra_shapes(look, build)
    trim, trim2 = trim_shapes(look["trim_kind"], build)
    atts = {}

    def put(slot, name, shape):
        atts.setdefault(slot, {})[name] = shape

    for slot, _, default in SLOTS:
        if slot in ("aura", "glow", "glow_outer"):
            put(slot, slot, body[slot])
            continue
        side = slot[-2:] in ("_l", "_r")
        base = slot[:-2] if side else slot
        if slot in hair:
            put(slot, default, hair[slot])
        elif slot in ("trim",):
            put(slot, "trim", trim)
        elif slot in ("trim2",):
            put(slot, "trim2", trim2)
        elif default in extra:
            put(slot, default, extra[default])
        elif default in body:
            put(slot, default, body[default])
        if base == "hand":
            put(slot, "palm", body["palm"])
        if base == "pad":
            put(slot, "pad", extra["pad"])
    return atts


def fighter_levels():
    """(skin name, fighter, level) for every skin the fighter data names."""
    levels = {"ayla": 3, "brask": 2, "corvin": 3, "dov": 2, "grub": 2, "hesper": 3, "ikaro": 3, "juno": 2,
              "kestrel": 2, "lin": 3, "mara": 2, "mordecai": 3, "nix": 2, "orla": 3, "oskar": 2, "pell": 2,
              "pip": 2, "quint": 2, "rasmus": 2, "suri": 3, "tamsin": 2, "tovi": 2, "vela": 3, "zorath": 3}
    out = []
    for f in sorted(levels):
        for lv in range(levels[f]):
            out.append((f if lv == 0 else "%s_power%d" % (f, lv), f, lv))
    return out


def ki_colours():
    """fighter -> (first, second) ki colour of its base level, read from the fighter data, so the
    rig's auras glow in the same colours as the fighter's shots."""
    root = Path(__file__).resolve().parents[2] / "assets" / "CharacterInfo"
    out = {}
    for path in sorted(root.glob("*_0.json")):
        d = json.loads(path.read_text())
        out[path.stem[:-2]] = tuple(rgb_to_hex((d[k]["r"], d[k]["g"], d[k]["b"])) for k in ("kiColor", "kiColor2"))
    return out


AURAS = ki_colours()


def skins():
    out = []
    for name, fighter, level in fighter_levels():
        look = dict(LOOKS[fighter], name=fighter, level=level)
        aura, aura2 = AURAS[fighter]
        t, lg, h = PROPORTIONS[fighter]
        PROP.update(torso=t, legs=lg, head=h)
        skin = {"name": name, "attachments": look_attachments(look), "colors": slot_colours(look, aura, aura2, level)}
        PROP.update(torso=1.0, legs=1.0, head=1.0)
        bones = proportion_bones(fighter)
        if bones:
            skin["bones"] = bones
        out.append(skin)
    return out


def default_attachments():
    look = dict(name="default", style="short_spiky", sleeves="long", pants="long", trim_kind="stripe",
                build="normal")
    atts = look_attachments(look)
    return atts


def rig():
    slots = []
    for slot, bone, att in SLOTS:
        s = {"name": slot, "bone": bone}
        if att:
            s["attachment"] = att
        slots.append(s)
    return {
        "name": "Humanoid",
        "bones": bones_json(),
        "slots": slots,
        "attachments": default_attachments(),
        "skins": skins(),
        "animations": animations(),
    }


def main():
    root = Path(__file__).resolve().parents[2]
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else root / "rigs" / "Humanoid.json"
    out.parent.mkdir(parents=True, exist_ok=True)
    data = rig()
    out.write_text(json.dumps(data, separators=(",", ":"), sort_keys=False) + "\n")
    print("wrote %s: %d bones, %d slots, %d skins, %d animations" % (
        out, len(data["bones"]), len(data["slots"]), len(data["skins"]), len(data["animations"])))


if __name__ == "__main__":
    main()

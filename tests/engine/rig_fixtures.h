/*
 * Supplies two skeleton rigs as JSON text held in the source, so a test can load one without an
 * asset file. Both have the same layout: a bone names its parent, a slot ties a starting
 * attachment to a bone, attachments are grouped by slot and then by name, and skins and animations
 * refer back to those names. A renamed bone, slot or attachment must therefore be changed in every
 * section that mentions it. Each call returns a fresh string, and neither function parses or
 * checks the text, so a slip in it shows only when a test loads the rig.
 */
#pragma once
// Rigs made by code for the skeleton and render tests.
#include <string>

namespace rigtest {

// One bone, one slot, animation "swing" (1 s) with events at 0, 0.5 and 1, and "jab" (0.5 s);
// skins "red" (colour and shape) and "long" (the arm set further out and twice as long).
inline std::string TinyRigJson() {
    // The text is a raw string: quotes need no escapes, it ends at the first closing bracket
    // followed by a quote, and JSON leaves no room for comments inside. At 0.5 s of "swing" three
    // things fall together: the stepped move to y 2, the change from "stick" to "fist" and event
    // "h", the only one with values. Events "s" and "e" sit on the two ends of the animation,
    // while "jab" has a duration and no tracks. With skin "long" the arm's tip goes from 1 + 1 = 2
    // to 1.5 + 1 x 2 = 3.5 along x.
    return R"({
      "name": "tiny",
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "length": 1, "follow": true}],
      "slots": [{"name": "arm", "bone": "arm", "attachment": "stick", "color": "#ffffff"}],
      "attachments": {"arm": {
        "stick": {"type": "capsule", "length": 1, "radius": 0.1, "color": "#3366ff"},
        "fist": {"type": "ellipse", "rx": 0.2, "color": [1, 0, 0, 1]}}},
      "skins": [{"name": "red", "colors": {"arm": "#ff0000"},
                 "attachments": {"arm": {"stick": {"type": "polygon", "points": [[0,0],[1,0],[0,1]]}}}},
                {"name": "long", "bones": {"arm": {"x": 1.5, "scaleX": 2}}}],
      "animations": {
        "swing": {"duration": 1,
          "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}],
                            "translate": [{"time": 0, "x": 0, "y": 0, "curve": "stepped"}, {"time": 0.5, "x": 0, "y": 2}]}},
          "attachments": {"arm": [{"time": 0.5, "name": "fist"}]},
          "events": [{"time": 0, "name": "s"}, {"time": 0.5, "name": "h", "int": 7, "float": 0.25, "string": "punch"},
                     {"time": 1, "name": "e"}]},
        "jab": {"duration": 0.5}
      }
    })";
}

}  // namespace rigtest

namespace rigtest {

// A stick-figure fighter of capsules (about 2 units tall, facing +x) with "idle" and "punch".
inline std::string FighterRigJson() {
    // Angles are relative to the parent bone, so the torso's 90 points it up and the front arm
    // rests at 90 - 150 = -60 degrees. Taken as offsets from rest, the "punch" keys at 0.15 s give
    // torso 80, upper arm 80 - 150 + 62 = -8 and forearm -8 + 95 - 92 = -5, an almost level arm
    // towards +x. The "hit" event shares that time, so move them together. The arm holds until
    // 0.35 s, while the torso starts back at once. Each "idle" track ends on its first value,
    // which lets it repeat without a jump. Slots run from the far limbs to the near ones.
    return R"({
  "name": "stick_fighter",
  "bones": [
    {"name": "root"},
    {"name": "hip", "parent": "root", "y": 1.02},
    {"name": "torso", "parent": "hip", "rotation": 90, "length": 0.55},
    {"name": "head", "parent": "torso", "x": 0.62, "rotation": -8, "length": 0.3},
    {"name": "arm_back", "parent": "torso", "x": 0.5, "y": 0.04, "rotation": -205, "length": 0.34},
    {"name": "fore_back", "parent": "arm_back", "x": 0.34, "rotation": 70, "length": 0.3},
    {"name": "arm_front", "parent": "torso", "x": 0.5, "y": -0.04, "rotation": -150, "length": 0.34},
    {"name": "fore_front", "parent": "arm_front", "x": 0.34, "rotation": 95, "length": 0.3, "follow": true},
    {"name": "thigh_back", "parent": "hip", "x": -0.04, "rotation": -110, "length": 0.5},
    {"name": "shin_back", "parent": "thigh_back", "x": 0.5, "rotation": 18, "length": 0.5},
    {"name": "thigh_front", "parent": "hip", "x": 0.04, "rotation": -62, "length": 0.5},
    {"name": "shin_front", "parent": "thigh_front", "x": 0.5, "rotation": -30, "length": 0.5}
  ],
  "slots": [
    {"name": "arm_back", "bone": "arm_back", "attachment": "limb"},
    {"name": "fore_back", "bone": "fore_back", "attachment": "limb"},
    {"name": "fist_back", "bone": "fore_back", "attachment": "fist"},
    {"name": "thigh_back", "bone": "thigh_back", "attachment": "leg"},
    {"name": "shin_back", "bone": "shin_back", "attachment": "shin"},
    {"name": "torso", "bone": "torso", "attachment": "gi"},
    {"name": "belt", "bone": "torso", "attachment": "belt"},
    {"name": "hair", "bone": "head", "attachment": "hair"},
    {"name": "head", "bone": "head", "attachment": "head"},
    {"name": "thigh_front", "bone": "thigh_front", "attachment": "leg"},
    {"name": "shin_front", "bone": "shin_front", "attachment": "shin"},
    {"name": "arm_front", "bone": "arm_front", "attachment": "limb"},
    {"name": "fore_front", "bone": "fore_front", "attachment": "limb"},
    {"name": "fist_front", "bone": "fore_front", "attachment": "fist"},
    {"name": "fist_glow", "bone": "fore_front", "attachment": "glow"}
  ],
  "attachments": {
    "arm_back": {"limb": {"type": "capsule", "length": 0.34, "radius": 0.075, "radius2": 0.062, "color": "#e0a878", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.5}},
    "fore_back": {"limb": {"type": "capsule", "length": 0.3, "radius": 0.062, "radius2": 0.055, "color": "#e0a878", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.5}},
    "fist_back": {"fist": {"type": "ellipse", "x": 0.34, "rx": 0.085, "ry": 0.075, "color": "#e8b488", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.5}},
    "thigh_back": {"leg": {"type": "capsule", "length": 0.5, "radius": 0.11, "radius2": 0.09, "color": "#c85a12", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.6}},
    "shin_back": {"shin": {"type": "capsule", "length": 0.48, "radius": 0.09, "radius2": 0.07, "color": "#c85a12", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.6}},
    "torso": {"gi": {"type": "polygon", "points": [[-0.06, -0.17], [0.6, -0.2], [0.62, 0.19], [-0.06, 0.15]], "color": "#ff7a1a", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.6}},
    "belt": {"belt": {"type": "capsule", "x": 0.02, "y": -0.17, "rotation": 90, "length": 0.33, "radius": 0.04, "color": "#2456d6", "outline": "#0c1a40", "outlineWidth": 1.5}},
    "hair": {"hair": {"type": "polygon", "points": [[0.05, -0.17], [0.26, -0.24], [0.5, -0.05], [0.34, 0.24], [0.1, 0.2]], "color": "#18181f", "outline": "#000000", "outlineWidth": 1.5}},
    "head": {"head": {"type": "ellipse", "x": 0.16, "y": 0.03, "rx": 0.16, "ry": 0.135, "color": "#f0bf90", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.4}},
    "thigh_front": {"leg": {"type": "capsule", "length": 0.5, "radius": 0.115, "radius2": 0.095, "color": "#ff7a1a", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.6}},
    "shin_front": {"shin": {"type": "capsule", "length": 0.48, "radius": 0.095, "radius2": 0.075, "color": "#ff7a1a", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.6}},
    "arm_front": {"limb": {"type": "capsule", "length": 0.34, "radius": 0.08, "radius2": 0.065, "color": "#f0bf90", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.5}},
    "fore_front": {"limb": {"type": "capsule", "length": 0.3, "radius": 0.065, "radius2": 0.058, "color": "#f0bf90", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.5}},
    "fist_front": {"fist": {"type": "ellipse", "x": 0.34, "rx": 0.09, "ry": 0.08, "color": "#f4c898", "outline": "#2a1208", "outlineWidth": 2, "shade": 0.5}},
    "fist_glow": {"glow": {"type": "ellipse", "x": 0.36, "rx": 0.16, "ry": 0.16, "color": [0.35, 0.7, 1.0, 0.5], "additive": true}}
  },
  "skins": [
    {"name": "crimson", "colors": {"torso": "#b03048", "thigh_front": "#b03048", "shin_front": "#b03048", "thigh_back": "#803040", "shin_back": "#803040"}}
  ],
  "animations": {
    "idle": {"duration": 1.0,
      "bones": {
        "hip": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 0.5, "x": 0, "y": -0.05}, {"time": 1, "x": 0, "y": 0}]},
        "thigh_front": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": -4}, {"time": 1, "value": 0}]},
        "shin_front": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 8}, {"time": 1, "value": 0}]},
        "arm_front": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": 6}, {"time": 1, "value": 0}]},
        "arm_back": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": -5}, {"time": 1, "value": 0}]}
      }},
    "punch": {"duration": 0.5,
      "bones": {
        "arm_front": {"rotate": [{"time": 0, "value": 0}, {"time": 0.15, "value": 62}, {"time": 0.35, "value": 62}, {"time": 0.5, "value": 0}]},
        "fore_front": {"rotate": [{"time": 0, "value": 0}, {"time": 0.15, "value": -92}, {"time": 0.35, "value": -92}, {"time": 0.5, "value": 0}]},
        "torso": {"rotate": [{"time": 0, "value": 0}, {"time": 0.15, "value": -10}, {"time": 0.5, "value": 0}]}
      },
      "events": [{"time": 0.15, "name": "hit", "int": 1}]}
  }
})";
}

}  // namespace rigtest

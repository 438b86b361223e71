#pragma once
// Rigs made by code for the skeleton and render tests.
#include <string>

namespace rigtest {

// One bone, one slot, animation "swing" (1 s) with events at 0, 0.5 and 1, and "jab" (0.5 s).
inline std::string TinyRigJson() {
    return R"({
      "name": "tiny",
      "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "x": 1, "length": 1, "follow": true}],
      "slots": [{"name": "arm", "bone": "arm", "attachment": "stick", "color": "#ffffff"}],
      "attachments": {"arm": {
        "stick": {"type": "capsule", "length": 1, "radius": 0.1, "color": "#3366ff"},
        "fist": {"type": "ellipse", "rx": 0.2, "color": [1, 0, 0, 1]}}},
      "skins": [{"name": "red", "colors": {"arm": "#ff0000"},
                 "attachments": {"arm": {"stick": {"type": "polygon", "points": [[0,0],[1,0],[0,1]]}}}}],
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

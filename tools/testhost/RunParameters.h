#pragma once
// The filter parameters the host holds for a run without the dialog, and their INFO text: the
// tree the host's descriptor gives the filter when it repeats a run (one item per parameter,
// named "z", with the four-character key "n", the type tag "t", the value "v" and the flags "f").
// The host writes this text itself; it shares no code with the worker's parameter reader.

#include <cstdint>
#include <string>

namespace TestHost {

// Record units: percent for the scale, whole degrees, the light direction times 100, the relief
// (warping) times 100 / 3. The defaults are the filter's own.
struct RunParameters {
    bool monoColour = false;
    std::string monoColourName = "#ffffff"; // "#rrggbb"
    std::string texturePath;                // "osfile://..." or "zipframe://FOLDER/NAME"
    std::int32_t scale = 100;
    std::int32_t rotate = 0;
    std::int32_t useColour = 0;
    std::string textureColourName = "#808000";
    std::int32_t lightX = 0, lightY = 0;
    std::int32_t relief = 33;
    std::int32_t kIn = 100;
    std::int32_t colourPower = 10;
};

// The path the record keeps for a --texture argument: an archive entry "zipframe://FOLDER/NAME"
// as given, anything else a file whose absolute path follows "osfile://".
std::string texturePathFor(const std::string& argument);

// True for "#rrggbb" (six hexadecimal digits); the name is then lower-cased.
bool normaliseColourName(std::string& name);

// The INFO text of the twelve items, in the order the filter itself writes them. The path goes
// in the record's own form, "base64:" and the Base64 of its UTF-8 bytes.
std::string parameterText(const RunParameters& parameters);

} // namespace TestHost

/*
 * Holds the fixed colour table and turns it into the float palette, and reads colour numbers from
 * button names. Table order is the numbering, so moving an entry changes which colour a button
 * gives.
 */
#include "game/boards/Palette.h"

#include <array>
#include <charconv>

engine::Color4F col4FConversioncol4B(engine::Color4F colour) {
    return {colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, colour.a / 255.0f};
}

namespace boards {
namespace {

struct Rgb {
    float r, g, b;
};
constexpr std::array<Rgb, kPaletteSize> kColours{{
    {255, 255, 255}, {255, 229, 69}, {255, 198, 25}, {255, 173, 8},   {246, 142, 86},
    {250, 105, 0},   {176, 15, 41},  {254, 67, 101}, {243, 35, 84},   {117, 203, 255},
    {0, 168, 175},   {15, 127, 201}, {111, 61, 111}, {63, 103, 31},   {101, 165, 18},
    {162, 189, 21},  {115, 175, 111}, {99, 59, 28},  {38, 28, 33},    {188, 189, 172},
}};

}  // namespace

std::vector<engine::Color4F> makePalette() {
    std::vector<engine::Color4F> palette;
    palette.reserve(kColours.size());
    // Colour 19, (38, 28, 33), becomes about (0.149, 0.110, 0.129) with alpha 1.
    for (const Rgb& c : kColours) palette.push_back(col4FConversioncol4B({c.r, c.g, c.b, 255.0f}));
    return palette;
}

int colourNumberFromName(std::string_view name, int current) {
    int number = 0;
    const char* end = name.data() + name.size();
    // The parse must use up the whole name: "7a" stops at the "a" and is rejected, while "07" is
    // read as 7.
    const auto [stop, error] = std::from_chars(name.data(), end, number);
    if (name.empty() || error != std::errc() || stop != end || number < 1 || number > kPaletteSize) return current;
    return number;
}

}  // namespace boards

// The built sounds: each decodes, effects are short and the music is long enough to
// loop, and all of them sit at the loudness the builder evens them out to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/builder/sounds/SoundBuilder.h"
#include "content/builder/sounds/Synth.h"

namespace {

content::Samples load(const std::string& rel) {
    std::ifstream in(std::string(DL_RESOURCE_ROOT) + "/" + rel, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (rel.size() > 4 && rel.substr(rel.size() - 4) == ".wav") {
        content::Samples s;
        for (std::size_t i = 44; i + 1 < bytes.size(); i += 2)
            s.push_back(static_cast<std::int16_t>(bytes[i] | bytes[i + 1] << 8) / 32768.0f);
        return s;
    }
    return content::decodeMp3(bytes);
}

TEST(ContentSoundTest, EverySoundDecodesAtItsLoudness) {
    // The menu's click, the camera, the logo's three, the music; six touch sounds; the
    // trace's cheer, four group chimes and the demonstration's chime.
    ASSERT_EQ(content::soundPaths().size(), 18u);
    for (const std::string& path : content::soundPaths()) {
        const content::Samples s = load(path);
        ASSERT_FALSE(s.empty()) << path;
        const double seconds = static_cast<double>(s.size()) / content::kSampleRate;
        const bool music = path == "sounds/GB.mp3";
        if (music) EXPECT_GT(seconds, 20.0) << path;
        else EXPECT_LT(seconds, 3.0) << path;
        // Effects at -16 dBFS, the soft touch sounds at -22, the music at -21.
        const bool touch = path.rfind("sounds/touch_", 0) == 0;
        const double target = music ? -21.0 : touch ? -22.0 : -16.0;
        EXPECT_DOUBLE_EQ(content::soundLoudness(path), target) << path;
        if (touch) {
            EXPECT_LT(seconds, 0.4) << path << ": a touch sound is short";
        }
        if (path == "sounds/reward_cheer.mp3") {
            EXPECT_NEAR(seconds, 1.5, 0.2) << path;
        }
        EXPECT_NEAR(content::rmsDb(s), target, 1.5) << path << " is " << seconds << " s";
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_LT(peak, 1.0f) << path << " clips";
    }
}

}  // namespace

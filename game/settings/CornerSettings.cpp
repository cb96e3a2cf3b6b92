/*
 * Reads the switches from the settings store, with one table of defaults behind them, and turns
 * them into volumes, a finger radius and a hand. No value is kept here: each question goes to the
 * store again, so a changed switch counts at the next read. The audio engine is the exception, as
 * it learns of a change only when applyVolumes() is called.
 */
#include "game/settings/CornerSettings.h"

#include "engine/app/Context.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/store/Settings.h"

namespace corner {

const std::vector<Choice>& choices() {
    static const std::vector<Choice> kChoices = {{kMusicKey, true},     {kEffectsKey, true},     {kVoiceKey, true},
                                                 {kFadingKey, true},    {kWideTraceKey, false},  {kLeftHandedKey, false},
                                                 {kKioskKey, false}};
    return kChoices;
}

namespace {
bool defaultOf(const char* key) {
    const std::string_view k(key);
    // The master switch is not among choices(), so its default is given here; otherwise an absent
    // key would read as off and silence everything. A key unknown to both is off.
    if (k == kSoundKey) return true;
    for (const Choice& c : choices())
        if (k == c.key) return c.byDefault;
    return false;
}
}  // namespace

bool isOn(const engine::Settings* settings, const char* key) {
    const bool byDefault = defaultOf(key);
    return settings ? settings->getBool(key, byDefault) : byDefault;
}

bool isOn(const char* key) { return isOn(engine::hasContext() ? engine::context().settings : nullptr, key); }

Volumes volumesFor(const engine::Settings* settings) {
    const bool master = isOn(settings, kSoundKey);
    // With the master on, music on and effects off the result is 1, 0, 1; with the master off it
    // is 0, 0, 0.
    auto level = [&](const char* key) { return master && isOn(settings, key) ? 1.0f : 0.0f; };
    // The voice's own switch keeps its lines from being said at all (Speaker); its volume
    // follows the master switch only, so that the effects' switch does not silence it.
    return Volumes{level(kMusicKey), level(kEffectsKey), master ? 1.0f : 0.0f};
}

void applyVolumes() {
    if (!engine::hasContext()) return;
    engine::Context& services = engine::context();
    if (!services.audio) return;
    const Volumes v = volumesFor(services.settings);
    services.audio->setMusicVolume(v.music);
    services.audio->setEffectsVolume(v.effects);
    services.audio->setVoiceVolume(v.voice);
}

float fingerRadius() { return isOn(kWideTraceKey) ? kWideFingerRadius : kNormalFingerRadius; }

bool leftHanded() { return isOn(kLeftHandedKey); }

int startLessonsAgain(engine::Settings& settings) {
    // The keys are gathered first, so that the store does not change while its entries are being
    // walked. The prefix must stand at position 0, which leaves "traceFading" and "traceWide"
    // alone.
    std::vector<std::string> counts;
    for (const auto& [key, value] : settings.entries())
        if (key.rfind(kTracedPrefix, 0) == 0) counts.push_back(key);
    for (const std::string& key : counts) settings.remove(key);
    DL_LOGI("corner", "the lessons start again: %d trace counts removed", static_cast<int>(counts.size()));
    return static_cast<int>(counts.size());
}

}  // namespace corner

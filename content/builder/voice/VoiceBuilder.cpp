/*
 * Turns the written voice lines into one MP3 each and, per source, a table of keys, lengths and
 * texts. buildVoice picks a synthesiser for each source, names each line by a hash of its recipe
 * and text, and hands the lines the cache lacks to speakBatch on several threads. speakBatch runs
 * the outside programs and leaves its results in the cache, which is the only way audio gets from
 * the threads to the output. The output is written after all threads have joined, and only when no
 * error has been reported by then.
 */
#include "content/builder/voice/VoiceBuilder.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "content/builder/common/Output.h"
#include "content/builder/sounds/Synth.h"
#include "content/builder/voice/VoiceSource.h"
#include "lesson-format/VoiceLines.h"

// Handed to posix_spawnp, so the programs run with the builder's own environment.
extern char** environ;

namespace content {
namespace {

namespace fs = std::filesystem;

constexpr int kVoiceRate = 22050;  // Hz: 11 kHz of bandwidth, plenty for speech
constexpr int kVoiceKbps = 32;     // mono MPEG-2 layer III
// The script calls this name with voice_ in front. The directory below belongs to the same voice,
// and its presence is how buildVoice knows that the voice is installed, so change the two
// together.
constexpr const char* kFestivalVoice = "cmu_us_slt_arctic_hts";
constexpr const char* kFestivalVoiceDir = "/usr/share/festival/voices/us/cmu_us_slt_arctic_hts";
constexpr const char* kFestivalPace = "0.8";  // HTS speech rate: a quarter slower than the voice's own
constexpr const char* kEspeakWordsPerMinute = "130";

// sox's effects after synthesis, first pass: headroom, rumble out, resampled, the silence
// at both ends trimmed, the level evened out within the line (quiet syllables lifted,
// loud ones held back).
const std::vector<std::string>& soxShaping() {
    // The silence effect trims the start, so the line is turned round, trimmed again and turned
    // back to lose its end silence as well. The compand points map input to output level: -40 dB
    // is lifted to -24, while 0 dB is held down to -8. recipe() includes this list, so a change
    // here makes the cached lines be spoken anew.
    static const std::vector<std::string> effects{
        "gain", "-4", "highpass", "70", "rate", "-v", std::to_string(kVoiceRate),
        "silence", "1", "0.02", "-45d", "reverse", "silence", "1", "0.02", "-45d", "reverse",
        "compand", "0.003,0.15", "6:-70,-70,-40,-24,-20,-14,0,-8", "0", "0", "0.006"};
    return effects;
}

// Second pass: every line to the same loudness. The builder measures the first pass's RMS
// level; sox lifts the line to kVoiceLevel + kVoiceCeiling, where anything above full
// scale is cut (only the vocoder's one-sample clicks reach that high), then lowers it by
// kVoiceCeiling, so that the peaks stay below -1.5 dBFS. A few milliseconds of quiet are
// kept at the ends, so the line starts and stops without a click.
constexpr double kVoiceLevel = -16.0;   // dBFS RMS, the level of the sound effects
constexpr double kVoiceCeiling = 1.5;   // dB between full scale and the highest peak
std::vector<std::string> soxLevelling(double measuredDb) {
    char lift[32], lower[32];
    // A line measured at -20 dB is lifted by 5.50 and lowered by 1.50, which leaves it at -16. The
    // two gains must stay separate, since the cut at full scale happens between them.
    std::snprintf(lift, sizeof lift, "%.2f", kVoiceLevel + kVoiceCeiling - measuredDb);
    std::snprintf(lower, sizeof lower, "%.2f", -kVoiceCeiling);
    return {"gain", lift, "gain", lower, "pad", "0.03", "0.06"};
}

// Festival speaks the fallback language when its voice is installed; espeak-ng takes everything
// else.
enum class Synthesiser { Festival, Espeak };

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::stringstream dirs(path);
    for (std::string dir; std::getline(dirs, dir, ':');) {
        if (dir.empty()) continue;
        if (::access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    }
    return false;
}

// Runs argv (found along PATH) with its output into `log`; true when it exits 0.
bool run(const std::vector<std::string>& argv, const fs::path& log) {
    // The pointers lead into argv's strings, which outlive the call. No shell is involved, so a
    // line with spaces or quotes arrives as one argument.
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // Standard output is opened first, because standard error is then made a copy of it. Appending
    // keeps the messages of the programs that ran earlier in the batch.
    posix_spawn_file_actions_addopen(&files, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    // An empty input, so that no program can sit waiting for the terminal.
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &files, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) return false;
    int status = 0;
    // A signal can interrupt the wait; it is repeated until the child's status has really been
    // collected.
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Opens at the end so that the position gives the size. A missing file, an empty one and a failed
// read all come back as an empty string, which the callers treat as nothing there.
std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return {};
    const std::streamoff size = in.tellg();
    if (size <= 0) return {};
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    if (!in) return {};
    return bytes;
}

// The last 400 bytes of the log, short enough to go into an error message; the cause of a failure
// usually stands at the end.
std::string tail(const fs::path& log) {
    std::string text = readFile(log);
    if (text.size() > 400) text = "..." + text.substr(text.size() - 400);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

// `h` is the starting value, which lets hashName run two different passes over the same text.
std::uint64_t fnv1a(std::string_view s, std::uint64_t h = 1469598103934665603ULL) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

// 128 bits from two differently seeded passes: collisions among a few hundred lines are
// out of the question.
std::string hashName(const std::string& recipe, const std::string& text) {
    // The recipe is part of the name, so a changed setting leads to new cache files instead of
    // reusing old audio.
    const std::string all = recipe + '\n' + text;
    char name[33];
    std::snprintf(name, sizeof name, "%016llx%016llx", static_cast<unsigned long long>(fnv1a(all)),
                  static_cast<unsigned long long>(fnv1a(all, 0x84222325cbf29ce4ULL)));
    return name;
}

// Quotes and backslashes get a backslash in front, so that a quote inside a line or a path does
// not end the Scheme string early.
std::string schemeString(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// 16-bit mono PCM WAV (as sox writes it) to samples; empty when it is not one.
Samples readWav(const fs::path& file, int& rate) {
    const std::string bytes = readFile(file);
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    // Neither reader checks bounds; the loop below makes sure that the bytes are there before
    // calling them.
    auto u16 = [&](std::size_t at) { return static_cast<unsigned>(b[at] | (b[at + 1] << 8)); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    if (n < 12 || std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return {};
    bool format = false;
    // Walks the chunks instead of assuming a 44-byte header, as other chunks may stand before the
    // samples.
    for (std::size_t at = 12; at + 8 <= n;) {
        const std::size_t size = u32(at + 4);
        const std::size_t body = at + 8;
        if (body + size > n) break;
        if (std::memcmp(&b[at], "fmt ", 4) == 0 && size >= 16) {
            // The fields are the format (1 is PCM), the channel count and the bits per sample.
            if (u16(body) != 1 || u16(body + 2) != 1 || u16(body + 14) != 16) return {};
            rate = static_cast<int>(u32(body + 4));
            format = true;
        } else if (std::memcmp(&b[at], "data", 4) == 0 && format) {
            Samples s(size / 2);
            for (std::size_t i = 0; i < s.size(); ++i)
                s[i] = static_cast<float>(static_cast<std::int16_t>(u16(body + 2 * i))) / 32768.0f;
            return s;
        }
        // Chunks are padded to an even length: one with 5 bytes of content takes 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    return {};
}

// Written beside the target under a name of this process and thread, then renamed:
// builds of two presets may fill the same cache at once.
bool writeCacheFile(const fs::path& target, std::string_view data) {
    std::ostringstream suffix;
    suffix << ".part-" << ::getpid() << "-" << std::this_thread::get_id();
    // The temporary file lies in the target's own directory, which keeps the rename within one
    // file system.
    fs::path temp = target;
    temp += suffix.str();
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!out) return false;
    }
    std::error_code ec;
    fs::rename(temp, target, ec);
    return !ec;
}

// One line to be spoken. The pointers lead into buildVoice's `sources`, which must stay unchanged
// while jobs exist; `hash` is the stem of the line's two cache files.
struct Job {
    const VoiceSource* source = nullptr;
    const VoiceLine* line = nullptr;
    Synthesiser synth = Synthesiser::Festival;
    std::string hash;
};

// The lines one thread speaks, as pointers into buildVoice's finished `jobs` vector.
struct Batch {
    std::vector<const Job*> jobs;
};

// Speaks one batch of lines into the cache: one Festival process for the whole batch
// (starting it costs more than a line), or espeak-ng once per line; then sox per line.
std::vector<std::string> speakBatch(const Batch& batch, const fs::path& cacheDir, int index) {
    std::vector<std::string> errors;
    // The process id and batch number keep parallel builds and threads out of each other's files.
    // Whatever an earlier process with the same id left behind is removed first.
    const fs::path work = cacheDir / ("work-" + std::to_string(::getpid()) + "-" + std::to_string(index));
    std::error_code ec;
    fs::remove_all(work, ec);
    fs::create_directories(work, ec);
    if (ec) return {work.string() + ": " + ec.message()};
    const fs::path log = work / "log.txt";

    // The position in the batch names a line's raw file, so the loops that speak and the loop that
    // shapes must use the same index.
    auto raw = [&](std::size_t i) { return work / (std::to_string(i) + ".wav"); };
    std::vector<const Job*> festival;
    for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
        const Job& j = *batch.jobs[i];
        if (j.synth == Synthesiser::Festival) continue;
        const std::string voice = j.source->language;
        // The "--" ends the options, so a line that begins with a dash is spoken and not read as
        // an option.
        if (!run({"espeak-ng", "-v", voice, "-s", kEspeakWordsPerMinute, "-w", raw(i).string(), "--", j.line->text}, log))
            errors.push_back(j.source->path + ":" + std::to_string(j.line->line) + ": espeak-ng failed: " + tail(log));
    }
    std::ostringstream script;
    script << "(voice_" << kFestivalVoice << ")\n"
           << "(set! hts_engine_params (append hts_engine_params (list '(\"-r\" " << kFestivalPace << "))))\n";
    bool anyFestival = false;
    for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
        const Job& j = *batch.jobs[i];
        if (j.synth != Synthesiser::Festival) continue;
        anyFestival = true;
        script << "(utt.save.wave (SynthText " << schemeString(j.line->text) << ") " << schemeString(raw(i).string())
               << " 'riff)\n";
    }
    if (anyFestival) {
        const fs::path scm = work / "lines.scm";
        // The unnamed stream closes at the end of this statement, so the script is complete on
        // disk before Festival starts.
        std::ofstream(scm, std::ios::binary) << script.str();
        // A failure does not return here: lines written before Festival stopped are still shaped
        // and cached below.
        if (!run({"festival", "--batch", scm.string()}, log)) errors.push_back("festival failed: " + tail(log));
    }

    for (std::size_t i = 0; i < batch.jobs.size(); ++i) {
        const Job& j = *batch.jobs[i];
        const std::string where = j.source->path + ":" + std::to_string(j.line->line) + ": \"" + j.line->key + "\": ";
        if (!fs::exists(raw(i))) {
            errors.push_back(where + "the synthesiser wrote nothing: " + tail(log));
            continue;
        }
        const fs::path shaped = work / (std::to_string(i) + "-shaped.wav");
        const fs::path levelled = work / (std::to_string(i) + "-levelled.wav");
        // -R and -D make sox repeatable and turn its dither off, so the same speech gives the same
        // samples on each build. The format options stand before the output file they apply to,
        // and the effects follow it.
        std::vector<std::string> shape{"sox", "-R", "-D", "-V1", raw(i).string(), "-b", "16", "-c", "1", shaped.string()};
        shape.insert(shape.end(), soxShaping().begin(), soxShaping().end());
        int rate = 0;
        Samples s;
        if (run(shape, log)) s = readWav(shaped, rate);
        // `rate` stays 0 until a WAV has been read. An empty result can also mean that the
        // trimming found nothing above its threshold.
        if (s.empty() || rate != kVoiceRate) {
            errors.push_back(where + "sox left no speech: " + tail(log));
            continue;
        }
        std::vector<std::string> level{"sox", "-R", "-D", "-V1", shaped.string(), "-b", "16", levelled.string()};
        // The gain depends on the level after shaping, which is why sox runs twice with a
        // measurement in between.
        for (std::string& e : soxLevelling(rmsDb(s))) level.push_back(std::move(e));
        if (run(level, log)) s = readWav(levelled, rate);
        else s.clear();
        if (s.empty() || rate != kVoiceRate) {
            errors.push_back(where + "sox failed: " + tail(log));
            continue;
        }
        const std::vector<std::uint8_t> mp3 = encodeMp3(s, kVoiceKbps, kVoiceRate);
        char seconds[32];
        // Taken from the samples before encoding, so padding added by the MP3 encoder is not
        // counted: 44100 samples give 2.000.
        std::snprintf(seconds, sizeof seconds, "%.3f", static_cast<double>(s.size()) / kVoiceRate);
        // Both files are needed: buildVoice speaks a line again unless it finds the MP3 and the
        // seconds together.
        if (mp3.empty() ||
            !writeCacheFile(cacheDir / (j.hash + ".mp3"), std::string_view(reinterpret_cast<const char*>(mp3.data()), mp3.size())) ||
            !writeCacheFile(cacheDir / (j.hash + ".seconds"), seconds))
            errors.push_back(where + "cannot be encoded into " + cacheDir.string());
    }
    // After an error the directory stays, with the log and the half-finished WAV files to look
    // into.
    if (errors.empty()) fs::remove_all(work, ec);
    return errors;
}

// Spells out how a line is made, for hashName. Whoever changes a step that affects the audio must
// see that this text changes too, or cached lines are reused as they were. Festival's branch
// leaves the language out because it speaks only the fallback language.
std::string recipe(Synthesiser synth, const std::string& language) {
    std::string r = synth == Synthesiser::Festival
                        ? std::string("festival ") + kFestivalVoice + " r" + kFestivalPace
                        : std::string("espeak-ng ") + language + " s" + kEspeakWordsPerMinute;
    r += " | sox";
    for (const std::string& e : soxShaping()) r += " " + e;
    r += " | sox level " + std::to_string(kVoiceLevel) + " ceiling " + std::to_string(kVoiceCeiling);
    r += " | mp3 " + std::to_string(kVoiceKbps) + "k " + std::to_string(kVoiceRate) + " q5";
    return r;
}

}  // namespace

// Works in stages: load, choose synthesisers, speak what the cache lacks, write the output. Errors
// are gathered within a stage and end the build before the next one, so a single run reports as
// many problems as it can.
VoiceBuildReport buildVoice(const std::string& root, const std::string& sourceDir,
                            const std::vector<Category>& categories, const std::string& cacheDir, int threads) {
    VoiceBuildReport report;
    std::vector<VoiceSource> sources = loadVoiceSources(sourceDir, categories, report.errors, report.warnings);
    if (!report.errors.empty()) return report;

    // The program without its voice counts as missing, since the script selects that voice by
    // name.
    const bool festival = onPath("festival") && fs::is_directory(kFestivalVoiceDir);
    const bool espeak = onPath("espeak-ng");
    const bool sox = onPath("sox");
    if (!sox) {
        report.errors.push_back("sox is missing: the spoken lines cannot be trimmed and levelled (scripts/setup-deps.sh installs it)");
        return report;
    }

    std::vector<Job> jobs;
    for (const VoiceSource& s : sources) {
        Synthesiser synth = Synthesiser::Festival;
        if (s.language != lessonformat::kVoiceFallbackLanguage || !festival) {
            if (!espeak) {
                report.errors.push_back(s.path + ": " +
                                        (s.language == lessonformat::kVoiceFallbackLanguage
                                             ? std::string("festival with festvox-us-slt-hts is missing, and so is espeak-ng (scripts/setup-deps.sh installs them)")
                                             : std::string("Festival has no voice for \"") + s.language + "\" and espeak-ng is missing"));
                continue;
            }
            synth = Synthesiser::Espeak;
            report.warnings.push_back(s.path + ": " +
                                      (s.language == lessonformat::kVoiceFallbackLanguage
                                           ? std::string("festival with festvox-us-slt-hts is missing: spoken with espeak-ng, which sounds rougher")
                                           : std::string("Festival has no voice for \"") + s.language + "\": spoken with espeak-ng"));
        }
        // The synthesiser is part of the recipe, so lines spoken by espeak-ng for want of Festival
        // are spoken again once Festival is installed.
        const std::string r = recipe(synth, s.language);
        for (const VoiceLine& v : s.lines) jobs.push_back({&s, &v, synth, hashName(r, v.text)});
    }
    if (!report.errors.empty()) return report;

    const fs::path cache(cacheDir);
    std::error_code ec;
    fs::create_directories(cache, ec);
    if (ec) {
        report.errors.push_back(cacheDir + ": " + ec.message());
        return report;
    }

    // Lines whose text (and recipe) the cache has not seen; one text said by two keys
    // is spoken once.
    std::vector<const Job*> todo;
    std::vector<std::string> planned;
    for (const Job& j : jobs) {
        if (fs::exists(cache / (j.hash + ".mp3")) && fs::exists(cache / (j.hash + ".seconds"))) continue;
        if (std::find(planned.begin(), planned.end(), j.hash) != planned.end()) continue;
        planned.push_back(j.hash);
        todo.push_back(&j);
    }
    // About one batch per eight lines, but no more than `threads` and at least one: 20 lines ask
    // for 3 batches, and 100 lines on 4 threads get 4 of 25 each. Small jobs thus do not pay for
    // many Festival starts.
    const int batches = std::clamp(static_cast<int>(todo.size() / 8) + 1, 1, std::max(1, threads));
    std::vector<Batch> work(static_cast<std::size_t>(batches));
    for (std::size_t i = 0; i < todo.size(); ++i) work[i % work.size()].jobs.push_back(todo[i]);
    std::mutex m;
    std::vector<std::thread> pool;
    for (int b = 0; b < batches; ++b) {
        // With everything cached there is still one batch, an empty one, and no thread is started
        // for it.
        if (work[static_cast<std::size_t>(b)].jobs.empty()) continue;
        // `b` is copied because the loop changes it while the thread runs; the rest is captured by
        // reference and lives until the joins below.
        pool.emplace_back([&, b] {
            std::vector<std::string> e = speakBatch(work[static_cast<std::size_t>(b)], cache, b);
            // Guards the shared error list, which the main thread reads only after joining.
            std::lock_guard<std::mutex> lock(m);
            report.errors.insert(report.errors.end(), e.begin(), e.end());
        });
    }
    for (std::thread& t : pool) t.join();
    report.synthesised = static_cast<int>(todo.size());
    // Lines that did succeed remain in the cache, so the next build speaks just the others.
    if (!report.errors.empty()) return report;

    for (const VoiceSource& s : sources) {
        std::string table;
        // Goes through all jobs, not only the newly spoken ones, so cached lines and keys that
        // share a text get their own file and table row too.
        for (const Job& j : jobs) {
            if (j.source != &s) continue;
            const std::string mp3 = readFile(cache / (j.hash + ".mp3"));
            std::string seconds = readFile(cache / (j.hash + ".seconds"));
            // Only existence was checked earlier, so an empty file, or one removed since, is
            // reported here.
            if (mp3.empty() || seconds.empty()) {
                report.errors.push_back(s.path + ":" + std::to_string(j.line->line) + ": not in the cache " + cacheDir);
                continue;
            }
            std::string e = writeOutput(root, lessonformat::voiceFile(s.language, j.line->key), mp3);
            if (!e.empty()) report.errors.push_back(std::move(e));
            table += j.line->key + "\t" + seconds + "\t" + j.line->text + "\n";
            ++report.lines;
        }
        std::string e = writeOutput(root, lessonformat::voiceTable(s.language), table);
        if (!e.empty()) report.errors.push_back(std::move(e));
    }
    return report;
}

}  // namespace content

#include "engine/store/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"
#include "engine/base/RegularFile.h"

namespace engine {
namespace {

constexpr const char* kTag = "settings";

// Settings are a few short values; anything larger is no settings file.
constexpr std::size_t kMaxFileBytes = 1u << 20;
// Damaged files kept for a look, newest first; older ones are dropped.
constexpr int kMaxDamagedCopies = 5;

// The bytes of a regular file (never waits on a FIFO or device in its place).
// missing: nothing is there (a fresh install). why: the reason when not read.
std::optional<std::string> readFile(const std::string& path, bool& missing, std::string& why) {
    FileReadResult r = readRegularFile(path, kMaxFileBytes);
    missing = r.fault == FileReadFault::Missing;
    if (!r.bytes) why = r.message;
    return std::move(r.bytes);
}

// Parses the file text; nullopt when it is no JSON object. A value of another type
// than bool, 32-bit integer or string is left out and its key added to `dropped`.
std::optional<Settings::Entries> parse(const std::string& text, std::string& why,
                                       std::vector<std::string>& dropped) {
    rapidjson::Document doc;
    // Iterative parsing: a hostile file cannot exhaust the stack with deep nesting.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (doc.HasParseError()) {
        why = "no valid JSON at byte " + std::to_string(doc.GetErrorOffset());
        return std::nullopt;
    }
    if (!doc.IsObject()) {
        why = "no JSON object";
        return std::nullopt;
    }
    Settings::Entries entries;
    // Counted rather than compared with MemberEnd(): that comparison is ambiguous in C++20.
    auto it = doc.MemberBegin();
    for (rapidjson::SizeType i = 0; i < doc.MemberCount(); ++i, ++it) {
        std::string key(it->name.GetString(), it->name.GetStringLength());
        const auto& v = it->value;
        if (v.IsBool())
            entries.insert_or_assign(std::move(key), v.GetBool());
        else if (v.IsInt())
            entries.insert_or_assign(std::move(key), v.GetInt());
        else if (v.IsString())
            entries.insert_or_assign(std::move(key), std::string(v.GetString(), v.GetStringLength()));
        else
            dropped.push_back(std::move(key));
    }
    return entries;
}

// Printable form of a key for the log (a key may hold any bytes).
std::string printableKey(const std::string& key) {
    std::string out;
    for (char c : key.substr(0, 64)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
    if (key.size() > 64) out += "...";
    return out;
}

std::string serialise(const Settings::Entries& entries) {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [key, value] : entries) {
        writer.Key(key.data(), static_cast<rapidjson::SizeType>(key.size()));
        if (const bool* b = std::get_if<bool>(&value))
            writer.Bool(*b);
        else if (const int* i = std::get_if<int>(&value))
            writer.Int(*i);
        else {
            const auto& s = std::get<std::string>(value);
            writer.String(s.data(), static_cast<rapidjson::SizeType>(s.size()));
        }
    }
    writer.EndObject();
    std::string text(buffer.GetString(), buffer.GetSize());
    text.push_back('\n');
    return text;
}

}  // namespace

Settings::Settings(std::string folder, std::string fileName) : folder_(std::move(folder)) {
    if (folder_.empty()) folder_ = ".";
    if (folder_.back() != '/') folder_.push_back('/');
    path_ = folder_ + fileName;
    backupPath_ = path_ + ".bak";
    load();
}

bool Settings::has(std::string_view key) const { return entries_.find(key) != entries_.end(); }

bool Settings::getBool(std::string_view key, bool defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const bool* v = std::get_if<bool>(&it->second);
    return v ? *v : defaultValue;
}

int Settings::getInteger(std::string_view key, int defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : defaultValue;
}

std::string Settings::getString(std::string_view key, std::string defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return defaultValue;
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : defaultValue;
}

bool Settings::setBool(std::string_view key, bool value) { return set(key, value); }
bool Settings::setInteger(std::string_view key, int value) { return set(key, value); }
bool Settings::setString(std::string_view key, std::string value) { return set(key, std::move(value)); }

bool Settings::remove(std::string_view key) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return persist();
}

bool Settings::set(std::string_view key, Entry value) {
    const auto it = entries_.find(key);
    if (it != entries_.end()) {
        if (it->second == value && !unsaved_) return true;  // the file holds it already
        it->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
    return persist();
}

bool Settings::persist() {
    const std::string text = serialise(entries_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    std::string error;
    // The backup lags one write behind, so a file damaged later still has a good
    // predecessor. A failed backup write is reported but does not stop the real one.
    if (lastGoodText_ && *lastGoodText_ != text &&
        !writeFileAtomically(backupPath_, lastGoodText_->data(), lastGoodText_->size(), &error))
        DL_LOGW(kTag, "cannot write the backup %s: %s", backupPath_.c_str(), error.c_str());
    if (!writeFileAtomically(path_, text.data(), text.size(), &error)) {
        DL_LOGE(kTag, "cannot write %s, the change stays in memory only: %s", path_.c_str(), error.c_str());
        unsaved_ = true;
        return false;
    }
    lastGoodText_ = text;
    unsaved_ = false;
    return true;
}

void Settings::load() {
    bool missing = false;
    std::string why;
    const auto text = readFile(path_, missing, why);
    if (!text && missing) return;  // a fresh install: defaults
    if (text) {
        std::vector<std::string> dropped;
        if (auto parsed = parse(*text, why, dropped)) {
            entries_ = std::move(*parsed);
            if (dropped.empty()) {
                lastGoodText_ = *text;
                return;
            }
            // One odd value does not cost the others: keep what reads well, keep the
            // original aside for a look, and write the kept values back at once.
            for (const auto& key : dropped)
                DL_LOGW(kTag, "%s: left out \"%s\", whose value is no bool, 32-bit integer or string",
                        path_.c_str(), printableKey(key).c_str());
            moveDamagedAside();
            persist();
            return;
        }
    }
    DL_LOGW(kTag, "%s is damaged (%s)", path_.c_str(), why.c_str());
    moveDamagedAside();

    bool backupMissing = false;
    std::string backupWhy;
    const auto backup = readFile(backupPath_, backupMissing, backupWhy);
    if (backup) {
        std::vector<std::string> dropped;
        if (auto parsed = parse(*backup, backupWhy, dropped)) {
            entries_ = std::move(*parsed);
            DL_LOGW(kTag, "restored the settings from the backup %s", backupPath_.c_str());
            if (!dropped.empty()) {
                persist();
                return;
            }
            // Put the good copy back in place so the next start reads it directly.
            std::string error;
            if (writeFileAtomically(path_, backup->data(), backup->size(), &error))
                lastGoodText_ = *backup;
            else
                DL_LOGE(kTag, "cannot write %s: %s", path_.c_str(), error.c_str());
            return;
        }
        DL_LOGW(kTag, "the backup %s is damaged too (%s)", backupPath_.c_str(), backupWhy.c_str());
    }
    DL_LOGW(kTag, "the settings start from their defaults");
}

std::vector<unsigned long long> Settings::damagedCopyNumbers() const {
    std::vector<unsigned long long> numbers;
    const std::string fileName = path_.substr(folder_.size());
    const std::string prefix = fileName + ".damaged-";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        if (digits.size() > 18 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        numbers.push_back(std::stoull(digits));
    }
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

void Settings::moveDamagedAside() {
    // Numbered after the newest kept copy, so the numbers tell the order; the oldest
    // copies go first when there are too many.
    std::vector<unsigned long long> numbers = damagedCopyNumbers();
    const unsigned long long next = numbers.empty() ? 1 : numbers.back() + 1;
    std::size_t drop = 0;
    while (numbers.size() - drop >= static_cast<std::size_t>(kMaxDamagedCopies)) {
        std::error_code ec;
        const std::string old = path_ + ".damaged-" + std::to_string(numbers[drop]);
        std::filesystem::remove(old, ec);
        if (ec) DL_LOGW(kTag, "cannot drop the old damaged copy %s: %s", old.c_str(), ec.message().c_str());
        ++drop;
    }
    const std::string aside = path_ + ".damaged-" + std::to_string(next);
    std::error_code ec;
    std::filesystem::rename(path_, aside, ec);
    if (ec) {
        DL_LOGE(kTag, "cannot move the damaged %s aside: %s", path_.c_str(), ec.message().c_str());
        return;
    }
    // The next atomic write fsyncs the folder, which makes this rename durable too.
    DL_LOGW(kTag, "kept the damaged settings file as %s", aside.c_str());
}

}  // namespace engine

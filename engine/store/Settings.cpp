#include "engine/store/Settings.h"

#include <rapidjson/document.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/base/AtomicFile.h"
#include "engine/base/Log.h"

namespace engine {
namespace {

constexpr const char* kTag = "settings";

std::optional<std::string> readFile(const std::string& path, bool& missing) {
    missing = false;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::error_code ec;
        missing = !std::filesystem::exists(path, ec) && !ec;
        return std::nullopt;
    }
    std::string bytes;
    char buffer[8192];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return std::nullopt;
    return bytes;
}

// Parses the file text; nullopt when it is no object of bool, int and string values.
std::optional<Settings::Entries> parse(const std::string& text, std::string& why) {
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
        else {
            why = "the value of \"" + key + "\" is no bool, 32-bit integer or string";
            return std::nullopt;
        }
    }
    return entries;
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
    const auto text = readFile(path_, missing);
    if (!text && missing) return;  // a fresh install: defaults
    std::string why = "it cannot be read";
    if (text) {
        if (auto parsed = parse(*text, why)) {
            entries_ = std::move(*parsed);
            lastGoodText_ = *text;
            return;
        }
    }
    DL_LOGW(kTag, "%s is damaged (%s)", path_.c_str(), why.c_str());
    moveDamagedAside();

    bool backupMissing = false;
    const auto backup = readFile(backupPath_, backupMissing);
    std::string backupWhy;
    if (backup) {
        if (auto parsed = parse(*backup, backupWhy)) {
            entries_ = std::move(*parsed);
            DL_LOGW(kTag, "restored the settings from the backup %s", backupPath_.c_str());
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

void Settings::moveDamagedAside() {
    for (int n = 1; n < 10000; ++n) {
        const std::string aside = path_ + ".damaged-" + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(aside, ec) || ec) continue;
        std::filesystem::rename(path_, aside, ec);
        if (ec) {
            DL_LOGE(kTag, "cannot move the damaged %s aside: %s", path_.c_str(), ec.message().c_str());
        } else {
            // The next atomic write fsyncs the folder, which makes this rename durable too.
            DL_LOGW(kTag, "kept the damaged settings file as %s", aside.c_str());
        }
        return;
    }
    DL_LOGE(kTag, "cannot move the damaged %s aside: too many kept copies", path_.c_str());
}

}  // namespace engine

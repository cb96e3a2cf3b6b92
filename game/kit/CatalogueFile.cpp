/*
 * Turns the encoded text of a catalogue into a list of entries, or into a status that names the
 * first check it failed. The checks run from cheap to costly: size, alphabet, parsing of the
 * decoded text, then the shape of the root. Entries are read only once all of these have passed,
 * and the bounds on count and text length are applied entry by entry. A JSON value of an
 * unexpected type becomes an empty string or 0, so one odd member does not fail the whole text.
 */
#include "game/kit/CatalogueFile.h"

#include <rapidjson/document.h>

#include "engine/base/Log.h"
#include "game/kit/CH.h"
#include "game/kit/JsonText.h"

namespace kit {
namespace {

// Base64 text: the alphabet, "=" padding and the white space of line breaks, nothing else.
bool looksLikeBase64(std::string_view text) {
    // Stays false for a text that is empty or holds only padding and white space, so such a text
    // is refused too.
    bool any = false;
    for (char c : text) {
        const bool alphabet = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
                              c == '/';
        if (alphabet) any = true;
        else if (c != '=' && c != '\r' && c != '\n' && c != ' ' && c != '\t') return false;
    }
    return any;
}

std::string text(const rapidjson::Value& v) { return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : ""; }

// The text cut after `limit` UTF-8 characters (never inside one); true when it was cut.
bool cutName(std::string& name, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte
        // Tested on a character's first byte, so a name of exactly `limit` characters is not cut.
        // With limit 2, "aéb" reaches "b" at byte 3 with two characters counted, and resize(3)
        // keeps "aé".
        if (characters == limit) {
            name.resize(i);
            return true;
        }
        ++characters;
    }
    return false;
}

// A number with a fraction or outside the range of int fails IsInt and gives 0, like any other
// type.
int number(const rapidjson::Value& v) {
    if (v.IsString()) return CH::toInt(text(v));
    if (v.IsInt()) return v.GetInt();
    return 0;
}

}  // namespace

const char* describe(CatalogueStatus status) {
    switch (status) {
        case CatalogueStatus::Read: return "read";
        case CatalogueStatus::TooLarge: return "larger than a catalogue file may be";
        case CatalogueStatus::NotBase64: return "not Base64";
        case CatalogueStatus::NotJson: return "not JSON";
        case CatalogueStatus::NoMember: return "its root has no member";
        case CatalogueStatus::NotArray: return "its first member is no array";
    }
    return "?";
}

CatalogueContents readCatalogueText(std::string_view encoded) {
    CatalogueContents out;
    if (encoded.size() > kMaxCatalogueFileBytes) {
        out.status = CatalogueStatus::TooLarge;
        return out;
    }
    if (!looksLikeBase64(encoded)) {
        out.status = CatalogueStatus::NotBase64;
        return out;
    }
    const std::string decoded = CH::Decode(std::string(encoded));
    std::unique_ptr<rapidjson::Document> document(parseJsonText(decoded));
    if (document->HasParseError()) {
        out.status = CatalogueStatus::NotJson;
        return out;
    }
    if (!document->IsObject() || document->MemberCount() == 0) {
        out.status = CatalogueStatus::NoMember;
        return out;
    }
    // The first member is taken whatever its key is; reading it relies on the empty object having
    // been refused above.
    const rapidjson::Value& list = document->MemberBegin()->value;
    if (!list.IsArray()) {
        out.status = CatalogueStatus::NotArray;
        return out;
    }
    out.gameCount = static_cast<int>(list.Size());
    for (const rapidjson::Value& element : list.GetArray()) {
        if (!element.IsObject()) continue;
        // Compares the entries kept so far, so elements that were skipped or left out as too long
        // use up no place.
        if (static_cast<int>(out.entries.size()) == kMaxCatalogueEntries) {
            ++out.entriesOverLimit;
            continue;
        }
        auto one = std::make_unique<game>();
        bool cut = false;
        for (const auto& member : element.GetObject()) {
            const std::string key(member.name.GetString(), member.name.GetStringLength());
            if (CH::equal(key, "id")) one->id = number(member.value);
            else if (CH::equal(key, "name_en")) cut |= cutName(one->name_en = text(member.value), kMaxCatalogueNameLength);
            else if (CH::equal(key, "name_ch")) cut |= cutName(one->name_ch = text(member.value), kMaxCatalogueNameLength);
            else if (CH::equal(key, "file")) one->file = text(member.value);
            else if (CH::equal(key, "url_a")) one->url_a = text(member.value);
            else if (CH::equal(key, "url_i")) one->url_i = text(member.value);
            else if (CH::equal(key, "open_appname")) one->open_appname = text(member.value);
            DL_LOGD("catalogue", "one->name_en= %s   one->name_ch= %s    ", one->name_en.c_str(), one->name_ch.c_str());
        }
        out.namesCut += cut;
        bool tooLong = false;
        for (const std::string* t : {&one->file, &one->url_a, &one->url_i, &one->open_appname})
            tooLong = tooLong || t->size() > kMaxCatalogueTextBytes;
        // Decided after the member loop because the keys may come in any order; a text of exactly
        // kMaxCatalogueTextBytes still passes.
        if (tooLong) {
            ++out.entriesTooLong;
            continue;
        }
        out.entries.push_back(std::move(one));
    }
    return out;
}

}  // namespace kit

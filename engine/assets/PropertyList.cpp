/*
 * Converts between property-list XML and Value trees. Reading parses the text with tinyxml2, steps
 * past the <plist> wrapper and lets Reader build the tree recursively; the first failure ends the
 * whole read, and its text travels back through Reader's error() into one warning. Writing
 * recurses the other way through writeMap and writeValue, which append to a single string. Each
 * element becomes one Value, so a failed read gives no partial result.
 */
#include "engine/assets/PropertyList.h"

#include <tinyxml2.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/assets/FileSystem.h"
#include "engine/base/Log.h"
#include "engine/base/RealText.h"

namespace engine {
namespace {

constexpr const char* kTag = "plist";

using tinyxml2::XMLElement;

std::string_view trimmed(const char* text) {
    // GetText() gives null for an element without text, and a string_view must not be built from
    // null.
    std::string_view s = text ? text : "";
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Reals may also be written "nan", "inf" or "-inf"; callers that need finite
// numbers refuse them through Value::toNumber().
bool parseReal(std::string_view s, double& out) {
    // Removes one leading plus, so "+1.5" goes on as "1.5", while "++1" and "+-1" are refused
    // here.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && (s.front() == '+' || s.front() == '-')) return false;
    }
    if (s.empty()) return false;
    return readReal(s, out);
}

// Tries a whole number first and falls back to a real. "42" becomes an Integer; "3000000000" fits
// 64 bits but exceeds 2147483647, so it becomes a Double; for "1.5" from_chars stops at the dot,
// short of the end, and the fallback takes over.
bool parseInteger(std::string_view s, Value& out) {
    std::string_view digits = s;
    // std::from_chars accepts a minus but no plus, so the plus is taken off here; "+-5" must not
    // slip through as -5.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') return false;
    }
    long long n = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), n);
    if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size()) {
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
            out = Value(static_cast<int>(n));
        else
            out = Value(static_cast<double>(n));
        return true;
    }
    // Too long for 64 bits, or written with a fraction: keep it as a real.
    const auto real = parseNumber(s);
    if (!real) return false;
    out = Value(*real);
    return true;
}

// Recursive reader of value elements. readValue picks the type by element name, and readDict and
// readArray call it again for their children. The depth passed along counts the containers already
// open, and error_ holds the reason for the failure.
class Reader {
public:
    // False with error() set when the element is no valid value.
    bool readValue(const XMLElement& element, int depth, Value& out) {
        const char* name = element.Name();
        // A container counts itself: the top <dict> is read with depth 0 and becomes level 1, so
        // 64 nested containers pass and the 65th fails.
        if (std::strcmp(name, "dict") == 0) return readDict(element, depth + 1, out);
        if (std::strcmp(name, "array") == 0) return readArray(element, depth + 1, out);
        if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0 ||
            std::strcmp(name, "data") == 0) {
            // Text is kept with its surrounding blanks, unlike the numbers below, which are
            // trimmed. An element without text, such as <string/>, gives an empty string.
            const char* text = element.GetText();
            out = Value(std::string(text ? text : ""));
            return true;
        }
        if (std::strcmp(name, "real") == 0) {
            double v = 0.0;
            if (!parseReal(trimmed(element.GetText()), v)) return fail(element, "a <real> that is no number");
            out = Value(v);
            return true;
        }
        if (std::strcmp(name, "integer") == 0) {
            if (!parseInteger(trimmed(element.GetText()), out))
                return fail(element, "an <integer> that is no number");
            return true;
        }
        if (std::strcmp(name, "true") == 0) {
            out = Value(true);
            return true;
        }
        if (std::strcmp(name, "false") == 0) {
            out = Value(false);
            return true;
        }
        return fail(element, std::string("an unknown element <") + name + ">");
    }

    const std::string& error() const { return error_; }

private:
    // Also records the error when it returns true, so callers just return false.
    bool tooDeep(const XMLElement& element, int depth) {
        if (depth <= kMaxPropertyListDepth) return false;
        fail(element, "nesting deeper than " + std::to_string(kMaxPropertyListDepth) + " levels");
        return true;
    }

    bool readDict(const XMLElement& element, int depth, Value& out) {
        if (tooDeep(element, depth)) return false;
        ValueMap map;
        // Each round uses up two siblings, the key and its value: the body moves `key` onto the
        // value element, and the loop step then goes to the next key.
        for (const XMLElement* key = element.FirstChildElement(); key; key = key->NextSiblingElement()) {
            if (std::strcmp(key->Name(), "key") != 0)
                return fail(*key, std::string("<") + key->Name() + "> where a <key> belongs");
            const XMLElement* valueElement = key->NextSiblingElement();
            if (!valueElement) return fail(*key, "a <key> without a value");
            Value value;
            // The nested call has already set the error with the line of the inner element, so it
            // is passed up unchanged.
            if (!readValue(*valueElement, depth, value)) return false;
            const char* keyText = key->GetText();
            // A <key> without text is stored under the empty string.
            map.insert_or_assign(std::string(keyText ? keyText : ""), std::move(value));
            key = valueElement;
        }
        // `out` is assigned only after every entry was read, so a failure halfway leaves it as it
        // was.
        out = Value(std::move(map));
        return true;
    }

    bool readArray(const XMLElement& element, int depth, Value& out) {
        if (tooDeep(element, depth)) return false;
        ValueVector items;
        for (const XMLElement* item = element.FirstChildElement(); item; item = item->NextSiblingElement()) {
            Value value;
            if (!readValue(*item, depth, value)) return false;
            items.push_back(std::move(value));
        }
        out = Value(std::move(items));
        return true;
    }

    // Returns false in every case, so that a caller can report and leave in one statement.
    bool fail(const XMLElement& element, const std::string& what) {
        error_ = what + " at line " + std::to_string(element.GetLineNum());
        return false;
    }

    std::string error_;
};

// Text as XML character data. Carriage returns and other control characters are
// written as character references so that the reader gets them back unchanged (raw,
// XML would turn "\r" into "\n").
void appendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        // Where char is signed, the bytes of UTF-8 sequences are negative and would pass the `<
        // 0x20` test below; as unsigned values they are 0x80 or more and are copied through.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default:
                if (byte < 0x20 && c != '\n' && c != '\t') {
                    // The longest reference is "&#31;", five characters and the terminator, so
                    // eight bytes are enough.
                    char ref[8];
                    std::snprintf(ref, sizeof ref, "&#%u;", byte);
                    out += ref;
                } else {
                    out.push_back(c);
                }
        }
    }
}

void writeElement(std::string& out, int depth, const char* element, std::string_view text) {
    out.append(static_cast<std::size_t>(depth), '\t');
    out += '<';
    out += element;
    // The short form also serves <true/> and <false/>, which writeValue passes with empty text; an
    // empty string or key comes out the same way and reads back as empty.
    if (text.empty()) {
        out += "/>\n";
        return;
    }
    out += '>';
    appendEscaped(out, text);
    out += "</";
    out += element;
    out += ">\n";
}

// Declared ahead because writeMap and writeValue call each other.
void writeValue(std::string& out, int depth, const Value& value);

void writeMap(std::string& out, int depth, const ValueMap& map) {
    // Sorts pointers to the entries, which spares copying whole subtrees; the map must stay
    // unchanged while they are in use.
    std::vector<const ValueMap::value_type*> entries;
    entries.reserve(map.size());
    for (const auto& entry : map) entries.push_back(&entry);
    std::sort(entries.begin(), entries.end(), [](auto* a, auto* b) { return a->first < b->first; });
    const std::string indent(static_cast<std::size_t>(depth), '\t');
    out += indent + "<dict>\n";
    for (const auto* entry : entries) {
        writeElement(out, depth + 1, "key", entry->first);
        writeValue(out, depth + 1, entry->second);
    }
    out += indent + "</dict>\n";
}

void writeValue(std::string& out, int depth, const Value& value) {
    switch (value.type()) {
        case Value::Type::None: writeElement(out, depth, "string", ""); break;
        case Value::Type::Bool: writeElement(out, depth, value.asBool() ? "true" : "false", ""); break;
        case Value::Type::Integer: writeElement(out, depth, "integer", value.asString()); break;
        case Value::Type::Double: writeElement(out, depth, "real", value.asString()); break;
        case Value::Type::String: writeElement(out, depth, "string", value.asString()); break;
        case Value::Type::Vector: {
            const std::string indent(static_cast<std::size_t>(depth), '\t');
            out += indent + "<array>\n";
            for (const auto& item : value.asValueVector()) writeValue(out, depth + 1, item);
            out += indent + "</array>\n";
            break;
        }
        case Value::Type::Map: writeMap(out, depth, value.asValueMap()); break;
    }
}

}  // namespace

ValueMap readPropertyListMapFromString(std::string_view text, std::string_view sourceName) {
    // The log calls use %s, which needs a terminated string, and a string_view need not end in a
    // zero byte.
    const std::string source(sourceName);
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
        DL_LOGW(kTag, "%s is no valid property list: %s", source.c_str(), doc.ErrorStr());
        return {};
    }
    const XMLElement* top = doc.RootElement();
    // An empty <plist> leaves `top` null, which the next check turns into the same warning as a
    // wrong element.
    if (top && std::strcmp(top->Name(), "plist") == 0) top = top->FirstChildElement();
    if (!top || std::strcmp(top->Name(), "dict") != 0) {
        DL_LOGW(kTag, "%s is no valid property list: its top level is no <dict>", source.c_str());
        return {};
    }
    Reader reader;
    Value root;
    if (!reader.readValue(*top, 0, root)) {
        DL_LOGW(kTag, "%s is no valid property list: %s", source.c_str(), reader.error().c_str());
        return {};
    }
    // A successful read of a <dict> has stored a map in `root`, so its content can be moved out
    // instead of copied.
    return std::move(root.asValueMap());
}

ValueMap readPropertyListMap(const FileSystem& files, std::string_view relativePath) {
    const auto bytes = files.readFile(relativePath);
    if (!bytes) {
        // The length is passed along because the path view need not be terminated.
        DL_LOGD(kTag, "no property list %.*s", static_cast<int>(relativePath.size()), relativePath.data());
        return {};
    }
    return readPropertyListMapFromString(*bytes, relativePath);
}

std::string writePropertyList(const ValueMap& map) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    writeMap(out, 0, map);
    out += "</plist>\n";
    return out;
}

}  // namespace engine

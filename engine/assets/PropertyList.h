// Property lists: XML files of nested dictionaries and arrays, as the lesson stroke
// data and sprite atlases are stored.
//
// Format read: <plist> holding one <dict> (a bare top-level <dict> is accepted too).
// A <dict> holds <key> elements each followed by one value element; values are
// <dict>, <array>, <string>, <real>, <integer>, <true/>, <false/>, and <date> and
// <data>, whose text is kept as a string. Reals and integers become Double and
// Integer values (an integer beyond the int range becomes a Double). A repeated key
// keeps its last value.
//
// Failures never throw: a missing file gives an empty map (no log line), a malformed
// one (bad XML, an unknown element, a number that does not parse, a key without a
// value, nesting deeper than kMaxPropertyListDepth) gives an empty map and one
// warning (tag "plist") naming the file.
#pragma once

#include <string>
#include <string_view>

#include "engine/base/Value.h"

namespace engine {

class FileSystem;

// Containers nested deeper than this reject the file; it bounds the reader's recursion.
inline constexpr int kMaxPropertyListDepth = 64;

// Reads the top-level dictionary of the resource `relativePath`.
ValueMap readPropertyListMap(const FileSystem& files, std::string_view relativePath);

// Parses property-list text. `sourceName` names the source in the warning.
ValueMap readPropertyListMapFromString(std::string_view text, std::string_view sourceName = "<memory>");

// Writes `map` as an XML property list (keys sorted, so equal maps give equal text).
// None values are written as empty strings; reals in their shortest exact form.
std::string writePropertyList(const ValueMap& map);

}  // namespace engine

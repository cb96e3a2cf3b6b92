// Parsing JSON text into a RapidJSON document, the one way the kit does it: the default
// options, parsed iteratively so that deeply nested text cannot exhaust the stack. Text
// that does not parse gives a document in the parse-error state (HasParseError()).
#pragma once

#include <rapidjson/document.h>

#include <string_view>

namespace kit {

constexpr unsigned kJsonParseFlags = rapidjson::kParseDefaultFlags | rapidjson::kParseIterativeFlag;

// A new document that the caller deletes; never null.
rapidjson::Document* parseJsonText(std::string_view text);

}  // namespace kit

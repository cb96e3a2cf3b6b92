/*
 * Builds a JSON text in memory by streaming each call straight through a RapidJSON pretty writer
 * into one string buffer. Nothing can be revised once written, so the caller's order of calls is
 * the order of the document. The keyed calls are built from the plain ones: a key, then one value
 * or a short array.
 */
#include "platform/headless/JsonWriter.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cmath>

namespace platform {

// The writer keeps a reference to the buffer, so the buffer must be declared, and thus
// constructed, first.
struct JsonWriter::Impl {
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer{buffer};
};

JsonWriter::JsonWriter() : impl_(std::make_unique<Impl>()) {
    impl_->writer.SetIndent(' ', 1);
    // Arrays stay on one line: the point (1.5, 2) becomes [1.5, 2.0].
    impl_->writer.SetFormatOptions(rapidjson::kFormatSingleLineArray);
    // Six significant decimals are plenty for canvas points and keep floats readable.
    impl_->writer.SetMaxDecimalPlaces(6);
}

// Defined here because unique_ptr can delete Impl only where its type is complete.
JsonWriter::~JsonWriter() = default;

void JsonWriter::beginObject() { impl_->writer.StartObject(); }
void JsonWriter::endObject() { impl_->writer.EndObject(); }
void JsonWriter::beginArray() { impl_->writer.StartArray(); }
void JsonWriter::endArray() { impl_->writer.EndArray(); }
void JsonWriter::key(std::string_view name) {
    impl_->writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size()), true);
}
void JsonWriter::null() { impl_->writer.Null(); }
void JsonWriter::value(bool v) { impl_->writer.Bool(v); }
void JsonWriter::value(long long v) { impl_->writer.Int64(static_cast<int64_t>(v)); }
void JsonWriter::value(double v) {
    // JSON has no NaN or infinity; a broken value shows as null rather than as bad JSON.
    if (std::isfinite(v)) impl_->writer.Double(v);
    else impl_->writer.Null();
}
// A bare char pointer would pick the bool overload instead, so callers must pass a string_view.
void JsonWriter::value(std::string_view v) {
    impl_->writer.String(v.data(), static_cast<rapidjson::SizeType>(v.size()), true);
}

void JsonWriter::boolean(std::string_view k, bool v) { key(k); value(v); }
void JsonWriter::integer(std::string_view k, long long v) { key(k); value(v); }
void JsonWriter::number(std::string_view k, double v) { key(k); value(v); }
void JsonWriter::text(std::string_view k, std::string_view v) { key(k); value(v); }
void JsonWriter::point(std::string_view k, engine::Vec2 v) {
    key(k);
    beginArray();
    value(static_cast<double>(v.x));
    value(static_cast<double>(v.y));
    endArray();
}
void JsonWriter::size(std::string_view k, engine::Size v) {
    key(k);
    beginArray();
    value(static_cast<double>(v.width));
    value(static_cast<double>(v.height));
    endArray();
}
void JsonWriter::colour(std::string_view k, engine::Color3B v) {
    key(k);
    beginArray();
    // Without the cast, a byte or int channel would match bool, long long and double equally and
    // not compile.
    value(static_cast<long long>(v.r));
    value(static_cast<long long>(v.g));
    value(static_cast<long long>(v.b));
    endArray();
}
void JsonWriter::colourF(std::string_view k, engine::Color4F v) {
    key(k);
    beginArray();
    for (float c : {v.r, v.g, v.b, v.a}) value(static_cast<double>(c));
    endArray();
}

std::string JsonWriter::str() const { return std::string(impl_->buffer.GetString(), impl_->buffer.GetSize()); }
// Also false while nothing has been written, since a root value is required.
bool JsonWriter::complete() const { return impl_->writer.IsComplete(); }

}  // namespace platform

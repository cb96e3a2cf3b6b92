// Pretty-printed JSON over RapidJSON, with the engine's StateWriter fields on top.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/StateWriter.h"

namespace platform {

class JsonWriter final : public engine::StateWriter {
public:
    JsonWriter();
    ~JsonWriter() override;
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    // Structure. A key is needed before every value inside an object.
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    void key(std::string_view name);
    void null();
    void value(bool v);
    void value(long long v);
    void value(double v);
    void value(std::string_view v);

    // engine::StateWriter: key and value in one call.
    void boolean(std::string_view key, bool value) override;
    void integer(std::string_view key, long long value) override;
    void number(std::string_view key, double value) override;
    void text(std::string_view key, std::string_view value) override;
    void point(std::string_view key, engine::Vec2 value) override;
    void size(std::string_view key, engine::Size value) override;
    void colour(std::string_view key, engine::Color3B value) override;
    void colourF(std::string_view key, engine::Color4F value) override;

    // The document so far; complete once every object and array is closed.
    std::string str() const;
    bool complete() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform

/*
 * Writes an object with one field of each kind through the writer, then reads the text back with
 * RapidJSON, so that quoting, commas and nesting are judged by an independent parser.
 */
#include <gtest/gtest.h>

#include <rapidjson/document.h>

#include <limits>

#include "platform/headless/JsonWriter.h"

TEST(JsonWriterTest, WritesStateFieldsAsValidJson) {
    platform::JsonWriter w;
    w.beginObject();
    w.text("name", "a \"quoted\"\nname");
    w.boolean("visible", true);
    w.integer("tag", -3);
    w.number("opacity", 0.5);
    // JSON has no way to write NaN, so null must stand here for the text to stay parseable.
    w.number("broken", std::numeric_limits<double>::quiet_NaN());
    w.point("position", {568.0f, 320.5f});
    w.size("size", {1136.0f, 640.0f});
    w.colour("colour", {255, 128, 0});
    // The array that follows becomes this key's value.
    w.key("children");
    w.beginArray();
    w.endArray();
    w.endObject();
    ASSERT_TRUE(w.complete());

    rapidjson::Document d;
    d.Parse(w.str().c_str());
    ASSERT_FALSE(d.HasParseError());
    EXPECT_STREQ(d["name"].GetString(), "a \"quoted\"\nname");
    EXPECT_TRUE(d["visible"].GetBool());
    EXPECT_EQ(d["tag"].GetInt(), -3);
    EXPECT_DOUBLE_EQ(d["opacity"].GetDouble(), 0.5);
    EXPECT_TRUE(d["broken"].IsNull());
    EXPECT_DOUBLE_EQ(d["position"][1].GetDouble(), 320.5);
    EXPECT_DOUBLE_EQ(d["size"][0].GetDouble(), 1136.0);
    EXPECT_EQ(d["colour"][1].GetInt(), 128);
    EXPECT_TRUE(d["children"].IsArray());
}

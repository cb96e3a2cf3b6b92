// The builder's words: the contrast rule every drawn word is held to, and the face.
#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include "content/builder/screens/UiArt.h"

namespace content {
namespace {

// cairo and fontconfig keep their caches until told: drop them after each test, as the
// builder does at its exit, so that a leak checker sees nothing left.
class ContentTextTest : public ::testing::Test {
protected:
    void TearDown() override {
        cairo_debug_reset_static_data();
        FcFini();
    }
};

TEST_F(ContentTextTest, ContrastRatioMatchesKnownPairs) {
    struct Case { Colour a, b; double ratio; };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, 21.0},
        {{255, 255, 255}, {255, 255, 255}, 1.0},
        {{119, 119, 119}, {255, 255, 255}, 4.48},  // the grey that just misses 4.5:1
        {{255, 213, 79}, {255, 252, 240}, 1.37},   // the old yellow title on a dialog's cream
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01);
        EXPECT_NEAR(contrastRatio(c.b, c.a), c.ratio, 0.01);
    }
}

TEST_F(ContentTextTest, WordsTakeTheInkThatReadsAndLowContrastIsReported) {
    takeTextErrors();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
    cairo_t* cr = cairo_create(s);
    EXPECT_EQ(readableOn(kDialogCream).r, kTextInk.r);
    EXPECT_EQ(readableOn({74, 20, 140}).r, 255);
    drawText(cr, "Yes", 100, 30, 30, kDialogCream);
    EXPECT_TRUE(takeTextErrors().empty());
    drawText(cr, "Leave", 100, 30, 30, {255, 213, 79}, {74, 20, 140}, kDialogCream);
    const std::vector<std::string> errors = takeTextErrors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Leave\""), std::string::npos);
    EXPECT_NE(errors[0].find("1.37:1"), std::string::npos);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
}

TEST_F(ContentTextTest, TheArtsFaceIsInstalled) { EXPECT_EQ(checkArtFont(), ""); }

}  // namespace
}  // namespace content

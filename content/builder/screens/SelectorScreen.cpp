// The picture selector: six category tabs down the right side, and for each category a list of
// its picture buttons in two rows, scrolling sideways: a little more than three columns
// show at once, so the cut edge of the next card tells that the list goes on.
#include <algorithm>

#include "content/builder/lessons/LessonBuilder.h"
#include "lesson-format/LessonPaths.h"
#include "content/builder/screens/ScreenBuilder.h"
#include "content/builder/screens/ScreenWriter.h"

namespace content {
namespace {

// The tabs lie wholly on the canvas in both of the game's places for them (its x of a
// tab and of the selected one), 98 points apart: 14 points between neighbours.
constexpr int kTabW = 132, kTabH = 84;
constexpr double kTabUnselectedX = 1039.36, kTabSelectedX = 1065.28;
constexpr double kTopTabY = 562, kTabPitch = 98;
// List "1" (the others wait off the canvas), low enough that its top row of cards keeps
// 18 points from the home button above it.
constexpr double kListX = 30, kListY = 24;
constexpr double kListW = 900, kListH = 500;
// The picture cards (270 x 210) in two rows; columns 285 apart with 15 at either end.
constexpr double kCardMargin = 15, kColumnPitch = 285, kCardW = 270;
constexpr double kTopRowY = 375, kBottomRowY = 130;

// A tab: a rounded card with a soft shadow below it.
Surface tabPicture(bool selected) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTabW, kTabH));
    cairo_t* cr = cairo_create(s.s);
    roundedRectangle(cr, 4, 6, kTabW - 6, kTabH - 8, 26);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_fill(cr);
    roundedRectangle(cr, 3, 3, kTabW - 8, kTabH - 10, 26);
    if (selected) cairo_set_source_rgb(cr, 1, 1, 1);
    else cairo_set_source_rgb(cr, 1.0, 0.93, 0.78);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, selected ? 1.0 : 0.93, selected ? 0.6 : 0.76, selected ? 0.0 : 0.5);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    cairo_destroy(cr);
    return s;
}

// The tab's icon: the category's first picture, bright when selected, pale otherwise.
Surface tabIcon(const std::string& root, const Category& c, bool selected) {
    Surface s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 96, 68));
    cairo_t* cr = cairo_create(s.s);
    Surface art = loadPng(root + "/" + lessonformat::finalPicture(c.folder, c.pictures.front().name));
    cairo_push_group(cr);
    drawFitted(cr, art.s, 4, 4, 88, 60);
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, selected ? 1.0 : 0.55);
    cairo_destroy(cr);
    return s;
}

}  // namespace

void buildSelectorScreen(ScreenWriter& w, const std::vector<Category>& categories) {
    w.png("res/Img/Selector/bg.png", background({255, 236, 179}, {255, 248, 225}, false, kOrange));
    w.png("addUI/z_0014_08.png", tabPicture(true));
    w.png("addUI/z_0013_08_1.png", tabPicture(false));

    SceneNode root("Node", "SwitchDemoGamesLayer");
    root.add(sprite("Background", "res/Img/Selector/bg.png", {568, 320}));
    SceneNode& tabs = root.add(SceneNode("Node", "btn"));
    for (std::size_t t = 0; t < 6; ++t) {
        const std::string n = std::to_string(t + 1);
        const bool first = t == 0;
        if (t < categories.size()) {
            w.png("addUI/" + n + "_r.png", tabIcon(w.root(), categories[t], true));
            w.png("addUI/" + n + "_c.png", tabIcon(w.root(), categories[t], false));
        } else {
            w.fail("the selector needs six categories; lesson " + n + " is missing");
        }
        const std::string tabImage = first ? "addUI/z_0014_08.png" : "addUI/z_0013_08_1.png";
        SceneNode& tab = tabs.add(buttonNode(n, tabImage, tabImage, {first ? kTabSelectedX : kTabUnselectedX, kTopTabY - kTabPitch * t}));
        tab.add(sprite("icon", "addUI/" + n + (first ? "_r.png" : "_c.png"), {kTabW / 2.0 - 1, kTabH / 2.0 + 2}));
    }
    for (std::size_t t = 0; t < categories.size() && t < 6; ++t) {
        const Category& c = categories[t];
        SceneNode list("ScrollView", std::to_string(t + 1));
        const bool first = t == 0;
        const std::size_t columns = (c.pictures.size() + 1) / 2;
        const double innerW =
            std::max(kListW, 2 * kCardMargin + kColumnPitch * static_cast<double>(columns - 1) + kCardW);
        auto size = [](double width, double height) {
            return "[" + std::to_string(static_cast<int>(width)) + ", " + std::to_string(static_cast<int>(height)) + "]";
        };
        const std::string inner = size(innerW, kListH);
        list.at(first ? kListX : 2500, first ? kListY : 2500)
            .set("size", size(kListW, kListH))
            .set("innerSize", inner)
            .set("direction", "\"horizontal\"");
        SceneNode& panel = list.add(SceneNode("Layout", "Panel"));
        panel.set("size", inner);
        SceneNode& buttons = panel.add(SceneNode("Node", "buttonVector"));
        for (std::size_t i = 0; i < c.pictures.size(); ++i) {
            const double x = kCardMargin + kCardW / 2 + kColumnPitch * static_cast<double>(i % columns);
            const double y = i < columns ? kTopRowY : kBottomRowY;
            buttons.add(sprite(c.pictures[i].name, lessonformat::pictureButton(c.folder, c.pictures[i].name), {x, y}));
        }
        root.add(std::move(list));
    }
    root.add(buttonNode("Home", "res/Img/UI/homeBtn_r.png", "res/Img/UI/homeBtn_c.png", {LessonScreenLayout::kHomeX, LessonScreenLayout::kHomeY}));
    w.scene("res/SwitchDemoGamesLayer.csb", root);
}

}  // namespace content

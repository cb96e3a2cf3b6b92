// The Back key through the real binary: the tour of scripts/tour-back.script (Back on
// the boards, the gallery, the selector, the lesson screen, the rating prompt and the
// menu's exit dialog, and the gallery's delete question answered three ways), and Back
// on both catalogue screens.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "support/HeadlessGameRun.h"
#include "support/ShellRun.h"
#include "support/StateFiles.h"

namespace {

using BackRun = dltest::HeadlessGameRun;
namespace fs = std::filesystem;

std::string sceneOf(const rapidjson::Document& d) {
    std::string s;
    for (const auto& c : d["scene"].GetArray()) s += std::string(c.GetString()) + " ";
    return s;
}

std::vector<std::string> pictureFiles(const rapidjson::Document& d) {
    std::vector<std::string> names;
    for (const auto& f : d["files"].GetArray()) {
        const std::string name = f["name"].GetString();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
    }
    return names;
}

int adsOf(const rapidjson::Document& d) { return d["host"]["adsRequested"].GetInt(); }

TEST_F(BackRun, TheBackTourGoesTheWayBackOfEveryScreen) {
    const std::string tour = dltest::readAll(fs::path(DL_TEST_FIXTURES) / ".." / ".." / "scripts" / "tour-back.script");
    ASSERT_FALSE(tour.empty());
    ASSERT_EQ(run(tour, "--fast --open menu"), 0) << errors;

    rapidjson::Document fromBoard = state("back-01-menu-from-board");
    EXPECT_EQ(sceneOf(fromBoard), "Scene PlayGameLayer ");
    EXPECT_EQ(adsOf(fromBoard), 1);
    EXPECT_EQ(pictureFiles(fromBoard), std::vector<std::string>{"1.png"});

    // The question is open over the gallery; the cross and Back keep the picture.
    rapidjson::Document asked = state("back-04-delete-question");
    EXPECT_EQ(sceneOf(asked), "Scene ScreenshotShows ");
    EXPECT_TRUE(dltest::visible(dltest::named(asked, "DeleteQuestion")));
    EXPECT_NE(dltest::named(asked, "picture"), nullptr) << "the picture is shown in the question";
    rapidjson::Document kept = state("back-06-kept-by-back");
    EXPECT_EQ(sceneOf(kept), "Scene ScreenshotShows ");
    EXPECT_EQ(dltest::named(kept, "DeleteQuestion"), nullptr);
    EXPECT_EQ(pictureFiles(kept), std::vector<std::string>{"1.png"});
    EXPECT_EQ(adsOf(kept), 1) << "Back closed the question only";

    // The tick deleted it; the empty gallery shows its draw button and no arrow.
    rapidjson::Document empty = state("back-08-empty-gallery");
    EXPECT_TRUE(pictureFiles(empty).empty());
    EXPECT_TRUE(dltest::visible(dltest::named(empty, "draw")));
    EXPECT_FALSE(dltest::visible(dltest::named(empty, "next")));
    EXPECT_FALSE(dltest::visible(dltest::named(empty, "previous")));

    // Gallery, then the selector: Back goes home, one ad each (the board's from "draw" too).
    rapidjson::Document fromGallery = state("back-10-menu-from-gallery");
    EXPECT_EQ(sceneOf(fromGallery), "Scene PlayGameLayer ");
    EXPECT_EQ(adsOf(fromGallery), 3);
    rapidjson::Document fromSelector = state("back-11-menu-from-selector");
    EXPECT_EQ(sceneOf(fromSelector), "Scene PlayGameLayer ");
    EXPECT_EQ(adsOf(fromSelector), 4);

    // The lesson screen: back to the selector on the tab of its picture.
    rapidjson::Document fromLesson = state("back-13-selector-from-lesson");
    EXPECT_EQ(sceneOf(fromLesson), "Scene SwitchDemoGames ");
    EXPECT_EQ(std::string(fromLesson["settings"]["type_"].GetString()), "classification3");
    const rapidjson::Value* tab3 = dltest::named(*dltest::named(fromLesson, "btn"), "3");
    ASSERT_NE(tab3, nullptr);
    EXPECT_NEAR((*tab3)["position"][0].GetDouble(), 1065.28, 0.01) << "tab 3 selected";

    EXPECT_EQ(sceneOf(state("back-14-selector-from-colouring")), "Scene SwitchDemoGames ");

    // Back on the rating prompt is its cancel: the picture's board opens, nothing else.
    rapidjson::Document afterPrompt = state("back-16-board-after-prompt");
    EXPECT_EQ(sceneOf(afterPrompt), "Scene DrawColorGames ");
    EXPECT_EQ(adsOf(afterPrompt), 7) << "the selector under the prompt did not go home";
    EXPECT_FALSE(afterPrompt["settings"].HasMember("isDone"));
    EXPECT_EQ(afterPrompt["host"]["opened"].Size(), 0u);

    // The menu's exit dialog opened and closed again; the app runs on.
    rapidjson::Document menu = state("back-18-menu-again");
    EXPECT_EQ(sceneOf(menu), "Scene PlayGameLayer ");
    EXPECT_EQ(dltest::named(menu, "Edit"), nullptr);
    EXPECT_FALSE(menu["stage"]["ended"].GetBool());
    for (const char* shot : {"back-03-delete-question-popping", "back-04-delete-question", "back-08-empty-gallery",
                             "back-15-rating-prompt", "back-17-exit-dialog"})
        EXPECT_TRUE(fs::is_regular_file(out_ / (std::string(shot) + ".png"))) << shot;
}

TEST_F(BackRun, BackClosesBothCatalogueScreens) {
    for (const char* options : {"--fast --open more", "--fast --open more-vertical --size 640x1136"}) {
        SCOPED_TRACE(options);
        ASSERT_EQ(run("frames 3\nkey back\nframes 3\nstate closed\n", options), 0) << errors;
        rapidjson::Document closed = state("closed");
        EXPECT_EQ(sceneOf(closed), "Scene ColorLayer ") << "back on the scene below";
        EXPECT_FALSE(closed["stage"]["ended"].GetBool());
    }
}

}  // namespace

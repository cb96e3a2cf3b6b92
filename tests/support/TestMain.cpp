#include <gtest/gtest.h>

#include "game/app/ScreenRoutes.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The screens reach each other as in the game, also where a test builds them without
    // launching the app.
    game::installScreenRoutes();
    return RUN_ALL_TESTS();
}

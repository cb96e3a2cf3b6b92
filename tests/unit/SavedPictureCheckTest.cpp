// The gallery's cheap look at saved picture files: what passes, what each kind of damage
// gives, and that looking changes nothing.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "game/boards/SavedPictureCheck.h"
#include "support/ShellRun.h"
#include "unit/DemoLessonServices.h"

namespace fs = std::filesystem;
using boards::PictureFileState;

namespace {

// Encodes a real 64 by 40 picture, so the damaged variants differ from a valid file only where a
// case cuts or patches them. EXPECT is used because the ASSERT macros cannot return from a
// function that has a result.
std::string wholePng() {
    engine::Image image(64, 40);
    image.setPixel(3, 3, engine::Color4B{200, 10, 10, 255});
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(engine::encodePng(image, bytes));
    return std::string(bytes.begin(), bytes.end());
}

// The PNG with its header's width replaced (bytes 16..19, big-endian).
std::string withWidth(std::string png, std::uint32_t width) {
    // The highest byte goes first: width 64 becomes 0, 0, 0, 64. The header's checksum is not
    // renewed, so a patched file passes as usable only because the check does not compare that
    // checksum. The string must hold at least 20 bytes.
    for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<char>((width >> (24 - 8 * i)) & 0xff);
    return png;
}

}  // namespace

TEST(SavedPictureCheckTest, TellsAWholePictureFromEachKindOfDamage) {
    const fs::path dir = dltest::freshTestFolder("");
    const std::string png = wholePng();
    struct Case {
        const char* what;
        std::string bytes;
        PictureFileState expected;
    };
    // The cuts follow the PNG layout: 8 bytes of signature, 4 of chunk length, 4 of chunk type,
    // then the width. So 20 bytes end right after the width, and the last case swaps bytes 12 to
    // 15, the type of the first chunk. The largest side itself is still allowed; one more is not.
    const Case cases[] = {
        {"whole", png, PictureFileState::Usable},
        {"zero bytes", "", PictureFileState::Empty},
        {"text", "this is a drawing, honestly", PictureFileState::NotPng},
        {"signature only", png.substr(0, 8), PictureFileState::Truncated},
        {"header cut", png.substr(0, 20), PictureFileState::Truncated},
        {"half", png.substr(0, png.size() / 2), PictureFileState::Truncated},
        {"last byte gone", png.substr(0, png.size() - 1), PictureFileState::Truncated},
        {"width 0", withWidth(png, 0), PictureFileState::BadSize},
        {"too wide", withWidth(png, engine::kMaxPictureSide + 1), PictureFileState::BadSize},
        {"widest", withWidth(png, engine::kMaxPictureSide), PictureFileState::Usable},
        {"no header chunk", png.substr(0, 12) + "IDAT" + png.substr(16), PictureFileState::NotPng},
    };
    int n = 0;
    for (const Case& c : cases) {
        const fs::path file = dir / (std::to_string(++n) + ".png");
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before the check reads it.
        std::ofstream(file, std::ios::binary) << c.bytes;
        EXPECT_EQ(boards::checkPictureFile(file.string()), c.expected) << c.what;
        EXPECT_EQ(dltest::readAll(file), c.bytes) << c.what << ": left as it was";
    }
    EXPECT_EQ(boards::checkPictureFile((dir / "absent.png").string()), PictureFileState::Missing);
    fs::create_directory(dir / "folder.png");
    EXPECT_EQ(boards::checkPictureFile((dir / "folder.png").string()), PictureFileState::NotAFile);
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    // Names that are there but hold no picture to read.
    fs::create_symlink(dir / "gone.png", dir / "dangling.png");
    EXPECT_EQ(boards::checkPictureFile((dir / "dangling.png").string()), PictureFileState::NotAFile) << "a link to nothing";
    // The target is relative to the link's own folder, so the link names itself. Resolving it
    // fails with an error instead of finding nothing, hence a different state from the dangling
    // link.
    fs::create_symlink("loop.png", dir / "loop.png");
    EXPECT_EQ(boards::checkPictureFile((dir / "loop.png").string()), PictureFileState::Unreadable) << "a loop of links";
    // Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so
    // a check that opened it that way before looking at its type would hang the test.
    ASSERT_EQ(::mkfifo((dir / "fifo.png").c_str(), 0644), 0);
    EXPECT_EQ(boards::checkPictureFile((dir / "fifo.png").string()), PictureFileState::NotAFile) << "a FIFO";
    if (::geteuid() != 0) {  // root reads any file, whatever its mode
        std::ofstream(dir / "locked.png", std::ios::binary) << png;
        fs::permissions(dir / "locked.png", fs::perms::none);
        EXPECT_EQ(boards::checkPictureFile((dir / "locked.png").string()), PictureFileState::Unreadable);
        fs::permissions(dir / "locked.png", fs::perms::owner_all);
    }
    EXPECT_STREQ(boards::describe(PictureFileState::Empty), "zero bytes");
}

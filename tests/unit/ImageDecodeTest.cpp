/*
 * Builds small PNG files in memory, patches their bytes, and checks that the decoder takes the
 * sound ones and refuses the others with a telling reason. The helpers start from pngOf and work
 * at fixed offsets, which holds because a PNG begins with an 8-byte signature and a 25-byte IHDR
 * chunk. A second test goes through the texture cache and the file loader, in a folder it makes
 * afresh.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/FileSystem.h"
#include "engine/assets/Image.h"
#include "engine/assets/PngWriter.h"
#include "engine/assets/TextureCache.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"

namespace fs = std::filesystem;
using namespace engine;

namespace {

// Colours depend on the position, so a decoded pixel shows that it came from the right place: (2,
// 1) gives 80, 60, 7, 200. In wide images the red value wraps at 256, so x = 7 gives 24.
std::vector<std::uint8_t> pngOf(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, {static_cast<std::uint8_t>(x * 40), static_cast<std::uint8_t>(y * 60), 7, 200});
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encodePng(image, bytes));
    return bytes;
}

// Overwrites four bytes in place, highest first, as PNG stores its numbers: 4097 becomes 0, 0, 16,
// 1. The vector must already reach at + 4.
void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A well-formed PNG with the header's size replaced (the decoder must not believe it).
std::vector<std::uint8_t> claimingSize(std::uint32_t w, std::uint32_t h) {
    std::vector<std::uint8_t> bytes = pngOf(3, 2);
    // The width comes after the signature and IHDR's length and type, 8 + 4 + 4 = 16, and the
    // height 4 bytes later. IHDR's checksum stays that of the 3 x 2 picture, so the size messages
    // expected below cannot depend on its being right.
    putBigEndian(bytes, 16, w);
    putBigEndian(bytes, 20, h);
    return bytes;
}

// After the 8-byte signature and the 25-byte IHDR chunk: an IDAT chunk without data.
std::vector<std::uint8_t> withEmptyDataChunk(std::vector<std::uint8_t> bytes) {
    // Length 0, the type, then the checksum, which PNG takes over type and data, here the type
    // alone.
    const std::uint8_t chunk[12] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0x35, 0xaf, 0x06, 0x1e};
    bytes.insert(bytes.begin() + 33, chunk, chunk + sizeof chunk);
    return bytes;
}

// The chunk after IHDR (the first IDAT) claiming `length` bytes.
std::vector<std::uint8_t> withClaimedChunkLength(std::vector<std::uint8_t> bytes, std::uint32_t length) {
    putBigEndian(bytes, 33, length);
    return bytes;
}

// A picture cut inside a last chunk's header: its length and type are there, no more.
std::vector<std::uint8_t> lastChunkClaiming(std::uint32_t length) {
    std::vector<std::uint8_t> bytes = pngOf(3, 2);
    bytes.resize(bytes.size() - 12);  // without IEND
    const std::uint8_t header[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
    bytes.insert(bytes.end(), header, header + 8);
    // Patched while the header is still the last eight bytes; after the push_back below, the same
    // sum would land one byte late.
    putBigEndian(bytes, bytes.size() - 8, length);
    bytes.push_back(0x78);
    return bytes;
}

std::vector<std::uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

TEST(ImageDecodeTest, OnlyWellFramedPngPicturesOfAModestSizeDecode) {
    const std::vector<std::uint8_t> good = pngOf(3, 2);
    std::vector<std::uint8_t> cut = good;
    cut.resize(good.size() - 20);
    // A 19-byte TGA header: the old decoder took it for a 4864 x 10243 picture.
    const std::vector<std::uint8_t> tga = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x13, 0x03, 0x28, 32, 0, 0};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int width;           // 0: refused
        const char* reason;  // part of the error when refused
    };
    const Case cases[] = {
        {"good", good, 3, ""},
        {"empty IDAT chunk", withEmptyDataChunk(good), 3, ""},
        {"TGA named .png", tga, 0, "no PNG signature"},
        {"text", bytesOf("hello, I am no picture at all"), 0, "no PNG signature"},
        {"signature only", std::vector<std::uint8_t>(good.begin(), good.begin() + 8), 0, "no header chunk"},
        {"cut off", cut, 0, "damaged PNG"},
        // The decoder would first grow its buffer to the 1 GB the chunk claims.
        {"chunk past the end", withClaimedChunkLength(good, 0x40000000u), 0, "runs past the end"},
        {"last chunk past the end", lastChunkClaiming(0x675a0000u), 0, "runs past the end"},
        {"16384 x 16384", claimingSize(16384, 16384), 0, "16384 x 16384 pixels, larger than the 4096 x 4096"},
        {"4097 wide", claimingSize(4097, 1), 0, "4097 x 1 pixels"},
        {"4097 high", claimingSize(1, 4097), 0, "1 x 4097 pixels"},
        {"zero wide", claimingSize(0, 2), 0, "0 x 2 pixels"},
        {"2^31 wide", claimingSize(0x80000000u, 2), 0, "2147483648 x 2 pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const Image image = Image::decode(c.bytes.data(), c.bytes.size(), &error);
        EXPECT_EQ(image.width(), c.width);
        if (c.width) {
            EXPECT_EQ(image.height(), 2);
            EXPECT_EQ(image.pixel(2, 1), (Color4B{80, 60, 7, 200}));
        } else {
            EXPECT_FALSE(image.valid());
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    EXPECT_TRUE(Image::decode(pngOf(4096, 1).data(), pngOf(4096, 1).size()).valid()) << "4096 is allowed";
}

TEST(ImageDecodeTest, ARefusedPictureIsWarnedAboutByItsName) {
    const fs::path root = fs::path(DL_TEST_BINARY_DIR) / "tmp" / "ImageDecodeTest";
    // A FIFO left by an earlier run would make mkfifo fail, so the folder starts empty.
    fs::remove_all(root);
    fs::create_directories(root / "res");
    const std::vector<std::uint8_t> huge = claimingSize(16384, 16384);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // cache reads it.
    std::ofstream(root / "res/05.png", std::ios::binary).write(reinterpret_cast<const char*>(huge.data()),
                                                               static_cast<std::streamsize>(huge.size()));
    ASSERT_EQ(::mkfifo((root / "res/fifo.png").c_str(), 0644), 0);

    FileSystem files(root.string());
    files.addSearchPath("res");
    MainThreadQueue queue;
    TextureCache textures(&files, &queue);
    ScopedLogCapture log;
    EXPECT_EQ(textures.addImage("05.png"), nullptr);
    bool named = false;
    // One line must carry the level, the name and the size together; matches spread over several
    // lines do not count.
    for (const LogLine& line : log.lines())
        named = named || (line.level == LogLevel::Warn && line.message.find("05.png") != std::string::npos &&
                          line.message.find("16384 x 16384") != std::string::npos);
    EXPECT_TRUE(named);

    std::string error;
    // Opening a FIFO for reading normally blocks until a writer comes, and there is none here, so
    // the load has to find out the file type without such an open.
    EXPECT_FALSE(Image::load((root / "res/fifo.png").string(), &error).valid()) << "never waits on a FIFO";
    EXPECT_NE(error.find("no regular file"), std::string::npos) << error;
}

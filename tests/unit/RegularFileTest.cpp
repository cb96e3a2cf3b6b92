/*
 * Builds a small folder of ordinary and odd entries, runs readRegularFile over them and compares
 * the fault, the presence of bytes and the message.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "engine/base/RegularFile.h"

namespace fs = std::filesystem;
using engine::FileReadFault;
using engine::readRegularFile;

TEST(RegularFileTest, ReadsOnlyRegularFilesUpToTheCap) {
    const fs::path dir = fs::path(DL_TEST_BINARY_DIR) / "tmp" / "RegularFileTest";
    // Leftovers from an earlier run must go first, since mkfifo fails when the name already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "folder");
    std::ofstream(dir / "ten", std::ios::binary) << "0123456789";
    std::ofstream(dir / "empty", std::ios::binary);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);

    struct Case {
        std::string path;
        std::size_t cap;
        FileReadFault fault;
        const char* said;  // part of the message
    };
    // The cap is inclusive: ten bytes pass a cap of 10 and fail a cap of 9. Nothing ever writes to
    // the FIFO, so a plain blocking open of it would hang the test.
    const Case cases[] = {
        {(dir / "ten").string(), 10, FileReadFault::None, ""},
        {(dir / "empty").string(), 10, FileReadFault::None, ""},
        {(dir / "ten").string(), 9, FileReadFault::TooLarge, "larger than 9 bytes"},
        {(dir / "missing").string(), 10, FileReadFault::Missing, "does not exist"},
        {(dir / "ten/below").string(), 10, FileReadFault::Missing, "does not exist"},
        {(dir / "folder").string(), 10, FileReadFault::NotRegular, "(a folder)"},
        {(dir / "fifo").string(), 10, FileReadFault::NotRegular, "(a FIFO)"},
        {"/dev/zero", 10, FileReadFault::NotRegular, "(a character device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const engine::FileReadResult r = readRegularFile(c.path, c.cap);
        EXPECT_EQ(r.fault, c.fault);
        // Bytes are present exactly when there is no fault, so an empty file gives an empty string
        // rather than no value.
        EXPECT_EQ(r.bytes.has_value(), c.fault == FileReadFault::None);
        if (c.fault != FileReadFault::None) {
            EXPECT_NE(r.message.find(c.path), std::string::npos) << r.message;
            EXPECT_NE(r.message.find(c.said), std::string::npos) << r.message;
        }
    }
    EXPECT_EQ(*readRegularFile((dir / "ten").string(), 10).bytes, "0123456789");
}

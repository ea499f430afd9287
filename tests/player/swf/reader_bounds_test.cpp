// What the reader refuses before it costs much: files that are not regular
// files or are too long, version 0, and movies whose tags or records would
// take far more memory than their bytes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "game/player/swf/swf.h"
#include "tests/hostile/hostile_movies.h"
#include "tests/player/swf/swf_test_util.h"

namespace swf = kestrimo::swf;
namespace hostile = kestrimo::hostile;
using swf::Bytes;
using swf::ErrorKind;

namespace {

struct TempDir {
    std::string path;
    TempDir() {
        std::string pattern = ::testing::TempDir() + "/reader-bounds-XXXXXX";
        path = ::mkdtemp(pattern.data());
    }
    ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
    std::string file(const std::string& name, const Bytes& bytes) const {
        const std::string p = path + "/" + name;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return p;
    }
};

}  // namespace

TEST(SwfReadFile, OnlyRegularFilesUpToTheLargestMovieAreRead) {
    TempDir dir;
    const std::string fifo = dir.path + "/pipe.swf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string oversized = dir.path + "/huge.swf";
    {
        std::ofstream(oversized).put('F');
        ASSERT_EQ(::truncate(oversized.c_str(), off_t(swf::kMaxFileLength) + 1), 0);  // sparse
    }
    struct Case {
        const char* name;
        std::string path;
        ErrorKind kind;
        const char* reason;
    } const cases[] = {
        {"missing", dir.path + "/none.swf", ErrorKind::Io, "does not exist"},
        {"under a file", oversized + "/x.swf", ErrorKind::Io, "does not exist"},
        {"folder", dir.path, ErrorKind::Io, "folder"},
#ifndef __EMSCRIPTEN__
        // (Node's file layer under the web build reports a pipe as a plain
        // file; the page itself never reads files.)
        {"pipe (would block)", fifo, ErrorKind::Io, "not a regular file"},
#endif
        {"endless device", "/dev/zero", ErrorKind::Io, "not a regular file"},
        {"over the limit", oversized, ErrorKind::BadLength, "16 MiB"},
        {"nothing named", "", ErrorKind::Io, "no file"},
    };
    for (const Case& c : cases) {
        const auto bytes = swf::readFileBytes(c.path);
        ASSERT_FALSE(bytes.ok()) << c.name;
        EXPECT_EQ(bytes.error().kind, c.kind) << c.name;
        EXPECT_NE(bytes.error().what.find(c.reason), std::string::npos) << c.name << ": " << bytes.error().what;
        // readFile says the same, naming the path.
        const auto movie = swf::readFile(c.path);
        ASSERT_FALSE(movie.ok()) << c.name;
        EXPECT_EQ(movie.error().what, c.path + ": " + bytes.error().what) << c.name;
    }
    const Bytes tiny = hostile::tinyValidMovie();
    const auto read = swf::readFileBytes(dir.file("tiny.swf", tiny));
    ASSERT_TRUE(read.ok()) << read.error().message();
    EXPECT_EQ(*read, tiny);
    EXPECT_TRUE(swf::readFile(dir.file("tiny.swf", tiny)).ok());
    const auto empty = swf::readFile(dir.file("empty.swf", {}));
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().kind, ErrorKind::Truncated);
}

TEST(SwfReaderBounds, VersionZeroIsRefused) {
    const Bytes tiny = hostile::tinyValidMovie();
    ASSERT_TRUE(swf::read(hostile::withVersion(tiny, 1)).ok());
    const auto r = swf::read(hostile::withVersion(tiny, 0));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::BadVersion);
    EXPECT_EQ(r.error().offset, 3u);
}

TEST(SwfReaderBounds, TagsPastTheCountAreRefused) {
    swf::ReadFigures figures;
    ASSERT_TRUE(swf::read(hostile::tinyTagFlood(1000), &figures).ok());
    EXPECT_EQ(figures.tags, 1001u);  // and the End tag
    // Tiny tags of two bytes each: a small file, a great many records.
    const auto r = swf::read(hostile::tinyTagFlood(swf::kMaxFileLength / 2 - 16));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::TooLarge) << r.error().message();
}

TEST(SwfReaderBounds, RecordsPastTheMemoryBudgetAreRefused) {
    // One shape whose edges are 10 bits each in the file, each a record of
    // sizeof(ShapeRecord) in memory: enough of them to pass the budget.
    const std::size_t records = kestrimo::bounds::kMaxParsedBytes / sizeof(swf::ShapeRecord) + 64;
    Bytes body = {1, 0, 0};           // id 1; an empty 5-bit bounds rectangle
    body.insert(body.end(), {0, 0});  // no fill styles, no line styles
    Bytes packed;
    // Four straight edges (type 1, straight 1, 2 bits, horizontal, dx 2 bits)
    // fill exactly five bytes.
    const Bytes four = swf_test::bits("1100000000 1100000000 1100000000 1100000000");
    packed.push_back(0x00);  // the two 4-bit index sizes
    for (std::size_t i = 0; i < records / 4 + 1; ++i) packed.insert(packed.end(), four.begin(), four.end());
    packed.push_back(0x00);  // the end record
    body.insert(body.end(), packed.begin(), packed.end());
    const Bytes file = swf_test::fwsMovie(swf_test::cat({swf_test::tagHeader(2, body.size(), true), body}));
    const auto r = swf::read(file);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().kind, ErrorKind::TooLarge) << r.error().message();
    EXPECT_EQ(r.error().tagCode, 2);
}

TEST(SwfReaderBounds, HostileFilesEndInATypedError) {
    const Bytes tiny = hostile::tinyValidMovie();
    struct Case {
        const char* name;
        Bytes file;
        ErrorKind kind;
    } const cases[] = {
        {"3 bytes", Bytes(tiny.begin(), tiny.begin() + 3), ErrorKind::Truncated},
        {"declared 4 GiB", hostile::withDeclaredLength(tiny, 0xFFFFFFFFu), ErrorKind::BadLength},
        {"zlib bomb", hostile::zlibBomb(swf::kMaxFileLength), ErrorKind::LengthMismatch},
        {"corrupt zlib", hostile::withCorruptZlib(tiny), ErrorKind::CorruptZlib},
    };
    for (const Case& c : cases) {
        const auto r = swf::read(c.file);
        ASSERT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.error().kind, c.kind) << c.name << ": " << r.error().message();
    }
}

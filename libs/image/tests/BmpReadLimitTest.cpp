// ReadBmp on files far larger than their pictures: the headers decide how much is read,
// and a lack of memory is reported with the file's name.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "Bmp.h"
#include "JobControl.h"
#include "TestDir.h"

namespace fs = std::filesystem;

namespace {

void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// File header and a 40-byte info header; an 8-bit picture gets a two-colour table.
std::string Headers(int width, int height, int bits, uint32_t compression = 0, uint32_t pixelOffset = 0) {
    const uint32_t palette = bits == 8 ? 2 : 0;
    std::string s(54 + 4 * palette, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 10, pixelOffset ? pixelOffset : uint32_t(s.size()));
    Put32(s, 14, 40);
    Put32(s, 18, uint32_t(width));
    Put32(s, 22, uint32_t(height));
    s[26] = 1;
    s[28] = char(bits);
    Put32(s, 30, compression);
    Put32(s, 46, palette);
    if (palette) s[58] = s[59] = s[60] = char(0xFF);  // entry 1 white
    return s;
}

// The bytes followed by a hole up to size: a sparse file costs no disk.
void WriteSparse(const fs::path& file, const std::string& bytes, uint64_t size) {
    std::ofstream(file, std::ios::binary) << bytes;
    fs::resize_file(file, size);
}

// Bytes this process has read through read() so far.
uint64_t BytesRead() {
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    return 0;
}

constexpr uint64_t GB = uint64_t(1) << 30;
constexpr uint64_t MB = uint64_t(1) << 20;

}  // namespace

TEST(BmpReadLimitTest, HugeFilesAreReadOnlyAsFarAsTheirHeadersDeclare) {
    struct Row {
        const char* name;
        std::string start;
        uint64_t fileSize;
        const char* problem;  // nullptr: opens at the header's size
        uint64_t maxRead;
    } rows[] = {
        {"1.5 GB of zeros", std::string(16, '\0'), 3 * GB / 2, "no \"BM\" signature", 64 * 1024},
        {"4096 x 4096 at 24 bits in 1.5 GB", Headers(4096, 4096, 24), 3 * GB / 2, nullptr,
         54 + 4096ull * 4096 * 3 + 64 * 1024},
        {"4096 x 4096 in a file too short for it", Headers(4096, 4096, 24), 40 * MB, "pixel data is truncated",
         64 * 1024},
        {"pixel data 1 GB past the headers", Headers(16, 16, 24, 0, uint32_t(GB)), 3 * GB / 2, "too far past",
         64 * 1024},
        {"a small RLE picture in 1.5 GB", Headers(8, 8, 8, 1), 3 * GB / 2, nullptr, 64 * 1024},
        {"too many pixels", Headers(32768, 4096, 8), 3 * GB / 2, "too large", 64 * 1024},
    };
    TestDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path file = dir / "big.bmp";
        WriteSparse(file, r.start, r.fileSize);
        const uint64_t before = BytesRead();
        const auto t0 = std::chrono::steady_clock::now();
        try {
            pixel::Image img = pixel::ReadBmp(file);
            EXPECT_EQ(r.problem, nullptr) << "opened";
            EXPECT_EQ(img.width(), pixel::ReadBmpHeader(r.start + std::string(8, '\0')).width);
        } catch (const pixel::BmpError& e) {
            ASSERT_NE(r.problem, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(file.string() + ": ", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find(r.problem), std::string::npos) << e.what();
        }
        EXPECT_LE(BytesRead() - before, r.maxRead);
        EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    }
}

TEST(BmpReadLimitTest, TrailingBytesAfterThePixelsAreNotRead) {
    // A picture with a long tail reads the same as without it.
    pixel::Image img(5, 3);
    img.setPixel(4, 2, pixel::Color{1, 2, 3});
    img.setPixel(0, 0, pixel::Color{200, 100, 50});
    const std::string bytes = pixel::EncodeBmp(img);
    TestDir dir;
    WriteSparse(dir / "tail.bmp", bytes, GB);
    const uint64_t before = BytesRead();
    EXPECT_EQ(pixel::ReadBmp(dir / "tail.bmp"), img);
    EXPECT_LE(BytesRead() - before, 64 * 1024u);
}

TEST(BmpReadLimitTest, ALackOfMemoryNamesTheFile) {
    // 32768 x 1024 at 8 bits: 32 MiB in the file, 128 MiB as an image. The child may
    // grow by 64 MiB only, so the bytes are read and the image cannot be made.
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's own allocator ends the process on a failed allocation instead of
    // throwing, and its shadow memory leaves no room under an address-space limit.
    GTEST_SKIP() << "an address-space limit cannot be tested under AddressSanitizer";
#endif
    TestDir dir;
    const fs::path file = dir / "wide.bmp";
    WriteSparse(file, Headers(32768, 1024, 8), 54 + 8 + 32 * MB);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + 64 * MB;
        setrlimit(RLIMIT_AS, &limit);
        std::string out;
        try {
            pixel::ReadBmp(file);
            out = "opened";
        } catch (const std::exception& e) {
            out = e.what();
        }
        (void)!write(fds[1], out.data(), out.size());
        _exit(0);
    }
    close(fds[1]);
    std::string message;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) message.append(buf, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_EQ(message, file.string() + ": not enough memory for a picture of 32768 x 1024 pixels");
}

TEST(BmpReadLimitTest, TheTopLeftPartOfAHugePictureReadsOnlyItsOwnBytes) {
    // 32768 x 1024 at 24 bits: 96 MiB of pixels, of which a 592 x 555 view needs
    // 555 row starts of 1,776 bytes, in either row order.
    struct Row {
        const char* name;
        int height;  // negative: top-down
    } rows[] = {{"bottom-up", 1024}, {"top-down", -1024}};
    TestDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path file = dir / "wide.bmp";
        WriteSparse(file, Headers(32768, r.height, 24), 54 + 32768ull * 3 * 1024);
        const uint64_t before = BytesRead();
        const pixel::Image part = pixel::ReadBmpTopLeft(file, 592, 555);
        EXPECT_EQ(part.width(), 592);
        EXPECT_EQ(part.height(), 555);
        EXPECT_LE(BytesRead() - before, 555u * 1776 + 64 * 1024);
    }
}

TEST(BmpReadLimitTest, AReadCountsItsRowsAndStopsAtTheNextRowOnceCancelled) {
    TestDir dir;
    pixel::Image picture(3, 40, 8, {pixel::Black, pixel::White});
    picture.setIndex(2, 39, 1);
    pixel::WriteBmp(dir / "plain.bmp", picture);
    // RLE8: every row a run of three black pixels, then its end; the stream's end.
    std::string rle = Headers(3, 40, 8, 1);
    for (int y = 0; y < 40; ++y) rle += std::string("\x03\x00\x00\x00", 4);
    rle += std::string("\x00\x01", 2);
    Put32(rle, 2, uint32_t(rle.size()));
    std::ofstream(dir / "rle.bmp", std::ios::binary) << rle;
    struct Row {
        const char* name;
        const char* file;
        bool topLeft;
    } rows[] = {{"uncompressed", "plain.bmp", false},
                {"uncompressed, top-left part", "plain.bmp", true},
                {"RLE8", "rle.bmp", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        auto read = [&](platform::JobControl& c) {
            const fs::path file = dir / r.file;
            return r.topLeft ? pixel::ReadBmpTopLeft(file, 2, 30, &c) : pixel::ReadBmpFile(file, &c).image;
        };
        platform::JobControl control;
        const pixel::Image image = read(control);
        const uint64_t rows = r.topLeft ? 30 : 40;
        EXPECT_EQ(control.total, rows);
        EXPECT_EQ(control.done, rows);
        EXPECT_EQ(image.height(), int(rows));
        platform::JobControl cancelled;
        cancelled.cancel = true;
        EXPECT_THROW(read(cancelled), platform::JobCancelled);
        EXPECT_EQ(cancelled.done, 0u);
    }
}

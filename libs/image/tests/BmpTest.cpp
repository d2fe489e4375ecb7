/*
 * BMP files are assembled byte by byte from a table of fixtures, decoded, encoded again and
 * decoded once more, so the reader is checked against hand-written colours and the writer against
 * known offsets and bytes. Because the builder shares no code with the library, a mistake made
 * alike in reader and writer still shows. The same fixtures are then cut, patched and damaged to
 * check that bad input is refused with an error naming the file and the problem. ImageMagick and
 * the file command act as outside readers of what is written.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "CommandOutput.h"
#include "Bmp.h"

namespace fs = std::filesystem;
using pixel::Color;
using pixel::Image;

namespace {

// Keeps the low 16 bits, low byte first; the string must already reach at + 2.
void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
// Negative values arrive as their two's complement, so a height of -2 is stored as FE FF FF FF.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}
// The uint8_t casts matter where char is signed: without them a byte of 0xFF would extend to -1
// and set all the higher bits.
uint32_t Get16(const std::string& s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }
// Shift binds tighter than |, so the upper half is moved up before the two halves are joined.
uint32_t Get32(const std::string& s, size_t at) { return Get16(s, at) | Get16(s, at + 2) << 16; }

// A BMP file built field by field, independent of the writer under test.
struct Fixture {
    // Also the key by which tests find a fixture: Named takes the first name that starts with the
    // given prefix.
    const char* name;
    // 12 selects the layout of the OS/2 core header in Build; any other value gets the fields of
    // the 40-byte info header, with the rest of a longer header left zero.
    uint32_t headerSize;
    int width, height;  // height < 0: top-down
    int bits;
    // 0 is BI_RGB, 1 RLE8, 2 RLE4 and 3 BI_BITFIELDS. A core header has no such field, so the
    // value is not written there.
    uint32_t compression;
    std::vector<Color> palette;  // written as the colour table
    // 0 means a full table of 2 to the power of the depth, so the 4-bit fixture with 0 here lists
    // all 16 colours.
    uint32_t clrUsed;
    std::vector<uint32_t> masks;  // after a 40-byte header for BI_BITFIELDS
    std::string pixelData;        // exactly as in the file
    std::vector<std::string> expected;  // top row first, "rrggbb" per pixel
    int imageBits;                      // depth of the decoded image
};

// Lays out the file header, info header, masks, colour table and pixel data in that order. Nothing
// is checked or corrected, so a fixture can describe a file that is wrong.
std::string Build(const Fixture& f) {
    // Colour table entries are three bytes after a core header and four after the others.
    const size_t entry = f.headerSize == 12 ? 3 : 4;
    // The 4-bit fixture gives 14 + 40 + 4 * 16 = 118, the 5-6-5 one 14 + 40 + 12 = 66. The
    // bad-file cases rely on these two numbers.
    size_t offset = 14 + f.headerSize + 4 * f.masks.size() + entry * f.palette.size();
    std::string s(offset, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 10, uint32_t(offset));
    Put32(s, 14, f.headerSize);
    if (f.headerSize == 12) {
        // Core headers hold width and height in 16 bits each, which moves the planes and the depth
        // to 22 and 24.
        Put16(s, 18, uint32_t(f.width));
        Put16(s, 20, uint32_t(f.height));
        Put16(s, 22, 1);
        Put16(s, 24, uint32_t(f.bits));
    } else {
        Put32(s, 18, uint32_t(f.width));
        Put32(s, 22, uint32_t(f.height));
        Put16(s, 26, 1);
        Put16(s, 28, uint32_t(f.bits));
        Put32(s, 30, f.compression);
        Put32(s, 34, uint32_t(f.pixelData.size()));
        Put32(s, 46, f.clrUsed);
    }
    size_t at = 14 + f.headerSize;
    for (uint32_t m : f.masks) Put32(s, at, m), at += 4;
    for (Color c : f.palette) {
        s[at] = char(c.b);
        s[at + 1] = char(c.g);
        s[at + 2] = char(c.r);
        // Steps by the entry size; in four-byte entries the last byte keeps the zero it was
        // created with.
        at += entry;
    }
    s += f.pixelData;
    // The file size is written last because it includes the pixel data appended just before.
    Put32(s, 2, uint32_t(s.size()));
    return s;
}

std::string Hex(Color c) {
    // Six hex digits and the terminating zero fit in the 8 bytes.
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", c.r, c.g, c.b);
    return buf;
}

// Gives the picture in the form of Fixture::expected: top row first, one string per row, pixels
// separated by one space.
std::vector<std::string> Dump(const Image& img) {
    std::vector<std::string> rows;
    for (int y = 0; y < img.height(); ++y) {
        std::string row;
        for (int x = 0; x < img.width(); ++x) row += (x ? " " : "") + Hex(img.pixel(x, y));
        rows.push_back(row);
    }
    return rows;
}

// Takes numbers instead of a string literal, so zero bytes inside the data are kept like any
// others.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s += char(v);
    return s;
}

const Color K{0, 0, 0}, W{255, 255, 255}, R{255, 0, 0}, G{0, 255, 0}, B{0, 0, 255};

// The table is built on the first call and lives until the program ends, so references into it
// stay valid. Pixel data is in file order, mostly bottom row first. In the 1-bit entry the top
// row's 0x55 is 01010101, black and white in turn, and the ninth pixel comes from the next byte.
// In the RLE8 entry 2, 1 is a run of two reds, 0, 0 ends the row, 0, 3 starts three literal
// indexes with a padding byte, and 0, 1 ends the data.
const std::vector<Fixture>& Fixtures() {
    static const std::vector<Fixture> f = {
        {"1-bit, 9 wide (two bytes per row plus padding)", 40, 9, 2, 1, 0, {K, W}, 0, {},
         Bytes({0x80, 0x80, 0, 0, /* top: */ 0x55, 0x00, 0, 0}),
         {"000000 ffffff 000000 ffffff 000000 ffffff 000000 ffffff 000000",
          "ffffff 000000 000000 000000 000000 000000 000000 000000 ffffff"}, 1},
        {"4-bit, odd width, full palette", 40, 3, 2, 4, 0,
         {K, R, G, B, W, K, K, K, K, K, K, K, K, K, K, K}, 0, {},
         Bytes({0x12, 0x30, 0, 0, /* top: */ 0x44, 0x10, 0, 0}),
         {"ffffff ffffff ff0000", "ff0000 00ff00 0000ff"}, 4},
        {"8-bit, short palette (clrUsed 3)", 40, 3, 2, 8, 0, {R, G, B}, 3, {},
         Bytes({0, 1, 2, 0, /* top: */ 2, 2, 0, 0}),
         {"0000ff 0000ff ff0000", "ff0000 00ff00 0000ff"}, 8},
        {"24-bit, rows padded to 4 bytes", 40, 3, 2, 24, 0, {}, 0, {},
         Bytes({0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0, /* top: */ 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}),
         {"030201 060504 090807", "ff0000 00ff00 0000ff"}, 24},
        {"24-bit, top-down rows", 40, 2, -2, 24, 0, {}, 0, {},
         Bytes({0, 0, 255, 255, 255, 255, 0, 0, /* bottom: */ 255, 0, 0, 0, 0, 0, 0, 0}),
         {"ff0000 ffffff", "0000ff 000000"}, 24},
        {"32-bit BI_RGB", 40, 2, 1, 32, 0, {}, 0, {}, Bytes({0x10, 0x20, 0x30, 0, 0xff, 0xfe, 0xfd, 0}),
         {"302010 fdfeff"}, 32},
        {"16-bit 5-5-5", 40, 2, 1, 16, 0, {}, 0, {},
         Bytes({0x00, 0x7C, 0x1F, 0x00}), {"ff0000 0000ff"}, 16},
        {"16-bit 5-6-5 bit fields", 40, 2, 1, 16, 3, {}, 0, {0xF800, 0x07E0, 0x001F},
         Bytes({0xE0, 0x07, 0xFF, 0xFF}), {"00ff00 ffffff"}, 16},
        {"32-bit BI_RGB, the fourth byte kept", 40, 2, 1, 32, 0, {}, 0, {},
         Bytes({0x10, 0x20, 0x30, 0xFF, 0x01, 0x02, 0x03, 0x80}), {"302010 030201"}, 32},
        {"32-bit bit fields, red in the low byte", 40, 1, 1, 32, 3, {}, 0, {0xFF, 0xFF00, 0xFF0000},
         Bytes({0x11, 0x22, 0x33, 0}), {"112233"}, 32},
        {"RLE8 with run, literal, delta and end", 40, 4, 2, 8, 1, {K, R, G}, 3, {},
         Bytes({2, 1, 0, 0, /* row 1: */ 0, 3, 2, 1, 2, 0, 0, 1}),
         {"00ff00 ff0000 00ff00 000000", "ff0000 ff0000 000000 000000"}, 8},
        {"RLE4 run of alternating nibbles", 40, 4, 1, 4, 2, {K, R, G}, 3, {}, Bytes({4, 0x12, 0, 1}),
         {"ff0000 00ff00 ff0000 00ff00"}, 4},
        {"OS/2 core header, 8-bit", 12, 2, 1, 8, 0, {R, B}, 0, {}, Bytes({1, 0, 0, 0}), {"0000ff ff0000"}, 8},
        {"V5 header (124 bytes), 24-bit", 124, 1, 1, 24, 0, {}, 0, {}, Bytes({1, 2, 3, 0}), {"030201"}, 24},
    };
    return f;
}

// The first match wins, so a prefix shared by two fixtures must be long enough to tell them apart:
// "32-bit BI_RGB" alone finds the earlier of the two.
const Fixture& Named(const std::string& prefix) {
    for (const auto& f : Fixtures())
        if (std::string(f.name).rfind(prefix, 0) == 0) return f;
    // A mistyped prefix stops the test here instead of running it on some other fixture.
    throw std::logic_error("no fixture " + prefix);
}

// The 8-bit core fixture declares 256 colours but holds 2: pad its table.
Fixture Fixed(Fixture f) {
    // A core header cannot state a colour count, so 8 bits imply 256 entries and the pixels start
    // at 14 + 12 + 3 * 256 = 794. The fixture is taken by value, which leaves the shared table as
    // it was.
    if (f.headerSize == 12) f.palette.resize(256, K);
    return f;
}

// Owns a fresh directory for one test and removes it with its contents at the end of the scope,
// also when an assertion returns early.
struct TempDir {
    fs::path path;
    TempDir() {
        std::string tmpl = (fs::temp_directory_path() / "pixbmp.XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs a writable buffer and not the result
        // of c_str().
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() { fs::remove_all(path); }
};

}  // namespace

TEST(BmpTest, DecodesEveryDepth) {
    for (const auto& raw : Fixtures()) {
        SCOPED_TRACE(raw.name);
        Fixture f = Fixed(raw);
        Image img = pixel::DecodeBmp(Build(f), "fixture.bmp");
        EXPECT_EQ(img.bitsPerPixel(), f.imageBits);
        EXPECT_EQ(Dump(img), f.expected);
    }
}

// Every fixture, whatever its header, compression or row order, must come out with a 40-byte
// header, uncompressed and bottom-up, at the depth of the decoded image. The header fields are
// read from the bytes directly, before the decoder is asked to read them back.
TEST(BmpTest, WritesUncompressedInTheImagesDepthAndReadsBack) {
    TempDir dir;
    for (const auto& raw : Fixtures()) {
        SCOPED_TRACE(raw.name);
        Fixture f = Fixed(raw);
        Image img = pixel::DecodeBmp(Build(f), "fixture.bmp");
        std::string out = pixel::EncodeBmp(img);
        const int w = img.width(), h = img.height(), bits = img.bitsPerPixel();
        const size_t palette = img.isPaletted() ? img.palette().size() : 0;
        // Rounds the bits of a row up to whole 32-bit words: 9 pixels at 1 bit give 4 bytes, 3
        // pixels at 24 bits are 72 bits and give 12.
        const size_t stride = (size_t(w) * bits + 31) / 32 * 4;
        // 5-6-5 and 32 bits with red in the low byte need their masks after the header.
        const bool masked = (bits == 16 && f.masks.size() == 3 && f.masks[1] == 0x07E0) ||
                            (bits == 32 && f.masks.size() == 3);
        // Masks and palette do not occur together here, as masks belong to 16 and 32 bits and
        // palettes to 8 bits and below. 5-6-5 gives 66, the 4-bit fixture 118.
        const size_t offset = 54 + (masked ? 12 : 0) + 4 * palette;
        ASSERT_EQ(out.substr(0, 2), "BM");
        EXPECT_EQ(Get32(out, 2), out.size());
        EXPECT_EQ(Get32(out, 10), offset);
        EXPECT_EQ(Get32(out, 14), 40u);
        EXPECT_EQ(Get32(out, 18), uint32_t(w));
        // The top-down fixture has height -2 but its image reports 2, so the written field is
        // positive there as well.
        EXPECT_EQ(Get32(out, 22), uint32_t(h));  // bottom-up
        EXPECT_EQ(Get16(out, 26), 1u);
        EXPECT_EQ(Get16(out, 28), uint32_t(bits));
        EXPECT_EQ(Get32(out, 30), masked ? 3u : 0u);  // BI_BITFIELDS or BI_RGB
        if (masked) {
            EXPECT_EQ(Get32(out, 54), f.masks[0]);
            EXPECT_EQ(Get32(out, 58), f.masks[1]);
            EXPECT_EQ(Get32(out, 62), f.masks[2]);
        }
        EXPECT_EQ(Get32(out, 46), palette);
        EXPECT_EQ(out.size(), offset + stride * h);
        for (size_t i = 0; i < palette; ++i) {
            Color c = img.palette()[i];
            // Entries are blue, green, red and a zero byte. They start right at 54, since a
            // paletted picture has no masks before them.
            EXPECT_EQ(out.substr(54 + 4 * i, 4), Bytes({c.b, c.g, c.r, 0})) << "palette entry " << i;
        }
        // Pixel bytes, checked against the fixture where the depth is kept.
        if ((f.compression == 0 || masked) && f.height > 0 && f.headerSize == 40) {
            // Only fixtures already stored the way the writer stores them can match byte for byte;
            // RLE data, top-down rows and other header sizes are left to the comparison of decoded
            // images.
            EXPECT_EQ(out.substr(offset), f.pixelData);
        }
        EXPECT_EQ(pixel::DecodeBmp(out, "written.bmp"), img);

        fs::path file = dir.path / "out.bmp";
        pixel::WriteBmp(file, img);
        EXPECT_EQ(platform::ReadFileBytes(file), out);
        // Outside readers agree on the depth and the size.
        std::string fileSays = CommandOutput("file -b '" + file.string() + "'");
        // The file command describes a BMP as width x height x depth, for example 9 x 2 x 1.
        EXPECT_NE(fileSays.find(std::to_string(w) + " x " + std::to_string(h) + " x " + std::to_string(bits)),
                  std::string::npos) << fileSays;
        // identify gives the depth per channel: the bits per pixel for palette files,
        // 8 for the true-colour ones.
        std::string identify = CommandOutput("identify -format '%w %h %z' '" + file.string() + "' 2>&1");
        EXPECT_EQ(identify, std::to_string(w) + " " + std::to_string(h) + " " +
                                std::to_string(bits <= 8 ? bits : 8));
    }
}

TEST(BmpTest, IdentifyReadsThePixelsBack) {
    TempDir dir;
    // Both colours drawn below are in this palette, so the output must show them exactly.
    Image img(2, 1, 8, {R, G, B, W});
    img.setPixel(0, 0, B);
    img.setPixel(1, 0, W);
    fs::path file = dir.path / "p.bmp";
    pixel::WriteBmp(file, img);
    // The txt: format prints a heading line, which tail drops, and then one line per pixel whose
    // third field is the colour in hex.
    EXPECT_EQ(CommandOutput("convert '" + file.string() + "' -depth 8 txt:- | tail -n +2 | awk '{print $3}'"),
              "#0000FF\n#FFFFFF\n");
}

TEST(BmpTest, BadFilesAreRefusedWithTheFileAndTheProblem) {
    Fixture ok = Named("24-bit, rows padded");  // 3 x 2
    // 54 header bytes and two rows of 12 make 78 bytes; the patched and cut cases start from this
    // file.
    std::string good = Build(ok);
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    };
    // Works on a copy, so each case carries one change. With wide false just two bytes are
    // written, for the depth at 28, which is a 16-bit field next to the compression at 30.
    auto patched = [&](size_t at, uint32_t v, bool wide = true) {
        std::string s = good;
        wide ? Put32(s, at, v) : Put16(s, at, v);
        return s;
    };
    // Position 10 holds the offset of the pixel data. Build fills in the right one, so it is
    // overwritten afterwards.
    auto withOffset = [](const Fixture& f, uint32_t offset) {
        std::string s = Build(f);
        Put32(s, 10, offset);
        return s;
    };
    auto patched4BitOffset = [&](uint32_t v) { return withOffset(Named("4-bit"), v); };
    auto patched565Offset = [&](uint32_t v) { return withOffset(Named("16-bit 5-6-5"), v); };
    // The cases stay close to the limits: one byte cut from the pixel data, or offset 117 where
    // the colour table ends at 118. Cutting 5 bytes from the RLE8 file leaves a literal that
    // announces three indexes and holds one.
    const Case cases[] = {
        {"empty", "", "not a BMP file"},
        {"no signature", "XY" + good.substr(2), "no \"BM\" signature"},
        {"header cut", good.substr(0, 30), "bitmap header is truncated"},
        {"unknown header size", patched(14, 20), "unsupported bitmap header of 20 bytes"},
        {"zero width", patched(18, 0), "width 0 is not positive"},
        {"zero height", patched(22, 0), "height 0 is invalid"},
        {"depth 7", patched(28, 7, false), "unsupported depth of 7 bits"},
        {"JPEG inside", patched(30, 4), "unsupported compression 4"},
        {"RLE8 on 24 bits", patched(30, 1), "RLE8 needs 8 bits per pixel"},
        {"huge", patched(18, 100000), "too large"},
        {"16-bit mask past 16 bits", [] {
             std::string s = Build(Named("16-bit 5-6-5"));
             Put32(s, 54, 0xF80000);
             return s;
         }(), "a colour mask reaches past the 16 bits of a pixel"},
        {"pixel data cut", good.substr(0, good.size() - 1), "pixel data is truncated"},
        {"pixel offset past the end", patched(10, 5000), "pixel data is missing"},
        {"palette cut", Build(Named("4-bit")).substr(0, 60), "palette is truncated"},
        {"RLE literal past the end", Build(Named("RLE8")).substr(0, Build(Named("RLE8")).size() - 5),
         "RLE data is truncated"},
        {"pixel offset inside the info header", patched(10, 40), "offset 40 points into the headers (they end at 54)"},
        {"pixel offset inside the colour table", patched4BitOffset(117), "offset 117 points into the headers (they end at 118)"},
        {"pixel offset inside the masks", patched565Offset(60), "offset 60 points into the headers (they end at 66)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            pixel::DecodeBmp(c.bytes, "bad.bmp");
            ADD_FAILURE() << "accepted";
        } catch (const pixel::BmpError& e) {
            std::string what = e.what();
            // rfind with position 0 can match only at the start, so the message must begin with
            // the name passed to DecodeBmp.
            EXPECT_EQ(what.rfind("bad.bmp: ", 0), 0u) << what;
            EXPECT_NE(what.find(c.problem), std::string::npos) << what;
        }
    }
}

TEST(BmpTest, RlePositionsOutsideTheImageAreSkipped) {
    // A run longer than the row and a delta far below: nothing is written outside.
    Fixture f{"rle", 40, 2, 2, 8, 1, {K, R}, 2, {}, Bytes({200, 1, 0, 2, 100, 100, 0, 1}), {}, 8};
    // The run of 200 fills the two pixels of the bottom row and the rest is dropped; the delta
    // then moves 100 right and 100 up, and the data ends. The top row is never written and keeps
    // index 0, black.
    Image img = pixel::DecodeBmp(Build(f), "rle.bmp");
    EXPECT_EQ(Dump(img), (std::vector<std::string>{"000000 000000", "ff0000 ff0000"}));
}

TEST(BmpTest, ReadingAMissingFileNamesIt) {
    try {
        pixel::ReadBmp("/nonexistent/dir/x.bmp");
        FAIL();
    } catch (const pixel::BmpError& e) {
        EXPECT_STREQ(e.what(), "/nonexistent/dir/x.bmp: file not found");
    }
}

TEST(BmpTest, WritingIntoAMissingFolderFailsNamingTheFile) {
    TempDir dir;
    fs::path file = dir.path / "no" / "x.bmp";
    try {
        pixel::WriteBmp(file, Image(2, 2));
        FAIL();
    } catch (const std::runtime_error& e) {
        // The exact wording is left open here; the message has to contain the full path.
        EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    }
    // The failed write must not have created the missing folder either.
    EXPECT_FALSE(fs::exists(dir.path / "no"));
}

TEST(BmpTest, DamagedFilesNeverReadOutsideTheBuffer) {
    // Every truncation and single-byte damage of every fixture either decodes or is
    // refused with BmpError; the sanitizer run checks nothing is read out of bounds.
    size_t refused = 0;
    for (const auto& raw : Fixtures()) {
        SCOPED_TRACE(raw.name);
        const std::string good = Build(Fixed(raw));
        // Catches BmpError alone, so any other exception leaves the lambda and fails the test.
        auto attempt = [&](const std::string& bytes) {
            try {
                pixel::DecodeBmp(bytes, "damaged.bmp");
            } catch (const pixel::BmpError&) {
                ++refused;
            }
        };
        // Tries each length from the empty file up to one byte short of the whole.
        for (size_t n = 0; n < good.size(); ++n) attempt(good.substr(0, n));
        // The first 80 bytes cover the file header and a 40-byte info header, which end at 54, and
        // the start of what follows them.
        for (size_t i = 0; i < std::min<size_t>(good.size(), 80); ++i)
            for (int v : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
                // Starts from the good bytes each time, so damage does not add up.
                std::string bad = good;
                bad[i] = char(v);
                attempt(bad);
            }
    }
    // Guards against a run in which nothing was refused at all, which would mean that the loops
    // tested nothing.
    EXPECT_GT(refused, 0u);
}

TEST(BmpTest, SixteenBitFilesOfImageMagickComeBackInTheirForm) {
    TempDir dir;
    const fs::path source = dir.path / "source.png";
    ASSERT_EQ(std::system(("convert -size 4x3 xc:red -fill '#10C0F8' -draw 'point 1,1' -fill '#084020' "
                           "-draw 'point 2,2' '" + source.string() + "'").c_str()), 0);
    for (std::string subtype : {"RGB565", "RGB555"}) {
        SCOPED_TRACE(subtype);
        // The subtype is part of both names, so the second round does not reuse files of the
        // first.
        const fs::path theirs = dir.path / (subtype + ".bmp"), ours = dir.path / ("ours" + subtype + ".bmp");
        ASSERT_EQ(std::system(("convert '" + source.string() + "' -type TrueColor -define bmp:subtype=" + subtype +
                               " '" + theirs.string() + "'").c_str()), 0);
        Image img = pixel::ReadBmp(theirs);
        EXPECT_EQ(img.bitsPerPixel(), 16);
        // The masks must match the subtype ImageMagick was asked to write, so a 5-5-5 file may not
        // come back as 5-6-5.
        EXPECT_EQ(img.masks(), subtype == "RGB565" ? pixel::Rgb565Masks : pixel::Rgb555Masks);
        pixel::WriteBmp(ours, img);
        EXPECT_NE(CommandOutput("file -b '" + ours.string() + "'").find("4 x 3 x 16"), std::string::npos);
        // Every pixel as ImageMagick reads it from its own file.
        EXPECT_EQ(CommandOutput("compare -metric AE '" + theirs.string() + "' '" + ours.string() + "' null: 2>&1"), "0");
    }
}

TEST(BmpTest, SixteenBitFilesWithOtherMasksKeepTheirValues) {
    // X4R4G4B4 and X1B5G5R5: every 16-bit value comes back as it was, and ImageMagick
    // reads the written file's pixels as it reads the original's.
    struct Row {
        const char* name;
        // Red, green, blue, in the order Build writes them after the header.
        std::vector<uint32_t> masks;
        std::string pixels;
    } rows[] = {
        {"4-4-4", {0x0F00, 0x00F0, 0x000F}, Bytes({0x08, 0x08, 0xFF, 0x0F, 0x21, 0x03, 0x00, 0x00})},
        {"blue on top", {0x001F, 0x03E0, 0x7C00}, Bytes({0x1F, 0x00, 0x00, 0x7C, 0x45, 0x23, 0x00, 0x00})},
    };
    TempDir dir;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Fixture f{r.name, 40, 4, 1, 16, 3, {}, 0, r.masks, r.pixels, {}, 16};
        const std::string original = Build(f);
        Image img = pixel::DecodeBmp(original, "masked.bmp");
        // The alpha mask is not given, so the comparison also requires that the decoder found
        // none.
        EXPECT_EQ(img.masks(), (pixel::ChannelMasks{r.masks[0], r.masks[1], r.masks[2]}));
        if (std::string(r.name) == "4-4-4") {
            // The first two bytes make 0x0808: red 8, green 0, blue 8. Four bits scale by 255 / 15
            // = 17, and 8 * 17 = 136.
            EXPECT_EQ(img.pixel(0, 0), (Color{136, 0, 136}));
        }
        const std::string written = pixel::EncodeBmp(img);
        EXPECT_EQ(Get32(written, 30), 3u);  // BI_BITFIELDS
        EXPECT_EQ(Get32(written, 54), r.masks[0]);
        // Takes the start of the pixels from the written header. Four 16-bit pixels fill 8 bytes
        // without padding, so the rest of the file must equal the input exactly.
        EXPECT_EQ(written.substr(Get32(written, 10)), r.pixels);
        const fs::path theirs = dir.path / "theirs.bmp", ours = dir.path / "ours.bmp";
        platform::WriteFileAtomic(theirs, original);
        pixel::WriteBmp(ours, img);
        EXPECT_EQ(CommandOutput("compare -metric AE '" + theirs.string() + "' '" + ours.string() + "' null: 2>&1"), "0");
    }
}

TEST(BmpTest, DrawnColoursAreRoundedToWhatSixteenBitsHold) {
    Image img(1, 1, pixel::HighColor::Rgb565);
    // 100 lies between two levels of a 5-bit channel, 12 * 255 / 31 = 98.7 and 13 * 255 / 31 =
    // 106.9, so it cannot be stored as it is.
    img.setPixel(0, 0, Color{100, 100, 100});
    Image back = pixel::DecodeBmp(pixel::EncodeBmp(img), "drawn.bmp");
    EXPECT_EQ(back.pixel(0, 0), img.pixel(0, 0));
    // shownColor must predict what a pixel becomes without drawing it.
    EXPECT_EQ(img.shownColor(Color{100, 100, 100}), img.pixel(0, 0));
    EXPECT_NE(img.pixel(0, 0), (Color{100, 100, 100}));
}

TEST(BmpTest, DrawingOverA32BitPixelKeepsItsFourthByte) {
    // The longer prefix is needed to reach the fixture whose fourth bytes are FF and 80; in the
    // other 32-bit BI_RGB fixture they are 0, and a lost byte would go unnoticed.
    Image img = pixel::DecodeBmp(Build(Named("32-bit BI_RGB, the fourth")), "alpha.bmp");
    img.setPixel(0, 0, W);
    img.fill(R);
    std::string out = pixel::EncodeBmp(img);
    // The fill leaves blue 0, green 0 and red FF in both pixels, while the fourth bytes are still
    // FF and 80. Pixels start at 54 because this form has neither masks nor a palette.
    EXPECT_EQ(out.substr(54), Bytes({0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0x80}));
}

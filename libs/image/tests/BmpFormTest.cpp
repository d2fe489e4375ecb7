// Pictures written back in the form they were read in: masks with alpha in any order,
// the headers as they were; the forms that cannot be kept are known before a save.
// ImageMagick makes the 16-bit fixtures and judges what is written (`compare -metric
// AE` counts the pixels that differ in any channel, alpha included).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "AtomicFile.h"
#include "Bmp.h"
#include "CommandOutput.h"
#include "TestDir.h"

namespace fs = std::filesystem;
using pixel::ChannelMasks;
using pixel::Color;
using pixel::Image;

namespace {

// Stores the value low byte first, as BMP fields are laid out, so 0x36 becomes 36 00 00 00. The
// string must already reach at + 4, since the indexing overwrites bytes and does not grow it.
void Put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + i] = char((v >> (8 * i)) & 0xFF);
}

// A file of `headerSize` header bytes (40 or more) and bottom-up rows of 4-byte
// pixels, given top row first; the masks at +40 with BI_BITFIELDS when `masks`.
std::string ThirtyTwoBit(int width, const std::vector<uint32_t>& pixels, uint32_t headerSize,
                         const ChannelMasks* masks) {
    // The height comes from the pixel count, so the list must hold whole rows: 4 pixels at width 2
    // make 2 rows.
    const int height = int(pixels.size()) / width;
    // Only a 40-byte header is followed by separate masks, 12 bytes of them; larger headers have
    // the fields inside. Pixels thus start at 66 for 40 bytes with masks, at 54 without, and at
    // 122 for a 108-byte header.
    const size_t offset = 14 + headerSize + (masks && headerSize == 40 ? 12 : 0);
    std::string s(offset + pixels.size() * 4, '\0');
    s[0] = 'B';
    s[1] = 'M';
    Put32(s, 2, uint32_t(s.size()));
    Put32(s, 10, uint32_t(offset));
    Put32(s, 14, headerSize);
    Put32(s, 18, uint32_t(width));
    Put32(s, 22, uint32_t(height));
    s[26] = 1;
    s[28] = 32;
    Put32(s, 30, masks ? 3 : 0);
    if (masks) {
        // 54 is 14 + 40, which is both the end of a 40-byte header and the place of the red mask
        // field in a larger one, so one set of offsets serves both layouts.
        Put32(s, 54, masks->red);
        Put32(s, 58, masks->green);
        Put32(s, 62, masks->blue);
        // The alpha mask field exists from 56 header bytes on. After a 40-byte header, position 66
        // is already the first pixel.
        if (headerSize >= 56) Put32(s, 66, masks->alpha);
    }
    for (size_t i = 0; i < pixels.size(); ++i) {
        const size_t y = i / size_t(width), x = i % size_t(width);
        // The row is flipped because the file stores the bottom row first. In a 2 x 2 picture
        // pixel 0 (top left) lands 8 bytes into the data and pixel 3 (bottom right) at 4.
        // Four-byte pixels need no row padding.
        Put32(s, offset + ((size_t(height) - 1 - y) * size_t(width) + x) * 4, pixels[i]);
    }
    return s;
}

// ImageMagick prints the metric on standard error, hence the redirection; null: discards the
// difference picture. The count comes back as text and is compared as a string.
std::string Compare(const fs::path& a, const fs::path& b) {
    return CommandOutput("compare -metric AE '" + a.string() + "' '" + b.string() + "' null: 2>&1");
}

// The arguments go through the shell, so callers quote their paths. True means the command exited
// with status 0.
bool Magick(const std::string& args) { return std::system(("convert " + args).c_str()) == 0; }

}  // namespace

TEST(BmpFormTest, ImageMagicksAlphaFormsComeBackAsTheyWereAndADrawnPixelIsOpaque) {
    TestDir dir;
    // Alpha rising from left to right, colours changing down the picture.
    const fs::path source = dir / "source.png";
    // With i/(w-1) the alpha is 0 in column 0 and full in column 7, which gives the transparent
    // pixel at (0, 2) that is drawn over later.
    ASSERT_TRUE(Magick("-size 8x5 gradient:red-blue -alpha set -channel A -fx 'i/(w-1)' +channel '" +
                       source.string() + "'"));
    struct Row {
        const char* subtype;
        int bits;
        const char* form;
        // Serves as the expected mask and, since an opaque pixel has all its alpha bits set, also
        // as the expected result of raw & alpha.
        uint32_t alpha;
    } rows[] = {
        {"ARGB1555", 16, "16-bit A1R5G5B5", 0x8000},
        {"ARGB4444", 16, "16-bit A4R4G4B4", 0xF000},
        {"ARGB8888", 32, "32-bit A8R8G8B8", 0xFF000000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.subtype);
        const fs::path theirs = dir / (std::string(r.subtype) + ".bmp"), ours = dir / "ours.bmp";
        ASSERT_TRUE(Magick("'" + source.string() + "' -define bmp:subtype=" + r.subtype + " '" + theirs.string() + "'"));
        const std::string original = *platform::ReadFileBytes(theirs);
        pixel::BmpFile file = pixel::ReadBmpFile(theirs);
        EXPECT_EQ(file.image.bitsPerPixel(), r.bits);
        EXPECT_EQ(file.image.masks().alpha, r.alpha);
        EXPECT_EQ(pixel::DescribeForm(file.form), r.form);
        // Asserted, because identical bytes can be expected only when the form can be kept.
        ASSERT_TRUE(pixel::WritesAsRead(file.image, file.form));
        EXPECT_EQ(pixel::EncodeBmp(file.image, file.form), original);

        // One transparent pixel drawn over: it becomes opaque, every other pixel stays
        // as it was.
        ASSERT_EQ(file.image.alphaOf(file.image.raw(0, 2)), 0);
        // The colour carries no alpha of its own, so the opaque result must come from setPixel.
        file.image.setPixel(0, 2, Color{0, 255, 0});
        EXPECT_EQ(file.image.raw(0, 2) & r.alpha, r.alpha);
        // alphaOf scales to 0..255, so a single alpha bit and a full byte both read 255 when set.
        EXPECT_EQ(file.image.alphaOf(file.image.raw(0, 2)), 255);
        platform::WriteFileAtomic(ours, pixel::EncodeBmp(file.image, file.form));
        // Exactly one differing pixel shows both that the drawn one changed and that its
        // neighbours did not.
        EXPECT_EQ(Compare(theirs, ours), "1");
        // A new file of the same picture keeps its masks and alpha too.
        platform::WriteFileAtomic(ours, pixel::EncodeBmp(pixel::DecodeBmp(original)));
        EXPECT_EQ(Compare(theirs, ours), "0");
    }
}

// Each layout is decoded, written back byte for byte in its own form, written afresh without the
// form, and then drawn on. Together the rows cover masks inside the header, masks after it,
// channels wider than 8 bits and bits outside every mask.
TEST(BmpFormTest, ThirtyTwoBitMasksInAnyOrderKeepEveryBit) {
    TestDir dir;
    struct Row {
        const char* name;
        uint32_t headerSize;
        ChannelMasks masks;
        std::vector<uint32_t> pixels;  // 2 x 2, top row first
        // Expected colour of pixels[0] seen through the masks. In the first row 0x80332211 has red
        // in the low byte, giving 0x11, 0x22, 0x33; in the last, 0x7FF003FF has all ten red and
        // all ten blue bits set and no green, giving 255, 0, 255.
        Color first;
    } rows[] = {
        {"A8B8G8R8 in a V4 header", 108, {0xFF, 0xFF00, 0xFF0000, 0xFF000000},
         {0x80332211, 0x00FFFFFF, 0xFF000000, 0x40123456}, {0x11, 0x22, 0x33}},
        {"R8G8B8A8 in a V3 header", 56, {0xFF000000, 0xFF0000, 0xFF00, 0xFF},
         {0x11223380, 0xFFFFFF00, 0x000000FF, 0x12345640}, {0x11, 0x22, 0x33}},
        {"B8G8R8X8 after a plain header", 40, {0xFF00, 0xFF0000, 0xFF000000, 0},
         {0x332211AA, 0xFFFFFF01, 0x00000002, 0x56341203}, {0x11, 0x22, 0x33}},
        {"A2R10G10B10 in a V4 header", 108, {0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000},
         {0x7FF003FF, 0x3FFFFFFF, 0xC0000000, 0x80100401}, {255, 0, 255}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string original = ThirtyTwoBit(2, r.pixels, r.headerSize, &r.masks);
        pixel::BmpFile file = pixel::DecodeBmpFile(original, "masks.bmp");
        EXPECT_EQ(file.image.masks(), r.masks);
        EXPECT_EQ(file.image.pixel(0, 0), r.first);
        // pixels[3] is the bottom right one, so a mistake in the row order shows up here.
        EXPECT_EQ(file.image.raw(1, 1), r.pixels[3]);
        EXPECT_EQ(pixel::EncodeBmp(file.image, file.form), original);
        // Without the form the headers may differ from the original's, so the raw pixels are
        // compared instead of the file bytes.
        const std::string fresh = pixel::EncodeBmp(file.image);
        EXPECT_EQ(pixel::DecodeBmp(fresh, "fresh.bmp").rawPixels(), file.image.rawPixels());

        file.image.setPixel(0, 0, Color{0, 0, 255});
        // The unused bits stay, alpha becomes opaque.
        const uint32_t kept = ~(r.masks.red | r.masks.green | r.masks.blue | r.masks.alpha);
        EXPECT_EQ(file.image.raw(0, 0) & kept, r.pixels[0] & kept);
        // Where the alpha mask is 0 both sides are 0, so the check holds for pictures without
        // alpha too.
        EXPECT_EQ(file.image.raw(0, 0) & r.masks.alpha, r.masks.alpha);
        EXPECT_EQ(file.image.pixel(0, 0), (Color{0, 0, 255}));
        const fs::path theirs = dir / "theirs.bmp", ours = dir / "ours.bmp";
        platform::WriteFileAtomic(theirs, original);
        platform::WriteFileAtomic(ours, pixel::EncodeBmp(file.image, file.form));
        EXPECT_EQ(Compare(theirs, ours), "1");
    }
}

TEST(BmpFormTest, MasksThatOverlapOrHaveGapsAreRefusedNamingThem) {
    struct Row {
        const char* name;
        int bits;
        ChannelMasks masks;
        // The masks as the message prints them: four hex digits at 16 bits, eight at 32, with
        // alpha listed only where there is an alpha mask. 0x000D is binary 1101, so its gap is at
        // bit 1.
        const char* named;
    } rows[] = {
        {"16 bits, blue over red", 16, {0x0F00, 0x00F0, 0x0F19}, "(red 0F00, green 00F0, blue 0F19)"},
        {"16 bits, a gap in blue", 16, {0x0F00, 0x00F0, 0x000D}, "(red 0F00, green 00F0, blue 000D)"},
        {"32 bits, alpha over green", 32, {0xFF0000, 0xFF00, 0xFF, 0xFFFF00},
         "(red 00FF0000, green 0000FF00, blue 000000FF, alpha 00FFFF00)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The 108-byte header is chosen only when there is an alpha mask to store, as the 40-byte
        // layout has no place for one.
        std::string bytes = ThirtyTwoBit(1, {0}, r.masks.alpha ? 108 : 40, &r.masks);
        // The builder always writes depth 32. Its 4 data bytes also fit one 16-bit pixel padded to
        // a 4-byte row, so changing the depth leaves the file complete and the masks as its only
        // problem.
        bytes[28] = char(r.bits);
        try {
            pixel::DecodeBmp(bytes, "masks.bmp");
            ADD_FAILURE() << "accepted";
        } catch (const pixel::BmpError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("masks.bmp: the colour masks ") + r.named +
                                                 " overlap or have gaps, so its pixels could not be written back "
                                                 "as they are");
        }
    }
}

TEST(BmpFormTest, FormsThatCannotBeWrittenBackAreKnownBeforehand) {
    const std::string plain = ThirtyTwoBit(2, {1, 2, 3, 4}, 40, nullptr);
    std::string topDown = plain;
    // A negative height marks top-down rows; -2 is stored as FE FF FF FF. The pixel bytes stay the
    // same but now start with the top row.
    Put32(topDown, 22, uint32_t(-2));
    // 8-bit RLE: a run of two index-1 pixels, end of row, a run of two index-0, end.
    std::string rle(54 + 8, '\0');
    rle[0] = 'B', rle[1] = 'M';
    // 62 is 14 + 40 plus two palette entries of 4 bytes, which stay zero.
    Put32(rle, 10, 54 + 8);
    Put32(rle, 14, 40);
    Put32(rle, 18, 2);
    Put32(rle, 22, 2);
    rle[26] = 1, rle[28] = 8, rle[30] = 1;
    // Declares two colours; 0 here would mean a full table of 256.
    Put32(rle, 46, 2);
    // The explicit length is needed because the data contains zero bytes, at which a plain C
    // string would end after two bytes.
    rle += std::string("\x02\x01\x00\x00\x02\x00\x00\x01", 8);
    struct Row {
        const char* name;
        std::string bytes;
        bool asRead;
        const char* form;
        const char* written;
    } rows[] = {
        {"32-bit BI_RGB", plain, true, "32-bit X8R8G8B8", "32-bit X8R8G8B8, uncompressed"},
        {"top-down rows", topDown, true, "32-bit X8R8G8B8", "32-bit X8R8G8B8, uncompressed"},
        {"RLE8", rle, false, "8-bit with 2 colours, RLE8 compressed", "8-bit with 2 colours, uncompressed"},
        {"bytes after the pixels", plain + "xy", false, "32-bit X8R8G8B8, with 2 bytes after the pixel data",
         "32-bit X8R8G8B8, uncompressed"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const pixel::BmpFile file = pixel::DecodeBmpFile(r.bytes, "form.bmp");
        EXPECT_EQ(pixel::WritesAsRead(file.image, file.form), r.asRead);
        EXPECT_EQ(pixel::DescribeForm(file.form), r.form);
        EXPECT_EQ(pixel::DescribeForm(file.image), r.written);
        const std::string written = pixel::EncodeBmp(file.image, file.form);
        // Forms that cannot be kept produce other bytes, so for them only the decoded picture is
        // compared, below.
        if (r.asRead) {
            EXPECT_EQ(written, r.bytes);
        }
        EXPECT_EQ(pixel::DecodeBmp(written, "written.bmp"), file.image);
        // Once the picture's size or depth changes, the file's headers no longer fit.
        EXPECT_FALSE(pixel::WritesAsRead(file.image.converted(24), file.form));
    }
}

TEST(BmpFormTest, TheTopLeftPartReadsAsTheWholePictureDoes) {
    TestDir dir;
    const fs::path source = dir / "source.png";
    // At 37 pixels no row fills its last 4-byte unit: 24 bits need 111 bytes padded to 112, and 1
    // bit needs 5 padded to 8.
    ASSERT_TRUE(Magick("-size 37x23 plasma:fractal -seed 7 '" + source.string() + "'"));
    // BMP3 (a 40-byte header) where ImageMagick writes it whole: its BMP3 of 16 bits
    // leaves out the masks.
    struct Row {
        const char* name;
        const char* args;
    } rows[] = {
        {"24-bit", "-type TrueColor BMP3:"},
        {"16-bit 5-6-5 in a V5 header", "-define bmp:subtype=RGB565 BMP:"},
        {"8-bit", "-type Palette -colors 200 BMP3:"},
        {"4-bit", "-type Palette -colors 9 BMP3:"},
        {"1-bit", "-type Bilevel BMP3:"},
        {"RLE8", "-type Palette -colors 30 -compress RLE BMP3:"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path file = dir / "picture.bmp";
        // The arguments end in a format prefix such as BMP3:, and the quoted path follows without
        // a space so that the shell joins both into one word.
        ASSERT_TRUE(Magick("'" + source.string() + "' " + r.args + "'" + file.string() + "'"));
        const Image whole = pixel::ReadBmp(file);
        // Width 17 ends in the middle of a byte at 1 and 4 bits per pixel, 37 x 23 is the exact
        // size, and 500 x 500 must be cut down to the picture.
        for (auto [w, h] : {std::pair{17, 9}, std::pair{1, 1}, std::pair{37, 23}, std::pair{500, 500}}) {
            const Image part = pixel::ReadBmpTopLeft(file, w, h);
            ASSERT_EQ(part.width(), std::min(w, 37));
            ASSERT_EQ(part.height(), std::min(h, 23));
            EXPECT_EQ(part.bitsPerPixel(), whole.bitsPerPixel());
            for (int y = 0; y < part.height(); ++y)
                for (int x = 0; x < part.width(); ++x) ASSERT_EQ(part.raw(x, y), whole.raw(x, y)) << x << "," << y;
        }
    }
}

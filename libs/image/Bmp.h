// BMP files: reading every form a Windows bitmap loader takes and writing the
// uncompressed form in the image's own depth.
//
// Read: the OS/2 core header (12 bytes) and the Windows info headers (40, 52, 56, 108,
// 124 bytes); 1, 4, 8 bits with a palette, 16 bits (5-5-5, or any masks with
// BI_BITFIELDS), 24 and 32 bits (BI_RGB or BI_BITFIELDS), RLE8 and RLE4; bottom-up
// and top-down rows. A 16-bit file becomes a 16-bit image with the file's channel
// masks; RLE files become 8- or 4-bit images. The fourth byte of a
// 32-bit pixel (alpha or unused) is kept when the channels are in the usual places.
// A pixel-data offset that points into the headers is refused.
// Left out: embedded JPEG/PNG (compression 4 and 5), Huffman and RLE24 OS/2 forms,
// colour profiles.
//
// Write: BITMAPFILEHEADER + BITMAPINFOHEADER (40 bytes), BI_RGB, bottom-up rows padded
// to 4 bytes; paletted images with their palette (biClrUsed = its size); 16-bit 5-5-5
// as BI_RGB, other masks as BI_BITFIELDS with the three masks; 32-bit pixels as B, G, R and
// the kept fourth byte. Files are saved as users' documents (platform::SaveDocumentFile):
// a failed write leaves the old file, and links and ownership stay.
//
// Every read is bounds-checked; errors are BmpError whose message names the file and
// the problem ("x.bmp: pixel data is truncated"), a lack of memory included. ReadBmp
// takes a file's headers first and then only as many bytes as the pixels they declare
// (within Image's size limit), so a huge or mistaken file is refused or read quickly;
// pixel data starting more than 1 MiB past the headers is refused.
//
//   pixel::Image img = pixel::ReadBmp("chr01.bmp");
//   img.setPixel(0, 0, pixel::White);
//   pixel::WriteBmp("chr01.bmp", img);
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Image.h"

namespace pixel {

class BmpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a BMP file's headers say, without decoding the pixels.
struct BmpHeaderInfo {
    int width = 0;
    int height = 0;         // always positive; topDown tells the row order
    int bitsPerPixel = 0;   // as in the file: 1, 4, 8, 16, 24 or 32
    int compression = 0;    // 0 BI_RGB, 1 RLE8, 2 RLE4, 3 BI_BITFIELDS, 6 BI_ALPHABITFIELDS
    int paletteSize = 0;
    bool topDown = false;
};

// `name` only labels error messages.
BmpHeaderInfo ReadBmpHeader(std::string_view bytes, const std::string& name = "BMP");
Image DecodeBmp(std::string_view bytes, const std::string& name = "BMP");
Image ReadBmp(const std::filesystem::path& path);

std::string EncodeBmp(const Image& image);
// Throws std::runtime_error naming the file when it cannot be written.
void WriteBmp(const std::filesystem::path& path, const Image& image);

}  // namespace pixel

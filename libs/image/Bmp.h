// BMP files: reading every form a Windows bitmap loader takes and writing a picture
// back in the form it was read in.
//
// Read: the OS/2 core header (12 bytes) and the Windows info headers (40, 52, 56, 108,
// 124 bytes); 1, 4, 8 bits with a palette, 16 bits (5-5-5, or any masks with
// BI_BITFIELDS), 24 and 32 bits (BI_RGB, BI_BITFIELDS or BI_ALPHABITFIELDS, masks in
// any order, alpha included), RLE8 and RLE4; bottom-up and top-down rows. 16- and
// 32-bit images keep each pixel's value under the file's masks; RLE files become 8- or
// 4-bit images. Masks that overlap or have gaps are refused, naming them: a colour
// drawn into such a picture could not be written so that it reads back. A pixel-data
// offset that points into the headers is refused.
// Left out: embedded JPEG/PNG (compression 4 and 5), Huffman and RLE24 OS/2 forms.
//
// Write: a picture read from a file is written back in that file's form, its headers
// (colour space, resolution, colour table, any bytes before the pixels) as they were
// and the pixels in its row order, so an unedited open and save gives the same bytes.
// What cannot be written back as read: RLE compression (written uncompressed) and
// bytes after the pixel data (not kept); WritesAsRead says so beforehand. Anything
// else is written as BITMAPFILEHEADER + BITMAPINFOHEADER (40 bytes), bottom-up rows
// padded to 4 bytes; paletted images with their palette (biClrUsed = its size); 5-5-5
// and B, G, R as BI_RGB, other masks as BI_BITFIELDS after the header, with an alpha
// mask in a V4 header. Files are saved as users' documents
// (platform::SaveDocumentFile): a failed write leaves the old file, and links and
// ownership stay.
//
// Every read is bounds-checked; errors are BmpError whose message names the file and
// the problem ("x.bmp: pixel data is truncated"), a lack of memory included. ReadBmp
// takes a file's headers first and then only as many bytes as the pixels they declare
// (within Image's size limit), so a huge or mistaken file is refused or read quickly;
// pixel data starting more than 1 MiB past the headers is refused. Uncompressed
// pixels are read a row at a time, never the whole file at once, and ReadBmpTopLeft
// reads only the rows and bytes of the part it keeps.
//
//   pixel::BmpFile file = pixel::ReadBmpFile("chr01.bmp");
//   file.image.setPixel(0, 0, pixel::White);
//   if (pixel::WritesAsRead(file.image, file.form))
//       platform::SaveDocumentFile("chr01.bmp", pixel::EncodeBmp(file.image, file.form));
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Image.h"

namespace platform {
struct JobControl;
}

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

// How a file stores its picture, as far as writing it back needs.
struct BmpForm {
    BmpHeaderInfo info;
    ChannelMasks masks{0, 0, 0};    // 16 and 32 bits
    std::vector<Color> palette;     // 1, 4 and 8 bits
    std::string headers;            // the file's bytes before its pixel data
    uint64_t bytesAfterPixels = 0;  // of an uncompressed file, never read
};

struct BmpFile {
    Image image;
    BmpForm form;
};

// `name` only labels error messages.
BmpHeaderInfo ReadBmpHeader(std::string_view bytes, const std::string& name = "BMP");
BmpFile DecodeBmpFile(std::string_view bytes, const std::string& name = "BMP");
// The form alone, from the headers of a whole file's bytes.
BmpForm DecodeBmpForm(std::string_view bytes, const std::string& name = "BMP");
Image DecodeBmp(std::string_view bytes, const std::string& name = "BMP");
// control (may be null): its steps are the picture's rows; a cancel throws
// platform::JobCancelled at the next row.
BmpFile ReadBmpFile(const std::filesystem::path& path, platform::JobControl* control = nullptr);
Image ReadBmp(const std::filesystem::path& path);
// The picture's top-left part of at most maxWidth x maxHeight pixels (at least 1 x 1);
// the file is checked as by ReadBmp.
Image ReadBmpTopLeft(const std::filesystem::path& path, int maxWidth, int maxHeight,
                     platform::JobControl* control = nullptr);

// Whether image, written in form, gives the form's file back: same size, depth, masks
// and palette, uncompressed, nothing after the pixels.
bool WritesAsRead(const Image& image, const BmpForm& form);
// "16-bit A1R5G5B5", "8-bit with 256 colours, RLE8 compressed": how a file stores its
// pixels, and how a new file of image would.
std::string DescribeForm(const BmpForm& form);
std::string DescribeForm(const Image& image);

// In the form when WritesAsRead, otherwise as a new file.
std::string EncodeBmp(const Image& image, const BmpForm& form);
std::string EncodeBmp(const Image& image);
// Throws std::runtime_error naming the file when it cannot be written.
void WriteBmp(const std::filesystem::path& path, const Image& image);

}  // namespace pixel

#include "PngTopLeft.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace tessary {

namespace {

constexpr size_t SignatureBytes = 8;

// libpng reports errors by longjmp; the message is kept here first.
void OnError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The reader's structures, file and result, released however the read ends. libpng
// reports errors by longjmp: the function that calls setjmp (Decode) keeps all its
// state here, outside its own frame, and holds no object with a destructor.
struct Decoder {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    std::string error;
    std::vector<png_byte> row;
    // The kept part's RGBA rows; an interlaced picture's passes add to them.
    std::vector<png_byte> kept;
    int width = 0, height = 0;  // of the kept part
    ~Decoder() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

constexpr int Channels = 4;

// Sets up the transforms to 8-bit RGBA; returns the number of interlace passes.
int ToRgba(png_structp png, png_infop info) {
    const int type = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (depth == 16) png_set_scale_16(png);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if ((type & PNG_COLOR_MASK_COLOR) == 0) {
        if (depth < 8) png_set_expand_gray_1_2_4_to_8(png);
        png_set_gray_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    else if ((type & PNG_COLOR_MASK_ALPHA) == 0)
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return passes;
}

// c * a / 255, rounded; as Qt premultiplies, so a transparent pixel shows the black
// the view has under it.
int OnBlack(int c, int a) {
    const int v = c * a;
    return (v + (v >> 8) + 0x80) >> 8;
}

// False after an error of libpng, which d.error names.
bool Decode(Decoder& d, QSize keep, platform::JobControl* control) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    png_init_io(d.png, d.file);
    png_read_info(d.png, d.info);
    const png_uint_32 height = png_get_image_height(d.png, d.info);
    d.width = int(std::clamp<png_uint_32>(png_uint_32(keep.width()), 1, png_get_image_width(d.png, d.info)));
    d.height = int(std::clamp<png_uint_32>(png_uint_32(keep.height()), 1, height));
    const int passes = ToRgba(d.png, d.info);
    d.row.resize(png_get_rowbytes(d.png, d.info));
    const size_t keptBytes = size_t(d.width) * Channels;
    d.kept.resize(keptBytes * size_t(d.height));

    // An interlaced picture's last pass is the one that reaches every row.
    platform::JobControl::setTotal(control, uint64_t(passes - 1) * height + uint64_t(d.height));
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 last = pass == passes - 1 ? png_uint_32(d.height) : height;
        for (png_uint_32 y = 0; y < last; ++y) {
            platform::JobControl::step(control, 1);
            png_byte* kept = y < png_uint_32(d.height) ? d.kept.data() + keptBytes * y : nullptr;
            // libpng writes only this pass's pixels into the row: the earlier passes'
            // kept part goes back in first.
            if (kept && pass > 0) std::copy_n(kept, keptBytes, d.row.data());
            png_read_row(d.png, d.row.data(), nullptr);
            if (kept) std::copy_n(d.row.data(), keptBytes, kept);
        }
    }
    // The rest of the file is never read.
    return true;
}

}  // namespace

bool IsPngSignature(std::string_view start) {
    return start.size() >= SignatureBytes &&
           png_sig_cmp(reinterpret_cast<png_const_bytep>(start.data()), 0, SignatureBytes) == 0;
}

QImage ReadPngTopLeft(const std::filesystem::path& path, QSize keep, platform::JobControl* control) {
    Decoder d;
    d.file = std::fopen(path.c_str(), "rb");
    if (!d.file) throw std::runtime_error(path.string() + ": cannot be read");
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d.error, OnError, OnWarning);
    if (d.png) d.info = png_create_info_struct(d.png);
    if (!d.png || !d.info) throw std::runtime_error(path.string() + ": not enough memory to read it");
    if (!Decode(d, keep, control)) throw std::runtime_error(path.string() + ": not a picture (" + d.error + ")");
    QImage out(d.width, d.height, QImage::Format_RGB32);
    const png_byte* p = d.kept.data();
    for (int y = 0; y < d.height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < d.width; ++x, p += Channels)
            line[x] = qRgb(OnBlack(p[0], p[3]), OnBlack(p[1], p[3]), OnBlack(p[2], p[3]));
    }
    return out;
}

}  // namespace tessary

// Writes a rendered display as a PNG file, through libpng. Kept apart from
// the renderer so that a build without libpng (the web edition) leaves
// only this file out.
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "machine/output_file.h"
#include "seeing/render.h"

namespace {

// libpng's writer into a string.
void AppendToString(png_structp png, png_bytep data, png_size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void FlushNothing(png_structp) {}

}  // namespace

bool EncodePng(const RenderedDisplay& image, std::string* out) {
    out->clear();
    if (image.width_px <= 0 || image.height_px <= 0) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> row(static_cast<size_t>(image.width_px) * 3);
    bool encoded = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_set_write_fn(png, out, AppendToString, FlushNothing);
        png_set_IHDR(png, info, image.width_px, image.height_px, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < image.height_px; ++y) {
            for (int x = 0; x < image.width_px; ++x) {
                const uint32_t rgb = image.pixels[static_cast<size_t>(y) * image.width_px + x];
                row[3 * x] = static_cast<png_byte>(rgb >> 16);
                row[3 * x + 1] = static_cast<png_byte>(rgb >> 8);
                row[3 * x + 2] = static_cast<png_byte>(rgb);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, nullptr);
        encoded = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return encoded;
}

bool WritePng(const char* path, const RenderedDisplay& image, std::string* reason) {
    std::string bytes, why;
    if (!EncodePng(image, &bytes)) {
        if (reason) *reason = "the picture could not be encoded";
        return false;
    }
    if (WriteOutputFile(path, bytes, &why)) return true;
    if (reason) *reason = why;
    return false;
}

// SPDX-License-Identifier: MIT
// Writes a rendered display as a PNG file, through libpng. Kept apart from
// the renderer so that a build without libpng (the web edition) leaves
// only this file out.
//
// libpng (with zlib) is opened when the first picture is encoded rather
// than mapped and relocated before main() runs on every start: the libpng
// functions used here are defined below, and the first call of each opens
// the library with dlopen and forwards to the library's own. Without the
// library png_create_write_struct gives nullptr, so no picture is encoded
// and EncodePng says so by its result.
#include <dlfcn.h>
#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

#include "machine/output_file.h"
#include "seeing/render.h"

namespace {

// The library's function of that name; nullptr without the library.
void* PngFunction(const char* name) {
    static void* library = dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

}  // namespace

// The library's function `name`, as `real`, looked up at its first call.
#define KORVANE_PNG_REAL(name) static const auto real = reinterpret_cast<decltype(&::name)>(PngFunction(#name))

// The functions below other than the first two and the last are reached
// only with a png the library made, so the library is there.
extern "C" {

png_structp png_create_write_struct(png_const_charp version, png_voidp error, png_error_ptr on_error,
                                    png_error_ptr on_warning) {
    KORVANE_PNG_REAL(png_create_write_struct);
    return real ? real(version, error, on_error, on_warning) : nullptr;
}
png_infop png_create_info_struct(png_const_structrp png) {
    KORVANE_PNG_REAL(png_create_info_struct);
    return real ? real(png) : nullptr;
}
jmp_buf* png_set_longjmp_fn(png_structrp png, png_longjmp_ptr jump, size_t jmp_buf_size) {
    KORVANE_PNG_REAL(png_set_longjmp_fn);
    return real(png, jump, jmp_buf_size);
}
void png_set_write_fn(png_structrp png, png_voidp io, png_rw_ptr write, png_flush_ptr flush) {
    KORVANE_PNG_REAL(png_set_write_fn);
    real(png, io, write, flush);
}
png_voidp png_get_io_ptr(png_const_structrp png) {
    KORVANE_PNG_REAL(png_get_io_ptr);
    return real(png);
}
void png_set_IHDR(png_const_structrp png, png_inforp info, png_uint_32 width, png_uint_32 height, int bit_depth,
                  int colour_type, int interlace, int compression, int filter) {
    KORVANE_PNG_REAL(png_set_IHDR);
    real(png, info, width, height, bit_depth, colour_type, interlace, compression, filter);
}
void png_write_info(png_structrp png, png_const_inforp info) {
    KORVANE_PNG_REAL(png_write_info);
    real(png, info);
}
void png_write_row(png_structrp png, png_const_bytep row) {
    KORVANE_PNG_REAL(png_write_row);
    real(png, row);
}
void png_write_end(png_structrp png, png_inforp info) {
    KORVANE_PNG_REAL(png_write_end);
    real(png, info);
}
void png_destroy_write_struct(png_structpp png, png_infopp info) {
    KORVANE_PNG_REAL(png_destroy_write_struct);
    if (real) real(png, info);
}

}  // extern "C"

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

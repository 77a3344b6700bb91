// Screenshots: the visible picture, exactly as vga_render_rgb forms it, as an 8-bit RGB PNG.
#include "platform/dos/machine_control.h"
#include "platform/vga/vga_render.h"

#include <png.h>

#include <cstring>
#include <vector>

int host_write_screenshot(const char* path) {
    if (!path || !*path) return -1;
    int rows = vga_visible_rows();
    std::vector<uint8_t> rgb(size_t(640) * rows * 3);
    vga_render_rgb(rgb.data());

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = 640;
    image.height = uint32_t(rows);
    image.format = PNG_FORMAT_RGB;
    if (!png_image_write_to_file(&image, path, 0, rgb.data(), 640 * 3, nullptr)) {
        png_image_free(&image);
        return -1;
    }
    return 0;
}

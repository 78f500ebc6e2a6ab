/*
 * Checks and draws PCX pictures stored at an offset inside a file, reporting each failure as
 * UI_ERR_PCX.
 */
#include "platform/ui/picture.h"

#include <cstdio>
#include <memory>

#include "platform/gfx/painter.h"

namespace ui {

namespace {
struct FileCloser {
    // unique_ptr calls this only for a non-null pointer, so a failed fopen closes nothing.
    void operator()(std::FILE* f) const { std::fclose(f); }
};
} // namespace

int16_t check_pcx_header(const uir::PictureBody& picture) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(picture.file_name.c_str(), "rb"));
    if (!f || std::fseek(f.get(), static_cast<long>(picture.picture_offset), SEEK_SET) != 0) {
        return UI_ERR_PCX;
    }
    unsigned char header[3] = {};
    // A short read fails as well, for example when the offset lies at the end of the file.
    if (std::fread(header, 1, sizeof header, f.get()) != sizeof header) {
        return UI_ERR_PCX;
    }
    // The byte between these two, the PCX version, is not tested.
    return header[0] == 10 && header[2] == 1 ? UI_OK : UI_ERR_PCX;
}

int16_t draw_pcx_picture(PaintContext& ctx, const uir::PictureBody& picture, int x, int y,
                         gfx::PcxPicture& kept) {
    int rc = kept.draw(ctx.painter, x, y, picture.file_name.c_str(),
                       static_cast<uint32_t>(picture.picture_offset), picture.image_length);
    return rc == gfx::PCX_OK ? UI_OK : UI_ERR_PCX;
}

} // namespace ui

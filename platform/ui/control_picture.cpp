// Types 11 and 13: the picture (read from the resource file each time it is
// drawn, decoded again only when its bytes changed) and the decoration frame.
#include <cstdio>
#include <memory>

#include "platform/ui/draw.h"
#include "platform/ui/install.h"
#include "platform/ui/picture.h"
#include "uir/install_rules.h"

namespace ui {

namespace {

// Null for a control of another type, which is how check_pictures passes over them.
const uir::PictureBody* picture(const Panel& p, int i) {
    return std::get_if<uir::PictureBody>(&p.control(i).body);
}

// The decoded pixels a picture control keeps from one paint to the next. It
// is a cache only: what the control shows is still its record and the bytes
// in the file.
struct PictureState final : ControlExtension {
    gfx::PcxPicture kept;
};

void picture_layout(Toolkit&, Panel& panel, int index) {
    const uir::PictureBody* b = picture(panel, index);
    if (b == nullptr) {
        return;
    }
    ControlState& st = panel.state(index);
    if (dynamic_cast<PictureState*>(st.extension.get()) == nullptr) {
        st.extension = std::make_unique<PictureState>();
    }
    Rect& r = st.body_rect;
    r.right = r.left + std::max<int>(0, b->image_width);
    r.bottom = r.top + std::max<int>(0, b->image_height);
}

void picture_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    const uir::PictureBody* b = picture(panel, index);
    if (b == nullptr) {
        return;
    }
    const ControlState& st = panel.state(index);
    auto* state = dynamic_cast<PictureState*>(st.extension.get());
    gfx::PcxPicture once; // a control laid out by no one keeps nothing
    gfx::PcxPicture& kept = state != nullptr ? state->kept : once;
    const Rect r = local_body(st);
    if (draw_pcx_picture(ctx, *b, 0, 0, kept) != UI_OK) {
        // A picture that cannot be read leaves an empty frame.
        frame_rect(ctx, r, colour_index(tk, tk.scheme()[2]));
    }
}

// A decoration keeps its size in the label position: label_left is the width and label_top the
// height. The added 1 makes up for the excluded right and bottom edges, so a width of 40 covers 41
// columns, and a zero or negative one still covers a single column.
void decoration_layout(Toolkit&, Panel& panel, int index) {
    const uir::Control& c = panel.control(index);
    Rect& r = panel.state(index).body_rect;
    // From (left, top) to (left + width, top + height), both ends inside.
    r.right = r.left + std::max(0, static_cast<int>(c.label_left)) + 1;
    r.bottom = r.top + std::max(0, static_cast<int>(c.label_top)) + 1;
}

void decoration_paint(const Toolkit& tk, PaintContext& ctx, const Panel& panel, int index) {
    paint_frame(tk, ctx, local_body(panel.state(index)), 1,
                colour_index(tk, panel.record.background_colour));
}

} // namespace

// Stops at the first visible picture whose header fails the check. Hidden pictures are not
// checked, so a bad one passes here, and a panel without pictures gives UI_OK.
int16_t check_pictures(const Panel& panel) {
    for (int i = 0; i < panel.control_count(); ++i) {
        const uir::PictureBody* b = picture(panel, i);
        if (b != nullptr && !uir::control_hidden(panel.control(i)) &&
            check_pcx_header(*b) != UI_OK) {
            return UI_ERR_PCX;
        }
    }
    return UI_OK;
}

// Sets layout and paint only; input, value and reset entries keep their defaults.
ControlOps picture_ops() {
    ControlOps ops;
    ops.layout = picture_layout;
    ops.paint = picture_paint;
    return ops;
}

ControlOps decoration_ops() {
    ControlOps ops;
    ops.layout = decoration_layout;
    ops.paint = decoration_paint;
    return ops;
}

} // namespace ui

// The report plot drawn with cairo: one drawing onto an image, SVG or PDF
// surface. Text uses cairo's own face "DejaVu Sans", which fontconfig finds
// (Debian's fonts-dejavu-core); where that font is missing fontconfig gives
// the nearest sans face rather than failing the plot.

#include "tools/convert/plot_render.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <cmath>
#include <memory>
#include <numbers>

namespace convert {

namespace {

constexpr const char* FONT_FAMILY = "DejaVu Sans";
// A PDF page is measured in points of 1/72 inch, while a layout unit is 1/96 inch: 96 units become
// 72 points.
constexpr double PDF_POINTS_PER_UNIT = 72.0 / 96.0;

struct Rgb {
    double r, g, b;
};
constexpr Rgb BACKGROUND{1.0, 1.0, 1.0};
constexpr Rgb GRID{0.82, 0.82, 0.82};
constexpr Rgb INK{0.1, 0.1, 0.1};
constexpr Rgb TRACE{0.0, 0.3, 0.78};

// Lets unique_ptr drop cairo's reference on every way out, including the early error returns in
// render_plot().
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;
using Context = std::unique_ptr<cairo_t, ContextDeleter>;

// The write callback for the SVG, PDF and PNG output. cairo may call it many times with successive
// pieces, so it appends; closure is the std::string handed over along with the callback.
cairo_status_t append_bytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void set_colour(cairo_t* cr, Rgb c) {
    cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

// Gathers all lines into one path and strokes it once. Each move_to starts a separate piece, so
// the lines are not joined to each other, and the stroke empties the path for the next caller.
void stroke_lines(cairo_t* cr, const std::vector<PlotLine>& lines, double width, Rgb colour) {
    for (const PlotLine& l : lines) {
        cairo_move_to(cr, l.from.x, l.from.y);
        cairo_line_to(cr, l.to.x, l.to.y);
    }
    cairo_set_line_width(cr, width);
    set_colour(cr, colour);
    cairo_stroke(cr);
}

void show_text(cairo_t* cr, const PlotText& t) {
    cairo_select_font_face(cr, FONT_FAMILY, CAIRO_FONT_SLANT_NORMAL,
                           t.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, t.size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, t.text.c_str(), &e);
    // The shift is how far the text starts before its anchor point: with an advance of 40, start
    // gives 0, middle 20 and the remaining case 40.
    const double shift = t.anchor == TextAnchor::start    ? 0.0
                         : t.anchor == TextAnchor::middle ? e.x_advance / 2
                                                          : e.x_advance;
    cairo_save(cr);
    // Moving the origin to the anchor before turning makes the text rotate about that point. The
    // shift is then applied along the text's own direction, so anchoring works alike for level and
    // upright text, and upright text reads from bottom to top.
    cairo_translate(cr, t.at.x, t.at.y);
    if (t.upright) {
        cairo_rotate(cr, -std::numbers::pi / 2);
    }
    cairo_move_to(cr, -shift, 0.0);
    cairo_show_text(cr, t.text.c_str());
    cairo_restore(cr);
}

// Paints in layers, later ones on top: background, grid, trace, frame, ticks, texts. All
// coordinates are layout units; any scaling is set on the context by the caller.
void draw(cairo_t* cr, const PlotLayout& l) {
    cairo_font_options_t* options = cairo_font_options_create();
    // Unhinted metrics: text sits where the layout says, at every size and
    // on every surface.
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    // Can go at once, because the context keeps its own copy of the options.
    cairo_font_options_destroy(options);

    set_colour(cr, BACKGROUND);
    cairo_paint(cr);
    const double area_w = l.area_max.x - l.area_min.x;
    const double area_h = l.area_max.y - l.area_min.y;
    stroke_lines(cr, l.grid, l.line_width / 2, GRID);

    // An empty trace has no front() to start from; the grid, frame and texts are still drawn.
    if (!l.trace.empty()) {
        cairo_save(cr);
        cairo_rectangle(cr, l.area_min.x, l.area_min.y, area_w, area_h);
        // Clipping also uses up the rectangle's path, so the trace starts with an empty one. The
        // restore below lifts the clip again; otherwise the outer half of the frame's line and
        // everything outside the area would be lost.
        cairo_clip(cr);
        cairo_move_to(cr, l.trace.front().x, l.trace.front().y);
        // The loop begins with the point already moved to. For a trace of one sample this makes a
        // zero-length line, which the round cap turns into a visible dot.
        for (const PlotPoint& p : l.trace) {
            cairo_line_to(cr, p.x, p.y);
        }
        cairo_set_line_width(cr, l.line_width * 2);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        set_colour(cr, TRACE);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    cairo_rectangle(cr, l.area_min.x, l.area_min.y, area_w, area_h);
    cairo_set_line_width(cr, l.line_width);
    set_colour(cr, INK);
    cairo_stroke(cr);
    stroke_lines(cr, l.ticks, l.line_width, INK);
    set_colour(cr, INK);
    for (const PlotText& t : l.texts) {
        show_text(cr, t);
    }
}

// Escapes for element text, not attribute values: quotes stay as they are. Working character by
// character keeps an ampersand it has just written from being escaped again.
std::string xml_escaped(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// cairo draws the texts as glyph outlines; a title and a description make
// what the plot says readable to search and screen readers.
void add_svg_text(std::string& svg, const PlotLayout& l, const PlotFacts& facts) {
    // Looks for the root element first, since an XML declaration before it has a ">" of its own.
    // If no complete opening tag is found, the drawing is left unchanged.
    const std::size_t open = svg.find("<svg");
    const std::size_t end = open == std::string::npos ? open : svg.find('>', open);
    if (end == std::string::npos) {
        return;
    }
    std::string desc;
    for (const std::string& line : l.summary) {
        desc += (desc.empty() ? "" : "\n") + xml_escaped(line);
    }
    // Placed right behind the opening tag, so that title and description are the root's first
    // children and describe the whole drawing.
    svg.insert(end + 1,
               "\n<title>" + xml_escaped(facts.file_name) + "</title>\n<desc>" + desc + "</desc>");
}

// The SVG and PDF surfaces keep a pointer to bytes and write to it until they are finished, so the
// string must outlive them. The PNG case draws into memory and leaves bytes alone; its size is
// rounded because an image has whole pixels.
Surface make_surface(const PlotLayout& l, const PlotFacts& facts, PlotFile kind,
                     std::string& bytes) {
    switch (kind) {
    case PlotFile::png:
        return Surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                                  static_cast<int>(std::lround(l.width)),
                                                  static_cast<int>(std::lround(l.height))));
    case PlotFile::svg: {
        Surface s(cairo_svg_surface_create_for_stream(append_bytes, &bytes, l.width, l.height));
        cairo_svg_surface_set_document_unit(s.get(), CAIRO_SVG_UNIT_PX);
        return s;
    }
    case PlotFile::pdf: {
        Surface s(cairo_pdf_surface_create_for_stream(
            append_bytes, &bytes, l.width * PDF_POINTS_PER_UNIT, l.height * PDF_POINTS_PER_UNIT));
        cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_TITLE, facts.file_name.c_str());
        cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATOR, "dravik-convert");
        std::string subject;
        for (const std::string& line : l.summary) {
            subject += (subject.empty() ? "" : "; ") + line;
        }
        cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_SUBJECT, subject.c_str());
        if (facts.taken) {
            // In UTC, so that it needs no zone offset.
            const std::string date = time_text(*facts.taken, "%Y-%m-%dT%H:%M:%SZ", true);
            cairo_pdf_surface_set_metadata(s.get(), CAIRO_PDF_METADATA_CREATE_DATE, date.c_str());
        }
        return s;
    }
    }
    // Reached only for a kind outside the enumeration; render_plot() reports the null surface as
    // an error.
    return nullptr;
}

} // namespace

bool report_plots_available() {
    return true;
}

// Makes the surface, draws the layout on it and leaves the encoded file in bytes. Returns 0, or -1
// with error set; after a failure bytes may hold part of a file and is not to be used.
int render_plot(const PlotLayout& layout, const PlotFacts& facts, PlotFile kind, std::string& bytes,
                std::string& error) {
    bytes.clear();
    Surface surface = make_surface(layout, facts, kind, bytes);
    // cairo reports a failed creation through the surface's status rather than a null pointer, so
    // both are tested.
    if (!surface || cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = "cannot make the plot's surface";
        return -1;
    }
    {
        // The inner block releases the context before the surface is encoded or finished.
        Context cr(cairo_create(surface.get()));
        if (kind == PlotFile::pdf) {
            // Lets draw() use the same layout units for every kind: a width of 800 units fills a
            // 600-point page.
            cairo_scale(cr.get(), PDF_POINTS_PER_UNIT, PDF_POINTS_PER_UNIT);
        }
        draw(cr.get(), layout);
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            error = std::string("cannot draw the plot: ") +
                    cairo_status_to_string(cairo_status(cr.get()));
            return -1;
        }
    }
    if (kind == PlotFile::png) {
        if (cairo_surface_write_to_png_stream(surface.get(), append_bytes, &bytes) !=
            CAIRO_STATUS_SUCCESS) {
            error = "cannot encode the plot";
            return -1;
        }
        return 0;
    }
    // A vector surface writes its last bytes when it is finished.
    cairo_surface_finish(surface.get());
    // Checked after finishing, so that an error while writing the last bytes is caught too.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error = std::string("cannot write the plot: ") +
                cairo_status_to_string(cairo_surface_status(surface.get()));
        return -1;
    }
    if (kind == PlotFile::svg) {
        // Must follow the finish: only then does bytes hold the whole document to insert into.
        add_svg_text(bytes, layout, facts);
    }
    return 0;
}

void release_plot_renderer() {
    cairo_debug_reset_static_data(); // no surface or context is alive any more
    // Comes after cairo's reset, because cairo's font caches can hold fontconfig objects that must
    // be let go first. No plot may be rendered between these two calls.
    FcFini();
}

} // namespace convert

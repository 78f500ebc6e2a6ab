// The report plots of the built dravik-convert as readers we did not write
// see them: rsvg-convert renders the SVG, pdftoppm the PDF and pdftotext
// reads its words; SDL_image decodes the pictures. The trace is checked where
// it must be: a record at a high level, then at a low one, draws a blue band
// high on the left and low on the right.

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// Path of the built program. It is pasted in front of the options and file names of a command
// line, so the tests see exit statuses and texts as a user of the shell would.
const std::string CONVERT = DRAVIK_BIN_DIR "/dravik-convert";

// Exit status of `command`, its output and errors into `log`.
int shell(const std::string& command, const fs::path& log) {
    // The log redirection comes first and 2>&1 second: in this order the errors follow the output
    // into the log; the other way round they would still go to the test's own output.
    const int raw = std::system((command + " >" + log.string() + " 2>&1").c_str());
    // A shell that could not be started, or one ended by a signal, gives -1. No exit status equals
    // that, so a check for 0 or 2 fails as it should.
    return raw != -1 && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Reads without newline translation. A file that cannot be opened reads as an empty string.
std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// True when the shell finds `tool`, so a test can skip itself where a reader is not installed.
bool have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Surfaces come from SDL's allocator and must go back through SDL_FreeSurface, not delete.
struct SurfaceFree {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Picture = std::unique_ptr<SDL_Surface, SurfaceFree>;

// Decodes a picture into three bytes per pixel in the order red, green, blue, whatever form the
// file had, so that callers can index bytes directly. Null when loading or converting fails; the
// surface first loaded is freed on return.
Picture load_rgb(const fs::path& p) {
    Picture raw(IMG_Load(p.string().c_str()));
    return Picture(raw ? SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr);
}

// The rows of the trace's blue in the left and the right half of a picture.
struct Band {
    int count = 0;
    double sum_y = 0;
    // The start values lie outside any picture, so the first pixel found replaces both top and
    // bottom.
    int top = 1 << 30;
    int bottom = -1;
    double mean() const { return count ? sum_y / count : -1; }
};

// Rows count downwards, so the high level must have the smaller mean row. A picture that did not
// load ends this helper at its first check, not the calling test.
void expect_high_then_low_trace(const fs::path& png, int width, int height) {
    const Picture pic = load_rgb(png);
    ASSERT_TRUE(pic) << png << ": " << IMG_GetError();
    EXPECT_EQ(pic->w, width) << png;
    EXPECT_EQ(pic->h, height) << png;
    Band left, right;
    const auto* px = static_cast<const uint8_t*>(pic->pixels);
    for (int y = 0; y < pic->h; ++y) {
        for (int x = 0; x < pic->w; ++x) {
            // Rows are pitch bytes apart, which may be more than 3 * width because of padding.
            const uint8_t* p = px + y * pic->pitch + x * 3;
            // Blue must be strong and well above red, which leaves out white and greys: 255, 255,
            // 255 has a difference of 0, while a pixel with red 40 and blue 220 passes.
            if (p[2] > 150 && p[2] > p[0] + 100) {
                // The cut is at a third of the width: at 1000 pixels, columns 0 to 332 are left. A
                // step in the middle of the picture thus counts to the right band.
                Band& b = x < pic->w / 3 ? left : right;
                ++b.count;
                b.sum_y += y;
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
        }
    }
    // Enough pixels for a line and not a few stray ones: more than 100 at a width of 1000.
    EXPECT_GT(left.count, width / 10) << png;
    EXPECT_GT(right.count, width / 10) << png;
    // The right level must lie more than a quarter of the height lower, 175 rows at a height of
    // 700.
    EXPECT_LT(left.mean() + height / 4.0, right.mean()) << png;
    // Apart from the step between them, each level is one thin line.
    EXPECT_LT(left.bottom - left.top, height / 2) << png;
}

class ConvertPlotReaders : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders; what an earlier process with the same id left is removed first.
        dir_ = fs::path(::testing::TempDir()) / ("dravik-plot-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // 2.5e-006 s between samples makes 400 kHz. The levels 220 and 40 are 180 counts apart,
        // and 180 * 0.066667 V is the 12.00 V peak to peak that the tests look for.
        std::string file = "5258\r\n1\r\n128\r\n0.066667\r\n2.5e-006\r\n500\r\n";
        for (int i = 0; i < 500; ++i) {
            file += i < 250 ? "220\r\n" : "40\r\n";
        }
        input_ = dir_ / "levels.sig";
        // The unnamed stream closes at the end of the statement, so the file is complete before a
        // converter reads it.
        std::ofstream(input_, std::ios::binary) << file;
        ASSERT_EQ(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG, IMG_INIT_PNG);
    }
    void TearDown() override {
        IMG_Quit();
        fs::remove_all(dir_);
    }
    // Converts into levels.EXT; empty when dravik-convert fails.
    fs::path convert(const std::string& options, const char* extension) {
        const fs::path out = dir_ / (std::string("levels") + extension);
        const int rc = shell(CONVERT + " " + options + " " + input_.string() + " " + out.string(),
                             dir_ / "convert.log");
        EXPECT_EQ(rc, 0) << contents(dir_ / "convert.log");
        // A conversion that succeeds must also be silent.
        EXPECT_EQ(contents(dir_ / "convert.log"), "");
        return rc == 0 ? out : fs::path();
    }

    fs::path dir_;
    fs::path input_;
};

TEST_F(ConvertPlotReaders, PngHasTheSizeAskedForAndTheTraceWhereTheLevelsAre) {
    const fs::path png = convert("--size 1000x700", ".png");
    expect_high_then_low_trace(png, 1000, 700);
    // Without --size the picture is 1600 by 900.
    expect_high_then_low_trace(convert("", ".png"), 1600, 900);
}

TEST_F(ConvertPlotReaders, RsvgRendersTheSvgAndItsTextsAreInIt) {
    if (!have("rsvg-convert")) {
        GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs it)";
    }
    const fs::path svg = convert("--size 1200x800", ".svg");
    const fs::path png = dir_ / "svg.png";
    // No size is passed to rsvg-convert, so the size checked next is the one the SVG itself
    // states.
    ASSERT_EQ(shell("rsvg-convert -o " + png.string() + " " + svg.string(), dir_ / "rsvg.log"), 0)
        << contents(dir_ / "rsvg.log");
    expect_high_then_low_trace(png, 1200, 800);
    const std::string text = contents(svg);
    // The bytes C2 B5 are the micro sign in UTF-8.
    for (const char* want :
         {"<title>levels.sig</title>", "timebase: 50 \xC2\xB5s/div", "sensitivity: 1 V/div",
          "sample rate: 400.0 kHz", "samples: 500", "peak to peak: 12.00 V"}) {
        EXPECT_NE(text.find(want), std::string::npos) << want;
    }
}

TEST_F(ConvertPlotReaders, PdftoppmRendersThePdfPageAndPdftotextReadsItsWords) {
    if (!have("pdftoppm") || !have("pdftotext")) {
        GTEST_SKIP() << "poppler-utils is not installed (scripts/install-deps installs it)";
    }
    const fs::path pdf = convert("", ".pdf");
    // At 96 dots per inch, 1600 by 900 pixels means a page of 1200 by 675 points. With -singlefile
    // the picture is named page.png, without a page number.
    ASSERT_EQ(
        shell("pdftoppm -r 96 -png -singlefile " + pdf.string() + " " + (dir_ / "page").string(),
              dir_ / "pdftoppm.log"),
        0)
        << contents(dir_ / "pdftoppm.log");
    expect_high_then_low_trace(dir_ / "page.png", 1600, 900);
    // The dash sends the words to standard output, which shell() puts into words.txt.
    ASSERT_EQ(shell("pdftotext " + pdf.string() + " -", dir_ / "words.txt"), 0);
    const std::string words = contents(dir_ / "words.txt");
    for (const char* want : {"levels.sig", "timebase", "50 \xC2\xB5s/div", "1 V/div", "400.0 kHz",
                             "Measurements", "12.00 V"}) {
        EXPECT_NE(words.find(want), std::string::npos) << want << "\n" << words;
    }
}

TEST_F(ConvertPlotReaders, ABadSizeIsRefusedAndWritesNothing) {
    // One number, a well-formed size that is refused all the same, three numbers, and no number.
    // Each must end with status 2 and leave no file.
    for (const char* size : {"1600", "100x100", "1600x900x1", "wide"}) {
        const fs::path out = dir_ / "bad.png";
        EXPECT_EQ(shell(CONVERT + " --size " + size + " " + input_.string() + " " + out.string(),
                        dir_ / "bad.log"),
                  2)
            << size;
        EXPECT_NE(contents(dir_ / "bad.log")
                      .find(std::string("dravik-convert: bad plot size '") + size +
                            "': give WIDTHxHEIGHT"),
                  std::string::npos)
            << contents(dir_ / "bad.log");
        EXPECT_FALSE(fs::exists(out)) << size;
    }
}

} // namespace

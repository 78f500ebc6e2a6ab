#include "tools/uirc/run.h"

#include <cstdio>
#include <memory>
#include <variant>

#include "tools/uirc/compile.h"
#include "uir/reader.h"
#include "uir/writer.h"

namespace uirc {

namespace {

constexpr const char* USAGE =
    "usage: dravik-uirc [-I DIR]... [--font-dir DIR] [--skip-missing-fonts] [--file-version N]\n"
    "                   DESCRIPTION.json -o OUTPUT.UIR\n";

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

bool read_whole(const std::string& name, std::string& out) {
    FilePtr f(std::fopen(name.c_str(), "rb"));
    if (!f) {
        return false;
    }
    char buf[8192];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        out.append(buf, n);
    }
    return !std::ferror(f.get());
}

// Writes beside the target and renames, so that a failed run never leaves a
// half-written resource file where the program would load it.
bool write_whole(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::string temp = name + ".tmp";
    {
        FilePtr f(std::fopen(temp.c_str(), "wb"));
        if (!f) {
            return false;
        }
        bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f.get()) == bytes.size();
        ok = std::fflush(f.get()) == 0 && ok;
        if (!ok) {
            f.reset();
            std::remove(temp.c_str());
            return false;
        }
        if (std::fclose(f.release()) != 0) {
            std::remove(temp.c_str());
            return false;
        }
    }
    if (std::rename(temp.c_str(), name.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

// Where a file read back from the writer's bytes differs from the model it
// was written from ("" when it does not): older versions cannot hold
// everything (cursors, gauge widths, text backgrounds), and a description
// must not lose anything silently.
std::string first_difference(const uir::ResourceFile& model, uir::ResourceFile back) {
    for (uir::Panel& p : back.panels) {
        for (uir::Control& c : p.controls) {
            if (auto* pic = std::get_if<uir::PictureBody>(&c.body)) {
                pic->picture_offset = 0; // where the reader found the picture
            }
        }
    }
    for (size_t i = 0; i < model.panels.size() && i < back.panels.size(); ++i) {
        const auto& a = model.panels[i].controls;
        const auto& b = back.panels[i].controls;
        for (size_t j = 0; j < a.size() && j < b.size(); ++j) {
            if (!(a[j] == b[j])) {
                return "panels[" + std::to_string(i) + "].controls[" + std::to_string(j) + "]";
            }
        }
        if (!(model.panels[i] == back.panels[i])) {
            return "panels[" + std::to_string(i) + "]";
        }
    }
    for (size_t i = 0; i < model.menu_bars.size() && i < back.menu_bars.size(); ++i) {
        if (!(model.menu_bars[i] == back.menu_bars[i])) {
            return "menu_bars[" + std::to_string(i) + "]";
        }
    }
    if (!(model.fonts == back.fonts)) {
        return "fonts";
    }
    if (!(model.displays == back.displays)) {
        return "displays";
    }
    return model == back ? "" : "(top level)";
}

std::string directory_of(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

int run_uirc(const std::vector<std::string>& args, std::string& diagnostics) {
    CompileOptions options;
    std::string input;
    std::string output;
    int file_version = -1;
    auto usage = [&](const std::string& why) {
        diagnostics += "dravik-uirc: " + why + "\n" + USAGE;
        return EXIT_USAGE;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                return false;
            }
            into = args[++i];
            return true;
        };
        if (a == "-h" || a == "--help") {
            diagnostics += USAGE;
            return EXIT_COMPILED;
        } else if (a == "-o" || a == "--output") {
            if (!value(output)) {
                return usage(a + " needs a file name");
            }
        } else if (a == "-I" || a == "--include") {
            std::string dir;
            if (!value(dir)) {
                return usage(a + " needs a directory");
            }
            options.search_dirs.push_back(dir);
        } else if (a == "--font-dir") {
            if (!value(options.font_dir)) {
                return usage(a + " needs a directory");
            }
        } else if (a == "--skip-missing-fonts") {
            options.skip_missing_fonts = true;
        } else if (a == "--file-version") {
            std::string v;
            if (!value(v) || v.size() != 1 || v[0] < '0' || v[0] > '7') {
                return usage("--file-version needs a version 0 to 7");
            }
            file_version = v[0] - '0';
        } else if (!a.empty() && a[0] == '-') {
            return usage("unknown option " + a);
        } else if (input.empty()) {
            input = a;
        } else {
            return usage("more than one description given");
        }
    }
    if (input.empty()) {
        return usage("no description given");
    }
    if (output.empty()) {
        return usage("no output file given (-o)");
    }

    std::string text;
    if (!read_whole(input, text)) {
        diagnostics += "dravik-uirc: cannot read " + input + "\n";
        return EXIT_USAGE;
    }
    options.base_dir = directory_of(input);
    uir::ResourceFile file;
    CompileResult r = compile_description(text, options, file);
    for (const std::string& note : r.notes) {
        diagnostics += input + ": note: " + note + "\n";
    }
    if (!r.ok) {
        diagnostics += input + ": error: " + r.error + "\n";
        return EXIT_BAD_DESCRIPTION;
    }
    if (file_version >= 0) {
        file.version = static_cast<uint16_t>(file_version);
        prepare_for_version(file);
    }
    std::vector<uint8_t> bytes;
    uir::WriteResult w = uir::write_resource(file, bytes);
    if (w.code != uir::UIR_WRITE_OK) {
        diagnostics += input + ": error: " + w.message + "\n";
        return EXIT_BAD_DESCRIPTION;
    }
    uir::ResourceFile back;
    int16_t read = uir::read_resource_file(bytes, 640, back);
    if (read != uir::UI_OK) {
        diagnostics += input + ": error: the written file does not read back (error " +
                       std::to_string(read) + ")\n";
        return EXIT_BAD_DESCRIPTION;
    }
    if (std::string where = first_difference(file, std::move(back)); !where.empty()) {
        diagnostics += input + ": error: " + where + ": file version " +
                       std::to_string(file.version) + " cannot hold what is described\n";
        return EXIT_BAD_DESCRIPTION;
    }
    if (!write_whole(output, bytes)) {
        diagnostics += "dravik-uirc: cannot write " + output + "\n";
        return EXIT_USAGE;
    }
    return EXIT_COMPILED;
}

} // namespace uirc

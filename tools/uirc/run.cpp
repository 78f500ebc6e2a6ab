#include "tools/uirc/run.h"

#include <cstdio>
#include <memory>

#include "tools/uirc/compile.h"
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
    }
    std::vector<uint8_t> bytes;
    uir::WriteResult w = uir::write_resource(file, bytes);
    if (w.code != uir::UIR_WRITE_OK) {
        diagnostics += input + ": error: " + w.message + "\n";
        return EXIT_BAD_DESCRIPTION;
    }
    if (!write_whole(output, bytes)) {
        diagnostics += "dravik-uirc: cannot write " + output + "\n";
        return EXIT_USAGE;
    }
    return EXIT_COMPILED;
}

} // namespace uirc

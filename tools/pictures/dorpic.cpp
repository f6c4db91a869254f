// dorpic: compiles a picture source into a 320x200 256-colour PCX picture.
//   dorpic [-I DIR]... [--depfile FILE [--deptarget NAME]] SOURCE OUTPUT.pcx
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/pictures/compiler.h"
#include "tools/pictures/pcx_writer.h"

namespace {

// Status 2 marks a wrong command line; failures while building the picture return 1.
int usage() {
    std::fprintf(stderr, "usage: dorpic [-I DIR]... [--depfile FILE [--deptarget NAME]] SOURCE OUTPUT.pcx\n");
    return 2;
}

// A make-style dependency list, so that an edited include file rebuilds the picture.
bool writeDepfile(const std::string& path, const std::string& target, const std::vector<std::string>& files) {
    std::ofstream out(path);
    if (!out) return false;
    auto escaped = [](const std::string& s) {
        std::string r;
        for (char c : s) {
            if (c == ' ') r += '\\';
            r += c;
        }
        return r;
    };
    out << escaped(target) << ":";
    // The backslash before each line break continues the rule, so all the files belong to one
    // target.
    for (const std::string& f : files) out << " \\\n  " << escaped(f);
    out << "\n";
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> includeDirs, positional;
    std::string depfile, depTarget;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that lacks its value at the end of the line fails the i + 1 test and falls
        // through to the '-' test, which prints the usage.
        if (a == "-I" && i + 1 < argc) includeDirs.push_back(argv[++i]);
        else if (a.rfind("-I", 0) == 0 && a.size() > 2) includeDirs.push_back(a.substr(2));
        else if (a == "--depfile" && i + 1 < argc) depfile = argv[++i];
        else if (a == "--deptarget" && i + 1 < argc) depTarget = argv[++i];
        else if (!a.empty() && a[0] == '-') return usage();
        else positional.push_back(a);
    }
    if (positional.size() != 2) return usage();
    const std::string& source = positional[0];
    const std::string& output = positional[1];

    const CompiledPicture picture = compilePictureFile(source, includeDirs);
    // Warnings are only printed; they do not change the exit status.
    for (const std::string& w : picture.warnings) std::fprintf(stderr, "%s (warning)\n", w.c_str());
    for (const std::string& e : picture.errors) std::fprintf(stderr, "%s\n", e.c_str());
    // Written before the errors are acted on, so a failed compile still records which files it
    // read. Without --deptarget the rule names the output picture.
    if (!depfile.empty() && !writeDepfile(depfile, depTarget.empty() ? output : depTarget, picture.filesRead)) {
        std::fprintf(stderr, "%s: cannot write the dependency file\n", depfile.c_str());
        return 1;
    }
    if (!picture.errors.empty()) {
        std::remove(output.c_str());  // no stale picture may look like a good build
        return 1;
    }
    // Width and height are fixed here and must agree with the layout of the pixels the compiler
    // filled.
    if (!writePcx(output, picture.pixels.data(), 320, 200, picture.palette)) {
        std::fprintf(stderr, "%s: cannot write the picture\n", output.c_str());
        return 1;
    }
    return 0;
}

/*
 * Prepares what the layer tests feed in and gathers what comes out: scratch folders, PCX bytes,
 * runs of the probe program and decoded PNG pictures. A test makes a folder, writes its fixtures
 * there and passes the folder to a probe run, which forks, makes it the working directory and
 * executes the program. Exit status and output then come back to the test as plain values. The one
 * state shared between calls is the list of folders made, which is worked off when the test
 * program exits normally.
 */
#include "test_files.h"

#include <png.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The scratch folders go when the test program ends.
struct ScratchFolders {
    std::vector<std::filesystem::path> made;
    ~ScratchFolders() {
        // With an error code remove_all reports a failure there instead of throwing; an exception
        // leaving this destructor would end the program.
        std::error_code ignored;
        for (const auto& folder : made) std::filesystem::remove_all(folder, ignored);
    }
};
ScratchFolders scratch;

}  // namespace

std::string scratchFolder(const std::string& name) {
    // The process id keeps test programs running side by side apart, the name keeps the tests of
    // one program apart. A second call with the same name gives the same path and empties it.
    std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                   ("dorvanto-layer-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    scratch.made.push_back(folder);
    return folder.string();
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void writeText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<uint8_t> readFile(const std::string& path) {
    // A file that can't be opened reads as an empty vector, so a caller can't tell it from an
    // empty file.
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> pcxFile(int xMin, int yMin, int xMax, int yMax, const std::vector<uint8_t>& data,
                             const std::vector<uint8_t>& palette) {
    std::vector<uint8_t> file(128, 0);
    file[0] = 10;
    file[1] = 5;
    file[2] = 1;
    file[3] = 8;
    // The corners go in low byte first: 319 is 0x013F and is stored as 3F 01.
    const int words[4] = {xMin, yMin, xMax, yMax};
    for (int i = 0; i < 4; i++) {
        file[4 + 2 * i] = static_cast<uint8_t>(words[i] & 0xFF);
        file[5 + 2 * i] = static_cast<uint8_t>((words[i] >> 8) & 0xFF);
    }
    file[65] = 1;
    // Both corners belong to the picture, hence the + 1: 0 to 319 is 320 pixels.
    const int width = xMax - xMin + 1;
    file[66] = static_cast<uint8_t>(width & 0xFF);
    file[67] = static_cast<uint8_t>((width >> 8) & 0xFF);
    file.insert(file.end(), data.begin(), data.end());
    if (!palette.empty()) {
        file.push_back(0x0C);
        file.insert(file.end(), palette.begin(), palette.end());
    }
    return file;
}

std::vector<uint8_t> pcxEncode(const std::vector<uint8_t>& pixels, int width, int height) {
    std::vector<uint8_t> out;
    for (int y = 0; y < height; y++) {
        const uint8_t* line = pixels.data() + y * width;
        for (int x = 0; x < width;) {
            const uint8_t v = line[x];
            // A run ends at another value, at the end of the row or at 63, the largest count the
            // low six bits hold. 70 equal pixels become FF v C7 v, that is 63 and 7.
            int n = 1;
            while (x + n < width && line[x + n] == v && n < 63) n++;
            // A lone byte of 0xC0 or more would read as a count, so it gets a count of one: C5 is
            // written C1 C5, while 20 stays 20.
            if (n > 1 || v >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | n));
            out.push_back(v);
            x += n;
        }
    }
    return out;
}

ProbeRun runProbe(const std::string& folder, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment) {
    // Output goes to files, so the parent can wait first and read later; with pipes, a child that
    // filled one would block while the parent waited for it.
    const std::string outPath = folder + "/probe.out";
    const std::string errPath = folder + "/probe.err";
    const pid_t pid = fork();
    if (pid == 0) {
        // The child leaves by execv or _exit, and neither runs static destructors, so it doesn't
        // delete the scratch folders the parent still uses. The codes 120 to 122 tell which step
        // failed.
        if (chdir(folder.c_str()) != 0) _exit(120);
        if (!freopen(outPath.c_str(), "wb", stdout) || !freopen(errPath.c_str(), "wb", stderr)) _exit(121);
        // putenv keeps the pointer, not a copy; the strings live in the caller's vector, which
        // lasts until execv.
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> args;
        args.push_back(const_cast<char*>(LAYER_PROBE));
        for (const std::string& a : arguments) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(LAYER_PROBE, args.data());
        _exit(122);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ProbeRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::vector<uint8_t> out = readFile(outPath);
    std::vector<uint8_t> err = readFile(errPath);
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

std::string runProbeOnTerminal(const std::string& folder, const std::vector<std::string>& arguments, int& status) {
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0) _exit(120);
        std::vector<char*> args;
        args.push_back(const_cast<char*>(LAYER_PROBE));
        for (const std::string& a : arguments) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(LAYER_PROBE, args.data());
        _exit(122);
    }
    std::string out;
    if (pid > 0) {
        char buffer[4096];
        // Here reading comes before waiting: a terminal buffers only so much, and a child writing
        // more would block until someone reads.
        for (;;) {
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n <= 0) break;  // EIO once the program has gone and closed its side
            out.append(buffer, static_cast<size_t>(n));
        }
        close(master);
        int raw = 0;
        waitpid(pid, &raw, 0);
        status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    } else {
        status = -1;
    }
    return out;
}

namespace {

// libpng reports errors by a long jump back here; nothing with a destructor lives in this frame.
bool readPngFrom(FILE* file, PngPicture& picture) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 on the first pass; a later libpng error returns here with another value and
    // takes the same way out as a failed creation.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Only 8-bit palette pictures pass, so a row is exactly width bytes and each byte is an index.
    if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    picture.width = static_cast<int>(png_get_image_width(png, info));
    picture.height = static_cast<int>(png_get_image_height(png, info));
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    for (int i = 0; i < count; i++) {
        picture.palette.push_back(colours[i].red);
        picture.palette.push_back(colours[i].green);
        picture.palette.push_back(colours[i].blue);
    }
    picture.indices.resize(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height));
    std::vector<png_bytep> rows;
    // The row pointers point into indices, so it must have its full size before this and not grow
    // until the picture is read.
    for (int y = 0; y < picture.height; y++) rows.push_back(picture.indices.data() + static_cast<size_t>(y) * picture.width);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

}  // namespace

PngPicture readIndexedPng(const std::string& path) {
    PngPicture picture;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) return picture;
    // A read that fails partway can leave the size and palette filled in, so callers must go by
    // ok.
    picture.ok = readPngFrom(file, picture);
    fclose(file);
    return picture;
}

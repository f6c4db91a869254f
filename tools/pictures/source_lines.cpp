/*
 * Two entry points, one for a file and one for a string, hand a stream to readText, which numbers
 * the lines, splits them and appends those that hold words to one SourceText. An include line goes
 * to readInclude, which calls readText again on the file it finds, so the included lines land in
 * the output where the include stood. Errors gather in the same SourceText and reading goes on, so
 * lines can be filled even when errors is not empty.
 */
#include "tools/pictures/source_lines.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

std::string where(const SourceLine& l) { return l.file + ":" + std::to_string(l.line); }

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        // Cuts even inside a word: "ab#cd" gives "ab".
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

namespace {

constexpr int MaxIncludeDepth = 16;

void readText(std::istream& in, const std::string& name, const fs::path& folder,
              const std::vector<std::string>& includeDirs, int depth, SourceText& out);

void readInclude(const SourceLine& at, const std::string& target, const fs::path& folder,
                 const std::vector<std::string>& includeDirs, int depth, SourceText& out) {
    // The outermost text has depth 0, so a file holding one include of itself is read 17 times, at
    // depths 0 to 16, before this stops it.
    if (depth >= MaxIncludeDepth) {
        out.errors.push_back(where(at) + ": includes nest too deep (a file includes itself?)");
        return;
    }
    std::vector<fs::path> candidates;
    if (!folder.empty()) candidates.push_back(folder / target);
    for (const std::string& dir : includeDirs) candidates.push_back(fs::path(dir) / target);
    // With no folder to look beside, the plain name comes last, after includeDirs.
    if (folder.empty()) candidates.push_back(fs::path(target));
    for (const fs::path& p : candidates) {
        std::ifstream in(p, std::ios::binary);
        if (!in) continue;
        out.filesRead.push_back(p.string());
        readText(in, p.string(), p.parent_path(), includeDirs, depth + 1, out);
        return;
    }
    out.errors.push_back(where(at) + ": cannot find the included file \"" + target + "\"");
}

void readText(std::istream& in, const std::string& name, const fs::path& folder,
              const std::vector<std::string>& includeDirs, int depth, SourceText& out) {
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counts blank and comment lines too, so that where() gives the line's real place in its
        // file.
        ++number;
        SourceLine l{name, number, splitWords(text)};
        if (l.words.empty()) continue;
        if (l.words[0] == "include") {
            if (l.words.size() != 2) {
                out.errors.push_back(where(l) + ": include takes one file name");
                continue;
            }
            readInclude(l, l.words[1], folder, includeDirs, depth, out);
            continue;
        }
        out.lines.push_back(std::move(l));
    }
}

}  // namespace

SourceText readSourceFile(const std::string& path, const std::vector<std::string>& includeDirs) {
    SourceText out;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.errors.push_back(path + ": cannot open the picture source");
        return out;
    }
    out.filesRead.push_back(path);
    fs::path folder = fs::path(path).parent_path();
    // readInclude takes an empty folder to mean there is no including file to look beside. For a
    // bare "a.txt" the "." keeps the current directory ahead of includeDirs.
    if (folder.empty()) folder = ".";
    readText(in, path, folder, includeDirs, 0, out);
    return out;
}

SourceText readSourceString(const std::string& text, const std::string& name,
                            const std::vector<std::string>& includeDirs) {
    SourceText out;
    std::istringstream in(text);
    readText(in, name, fs::path(), includeDirs, 0, out);
    return out;
}

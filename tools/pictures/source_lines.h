// Reads a picture source into words, line by line, with its included files spliced in place.
#pragma once
#include <string>
#include <vector>

struct SourceLine {
    std::string file;  // as named on the command line or in the include statement
    int line = 0;
    std::vector<std::string> words;
};

std::string where(const SourceLine& l);  // "file:line"

struct SourceText {
    std::vector<SourceLine> lines;
    std::vector<std::string> filesRead;  // every file opened, for the build's dependency list
    std::vector<std::string> errors;
};

// Splits one line into words; '#' starts a comment that runs to the end of the line.
std::vector<std::string> splitWords(const std::string& line);

// An include names a file beside the including file, or else in one of includeDirs.
SourceText readSourceFile(const std::string& path, const std::vector<std::string>& includeDirs);
// The same for a text held in memory (the tests use it); includes are looked up in includeDirs.
SourceText readSourceString(const std::string& text, const std::string& name,
                            const std::vector<std::string>& includeDirs);

// The platform's command line: the input split at zero bytes into arguments.
#include <cstdlib>
#include <string>
#include <vector>

#include "layer/harness/options.h"

// Each zero byte ends a word, so two in a row give an empty argument, while an empty last word is
// dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> words{"dorvanto"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(data[i]);
        }
    }
    if (!word.empty()) words.push_back(word);
    // Pointers are taken only once words is complete, since a growing vector could move its
    // strings and leave them dangling.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    PlatformOptions options;
    std::string error;
    if (!parseOptions(static_cast<int>(words.size()), argv.data(), options, error) && error.empty()) abort();
    return 0;
}

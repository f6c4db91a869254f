// Loading a small help text written by a test into the viewer's state.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include <unistd.h>

#include "helpview/loader.h"
#include "helpview/state.h"
#include "helpview/textview.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace helpview_test {

// A file name in this test program's own temporary folder.
inline std::string fixturePath(const std::string& name) {
    static const TempFolder folder;
    return folder.file(name);
}

// Fresh state, the text loaded as the viewer loads its file, first screen drawn.
inline void loadText(const std::string& bytes) {
    helpview::resetViewerState();
    const std::string path = fixturePath("helpview_fixture.hlp");
    writeText(path, bytes);
    ASSERT_EQ(helpview::lataatiedosto(path.c_str()), 1);
    helpview::redraw();
}

// Lines "Rivi 1" .. "Rivi n", each ended by CR LF.
inline std::string numberedLines(int n, const char* lineEnd = "\r\n") {
    std::string s;
    for (int i = 1; i <= n; ++i) s += "Rivi " + std::to_string(i) + lineEnd;
    return s;
}

inline unsigned char cellChar(int column, int row) { return helpview::virtxt[(row * 80 + column) * 2]; }
inline unsigned char cellAttr(int column, int row) { return helpview::virtxt[(row * 80 + column) * 2 + 1]; }

// The characters of one virtual-screen row before the scroll bar, with 0 as "."
inline std::string rowText(int row) {
    std::string s;
    for (int c = 0; c < 79; ++c) {
        const unsigned char ch = cellChar(c, row);
        s += ch == 0 ? '.' : static_cast<char>(ch);
    }
    while (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace helpview_test

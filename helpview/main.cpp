// helpview: shows the game's help file "dorvanto.hlp" in an 80x25 text window.
#include "helpview/viewer.h"

int main() { return helpview::runViewer(); }

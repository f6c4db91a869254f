#include "layer/platform.h"

int main(int argc, char** argv) {
    platformStart(argc, argv);
    platformExit(0);
}

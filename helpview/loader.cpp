#include "helpview/loader.h"

#include <cstdio>
#include <cstring>

#include "helpview/state.h"

namespace helpview {

int lataatiedosto(const char* fileName) {
  std::FILE* f = std::fopen(fileName, "rb");
  if (f == nullptr) return -1;
  long size = -1;
  if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  koko = size < 0 ? 0 : size;
  // Bytes beyond the end of a short file stay zero; they lie past endOffset().
  std::memset(txtheap, 0, sizeof txtheap);
  std::size_t got = std::fread(txtheap, 1, kHeapSize, f);
  for (std::size_t i = 0; i < got; ++i) {
    if (txtheap[i] == 10) ++riveja;
  }
  std::fclose(f);
  return 1;
}

}  // namespace helpview

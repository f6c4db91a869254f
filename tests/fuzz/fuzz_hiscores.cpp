// The hiscore file: any bytes read as a table, then the table saved and read back gives the same table
// and the same 42 bytes.
#include <cstdlib>
#include <cstring>

#include "shell/hiscore_file.h"
#include "shell/hiscores.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* path = inputAsFile(data, size, ".dat");
    HiscoreTable table;
    // The table is filled first, so whatever a short input leaves untouched still has a defined
    // value.
    setHiscoreDefaults(table);
    uint8_t bytes[36];
    int length = 0;
    std::string reason;
    if (readHiscoreBytes(path, bytes, sizeof bytes, length, reason) != HiscoreRead::Read) abort();
    // At most 36 bytes are read: an input of 50 bytes must give length 36 and one of 10 must give
    // 10, and just that prefix is compared.
    if (length != static_cast<int>(size < 36 ? size : 36) || memcmp(bytes, data, static_cast<size_t>(length)) != 0)
        abort();
    decodeHiscoreBytes(bytes, length, table);

    uint8_t file[HiscoreFileBytes];
    encodeHiscoreFile(table, file);
    if (!writeHiscoreBytes(path, file, HiscoreFileBytes, reason)) abort();
    uint8_t again[HiscoreFileBytes];
    if (readHiscoreBytes(path, again, HiscoreFileBytes, length, reason) != HiscoreRead::Read) abort();
    if (length != HiscoreFileBytes || memcmp(again, file, HiscoreFileBytes) != 0) abort();
    HiscoreTable back;
    // Zeroed, not set to the defaults, so a row that decoding failed to fill cannot match merely
    // because both tables began alike.
    memset(&back, 0, sizeof back);
    decodeHiscoreBytes(again, length, back);
    for (int row = 0; row < HiscoreRows; ++row)
        if (back.rows[row].score != table.rows[row].score ||
            memcmp(back.rows[row].name, table.rows[row].name, HiscoreNameLength) != 0)
            abort();
    return 0;
}

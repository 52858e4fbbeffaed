// The state file through which another process steers the fake PC/SC library.
#include "fakepcsc.h"

#include <cstdio>
#include <fstream>

bool WriteFakePcscState(const std::string& path, const std::vector<std::string>& readers,
                        const std::vector<FakePcscCard>& cards)
{
    // The temporary file sits next to the state file, so the rename swaps the whole content in one
    // step and the library never reads a half-written state.
    const std::string temporary = path + ".new";
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const auto& r : readers)
            file << "reader\t" << r << "\n";
        for (const auto& c : cards) {
            file << "card\t" << c.reader << "\t";
            for (uint8_t b : c.atr) {
                char hex[3];
                // Each ATR byte becomes two uppercase hex digits with no separator, so 3B 00 is
                // written as "3B00". The buffer of 3 leaves room for the terminating zero.
                std::snprintf(hex, sizeof hex, "%02X", b);
                file << hex;
            }
            file << "\n";
        }
        // The stream is checked before the block closes it. A failed open or write returns false
        // and leaves the old state file untouched.
        if (!file) return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

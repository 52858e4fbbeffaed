#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The ten rows of the fixed Data Matrix test symbol, top to bottom, in the character form
// of the "MRV Datamatrix" font. Test cards always carry it; test sheets carry it when no
// symbol can be encoded for their identifier.
extern const char* const kTestDataMatrixRows[10];

// The edge in modules of the smallest square ECC 200 symbol that holds a text of this
// many characters, counting one data codeword per character: 10 up to 3, 12 up to 5,
// ..., 132 up to 1304, 144 for anything longer.
int DataMatrixSymbolSize(int length);

// A square symbol: size x size modules, row 0 at the top, 1 = dark.
struct DataMatrixModules {
    int size = 0;
    std::vector<std::uint8_t> dark; // size * size, row by row
    bool at(int row, int column) const { return dark[static_cast<size_t>(row * size + column)] != 0; }
    bool operator==(const DataMatrixModules&) const = default;
};

// Encodes text (bytes as they are) as a square ECC 200 symbol of exactly size modules.
// Nothing when the encoder is switched off, the size is no square ECC 200 size, or the
// text does not fit it (characters above 127 take two codewords).
std::optional<DataMatrixModules> EncodeDataMatrix(const std::string& text, int size);

// The encoder can be switched off; the sheets then carry the fixed rows. On by default.
void setDataMatrixEncoderEnabled(bool on);
bool DataMatrixEncoderEnabled();

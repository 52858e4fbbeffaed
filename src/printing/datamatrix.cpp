/*
 * Turns a text into a grid of Data Matrix modules through the zint library, and picks symbol edges
 * from one table of square ECC 200 sizes. DataMatrixSymbolSize and EncodeDataMatrix share that
 * table, so an edge the first returns is one the second accepts. A process-wide switch can turn
 * the encoder off so that callers fall back to the fixed test rows. Encoding asks zint for vector
 * output and turns its rectangles back into one byte per module.
 */
#include "datamatrix.h"

#include <zint.h>

#include <cmath>
#include <iterator>
#include <memory>

const char* const kTestDataMatrixRows[10] = {"D1D1991199", "D229045A4C", "51A0CA3309", "5A922C30BC",
                                             "F0C12BC7A9", "541AAD035C", "51AE4D33A9", "5ABD42AE6C",
                                             "D39DFA70C8", "DCEDCEDDDD"};

namespace {

// The square ECC 200 sizes and their data codewords, smallest first. The encoder numbers
// the square sizes 1 to 24 in this order.
struct SquareSize {
    int edge;
    int dataCodewords;
};
constexpr SquareSize kSquareSizes[] = {
    {10, 3},   {12, 5},   {14, 8},   {16, 12},  {18, 18},   {20, 22},    {22, 30},    {24, 36},
    {26, 44},  {32, 62},  {36, 86},  {40, 114}, {44, 144},  {48, 174},   {52, 204},   {64, 280},
    {72, 368}, {80, 456}, {88, 576}, {96, 696}, {104, 816}, {120, 1050}, {132, 1304}, {144, 1558},
};
// The encoder's option_2 index is the table position plus one, so the table must hold all 24
// square sizes in this order.
static_assert(std::size(kSquareSizes) == 24);

bool g_encoderEnabled = true;

struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

} // namespace

// One codeword per character: a length of 20 passes {18, 18} and stops at {20, 22}, giving 20;
// anything longer than 1558 falls through to 144.
int DataMatrixSymbolSize(int length)
{
    for (const SquareSize& s : kSquareSizes)
        if (length <= s.dataCodewords) return s.edge;
    return 144;
}

void setDataMatrixEncoderEnabled(bool on)
{
    g_encoderEnabled = on;
}

bool DataMatrixEncoderEnabled()
{
    return g_encoderEnabled;
}

std::optional<DataMatrixModules> EncodeDataMatrix(const std::string& text, int size)
{
    if (!g_encoderEnabled || text.empty()) return std::nullopt;
    int sizeIndex = 0;
    for (size_t i = 0; i < std::size(kSquareSizes); ++i)
        if (kSquareSizes[i].edge == size) sizeIndex = static_cast<int>(i) + 1;
    if (sizeIndex == 0) return std::nullopt;

    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) return std::nullopt;
    symbol->symbology = BARCODE_DATAMATRIX;
    symbol->option_2 = sizeIndex; // this size only: a text that does not fit is refused
    symbol->option_3 = DM_SQUARE;
    symbol->input_mode = DATA_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->whitespace_height = 0;
    symbol->border_width = 0;
    const int rc = ZBarcode_Encode_and_Buffer_Vector(
        symbol.get(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()), 0);
    // A symbol whose edge differs from the one asked for is also refused, since callers lay out
    // exactly size by size modules.
    if (rc >= ZINT_ERROR || !symbol->vector || symbol->width != size || symbol->rows != size)
        return std::nullopt;

    // The vector output gives each run of dark modules in a row as one rectangle.
    DataMatrixModules modules;
    modules.size = size;
    modules.dark.assign(static_cast<size_t>(size * size), 0);
    // With no quiet zone and no border (set above), the vector width spans exactly size modules,
    // so this is the width of one module in vector units.
    const double unitsPerModule = symbol->vector->width / size;
    if (unitsPerModule <= 0) return std::nullopt;
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        const int column = static_cast<int>(std::lround(r->x / unitsPerModule));
        const int row = static_cast<int>(std::lround(r->y / unitsPerModule));
        const int width = static_cast<int>(std::lround(r->width / unitsPerModule));
        const int height = static_cast<int>(std::lround(r->height / unitsPerModule));
        for (int y = row; y < row + height; ++y)
            for (int x = column; x < column + width; ++x)
                if (x >= 0 && x < size && y >= 0 && y < size)
                    modules.dark[static_cast<size_t>(y * size + x)] = 1;
    }
    return modules;
}

#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Intel HEX firmware files. A file is read once, checked as a whole and turned into a
// sparse image; nothing of a file that fails a check is kept. The flash tools build
// every frame they send from the image, never from the file again, so a file that
// changes during a run cannot change what is flashed.
//
// What the reader takes: records ":" count address type data checksum, hexadecimal in
// either case, lines of any length ended by LF, CR LF or CR, blank lines between them.
// Types 0 (data), 1 (end of file), 2 (segment: base = segment x 16) and 4 (linear: base =
// value x 65536). Each data byte lies at base + address + its index, so a record may run
// on over a 64 KB boundary.
//
// What it refuses, naming the line: a line that is not a record, a character that is no
// hexadecimal digit, an odd number of digits, a count that does not match the line, a
// wrong checksum, an unknown type, start-address records (3, 5), an end or address
// record of the wrong length, a record after the end record, data beyond the flash,
// data overlapping earlier data. A file without data or without an end record is
// refused as well.

// HexPairToByte: two hexadecimal digits ('0'-'9', 'A'-'F', 'a'-'f') as one byte.
std::optional<uint8_t> HexPairToByte(char high, char low);

// Where a tool's flash lies: data must lie below `end`.
struct HexLimits {
    uint32_t end = 0;
};

enum class HexFault {
    None,
    NoFile,           // empty path
    CannotOpen,       // the file does not open or cannot be read
    TooLarge,         // far beyond any firmware file
    NoRecordMark,     // a line that is neither blank nor a record
    BadDigit,         // a character that is no hexadecimal digit
    OddDigits,        // digits that do not pair up
    TooShort,         // fewer than count, address, type and checksum
    CountMismatch,    // the count does not match the bytes on the line
    BadChecksum,      // the checksum does not match
    UnknownType,      // a type other than 0 to 5
    StartAddress,     // type 3 or 5
    BadAddressRecord, // type 2 or 4 without exactly two data bytes
    BadEndRecord,     // type 1 with data
    AfterEnd,         // a record after the end record
    BeyondFlash,      // data at or above HexLimits::end
    Overlap,          // data where earlier data lies
    NoData,           // no data byte in the whole file
    NoEndRecord,      // the file ends without an end record
};

// Why a file was refused: the fault, the line it was found on (1-based; 0 for the file
// as a whole) and a text for the technician ("line 7: the checksum does not match").
struct HexProblem {
    HexFault fault = HexFault::None;
    int line = 0;
    uint8_t recordType = 0; // the type of the record at fault, where there is one
    std::string text;
};

// One record as the file has it, checksum left out.
struct HexRecord {
    int line = 0;         // 1-based line of the file
    uint8_t type = 0;     // 0, 1, 2 or 4 (the others are refused)
    uint16_t offset = 0;  // the address field
    uint32_t address = 0; // data: base + offset, the address of its first byte
    std::vector<uint8_t> data;
};

// A run of contiguous data bytes.
struct HexRun {
    uint32_t address = 0;
    std::vector<uint8_t> bytes;
    uint32_t end() const { return address + static_cast<uint32_t>(bytes.size()); }
};

class HexImage {
public:
    // Every record of the file in file order, the end record last.
    const std::vector<HexRecord>& records() const { return m_records; }
    // The data as maximal runs of contiguous bytes, in address order; no two overlap or
    // touch.
    const std::vector<HexRun>& runs() const { return m_runs; }
    // The data byte at address, or nothing where the file has none.
    std::optional<uint8_t> byteAt(uint32_t address) const;
    // The number of data bytes (the sum of the data records' counts).
    uint32_t byteTotal() const { return m_byteTotal; }
    // Lowest data address and one past the highest; both 0 for no data.
    uint32_t lowest() const { return m_runs.empty() ? 0 : m_runs.front().address; }
    uint32_t end() const { return m_runs.empty() ? 0 : m_runs.back().end(); }

private:
    friend std::optional<HexImage> ParseHexText(std::string_view, const HexLimits&, HexProblem*);
    std::vector<HexRecord> m_records;
    std::vector<HexRun> m_runs;
    uint32_t m_byteTotal = 0;
};

// Checks a whole file's text; the image, or nothing and the problem.
std::optional<HexImage> ParseHexText(std::string_view text, const HexLimits& limits, HexProblem* problem);
// Reads the file once (binary, whole) and checks it like ParseHexText.
std::optional<HexImage> ReadHexFile(const std::string& path, const HexLimits& limits, HexProblem* problem);

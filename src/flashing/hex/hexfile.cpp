/*
 * Parses Intel HEX text line by line through Reader. Reader checks each record, tracks the base
 * address set by type 2 and 4 records, and enters each data record's byte range in an address map,
 * refusing ranges that overlap or go past limits.end. The first failure fills the HexProblem and
 * parsing stops. On success, ParseHexText walks the map in address order, joins ranges that touch
 * into runs, and keeps every record. ReadHexFile reads the whole file in chunks, with a size cap,
 * before parsing it.
 */
#include "hexfile.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

// A firmware file for these boards is a few megabytes at most; a larger file is not one.
constexpr long kMaxFileBytes = 64L * 1024 * 1024;

std::optional<uint8_t> digitValue(char c)
{
    if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
    if (c >= 'A' && c <= 'F') return static_cast<uint8_t>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f') return static_cast<uint8_t>(c - 'a' + 10);
    return std::nullopt;
}

// Blanks around a record; 0x1A is the end-of-file mark old DOS tools append.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\x1a';
}

std::string format(const char* fmt, ...)
{
    // vsnprintf cuts off any message longer than the buffer; paths are joined with + elsewhere and
    // never pass through here.
    char buffer[160];
    va_list args;
    va_start(args, fmt);
    std::vsnprintf(buffer, sizeof buffer, fmt, args);
    va_end(args);
    return buffer;
}

std::string shownChar(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // Printable ASCII is shown quoted, as 'G'; anything else is shown in hex, so a tab inside a
    // record reads "the byte 0x09".
    if (u >= 0x20 && u < 0x7F) return format("'%c'", c);
    return format("the byte 0x%02X", u);
}

// Always returns false, so callers can write `return fail(...)`; with a null problem, the fault is
// just dropped.
bool fail(HexProblem* problem, HexFault fault, int line, std::string text, uint8_t type = 0)
{
    if (problem) *problem = HexProblem{fault, line, type, std::move(text)};
    return false;
}

// Where each data record lies: first address -> one past the last, record index.
struct Placed {
    uint32_t end;
    size_t record;
};

class Reader {
public:
    Reader(const HexLimits& limits, HexProblem* problem) : m_limits(limits), m_problem(problem) {}

    bool line(std::string_view text, int number);
    bool finish();

    std::vector<HexRecord> records;
    std::map<uint32_t, Placed> placed;
    // The sum of the placed data bytes.
    uint32_t byteTotal = 0;

private:
    bool record(const std::vector<uint8_t>& bytes, int number);
    bool placeData(HexRecord& r);

    HexLimits m_limits;
    HexProblem* m_problem;
    // Set by the last type 2 or type 4 record; 0 until one is seen.
    uint32_t m_base = 0;
    bool m_ended = false;
};

bool Reader::line(std::string_view text, int number)
{
    // Blanks and 0x1A are trimmed at both ends only, so "  :00000001FF\x1a" is read as
    // ":00000001FF", and a line made only of blanks is skipped.
    size_t first = 0;
    size_t last = text.size();
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    if (first == last) return true; // a blank line holds nothing
    if (text[first] != ':')
        return fail(m_problem, HexFault::NoRecordMark, number,
                    format("Line %d is not a record (it does not begin with ':')", number));
    const std::string_view digits = text.substr(first + 1, last - first - 1);
    // Every digit is checked before any pairing, so the dereference of HexPairToByte at 721 always
    // has a value.
    for (char c : digits)
        if (!digitValue(c))
            return fail(m_problem, HexFault::BadDigit, number,
                        format("Line %d: %s is no hexadecimal digit", number, shownChar(c).c_str()));
    if (digits.size() % 2 != 0)
        return fail(m_problem, HexFault::OddDigits, number,
                    format("Line %d: the digits do not pair up (%zu digits)", number, digits.size()));
    std::vector<uint8_t> bytes;
    bytes.reserve(digits.size() / 2);
    for (size_t i = 0; i < digits.size(); i += 2)
        bytes.push_back(*HexPairToByte(digits[i], digits[i + 1]));
    return record(bytes, number);
}

bool Reader::record(const std::vector<uint8_t>& bytes, int number)
{
    // Count, address (2), type, checksum.
    if (bytes.size() < 5)
        return fail(m_problem, HexFault::TooShort, number,
                    format("Line %d: the record is too short", number));
    const size_t count = bytes[0];
    // Example: a count of 0x10 with 20 bytes on the line leaves 20 - 5 = 15 data bytes, and 15
    // differs from 16, so the line is refused.
    if (count != bytes.size() - 5)
        return fail(m_problem, HexFault::CountMismatch, number,
                    format("Line %d: the count %zu does not match the %zu data bytes on the line", number,
                           count, bytes.size() - 5));
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    // Every byte, the checksum included, must add up to 0 modulo 256. The expected value is
    // checksum - sum: for data bytes 01 00 00 00 AA with checksum 0x50, the sum is 0xFB and 0x50 -
    // 0xFB gives 0x55.
    if ((sum & 0xFF) != 0) {
        const uint8_t expected = static_cast<uint8_t>(bytes.back() - sum);
        return fail(m_problem, HexFault::BadChecksum, number,
                    format("Line %d: the checksum 0x%02X does not match (0x%02X expected)", number,
                           bytes.back(), expected));
    }
    const uint8_t type = bytes[3];
    // This check comes after the checksum, so a damaged line after the end record is reported as a
    // bad checksum, not as AfterEnd.
    if (m_ended)
        return fail(m_problem, HexFault::AfterEnd, number,
                    format("Line %d: a record after the end record", number), type);
    HexRecord r;
    r.line = number;
    r.type = type;
    // The address field is big-endian.
    r.offset = static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
    r.data.assign(bytes.begin() + 4, bytes.end() - 1);
    switch (type) {
    case 0:
        // This cannot wrap: the largest base, 0xFFFF0000, plus the largest offset, 0xFFFF, still
        // fits in 32 bits. The end of the data is computed in 64 bits in placeData.
        r.address = m_base + r.offset;
        if (!placeData(r)) return false;
        break;
    case 1:
        if (count != 0)
            return fail(m_problem, HexFault::BadEndRecord, number,
                        format("Line %d: the end record carries data", number), type);
        m_ended = true;
        break;
    case 2:
    case 4:
        if (count != 2)
            return fail(m_problem, HexFault::BadAddressRecord, number,
                        format("Line %d: an address record of type %u needs two data bytes", number, type),
                        type);
        // Example: type 2 with value 0x1000 gives base 0x10000, and type 4 with value 0x0001 gives
        // the same base, 0x10000.
        m_base = static_cast<uint32_t>(r.data[0] << 8 | r.data[1]) << (type == 2 ? 4 : 16);
        break;
    case 3:
    case 5:
        return fail(m_problem, HexFault::StartAddress, number,
                    format("Line %d: a start address record (type %u) is not taken", number, type), type);
    default:
        return fail(m_problem, HexFault::UnknownType, number,
                    format("Line %d: unknown record type %u", number, type), type);
    }
    records.push_back(std::move(r));
    return true;
}

bool Reader::placeData(HexRecord& r)
{
    // A data record with count 0 is kept among the records but takes up no address range.
    if (r.data.empty()) return true;
    const uint64_t first = r.address;
    const uint64_t end = first + r.data.size();
    // Example: with end 0x40000, 16 bytes at 0x3FFF8 reach 0x40008, so the message names 0x40000
    // (the first address past the flash) and gives 0x3FFFF as the last address. When end is 0, the
    // last address is shown as 0 rather than wrapping.
    if (end > m_limits.end) {
        const uint64_t beyond = std::max<uint64_t>(first, m_limits.end);
        return fail(m_problem, HexFault::BeyondFlash, r.line,
                    format("Line %d: the address 0x%05llX lies beyond the flash (last address 0x%05X)",
                           r.line, static_cast<unsigned long long>(beyond),
                           m_limits.end ? m_limits.end - 1 : 0),
                    r.type);
    }
    const uint32_t start = r.address;
    const uint32_t stop = static_cast<uint32_t>(end);
    // The next placement at or after start, and the one before it.
    auto next = placed.lower_bound(start);
    const auto clash = [&](const std::pair<const uint32_t, Placed>& p) {
        const uint32_t at = std::max(start, p.first);
        return fail(m_problem, HexFault::Overlap, r.line,
                    format("Line %d: the data at 0x%05X overlaps the data of line %d", r.line, at,
                           records[p.second.record].line),
                    r.type);
    };
    if (next != placed.end() && next->first < stop) return clash(*next);
    if (next != placed.begin()) {
        auto before = std::prev(next);
        if (before->second.end > start) return clash(*before);
    }
    // records.size() is the index this record will take when record() pushes it right after this
    // call.
    placed.emplace(start, Placed{stop, records.size()});
    // Data lies below limits.end and never overlaps, so this total stays at or below limits.end
    // and cannot overflow.
    byteTotal += static_cast<uint32_t>(r.data.size());
    return true;
}

bool Reader::finish()
{
    if (placed.empty()) return fail(m_problem, HexFault::NoData, 0, "The file holds no data");
    if (!m_ended) return fail(m_problem, HexFault::NoEndRecord, 0, "The file has no end record");
    return true;
}

} // namespace

std::optional<uint8_t> HexPairToByte(char high, char low)
{
    const auto h = digitValue(high);
    const auto l = digitValue(low);
    if (!h || !l) return std::nullopt;
    return static_cast<uint8_t>(*h << 4 | *l);
}

std::optional<uint8_t> HexImage::byteAt(uint32_t address) const
{
    // Finds the first run starting above address; only the run before it can hold the address.
    auto it = std::upper_bound(m_runs.begin(), m_runs.end(), address,
                               [](uint32_t a, const HexRun& run) { return a < run.address; });
    if (it == m_runs.begin()) return std::nullopt;
    --it;
    if (address >= it->end()) return std::nullopt;
    return it->bytes[address - it->address];
}

std::optional<HexImage> ParseHexText(std::string_view text, const HexLimits& limits, HexProblem* problem)
{
    // Reset first, so a successful parse leaves the fault at None.
    if (problem) *problem = HexProblem{};
    Reader reader(limits, problem);
    int number = 1;
    size_t start = 0;
    // i goes up to text.size() so that a last line without a line end is still read. An empty text
    // gives a single blank line and then NoData; a final line end gives one more blank line, which
    // is skipped.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool atEnd = i == text.size();
        if (!atEnd && text[i] != '\n' && text[i] != '\r') continue;
        if (!reader.line(text.substr(start, i - start), number)) return std::nullopt;
        if (atEnd) break;
        // CR LF is one line end; a lone CR or LF is one too.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
        ++number;
    }
    if (!reader.finish()) return std::nullopt;

    HexImage image;
    image.m_byteTotal = reader.byteTotal;
    // The map is walked in address order, and a range starting exactly where the last run ends is
    // joined to it: [0x100,0x110) and [0x110,0x120) become one 32-byte run at 0x100.
    for (const auto& [address, where] : reader.placed) {
        const auto& data = reader.records[where.record].data;
        if (image.m_runs.empty() || image.m_runs.back().end() != address)
            image.m_runs.push_back(HexRun{address, {}});
        auto& bytes = image.m_runs.back().bytes;
        bytes.insert(bytes.end(), data.begin(), data.end());
    }
    // Moved only after the runs are built, because the loop above copies from reader.records.
    image.m_records = std::move(reader.records);
    return image;
}

std::optional<HexImage> ReadHexFile(const std::string& path, const HexLimits& limits, HexProblem* problem)
{
    if (path.empty()) {
        fail(problem, HexFault::NoFile, 0, "No firmware file chosen");
        return std::nullopt;
    }
    // Binary mode keeps CR LF as it is, and the parser handles it.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        fail(problem, HexFault::CannotOpen, 0, "Cannot open " + path);
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    bool readFailed = false;
    bool tooLarge = false;
    for (;;) {
        const size_t n = std::fread(chunk, 1, sizeof chunk, f);
        text.append(chunk, n);
        // Checked after each append, so the text can exceed the cap by up to one chunk before the
        // file is refused.
        if (static_cast<long>(text.size()) > kMaxFileBytes) {
            tooLarge = true;
            break;
        }
        // A short read means end of file or an error, and ferror tells which. A file whose size is
        // an exact multiple of the chunk ends on a later read that returns 0.
        if (n < sizeof chunk) {
            readFailed = std::ferror(f) != 0;
            break;
        }
    }
    std::fclose(f);
    if (tooLarge) {
        fail(problem, HexFault::TooLarge, 0, "The file is too large for a firmware file");
        return std::nullopt;
    }
    if (readFailed) {
        fail(problem, HexFault::CannotOpen, 0, "Cannot read " + path);
        return std::nullopt;
    }
    return ParseHexText(text, limits, problem);
}

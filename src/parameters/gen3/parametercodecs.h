#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Wire formats of the boards' parameter registers: the blocks they report and the two
// register writes they take. Pure functions over bytes; the editor engine does the I/O.

// One 3-byte record of a parameter block: register id, high byte, low byte.
struct ParameterRecord {
    uint8_t id = 0;
    uint8_t high = 0;
    uint8_t low = 0;
    uint16_t value() const { return static_cast<uint16_t>(high * 256 + low); }
};

// The records of a plain parameter block (two header bytes, 3-byte records, closing id 0)
// of `length` bytes. Only complete records are returned; the closing id and anything
// after it are not records.
std::vector<ParameterRecord> DecodeParameterRecords(const uint8_t* block, uint32_t length);

// Folds a shared-line block of n bytes (two header bytes, 5-byte nibble groups, closing
// id) in place into the plain form and returns the plain length (3k + 3 for k groups).
// The value bytes behind the closing id are cleared, never taken from stale memory.
uint32_t FoldNibbleRecords(uint8_t* buffer, uint32_t n);

// Highest speed a SpeedByte carries (units of 100 Hz).
constexpr uint32_t kMaxSpeed = 31;
// 0x80 + (speed & 0x1F); a speed of 0 goes out as 1.
uint8_t SpeedByte(uint32_t speed);
// The speed a SpeedByte of `speed` actually carries (what the field shows afterwards).
uint32_t SpeedSent(uint32_t speed);
uint32_t SpeedFromByte(uint8_t byte);

// Up to seven on/off flags in bits 0-6, bit 7 always set; a flag counts only when it is
// exactly 1.
uint8_t FlagByte(const uint32_t* flags, size_t count);
// Bits 0-6 back into `count` flags (bit 7 ignored).
void FlagsFromByte(uint8_t byte, uint32_t* flags, size_t count);

// Highest value of the five digits of a DecimalSetCommand.
constexpr uint32_t kMaxDecimalCommandValue = 99999;
// Register letters, "%05d" and a zero byte: 8 bytes. Nothing when the value does not fit
// five digits or the register name is not two characters.
std::optional<std::vector<uint8_t>> DecimalSetCommand(std::string_view reg, uint32_t value);
// Register letters, two raw bytes and a zero byte: 5 bytes. The board returns the first
// byte as the record's low byte and the second as its high byte.
std::vector<uint8_t> BytePairSetCommand(std::string_view reg, uint8_t first, uint8_t second);

// The register's name on the wire: its id as two upper-case hex digits ("E3", "D5").
std::string RegisterName(uint8_t id);

// Folds an 11-byte shared-line counter reply (two echo bytes, eight nibble characters)
// in place into the 7-byte plain form.
void FoldCounterReply(uint8_t* reply);
// The counter of a complete 7-byte counter reply, least significant byte first.
uint32_t CounterFromReply(const uint8_t* reply);

// --- The earlier controllers' forms --------------------------------------------------

// The three stepper-motor speeds of one register (units of 100 Hz, 5 bits each). The
// first command byte carries speed 2 and the top bits of speed 3 and returns as the
// record's high byte; the second carries speed 1 and the low bits of speed 3.
struct StepperSpeeds {
    uint32_t speed1 = 0, speed2 = 0, speed3 = 0;
};
struct SpeedPairBytes {
    uint8_t first = 0, second = 0;
};
SpeedPairBytes StepperSpeedPair(const StepperSpeeds& speeds);
StepperSpeeds StepperSpeedsFromRecord(uint8_t high, uint8_t low);

// A data byte must never read as a line feed; what goes out instead.
enum class LineFeedRule : uint8_t {
    ByThirdSpeed, // 0x2A while the module has a third speed, else 0x8A
    Always8A,
    Unchanged,
};
uint8_t ReplaceLineFeed(uint8_t byte, LineFeedRule rule, bool thirdSpeed);

// Two decimal digits as a board returns a "%02d" set: the low nibble of each byte.
uint32_t TwoDigitsFromRecord(uint8_t high, uint8_t low);
// Register letters and `digits` decimal digits ("E7%02d") with the zero byte; nothing when
// the value does not fit.
std::optional<std::vector<uint8_t>> ShortSetCommand(std::string_view reg, uint32_t value, int digits);
// Register letters, the value's high byte, its low byte and the zero byte: 5 bytes.
std::vector<uint8_t> RawWordCommand(std::string_view reg, uint16_t value);

// Four characters that carry one nibble each in their low four bits, most significant
// first (the reply to "F4" from its third byte).
uint16_t NibbleWord(const uint8_t* chars);

// The release date of an identity: day, month and year.
struct ReleaseDate {
    unsigned day = 0, month = 0, year = 0;
};
// Later by year, then month, then day.
bool DateAfter(const ReleaseDate& date, const ReleaseDate& limit);
// Where the date stands in a release text ("03.10 - 12.11.2013 ..."): at a fixed place, or
// one place further on when the minor version has three digits (the sixth character is
// then not a blank).
enum class DateForm : uint8_t { Fixed, ShiftAfterLongMinor };
// The date DD.MM.YYYY at its place; nothing when the text is too short there or the date
// is malformed (not digits and points, a day or month out of its range).
std::optional<ReleaseDate> ParseReleaseDate(std::string_view releaseText, DateForm form);

// The decimal number at the start of text (leading blanks and a sign allowed, stops at
// the first non-digit). Nothing when there is no digit. Stops at count bytes; values
// beyond 32 bits are cut to their low 32 bits the way a 32-bit field would hold them.
std::optional<int64_t> LeadingDecimal(const uint8_t* text, uint32_t count);

#pragma once
#include "editordescription.h"
#include "seriallink.h"

#include <cstdint>
#include <string>
#include <vector>

// The exchanges of a generation-3 editor with its board on g_ComHandle. Replies land in
// g_ReplyBuffer and g_ReplyLength; only complete replies are used.

enum class ReadOutcome { Ok, WriteFailed, NoReply };

// The module address an editor puts in front of its reads and before its sets: "AC3",
// "AD3", or empty when the line is not shared or the editor does not address that kind.
std::string ReadPrefix(Addressing addressing);
std::string SetPrefix(Addressing addressing);

// The bytes of a read request: "F9", or on a shared line the address prefix in front
// ("AD3F9"), with `sharedSuffix` appended on a shared line ("AD3FC1"), and the zero byte.
std::vector<uint8_t> EditorRequest(const char* code, const char* sharedSuffix = "",
                                   Addressing addressing = Addressing::AcOrAd);

// Reads a shared-line block (two header bytes, 5-byte nibble groups up to the closing id)
// into buffer and folds it to the plain form. Stops at a short or failed group and when
// the buffer cannot take another group; true only for a block that closed.
bool ReadNibbleBlock(const ComHandle& handle, uint8_t* buffer, size_t capacity, uint32_t* plainLength);

// Asks for one page ("FC"/"FB"; "FC1"/"FB1" with the prefix on a shared line) and reads
// it into g_ReplyBuffer; g_ReplyLength is the plain block's length. Ok only for a block
// that closed.
ReadOutcome ReadParameterPage(Page page);
// The same for any page request: the plain request on a plain line or an unaddressed read,
// the shared one (answered in nibble groups) behind the read prefix.
ReadOutcome ReadParameterBlock(const BlockRequest& request, Addressing addressing);

ReadOutcome ReadSerialNumber(uint32_t* serial, Addressing addressing = Addressing::AcOrAd);
// "AE" instead of a counter gives 0 (the rest of the refusal is read up to its line feed).
ReadOutcome ReadGlobalCounter(uint32_t* counter, Addressing addressing = Addressing::AcOrAd,
                              CounterForm form = CounterForm::NibblesOnSharedLine);
ReadOutcome ReadEditorRelease(std::string* releaseText, Addressing addressing = Addressing::AcOrAd);
// A value of four nibble characters (the request echoed, the characters, the zero byte).
ReadOutcome ReadExtendedValue(const std::string& request, uint16_t* value, Addressing addressing);
// "F0<channel>" without any prefix; the reading must echo the request and end in a line feed.
ReadOutcome ScanAdcReading(int channel, uint32_t* value);

// A two-letter request ("F9", "FE") answered by its echo, a decimal number and the zero
// byte: read up to the zero byte (replyLength 0) or exactly replyLength bytes. Ok only for a
// complete reply that echoes the request.
ReadOutcome ReadDecimalReply(const char* code, uint32_t replyLength, int64_t* value);
// The scan values "FB": exactly six bytes, the echo, then the foil-and-label value at byte 3
// and the foil-only value at byte 4.
ReadOutcome ReadScanValues(uint8_t* foil, uint8_t* label);
// A measurement request of three characters ("E90", "F01") as four bytes without any prefix,
// a 500 ms pause (the board measures), then ReadScanValues. "Cannot write to COM" when the
// request cannot be written.
ReadOutcome MeasureScanValues(const std::string& request, uint8_t* foil, uint8_t* label);

// A register write or other request without a reply: on a shared line the 3-byte address
// prefix as a write of its own, then the command in one plain write, which must have left
// the line before the call returns (a purge would discard it). "Cannot write to COM" when
// a write fails or the bytes do not leave within the reply time-out.
bool SendRegisterCommand(const std::vector<uint8_t>& command);
// The same with the given prefix (empty: none).
bool SendRegisterCommand(const std::vector<uint8_t>& command, const std::string& prefix);

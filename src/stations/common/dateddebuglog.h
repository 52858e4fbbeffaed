#pragma once
#include <cstddef>
#include <string>

// The dated traces of the station and line tests: one line per request sent or reply
// read, appended to "<yyyymmdd> <name>" in the working directory ("Encoder.dbg" for the
// card side, "Affixer.dbg" for the paper side). The file is opened and closed for every
// line, so a run's trace is on disk as it goes.
constexpr const char* kEncoderLog = "Encoder.dbg";
constexpr const char* kAffixerLog = "Affixer.dbg";

// The dated file name of a log for the date now (LocalNow()).
std::string DebugLogFileName(const std::string& name);

// Appends "HH:MM:SS,mmm  -> text" (sent) or "HH:MM:SS,mmm  <- text" (received), ended by
// CR LF. The text is the first `length` bytes of `text`, up to a zero byte among them,
// without up to two trailing CR/LF characters. Only those bytes are read, and the
// caller's buffer is never changed, so a reply can be logged before it is interpreted.
// The date of the file name and the time of the line are one reading of the clock.
// 1 when the line was written; 0 when the file cannot be opened or written (nothing is
// reported: the trace must never stop a test).
int WriteDebugLog(const std::string& name, bool received, const void* text, size_t length);

// The text a line carries for these bytes (the same rule, for tests and the fuzzer).
std::string DebugLogText(const void* text, size_t length);

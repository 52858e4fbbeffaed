#pragma once
#include "globals.h"

#include <string>

// The settings file COM.CFG in the working directory: "[COM-CFG]", then one KEY=value
// line per setting, CR LF line ends, code page 1252 bytes, numbers in the C locale.
// Besides the main line's settings in globals.h it keeps the fields below, which the
// command line, the sniffer and the flash tools own.

constexpr int kRS232CommandCount = 17;

// The RS232 command line's texts: 1 to 6 (index 0 to 5) its edit lines, 7 to 17 its
// stored commands.
extern std::string g_RS232Commands[kRS232CommandCount];

struct SnifferSettings {
    int portA = 0;     // "SnifferPort1"
    int portB = 0;     // "SnifferPort2"
    LineSettings line; // one line setting for both ports
};
extern SnifferSettings g_SnifferSettings;

struct FlashC165Settings {
    std::string firmwareFile; // "FirmwareFile"
    int port = 0;             // "FlashPort"
};
extern FlashC165Settings g_FlashC165;

struct FlashXC800Settings {
    std::string firmwareFile; // "FirmwareFile2"
    int port = 0;             // "FlashPort2"
    int linSupport = 0;       // "LINSupport2", 0 or 1
    int baud = 115200;        // "PortBaud2"
};
extern FlashXC800Settings g_FlashXC800;

// The parameter editors' save folder is g_LastSaveDir (globals.h).

// Sets every setting to its default (the main port stays when it came from the command
// line), then reads the file. The "COM=" line selects and probes its port unless the
// command line gave one. A missing file leaves the defaults; true when the file was read.
// Stored commands are cut to 255 characters and paths to 259; the addressing flags read
// any number but 0 as on; a number its field cannot hold leaves the field's default.
bool LoadComSettings(const std::string& path = "COM.CFG");
// Writes every setting (temporary file, then renamed over the old one, keeping its
// permissions). When the file cannot be written, or the existing file may not be (no
// write permission for us, or no write bit at all), the technician is told, the old
// file stays as it was and the result is false.
bool SaveComSettings(const std::string& path = "COM.CFG");

// The file's bytes for the current settings (what SaveComSettings writes).
std::string ComSettingsText();
// Applies the lines of a settings file's bytes to the settings (without resetting them
// first).
void ApplyComSettingsText(const std::string& bytes);
// Every setting back to its default, the main port included unless it came from the
// command line.
void ResetComSettings();

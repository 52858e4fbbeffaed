#pragma once
#include "serialport.h"

#include <cstdint>
#include <string>

// Program-wide state shared by the main frame and every tool.

struct LineSettings {
    uint32_t baud = 9600;
    uint8_t dataBits = 8;
    uint8_t parity = 0;   // 0 none, 1 odd, 2 even
    uint8_t stopBits = 0; // 0 one, 1 one and a half, 2 two
};

constexpr int kMaxPort = 100;
// Lowest and highest COM port the program takes from the command line and the settings.
constexpr unsigned kFirstUserPort = 1;
constexpr unsigned kLastUserPort = 99;
constexpr size_t kReplyBufferSize = 532;

extern ComHandle g_ComHandle;  // main serial line, opened by the main frame's port guard
extern ComHandle g_ComHandle2; // second line of the two-port tools
extern uint8_t g_CurrentPort;  // 0 = none
extern int g_PortPresent[kMaxPort + 1];
extern int g_PortFromCommandLine;
extern LineSettings g_LineSettings;
extern double g_ReplyTimeout; // seconds
extern double g_PrintDelay;   // milliseconds
extern int g_BusMode;         // module addressing on a shared line
extern int g_BusPrefixAC;     // "AC%u" instead of "AD%u"
extern unsigned g_BusAddress; // 0 to 9

extern uint8_t g_ReplyBuffer[kReplyBufferSize];
extern uint32_t g_ReplyLength;
extern uint32_t g_BytesTransferred;

extern int g_Busy;
extern int g_StopRequest;
extern uint32_t g_StatusCode;
extern char g_StatusText[256];

extern std::string g_ProgramName;
// Directory of the last parameter sheet saved, without a trailing separator; empty: none
// yet. The settings file keeps it as "StoragePath".
extern std::string g_LastSaveDir;
extern int g_VariantActive;

// Restores every value above to its start-up default (tests use it between cases).
void ResetSharedState();

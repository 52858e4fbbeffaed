/*
 * Defines the program-wide line, reply and status state with its start-up defaults.
 * ResetSharedState puts back every value except g_ProgramName and g_VariantActive.
 */
#include "globals.h"

#include <cstring>

ComHandle g_ComHandle;
ComHandle g_ComHandle2;
unsigned g_PortNumberA = 0;
unsigned g_PortNumberB = 0;
uint8_t g_CurrentPort = 0;
int g_PortPresent[kMaxPort + 1] = {};
int g_PortFromCommandLine = 0;
LineSettings g_LineSettings;
// These defaults are repeated in ResetSharedState, so a change here must be made there too.
double g_ReplyTimeout = 15.0;
double g_PrintDelay = 1.0;
int g_BusMode = 0;
int g_BusPrefixAC = 0;
unsigned g_BusAddress = 0;

uint8_t g_ReplyBuffer[kReplyBufferSize] = {};
uint32_t g_ReplyLength = 0;
uint32_t g_BytesTransferred = 0;

int g_Busy = 0;
int g_StopRequest = 0;
uint32_t g_StatusCode = 0;
char g_StatusText[256] = {};

std::string g_ProgramName;
std::string g_LastSaveDir;
int g_VariantActive = 0;

void ResetSharedState()
{
    g_ComHandle.reset();
    g_ComHandle2.reset();
    g_PortNumberA = 0;
    g_PortNumberB = 0;
    g_CurrentPort = 0;
    // memset with sizeof covers the whole array, kMaxPort + 1 entries, so the index runs from 0 to
    // kMaxPort.
    std::memset(g_PortPresent, 0, sizeof g_PortPresent);
    g_PortFromCommandLine = 0;
    g_LineSettings = LineSettings{};
    g_ReplyTimeout = 15.0;
    g_PrintDelay = 1.0;
    g_BusMode = 0;
    g_BusPrefixAC = 0;
    g_BusAddress = 0;
    // The reply buffer is zeroed again, so each test case starts without the previous reply's
    // bytes.
    std::memset(g_ReplyBuffer, 0, sizeof g_ReplyBuffer);
    g_ReplyLength = 0;
    g_BytesTransferred = 0;
    g_Busy = 0;
    g_StopRequest = 0;
    g_StatusCode = 0;
    std::memset(g_StatusText, 0, sizeof g_StatusText);
    g_LastSaveDir.clear();
}

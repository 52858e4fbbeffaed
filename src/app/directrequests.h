#pragma once
#include "serialport.h"

#include <string>

// The four requests of the Test menu that talk to the board without a dialog and show
// their outcome in the message line: serial number, release, global counter and reset.
enum class DirectRequest { SerialNumber, Release, GlobalCounter, Reset };

enum class DirectResult {
    Ok,          // a complete reply is shown (Reset: the request was written)
    WriteFailed, // "Cannot write to COM"
    NoReply,     // "No reply": nothing, or no complete reply, within the reply time-out
};

// The running text shown while the request is on its way.
const char* DirectRequestRunningText(DirectRequest request);

// Runs one request on the open line: purges it, shows the running text, writes the
// request (after the module address prefix on a shared line) and reads the reply into
// g_ReplyBuffer. Only a complete reply is shown; a failure is reported in a message box
// and never leaves bytes of an earlier reply in the message line.
DirectResult RunDirectRequest(const ComHandle& handle, DirectRequest request);

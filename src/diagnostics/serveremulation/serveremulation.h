#pragma once
#include "pagesink.h"
#include "serverframes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// 1 while the server loop runs; a second Start is then ignored.
extern int g_ServerRunning;
// 1: the server loop shall end (Stop, Escape, the close box, a port failure).
extern int g_ServerStop;

// The PC as the host a machine asks for print data, without its window. On the main line
// (g_ComHandle, opened by the main frame) each request frame is answered with the next
// identifier of the table, after one sheet with that identifier and the request's data
// has been handed to the sheet printer.
class ServerEmulation {
public:
    // Most bytes one pass reads off the line.
    static constexpr size_t kReadChunk = 512;

    enum class End {
        Ignored,     // a loop was already running
        NoPrinter,   // no sheet printer ("Cannot open printer port" was said)
        Stopped,     // g_ServerStop
        PortFailed,  // "Cannot retrieve COM-Porperties !"
        ReadFailed,  // "Cannot Read data COM ": a request stopped coming, or the read failed
        WriteFailed, // "Cannot write to COM": an answer did not go out
    };

    // The server loop: sets up the sheet printer, calls onRunning, then answers requests
    // until g_ServerStop is set or the line fails. Each pass takes one window event, so
    // the window and its Stop stay usable; with nothing to do it sleeps on the line for a
    // few milliseconds. Every Start begins with the table's first identifier.
    End run(const std::function<void()>& onRunning = {});

    // The table index of the identifier the next request gets.
    int nextIndex() const { return m_index; }

private:
    enum class Pass { Go, End };
    Pass pass(End& end);
    bool answer(const std::vector<uint8_t>& bytes, End& end);

    std::unique_ptr<PageSink> m_sink;
    ServerFrameReader m_reader;
    std::vector<uint8_t> m_pending; // read off the line, not yet taken by the reader
    size_t m_taken = 0;
    int64_t m_lastByteMs = 0;
    int m_index = 0;
};

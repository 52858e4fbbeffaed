#pragma once
#include "serialport.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

// The two-port sniffer without its window. Each port has a reader thread that waits on
// its line, takes whatever has arrived in one read, logs it with the time to the day's
// ".LOG" and queues it for the panes, 20 bytes to a pane line; after a read that took
// bytes it lets the next ones gather for 20 ms. The window drains the queue on its own
// timer. The threads never touch a widget.
//
// g_SnifferLock guards everything below, the queue and the log. A thread holds it for
// the whole handling of one chunk, so chunks of the two ports never interleave.

enum class SnifferSide : uint8_t { A = 1, B = 2 };

extern std::mutex g_SnifferLock;
extern int g_SnifferRunA, g_SnifferRunB;     // 1 while that thread shall go on
extern int g_SnifferAliveA, g_SnifferAliveB; // 1 until that thread has left its loop
extern int g_SnifferHexMode;                 // 1: the log shows chunks in hexadecimal
extern int g_SnifferLineCount;               // bytes on the current pane line, 0 to 19

constexpr int kSnifferLineBytes = 20;
// Most bytes one read takes.
constexpr size_t kSnifferReadChunk = 8095;
// The panes are a view and keep the newest lines only, an unfinished last line counted;
// the day's log keeps every byte. A technician leaves the sniffer running for hours.
constexpr size_t kSnifferPaneLines = 10000;

// One insertion into both panes, in the colour of the port it came from: the bytes in
// hexadecimal ("41 42 ") and as characters ("AB"); a full line ends in a line feed.
struct SnifferPiece {
    SnifferSide side;
    std::string hex;
    std::string chars;
};

// What the threads have queued for the window since it last looked: at most the panes'
// newest kSnifferPaneLines lines, so a window that cannot look for a while (a message
// box is open) does not pile up what it would drop anyway.
struct SnifferOutput {
    std::deque<SnifferPiece> pieces;
    // Older lines were dropped from the queue: the pieces start a line of their own and
    // fill the panes, so what the panes held goes.
    bool dropped = false;
    bool lostA = false; // the line of that port has vanished; its thread has ended
    bool lostB = false;
    std::string logProblem; // empty while the log is written
};

// A chunk received on a port: logged and queued for the panes. Takes the lock.
void SnifferTakeChunk(SnifferSide side, const uint8_t* data, size_t count);

enum class SnifferRead { Data, Nothing, Lost };
// One pass of a reader thread without its wait: the port's queue, one read of at most
// kSnifferReadChunk bytes, SnifferTakeChunk. Lost when the line's state or the read fails.
SnifferRead SnifferReadOnce(SnifferSide side, SerialPort& port);

// Starts the reader threads of port A (port) and port B (port2). The run and alive flags
// are set before the threads start, so a stop right after still ends both.
void StartSnifferThreads(ComHandle portA, ComHandle portB);
// Clears both run flags and waits until both threads have ended. The threads never
// wait on the window, so this cannot deadlock; it takes at most one wait slice.
void StopSnifferThreads();
bool SnifferThreadsRunning();

// Hands over what was queued (and empties the queue). Takes the lock.
SnifferOutput TakeSnifferOutput();
// Clear: the next byte starts a new pane line; nothing queued is shown any more.
void ClearSnifferLines();
// A window starts: the threads are stopped, the line count and the queue emptied, the
// log's form set (hexMode: "01 AB", else the bytes as characters).
void BeginSnifferRun(bool hexMode);
// Everything back to the program's start, the log folder included (tests).
void ResetSnifferState();

// Where the day's log goes (empty: the working directory). Set before the threads start.
void SetSnifferLogFolder(const std::string& folder);
// The day's log: "%04d%02d%02d.LOG".
std::string SnifferLogName();
// One log line "%02d:%02d:%02d,%03d -> %s" (port A) or "<-" (port B) and CR LF; false
// when the log cannot be written. Called under the lock.
bool AppendSnifferLog(const std::string& text, SnifferSide side);

// The texts of one chunk (tests use them without the queue): the log text, and the
// pane pieces given the bytes already on the current line, which it advances.
std::string SnifferLogText(const uint8_t* data, size_t count, bool hexMode);
std::vector<SnifferPiece> SnifferPanePieces(SnifferSide side, const uint8_t* data, size_t count,
                                            int& lineCount);
// The character a pane and the log show for a byte: "." below 0x20, for 0x7F and 0x80
// to 0x9F, else the byte itself (code page 1252).
char SnifferShownChar(uint8_t byte);

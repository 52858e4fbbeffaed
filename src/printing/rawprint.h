#pragma once
#include "pagesink.h"

#include <memory>
#include <string>

// Raw print jobs: bytes that go to the printer unchanged, for printers that take their
// own commands (the "Evolis" card printers' eject sequence). The program sends them
// through CUPS; tests install a spooler that records them.

// One printer opened for raw jobs.
class RawQueue {
public:
    virtual ~RawQueue() = default;
    // One job with these bytes; false when the spooler refused it.
    virtual bool submit(const std::string& documentName, const std::string& bytes) = 0;
};

class RawSpooler {
public:
    virtual ~RawSpooler() = default;
    // The named printer (its queue name, UTF-8); nothing when there is no such printer.
    virtual std::unique_ptr<RawQueue> open(const std::string& printerName) = 0;
};

RawSpooler& rawSpooler();
void setRawSpooler(RawSpooler* spooler); // nullptr restores CUPS

// The CUPS spooler that CUPS_SERVER (or the system's set-up) names.
RawSpooler& cupsSpooler();

// A card printer that takes the raw eject sequence for every card job, as document
// "Tavo Card"; a refused job is reported in the message line.
std::unique_ptr<PageSink> MakeRawCardSink(std::unique_ptr<RawQueue> queue);

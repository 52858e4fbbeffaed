#pragma once
#include "pagesink.h"
#include "rawprint.h"
#include "uiseams.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// Printers for engine tests: every job an engine prints is kept, in order. A job can be
// refused (the spooler said no) by its index among the jobs offered.
class RecordingPageSink : public PageSink {
public:
    bool print(const PrintJob& job) override
    {
        const int index = static_cast<int>(offered.size());
        offered.push_back(job);
        for (int r : refuse)
            if (r == index) {
                ReportRefusedJob(documentName);
                return false;
            }
        printed.push_back(job);
        return true;
    }
    std::string documentName = "Tavo Card";
    std::vector<int> refuse;       // indexes of offered jobs to refuse
    std::vector<PrintJob> offered; // every job asked for
    std::vector<PrintJob> printed; // the jobs taken
};

// Hands engines sinks that write into one RecordingPageSink, and remembers each set-up.
class RecordingPrinterSetUp : public PrinterSetUp {
public:
    enum class Answer { Ready, Cancelled, CannotOpen };
    RecordingPrinterSetUp() { setPrinterSetUp(this); }
    ~RecordingPrinterSetUp() override { setPrinterSetUp(nullptr); }

    std::unique_ptr<PageSink> chooseCardPrinter(CardPrintChoice choice) override
    {
        cardChoices.push_back(choice);
        if (cardAnswer == Answer::CannotOpen) ShowMessage("Cannot open Printer", MsgIcon::Exclamation);
        if (cardAnswer != Answer::Ready) return nullptr;
        return std::make_unique<Forward>(*this);
    }
    std::unique_ptr<PageSink> openSheetPrinter(const SheetPrinterSetUp& setUp) override
    {
        sheetSetUps.push_back(setUp);
        if (sheetAnswer == Answer::CannotOpen) ShowMessage("Cannot open printer port", MsgIcon::Exclamation);
        if (sheetAnswer != Answer::Ready) return nullptr;
        return std::make_unique<Forward>(*this);
    }

    Answer cardAnswer = Answer::Ready;
    Answer sheetAnswer = Answer::Ready;
    std::vector<CardPrintChoice> cardChoices;
    std::vector<SheetPrinterSetUp> sheetSetUps;
    int sinksOpen = 0; // sinks handed out and not yet released
    RecordingPageSink sink;

private:
    class Forward : public PageSink {
    public:
        explicit Forward(RecordingPrinterSetUp& owner) : m_owner(owner) { ++m_owner.sinksOpen; }
        ~Forward() override { --m_owner.sinksOpen; }
        bool print(const PrintJob& job) override { return m_owner.sink.print(job); }

    private:
        RecordingPrinterSetUp& m_owner;
    };
};

// A spooler that keeps the raw jobs per printer instead of sending them.
class RecordingRawSpooler : public RawSpooler {
public:
    struct Job {
        std::string printer, document, bytes;
    };
    RecordingRawSpooler() { setRawSpooler(this); }
    ~RecordingRawSpooler() override { setRawSpooler(nullptr); }

    std::unique_ptr<RawQueue> open(const std::string& printerName) override
    {
        opened.push_back(printerName);
        if (missing) return nullptr;
        return std::make_unique<Queue>(*this, printerName);
    }

    bool missing = false; // no printer of any name
    bool refuse = false;  // every job refused
    std::vector<std::string> opened;
    std::vector<Job> jobs; // the jobs taken

private:
    class Queue : public RawQueue {
    public:
        Queue(RecordingRawSpooler& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}
        bool submit(const std::string& document, const std::string& bytes) override
        {
            if (m_owner.refuse) return false;
            m_owner.jobs.push_back({m_name, document, bytes});
            return true;
        }

    private:
        RecordingRawSpooler& m_owner;
        std::string m_name;
    };
};

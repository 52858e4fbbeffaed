/*
 * Sends raw bytes to printers through CUPS. The Cups spooler opens a queue only for a name that
 * CUPS knows. Each CupsQueue submit creates a job, starts one raw document, writes the bytes and
 * finishes it. rawSpooler returns whichever spooler setRawSpooler last installed, CUPS by default.
 * A RawCardSink owns one queue, and on every print call it submits the Evolis eject sequence in
 * place of drawing the job.
 */
#include "rawprint.h"

#include <cups/cups.h>

namespace {

class CupsQueue : public RawQueue {
public:
    explicit CupsQueue(std::string name) : m_name(std::move(name)) {}

    bool submit(const std::string& documentName, const std::string& bytes) override
    {
        const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, m_name.c_str(), documentName.c_str(), 0, nullptr);
        // A job id of 0 or less means CUPS refused the job, so no job exists that would need
        // cancelling.
        if (job <= 0) return false;
        // Any status other than HTTP_STATUS_CONTINUE means the document was not started, so the
        // job already created is cancelled.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, m_name.c_str(), job, documentName.c_str(), CUPS_FORMAT_RAW,
                              1) != HTTP_STATUS_CONTINUE) {
            cupsCancelJob2(CUPS_HTTP_DEFAULT, m_name.c_str(), job, 0);
            return false;
        }
        const bool written =
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) == HTTP_STATUS_CONTINUE;
        // The document is finished even after a failed write, which closes the request before the
        // job is cancelled.
        const bool finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, m_name.c_str()) == IPP_STATUS_OK;
        if (written && finished) return true;
        // A job that took only part of the bytes must not print.
        cupsCancelJob2(CUPS_HTTP_DEFAULT, m_name.c_str(), job, 0);
        return false;
    }

private:
    std::string m_name;
};

class Cups : public RawSpooler {
public:
    std::unique_ptr<RawQueue> open(const std::string& printerName) override
    {
        if (printerName.empty()) return nullptr;
        cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr);
        if (!dest) return nullptr;
        // The destination is looked up only to prove that the name exists; the queue keeps nothing
        // but the name.
        cupsFreeDests(1, dest);
        return std::make_unique<CupsQueue>(printerName);
    }
};

Cups cups;
RawSpooler* currentSpooler = &cups;

class RawCardSink : public PageSink {
public:
    explicit RawCardSink(std::unique_ptr<RawQueue> queue) : m_queue(std::move(queue)) {}

    bool print(const PrintJob&) override
    {
        // The PrintJob's contents are ignored: every card gets the same raw bytes under the same
        // document name.
        if (m_queue->submit(kDocument, kEvolisEjectSequence)) return true;
        ReportRefusedJob(kDocument);
        return false;
    }

private:
    static constexpr const char* kDocument = "Tavo Card";
    std::unique_ptr<RawQueue> m_queue;
};

} // namespace

RawSpooler& rawSpooler()
{
    return *currentSpooler;
}

void setRawSpooler(RawSpooler* spooler)
{
    currentSpooler = spooler ? spooler : &cups;
}

RawSpooler& cupsSpooler()
{
    return cups;
}

std::unique_ptr<PageSink> MakeRawCardSink(std::unique_ptr<RawQueue> queue)
{
    if (!queue) return nullptr;
    return std::make_unique<RawCardSink>(std::move(queue));
}

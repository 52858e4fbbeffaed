// The card-mailing line's configuration and job files over arbitrary bytes: every value
// lands in its key's range and every text is one line, what the writer then writes reads
// back to the same configuration, whatever the configuration it is read onto, and what
// the dialog shows of it its data exchange takes back without a refusal.
#include "ombraxconfig.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "ombraxmodel.h"

#include <algorithm>
#include <string>

namespace {

// A configuration whose every value differs from one read from the writer's text.
OmbraxConfig otherThan(const OmbraxConfig& c)
{
    OmbraxConfig other = c;
    for (const ConfigKey& k : OmbraxConfigKeys()) {
        switch (k.kind) {
        case KeyKind::Text:
            *k.text(other) += "\x01";
            break;
        case KeyKind::Positions:
            for (int& p : other.positions)
                p = 1 - p;
            break;
        default:
            *k.number(other) = *k.number(other) == k.low ? k.high : k.low;
            break;
        }
    }
    return other;
}

} // namespace

QUORVEL_FUZZ_TARGET(ombraxconfig)
{
    FuzzRun run;
    OmbraxConfig config;
    ApplyOmbraxConfigText(std::string(reinterpret_cast<const char*>(data), size), config);

    for (const ConfigKey& k : OmbraxConfigKeys()) {
        switch (k.kind) {
        case KeyKind::Text:
            FUZZ_CHECK(k.text(config)->find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
            break;
        case KeyKind::Positions:
            for (int p : config.positions)
                FUZZ_CHECK(p == 0 || p == 1);
            break;
        default:
            FUZZ_CHECK(*k.number(config) >= k.low && *k.number(config) <= k.high);
            break;
        }
    }

    // "[OMBRAX-CFG]" and 35 lines, each ended by CR LF and nothing else breaking a line.
    const std::string text = OmbraxConfigText(config);
    FUZZ_CHECK(text.rfind("[OMBRAX-CFG]\r\n", 0) == 0);
    FUZZ_CHECK(std::count(text.begin(), text.end(), '\n') == 36);
    FUZZ_CHECK(std::count(text.begin(), text.end(), '\r') == 36);
    FUZZ_CHECK(text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0);

    OmbraxConfig reread = otherThan(config);
    ApplyOmbraxConfigText(text, reread);
    FUZZ_CHECK(reread == config);
    FUZZ_CHECK(OmbraxConfigText(reread) == text);

    // The line dialog shows the file's values and takes them back unchanged.
    OmbraxModel shown("unused.cfg");
    shown.config = config;
    OmbraxModel taking("unused.cfg");
    taking.config = otherThan(config);
    int refused = 0;
    FUZZ_CHECK(taking.takeControls(shown.controlValues(), &refused));
    FUZZ_CHECK(taking.config == config);
    FUZZ_CHECK(run.prompt.shown.empty());
}

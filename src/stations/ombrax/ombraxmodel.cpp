/*
 * Keeps the line's configuration and run state and converts them to and from the dialog's control
 * values. takeControls and controlValues both walk the OmbraxConfigKeys table, so each key's kind
 * decides how its control is read and shown. startUp comes first: it writes the colour table, sets
 * printer and print defaults, then reads OMBRAX.CFG over them. The other methods serve the
 * dialog's actions: option rules, job files, resets, the run's finish and stop requests, and the
 * rate and message colours.
 */
#include "ombraxmodel.h"

#include "moduletypes.h"
#include "uiseams.h"

#include <climits>
#include <string_view>

namespace {

// Shown as the printer driver name when no printer is chosen.
const char* const kNotSelected = "not selected";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// A number as the framework's data exchange reads it: blanks around an optional sign and
// digits, nothing else, within an int.
bool parseInteger(std::string_view text, int* value)
{
    // Blanks are trimmed at both ends only; a blank inside, as in "1 2", fails the digit check.
    // Example: "  -42 " gives -42, while "", "+" and "4a" are refused.
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return false;
    long long v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + (c - '0');
        // One above INT_MAX is let through so "-2147483648" can become INT_MIN; "2147483648"
        // passes here and fails the range check after the sign. The check also keeps long digit
        // strings from overflowing v.
        if (v > static_cast<long long>(INT_MAX) + 1) return false;
    }
    v = negative ? -v : v;
    if (v < INT_MIN || v > INT_MAX) return false;
    *value = static_cast<int>(v);
    return true;
}

// The slots of g_ColorTable the line dialog uses (0x00BBGGRR).
void writeLineColours()
{
    // startUp writes these before the dialog builds its brushes and lamp colours from them.
    g_ColorTable[0] = 0xFFFFFF;  // white
    g_ColorTable[1] = 0x000000;  // black
    g_ColorTable[3] = 0x0000FF;  // red
    g_ColorTable[4] = 0xFF0000;  // blue
    g_ColorTable[10] = 0xC8FFC8; // pale green
    g_ColorTable[12] = 0xC8C8FF; // pale red
}

// The folder part of a path, separator included, and the file name without its extension;
// a job name written by the program's Windows predecessor may use backslashes.
void splitJobName(const std::string& path, std::string* folder, std::string* name)
{
    // Example: "C:\jobs\A.CFG" gives folder "C:\jobs\" and name "A"; a path with no separator
    // gives an empty folder.
    const size_t slash = path.find_last_of("/\\");
    *folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // A leading dot is kept, so ".cfg" stays the name; only the last extension goes, "a.b.cfg"
    // giving "a.b".
    if (dot != std::string::npos && dot > 0) file.erase(dot);
    *name = file;
}

} // namespace

FileQuestion SaveJobQuestion(const std::string& jobName, const std::string& workingDir)
{
    FileQuestion q;
    q.title = "Configuration File (*.CFG)";
    q.filterName = "Configuration File(*.CFG)";
    q.pattern = "*.CFG";
    q.defaultSuffix = "CFG";
    std::string folder;
    std::string name;
    splitJobName(jobName, &folder, &name);
    // An empty job name gives the working directory and the initial name ".cfg".
    q.initialDir = folder.empty() ? workingDir : folder;
    q.initialName = name + ".cfg";
    return q;
}

FileQuestion LoadJobQuestion(const std::string& jobFolder)
{
    FileQuestion q;
    q.title = "Load Configuration (*.CFG)";
    q.filterName = "Configuration File(*.CFG)";
    q.pattern = "*.CFG";
    q.defaultSuffix = "CFG";
    q.initialName = "*.cfg";
    q.initialDir = jobFolder;
    return q;
}

std::string JobFolder(const std::string& workingDir)
{
    // A forward slash is appended to the working directory as given.
    return workingDir + "/job";
}

void OmbraxModel::startUp(const std::optional<std::string>& defaultPrinterName)
{
    writeLineColours();
    run.active = 0;
    run.cardSideState = 0;
    run.lampGreen = false;
    run.averageRate = run.actualRate = run.averageShown = run.actualShown = 0;
    // Defaults that values read from the file override; a missing file keeps them without a
    // message, and only an unreadable one is reported.
    config.sheetPrinterDriver = defaultPrinterName ? *defaultPrinterName : kNotSelected;
    config.cardPrinterDriver = kNotSelected;
    config.printText = 0;
    config.printData = 1;
    config.printSheetFrame = config.printCardFrame = 0;
    config.enablePrinterDriverCard = config.fullCardPrint = 0;
    config.printDuplex = config.sheetFeeder = 0;
    if (ReadOmbraxConfigFile(m_configPath, config) == ConfigRead::Unreadable)
        ShowMessage("Cannot read File: " + m_configPath, MsgIcon::Exclamation);
}

bool OmbraxModel::takeControls(const ControlValues& controls, int* refusedControl)
{
    // Works on a copy so a refused number leaves config as it was; controls absent from the values
    // leave their fields unchanged.
    OmbraxConfig taken = config;
    for (const ConfigKey& k : OmbraxConfigKeys()) {
        switch (k.kind) {
        case KeyKind::Text:
            if (auto it = controls.texts.find(k.control); it != controls.texts.end())
                *k.text(taken) = it->second;
            break;
        case KeyKind::Number: {
            auto it = controls.texts.find(k.control);
            if (it == controls.texts.end()) break;
            int value = 0;
            std::string refusal;
            // Example: with a range of 1 to 9, "12" is refused with "Enter an integer between 1
            // and 9." and its control id, and the keys after it are not taken.
            if (!parseInteger(it->second, &value))
                refusal = "Enter an integer.";
            else if (value < k.low || value > k.high)
                refusal = "Enter an integer between " + std::to_string(k.low) + " and " +
                          std::to_string(k.high) + ".";
            if (!refusal.empty()) {
                ShowMessage(refusal, MsgIcon::Exclamation);
                if (refusedControl) *refusedControl = k.control;
                return false;
            }
            *k.number(taken) = value;
            break;
        }
        case KeyKind::Flag:
            if (auto it = controls.checks.find(k.control); it != controls.checks.end())
                *k.number(taken) = it->second ? 1 : 0;
            break;
        case KeyKind::Choice:
            // The first checked radio in value order wins; with none checked the value stays.
            for (int v = k.low; v <= k.high; ++v)
                if (auto it = controls.checks.find(k.radios[v]); it != controls.checks.end() && it->second) {
                    *k.number(taken) = v;
                    break;
                }
            break;
        case KeyKind::Positions:
            for (int i = 0; i < kCardPositions; ++i)
                if (auto it = controls.checks.find(k.control + i); it != controls.checks.end())
                    taken.positions[static_cast<size_t>(i)] = it->second ? 1 : 0;
            break;
        }
    }
    config = std::move(taken);
    return true;
}

ControlValues OmbraxModel::controlValues() const
{
    ControlValues v;
    // A copy, because the key table's accessors take a non-const configuration and this method is
    // const.
    OmbraxConfig shown = config;
    for (const ConfigKey& k : OmbraxConfigKeys()) {
        switch (k.kind) {
        case KeyKind::Text:
            v.texts[k.control] = *k.text(shown);
            break;
        case KeyKind::Number:
            v.texts[k.control] = std::to_string(*k.number(shown));
            break;
        case KeyKind::Flag:
            v.checks[k.control] = *k.number(shown) != 0;
            break;
        case KeyKind::Choice:
            for (int value = k.low; value <= k.high; ++value)
                v.checks[k.radios[value]] = *k.number(shown) == value;
            break;
        case KeyKind::Positions:
            for (int i = 0; i < kCardPositions; ++i)
                v.checks[k.control + i] = shown.positions[static_cast<size_t>(i)] != 0;
            break;
        }
    }
    return v;
}

UsedOffsets OmbraxModel::offsetsEnabled() const
{
    // No offset is enabled while the positions are disabled.
    return positionsEnabled() ? OffsetsInUse(config.positions) : UsedOffsets{};
}

void OmbraxModel::positionClicked(int index)
{
    ApplyPositionClick(config.positions, index);
}

void OmbraxModel::waitOptionClicked(int control)
{
    // Example: turning on "wait for online feeder" clears the other two; turning one off, or
    // clicking any other control, changes nothing.
    int* const options[] = {&config.waitForCard, &config.waitForOnlineFeeder, &config.wait2ForOnlineFeeder};
    const int controls[] = {1116, 1119, 1121};
    int* clicked = nullptr;
    for (int i = 0; i < 3; ++i)
        if (controls[i] == control) clicked = options[i];
    if (!clicked || !*clicked) return;
    for (int* option : options)
        if (option != clicked) *option = 0;
}

void OmbraxModel::printerDriverCardClicked()
{
    // Full print needs the card printer driver enabled.
    if (!config.enablePrinterDriverCard) config.fullCardPrint = 0;
}

void OmbraxModel::close()
{
    if (!WriteOmbraxConfigFile(m_configPath, config))
        ShowMessage("Cannot create File: " + m_configPath, MsgIcon::Exclamation);
    // The configuration is written first; a failed write is reported, yet the stop request is
    // still set.
    if (run.active) run.stop = 1;
}

bool OmbraxModel::saveJob(const std::string& path)
{
    // The file gets its own path as job name, but config takes that name only after the write has
    // succeeded.
    OmbraxConfig saved = config;
    saved.jobName = path;
    if (!WriteOmbraxConfigFile(path, saved)) {
        ShowMessage("Cannot create File: " + path, MsgIcon::Exclamation);
        return false;
    }
    config.jobName = path;
    return true;
}

bool OmbraxModel::loadJob(const std::string& path)
{
    // ReadOmbraxConfigFile changes config only on a whole read, so a missing or an unreadable file
    // leaves it as it was and is reported.
    if (ReadOmbraxConfigFile(path, config) == ConfigRead::Read) return true;
    ShowMessage("Cannot read File: " + path, MsgIcon::Exclamation);
    return false;
}

OmbraxModel::Reset OmbraxModel::runReset(const std::function<ResetResult()>& reset)
{
    // run.active marks a reset as well as a batch, so only one runs at a time; any result other
    // than Done counts as failed.
    if (run.active) return Reset::Ignored;
    run.active = 1;
    const ResetResult result = reset();
    run.active = 0;
    return result == ResetResult::Done ? Reset::Done : Reset::Failed;
}

OmbraxModel::Reset OmbraxModel::resetCardSide()
{
    return runReset([this] { return ResetCardSide(config.cardPort); });
}

OmbraxModel::Reset OmbraxModel::resetPaperSide()
{
    return runReset([this] { return ResetPaperSide(config.paperPort, config.firmware); });
}

void OmbraxModel::finish()
{
    // Only the first request counts; a later state is left as it is.
    if (run.cardSideState == 0) run.cardSideState = 1;
}

FieldColours OmbraxModel::rateColours(uint32_t rate, uint32_t& shown)
{
    // Example: shown 120 and rate 150 give Rising and shown becomes 150; a next call with 150
    // gives Default.
    const FieldColours colours = rate > shown   ? FieldColours::Rising
                                 : rate < shown ? FieldColours::Falling
                                                : FieldColours::Default;
    shown = rate;
    return colours;
}

FieldColours OmbraxModel::messageColours() const
{
    // An empty message keeps the default colours.
    if (run.message.empty()) return FieldColours::Default;
    return run.messageIsCardData ? FieldColours::CardData : FieldColours::MachineText;
}

BatchRunner& batchRunner()
{
    // One runner shared by every caller; it stays empty until one is stored, which the dialog
    // checks before starting a batch.
    static BatchRunner runner;
    return runner;
}

#pragma once
#include "filechooser.h"
#include "linereset.h"
#include "ombraxconfig.h"
#include "positionrules.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

// What the line dialog and the batch run share while the dialog is open: the run's flags
// and the values the dialog shows for it. The run writes them; the dialog shows them
// whenever the run asks it to.
struct LineRunStatus {
    int active = 0;            // a batch or a reset is under way
    int stop = 0;              // stop request: "Stop", Escape, "Close" during a run
    uint8_t cardSideState = 0; // 0 running, 1 finish requested, 2 finishing, 3 card side done
    bool lampGreen = false;    // the run lamp: green while a batch runs
    uint32_t averageRate = 0;  // cards per hour
    uint32_t actualRate = 0;
    uint32_t averageShown = 0; // the rates as last shown, for their colours
    uint32_t actualShown = 0;
    std::string cards;   // the read-only texts "cards", "time ellapsed", "cph (average)",
    std::string elapsed; // "cph (actual)"
    std::string average;
    std::string actual;
    std::string message; // the message field
    bool messageIsCardData = false;
};

// How a coloured field of the dialog looks (colours of g_ColorTable).
enum class FieldColours {
    Default,
    Rising,      // a rate above its last shown value: pale green on black
    Falling,     // below it: pale red on black
    CardData,    // the message field with card data: white on blue
    MachineText, // the message field with a machine message: red on white
};

// What the dialog's controls hold, by control id: edit and combo texts, box and radio states.
struct ControlValues {
    std::map<int, std::string> texts;
    std::map<int, bool> checks;
};

// The save and open questions of the job files (asked through the file-chooser seam).
// Save: the folder and name of the current job (a name without a folder starts in the
// working directory), with ".cfg".
FileQuestion SaveJobQuestion(const std::string& jobName, const std::string& workingDir);
// Load: the folder "job" of the working directory.
FileQuestion LoadJobQuestion(const std::string& jobFolder);
std::string JobFolder(const std::string& workingDir);

// The card-mailing line dialog without its widgets: the configuration, the rules between
// its controls, its files and the resets of both sides.
class OmbraxModel {
public:
    explicit OmbraxModel(std::string configPath = "OMBRAX.CFG") : m_configPath(std::move(configPath)) {}

    OmbraxConfig config;
    LineRunStatus run;

    // The dialog's start: colours, run values cleared, the sheet printer's name (the
    // system's default printer, or "not selected"), the card printer "not selected", the
    // print options reset, then OMBRAX.CFG when there is one.
    void startUp(const std::optional<std::string>& defaultPrinterName);

    // Data exchange. takeControls reads every control in table order; a value that is no
    // number or out of its range is refused with the framework's message, nothing is taken
    // and the refused control is named. controlValues is what the controls show.
    bool takeControls(const ControlValues& controls, int* refusedControl = nullptr);
    ControlValues controlValues() const;

    // Which controls are enabled.
    bool positionsEnabled() const { return config.cardAction == RUN_CARD_AND_PAPER; }
    UsedOffsets offsetsEnabled() const;
    bool fullPrintEnabled() const { return config.enablePrinterDriverCard != 0; }
    // While a batch or reset runs: no printer choice, no job file, no change of run mode.
    bool runLocked() const { return run.active != 0; }
    // Whether the card steps print the full card page.
    bool fullCardPrint() const { return config.enablePrinterDriverCard && config.fullCardPrint; }

    // The controls' own rules, after takeControls has taken the click.
    void positionClicked(int index);
    void waitOptionClicked(int control); // 1116, 1119 or 1121: a ticked one clears the other two
    void printerDriverCardClicked();     // unticked: "Full Print" goes off too
    void sheetPrinterChosen(const std::string& name) { config.sheetPrinterDriver = name; }
    void cardPrinterChosen(const std::string& name) { config.cardPrinterDriver = name; }

    // "Close": writes OMBRAX.CFG ("Cannot create File: %s" when it cannot) and asks a
    // running batch to stop.
    void close();
    // "Save": the job file at path with the job name set to that path. The job name
    // changes only when the file was written ("Cannot create File: %s" otherwise).
    bool saveJob(const std::string& path);
    // "Select": the job file's keys over the current values; nothing changes when the file
    // cannot be read ("Cannot read File: %s").
    bool loadJob(const std::string& path);

    // The Reset buttons; ignored (Ignored) while a batch or another reset runs.
    enum class Reset { Ignored, Done, Failed };
    Reset resetCardSide();
    Reset resetPaperSide();

    void stop() { run.stop = 1; }
    // Asks the card side to finish its sheet; only a running card side takes it.
    void finish();

    // Colours of the coloured fields. A rate's colour compares it with its last shown
    // value, which then becomes the rate.
    FieldColours averageColours() { return rateColours(run.averageRate, run.averageShown); }
    FieldColours actualColours() { return rateColours(run.actualRate, run.actualShown); }
    FieldColours messageColours() const;

    const std::string& configPath() const { return m_configPath; }

private:
    static FieldColours rateColours(uint32_t rate, uint32_t& shown);
    Reset runReset(const std::function<ResetResult()>& reset);
    std::string m_configPath;
};

// The batch run behind "Start Batch": runs until the batch has ended and calls show()
// whenever the dialog should show the run's values. Installed by the batch run's library;
// "Start Batch" stays disabled while there is none.
using BatchRunner = std::function<void(OmbraxModel& model, const std::function<void()>& show)>;
BatchRunner& batchRunner();

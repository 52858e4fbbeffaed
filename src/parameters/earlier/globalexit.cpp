/*
 * Builds, once, the description of the earlier controllers' output-module editor and hands it out
 * by reference. build() works in stages: first it lays out the controls, then the fields, the
 * registers, the identity sequence, the per-module caption entries and the print sheet, all
 * through the control and field numbers of the GlobalExit namespace. The module-entry helpers
 * supply the captions that differ between the two newer output transports, the older one and the
 * two collectors. Field numbers are positional, so fields must be pushed in the order that
 * RowField, SpeedField, FlagField and kFolderField expect.
 */
#include "globalexit.h"

#include "descriptionbuilder.h"
#include "earlierbuilder.h"
#include "globalv3exit.h"

using namespace GlobalExit;

namespace {

// Module types given to the output-transport entries and to the collector entries.
constexpr ModuleType kOutput = 23, kCollector = 24;
// Release threshold used as the first member of counterRule in build(); the second member is left
// empty.
constexpr ReleaseDate kCounterSince{12, 11, 2013};
// The newer output transports name flags 1 and 2 otherwise from 05.08.2014 on.
constexpr ReleaseDate kLidSensorSince{4, 8, 2014};
// The eleven flags in screen order. The check boxes, flag fields and sheet rows are all produced
// from this list, so the eighth entry (flag 12) lands at FlagField(12) = 26, right after
// FlagField(7) = 25.
constexpr int kFlagNumbers[11] = {1, 2, 3, 4, 5, 6, 7, 12, 13, 14, 15};

int caption(int row)
{
    // Rows are numbered 1 to 13 while kRows is zero-based, so row 1 reads kRows[0]; only rows in
    // that range are valid.
    return kRows[row - 1].caption;
}

// Flags 12 to 15 keep their template captions (and stay disabled) for every module but the
// newer output transports.
void keepDevCaptions(ModuleEntry& e)
{
    // The text is DevText(n), the same text build() puts on these check boxes, so the entry
    // repeats what the template shows.
    for (int n = 12; n <= 15; ++n)
        e.captions.push_back({Flag(n), DevText(n), kCaptionOnly});
}

// Shared by both newer transport keys. Rows 1 to 5, motors 1 and 2 and flags 3 to 7 and 12 to 15
// are named the same for both, and this is the only entry that lists kUnlock.
ModuleEntry newerOutputTransport(const std::string& key)
{
    ModuleEntry e{key,
                  "",
                  kOutput,
                  {
                      {caption(1), "Paper offset after stop sensor"},
                      {caption(2), "reject lid steps for open state"},
                      {caption(3), "Folder wait delay"},
                      {caption(4), "Paper offset after stop for camera"},
                      {caption(5), "paper transport output speed"},
                      {kMotorCaptions[0], "reject flap"},
                      {kMotorCaptions[1], "paper transport"},
                      {Flag(3), "collector connected"},
                      {Flag(4), "Deactivate folder by switch"},
                      {Flag(5), "cover switch enabled"},
                      {Flag(6), "fast mode enabled"},
                      {Flag(7), "card affixed check enabled"},
                      {Flag(12), "camera installed"},
                      {Flag(13), "Reject only to next module"},
                      {Flag(14), "generate order number"},
                      {Flag(15), "disable parameter programming"},
                  },
                  {},
                  {kUnlock}};
    // The refinements choose between two caption lists. Row 6 gets the reject-speed text under the
    // "Outputtransport 4" condition and the waiting-time text otherwise.
    Refinement row6{{{"Outputtransport 4"}, std::nullopt},
                    {{{caption(6), "paper transport reject speed"}}},
                    {{{caption(6), "waiting time for setting okay after paper reject"}}}};
    // Row 7 gets a caption only on the "Outputtransport 5" branch; its second list is empty.
    Refinement row7{{{"Outputtransport 5"}, std::nullopt}, {{{caption(7), "paper transport reject speed"}}}, {}};
    // Flags 1 and 2 switch by release rather than by key, and the master texts are the ones the
    // older transport always uses.
    Refinement flags{{{}, kLidSensorSince},
                     {{{Flag(1), "lid sensor installed"}, {Flag(2), "enable error messages"}}},
                     {{{Flag(1), "Master for previous modul"}, {Flag(2), "Master for next modul"}}}};
    e.refinements = {row6, row7, flags};
    return e;
}

// The older transport names only rows 1 and 3 and motor 2, keeps the master texts for flags 1 and
// 2, and has no refinements and no Unlock.
ModuleEntry outputTransport()
{
    ModuleEntry e{"Outputtransport",
                  "",
                  kOutput,
                  {
                      {caption(1), "Paper offset after stop sensor"},
                      {caption(3), "Folder wait delay"},
                      {kMotorCaptions[1], "paper transport"},
                      {Flag(1), "Master for previous modul"},
                      {Flag(2), "Master for next modul"},
                      {Flag(3), "collector connected"},
                      {Flag(4), "Deactivate folder by switch"},
                      {Flag(5), "cover switch enabled"},
                      {Flag(6), "fast mode enabled"},
                      {Flag(7), "cad plug check enabled"},
                  }};
    // Appended after flags 1 to 7, so all eleven flag boxes get a caption for this entry.
    keepDevCaptions(e);
    return e;
}

// One builder for both collectors. Setting four selects "Collector 4", which renames row 1 and
// motor 3 and adds rows 9 to 12 and flag 6; neither variant names flags 1 or 7.
ModuleEntry collector(bool four)
{
    ModuleEntry e{four ? "Collector 4" : "Collector",
                  "",
                  kCollector,
                  {
                      {caption(1), four ? "DC input transport: overrun" : "Flap: steps to reject position"},
                      {caption(2), "steps paper output"},
                      {caption(3), "Folder wait delay"},
                      {caption(4), "steps Y-paper alignement US-Letter"},
                      {caption(5), "steps Y-paper alignement A4"},
                      {caption(6), "Output Delay"},
                      {caption(7), "steps X-paper alignement US-Letter"},
                      {caption(8), "steps X-paper alignement A4"},
                      {kMotorCaptions[0], "sheet belt x-alignement"},
                      {kMotorCaptions[1], "sheet belt logitudinal"},
                      {kMotorCaptions[2], four ? "exit transport" : "reject flap"},
                      {Flag(2), "enable error messages"},
                      {Flag(3), "US-Letter instead A4"},
                      {Flag(4), "Deactivate folder by switch"},
                      {Flag(5), "cover switch enabled"},
                  },
                  {},
                  {},
                  {},
                  true};
    if (four) {
        for (const CaptionDesc& c : std::vector<CaptionDesc>{{caption(9), "delay error -> ready"},
                                                             {caption(10), "optical inspection delay in ms"},
                                                             {caption(11), "exit transport overrun steps"},
                                                             {caption(12), "longitudinal sheet belt speed back"},
                                                             {Flag(6), "enable delay for optical inspection"}})
            e.captions.push_back(c);
    }
    keepDevCaptions(e);
    return e;
}

EditorDescription build()
{
    EditorDescription d = StartEarlierDescription("CParGlobalExitDlg", 206, "Parameter Global Exit Modul", 585, 357);
    AddEarlierHeader(d, kRelease, kSerial, kCounter, kPrint, kSave, kGet);
    AddControl(d, kUnlock, ControlKind::Button, "Unlock", 171, 39, 50, 14);
    // Unlock starts disabled; among the module entries, only the newer transports list kUnlock.
    d.controls.back().startsDisabled = true;

    // The rows down the left; the motors, the flags and the folder on the right.
    for (int n = 1; n <= 13; ++n) {
        const Row& r = kRows[n - 1];
        // Rows stack 18 units apart starting at y 66, so row 1 sits at 66 and row 13 at 282.
        AddValueRow(d, Column::Left, 66 + 18 * (n - 1), 183, {r.caption, r.edit, r.set, r.reg}, ParameterText(n));
    }
    AddSpeedGroup(d, {{kMotorCaptions[0], kMotorCaptions[1], kMotorCaptions[2]},
                      {kMotorEdits[0], kMotorEdits[1], kMotorEdits[2]},
                      kSetSpeeds},
                  {MotorText(1), MotorText(2), MotorText(3)}, 300, 62, 275);
    // The Mode box spans y 138 to 348. It holds the flag boxes (y 150 to 250) and the eight folder
    // radios (y 262 to 332), with the shared Set at y 240 on the right.
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 300, 138, 275, 210);
    for (int i = 0; i < 11; ++i) {
        const int n = kFlagNumbers[i];
        AddControl(d, Flag(n), ControlKind::CheckBox, DevText(n), 310, 150 + 10 * i, 215, 8);
        d.controls.back().startsDisabled = true;
    }
    for (int c = 0; c < 8; ++c)
        AddControl(d, kFolderRadios[c], ControlKind::Radio, ConnectedFolderCaptions()[static_cast<size_t>(c)], 310,
                   262 + 10 * c, 215, 10);
    AddControl(d, kSetFlags, ControlKind::Button, "Set", 535, 240, 29, 14);

    // Fields.
    for (int n = 1; n <= 13; ++n) {
        const Row& r = kRows[n - 1];
        // Row 6 keeps the framework's colours while it holds a value.
        AddValueField(d, {r.caption, r.edit, r.set, r.reg}, ParameterText(n),
                      n == 6 ? Colouring::ZeroWhileEnabled : Colouring::ByValue);
        // Rows accept digits only, from 0 to 65535, the span of an unsigned 16-bit value.
        d.fields.back().digitsOnly = true;
        d.fields.back().range = ValueRange{0, 65535};
    }
    // The three speeds are unsigned fields on the shared kSetSpeeds button, limited to 0 to 25.
    for (int m = 1; m <= 3; ++m)
        d.fields.push_back({MotorText(m), FieldKind::Unsigned, 1, kMotorEdits[m - 1], kMotorCaptions[m - 1],
                            kSetSpeeds, Colouring::Framework, true, {}, ValueRange{0, 25}});
    for (int n : kFlagNumbers)
        d.fields.push_back({DevText(n), FieldKind::Flag, 0, Flag(n), Flag(n), kSetFlags});
    // The folder field has no edit or caption control of its own. Its eight radios carry choices 0
    // to 7, and it starts at -1.
    FieldDesc folder{"connected Folder", FieldKind::Choice, -1, 0, 0, kSetFlags};
    folder.radios.assign(std::begin(kFolderRadios), std::end(kFolderRadios));
    d.fields.push_back(folder);
    // Data exchange: rows, speeds, flags, the folder, then the identity.
    for (int f = 3; f <= kFolderField; ++f)
        d.exchangeOrder.push_back(f);
    // Fields 3 to 30 cover rows, speeds, flags and the folder in number order. The identity comes
    // after them as counter, release, serial, which is not its field-number order 0, 1, 2.
    d.exchangeOrder.insert(d.exchangeOrder.end(), {kCounterField, kReleaseField, kSerialField});

    // Registers: one block, "FC" (on a shared line "FB" in nibble groups).
    for (int n = 1; n <= 13; ++n) {
        // Each row is its own decimal register tied to that row's Set button from kRows, and every
        // one has zeroReadAsOne set.
        RegisterDesc reg = DecimalRegister(kRows[n - 1].reg, RowField(n), kRows[n - 1].set);
        reg.zeroReadAsOne = true;
        d.registers.push_back(reg);
    }
    // E2: flags 1-7 in the first byte; the folder in bits 0-2 and flags 12-15 in bits 3-6
    // of the second.
    std::vector<ByteSlot> second{{kFolderField, 0, 3, SlotKind::Choice}};
    // The four slots for flags 12 to 15 start at bit 3, after the three folder bits, which hold
    // exactly choices 0 to 7.
    for (const ByteSlot& s : FlagSlots(FlagField(12), 4, 3))
        second.push_back(s);
    d.registers.push_back(FlagPairRegister(FlagSlots(FlagField(1)), second, kSetFlags));
    // All three speeds form one register on kSetSpeeds, starting at SpeedField(1).
    d.registers.push_back(SpeedPairRegister(SpeedField(1), kSetSpeeds));
    d.actions = {{kUnlock, ActionKind::Unlock}};

    // The identity is read in this order: serial number first, then release, modules and counter.
    d.identity = {IdentityStep::SerialNumber, IdentityStep::Release, IdentityStep::Modules,
                  IdentityStep::Counter};
    d.addressing = Addressing::AcOrAd;
    d.counterForm = CounterForm::PlainOnSharedLine;
    d.counterRule = {kCounterSince, {}};
    d.dateForm = DateForm::Fixed;
    d.blocks = {{Page::Integer, "FC", "FB"}};
    d.keepsThirdSpeed = true;
    // The speed edits and both shared Set buttons keep their template states.
    d.rfuKeeps = {kMotorEdits[0], kMotorEdits[1], kMotorEdits[2], kSetSpeeds, kSetFlags};

    // Five entries, in this order: both newer transport keys, the older transport, then "Collector
    // 4" before "Collector".
    d.keys.entries = {newerOutputTransport("Outputtransport 4"), newerOutputTransport("Outputtransport 5"),
                      outputTransport(), collector(true), collector(false)};
    d.keys.noKey = NoKeyRule::KeepTemplate;
    // A module with no matching key is given the type kModuleUnknown.
    d.keys.noKeyType = kModuleUnknown;

    // The sheet: rows, the motors, the flags, the connected folder.
    d.sheetMarks = {{"-S", "-S"}};
    // The sheet follows the screen: thirteen value rows by RowField, the speed pair, the flags in
    // kFlagNumbers order, then one choice line for kFolderField.
    SheetSection integers{kSheetIntegerHeading, {}};
    for (int n = 1; n <= 13; ++n)
        integers.rows.push_back({RowKind::Value, kRows[n - 1].caption, RowField(n)});
    const SheetSection speedRows = SpeedPairSection(kMotorCaptions, SpeedField(1));
    SheetSection flagRows{kSheetFlagHeading, {}};
    for (int n : kFlagNumbers)
        flagRows.rows.push_back({RowKind::Flag, Flag(n), FlagField(n)});
    SheetSection folders{kConnectedFolderHeading, {}};
    SheetRow folderLine{RowKind::ChoiceLine, 0, -1, kFolderField};
    folderLine.texts.assign(ConnectedFolderLines().begin(), ConnectedFolderLines().end());
    folders.rows.push_back(folderLine);
    d.sheet = {integers, speedRows, flagRows, folders};
    return d;
}

} // namespace

const EditorDescription& GlobalExitDescription()
{
    // Built on the first call under C++11 thread-safe static initialisation; every later call
    // returns a reference to the same object.
    static const EditorDescription description = build();
    return description;
}

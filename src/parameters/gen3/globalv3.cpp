/*
 * Builds, once each, the description of the third-generation global parameter editor (dialog class
 * "CParGlobalV3Dlg") and the key table that adapts its captions to the module named in a release
 * text. The constant tables and small constexpr helpers turn parameter row numbers, motor numbers
 * and "dev n" flag numbers into control ids and field indices, so build() and buildKeys() can name
 * controls by number. build() appends, in order, the controls, the fields, the data-exchange
 * order, the registers each Set button writes, the key table and the printed sheet. The two public
 * accessors keep the results in function-local statics, which ParameterEditorModel reads through
 * the EditorDescription reference it stores.
 */
#include "globalv3.h"

#include "descriptionbuilder.h"

#include <array>

namespace {

// Rows 1 to 27: caption static, edit, Set button, register.
constexpr std::array<ParameterRow, 27> kRows{{
    {1614, 1615, 1616, 0xE0}, {1617, 1618, 1619, 0xE1}, {1622, 1645, 1620, 0xE2}, {1623, 1646, 1621, 0xE3},
    {1624, 1601, 1602, 0xE4}, {1647, 1603, 1604, 0xE5}, {1648, 1605, 1606, 0xE6}, {1653, 1607, 1608, 0xE7},
    {1654, 1609, 1610, 0xE8}, {1658, 1656, 1657, 0xE9}, {1661, 1659, 1660, 0xEA}, {1664, 1662, 1663, 0xEB},
    {1667, 1665, 1666, 0xEC}, {1670, 1668, 1669, 0xED}, {1673, 1671, 1672, 0xEE}, {1676, 1674, 1675, 0xEF},
    {1689, 1711, 1700, 0xD8}, {1690, 1712, 1701, 0xD9}, {1691, 1713, 1703, 0xDA}, {1692, 1714, 1702, 0xDB},
    {1693, 1715, 1704, 0xDC}, {1694, 1716, 1705, 0xDD}, {1695, 1717, 1706, 0xDE}, {1696, 1718, 1707, 0xDF},
    {1697, 1719, 1708, 0xD5}, {1698, 1721, 1709, 0xD6}, {1699, 1722, 1710, 0xD7},
}};
// Caption statics of motors 1 to 5; Motor(m) reads entry m-1, and the key entries set their texts
// through it.
constexpr std::array<int, 5> kMotorCaptions{1740, 1741, 1742, 1743, 1744};
// Edits of motors 1 to 5. The ids are not consecutive (1640, 1641, 1652, 1684, 1685), so they come
// from this table rather than from an offset, and MotorEdit(m) reads entry m-1.
constexpr std::array<int, 5> kMotorEdits{1640, 1641, 1652, 1684, 1685};
// Set buttons of the motors: motor 1 has its own (D2), motors 2/3 and 4/5 share one (D3, D4).
constexpr int kSetMotor1 = 1642, kSetD3 = 1686, kSetD4 = 1687;
// Set buttons of the two mode-flag groups. AddModeGroups and AddFlagFields get them, and
// AddFlagSpeedRegisters gets them in the D1 and D2 slots of its button list.
constexpr int kSetD1 = 1632, kSetD2 = 1688;
// Identity controls, all handed to AddIdentity: the release text, the serial number and the
// counter.
constexpr int kRelease = 1649, kSerial = 1650, kCounter = 1651;
// Top-row buttons, passed to AddCommandButtons in the order print, save, get.
constexpr int kPrint = 1655, kSave = 1644, kGet = 1643;

// Fields: identity, parameters 1-27, motors 1-5, the 21 flags dev 1-7, 9-15, 17-23.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
// Field index of parameter row n (1 to 27). Fields 0 to 2 hold the identity, so row 1 is field 3
// and row 27 is field 29.
constexpr int ParField(int n)
{
    return 2 + n;
}
// Field index of motor m (1 to 5), directly after parameter 27 (field 29): motor 1 is field 30 and
// motor 5 is field 34.
constexpr int MotorField(int m)
{
    return 29 + m;
}
// Field index of the i-th flag in check box order. i 0 to 6 are dev 1-7, i 7 to 13 are dev 9-15,
// and i 14 to 20 are dev 17-23. So i 0 gives field 35 and i 20 gives field 55, the last field.
constexpr int FlagField(int i)
{
    return 35 + i;
} // i = 0..20

// The check box of flag "dev n".
constexpr int Dev(int n)
{
    // Check box id of flag "dev n". One offset of 1624 serves both dev 1-7 (1625-1631) and dev
    // 9-15 (1633-1639), and the id between them, 1632, is kSetD1. Dev 17-23 use 1660 instead,
    // giving 1677-1683, just above the last parameter row's controls (1674-1676). Only the numbers
    // in those three ranges are flags.
    return n <= 7 ? 1624 + n : n <= 15 ? 1624 + n : 1660 + n;
}
// The caption static of parameter row n and of motor m.
constexpr int Par(int n)
{
    // Caption static of parameter row n, read from kRows. n must lie in 1 to 27, because
    // std::array's operator[] does not check the index n-1.
    return kRows[static_cast<size_t>(n - 1)].caption;
}
// Caption static of motor m; m must lie in 1 to 5, as the index m-1 is unchecked.
constexpr int Motor(int m)
{
    return kMotorCaptions[static_cast<size_t>(m - 1)];
}
// Edit of motor m, passed to MotorGroup along with Motor; m must lie in 1 to 5.
constexpr int MotorEdit(int m)
{
    return kMotorEdits[static_cast<size_t>(m - 1)];
}

// Pins the first and last id of each of the three dev ranges at compile time. A change to Dev's
// offsets that shifts any group then fails the build instead of binding flags to the wrong check
// boxes.
static_assert(Dev(1) == 1625 && Dev(7) == 1631 && Dev(9) == 1633 && Dev(15) == 1639 && Dev(17) == 1677 &&
              Dev(23) == 1683);

// Builds the whole editor description by appending to one EditorDescription in a fixed sequence.
// The fields must be added in the order parameters, motors, flags, so that their indices match
// ParField, MotorField and FlagField, which the exchange order, the registers and the sheet below
// use. Runs once, from GlobalV3Description.
EditorDescription build()
{
    // Starts the description with the dialog's class name and two numbers as given. Every later
    // step appends to d.
    EditorDescription d = StartDescription("CParGlobalV3Dlg", 256, 522);

    // Identity and the buttons along the top.
    AddIdentity(d, kRelease, kSerial, kCounter);
    // Print, save and get sit in the button row next to the identity controls added just above.
    AddCommandButtons(d, kPrint, kSave, kGet);
    // Parameter rows 1-24 down the left, 25-27 below the motors.
    for (int n = 1; n <= 27; ++n) {
        // Rows 1 to 24 fill the left column. Rows 25 to 27 go to the right column, below the motor
        // controls.
        const bool left = n <= 24;
        // Rows are 18 units apart. The left column starts at 80, so row 1 is at y 80 and row 24 at
        // 80 + 18 * 23 = 494. The right column starts at 459, so row 25 is at 459, row 26 at 477
        // and row 27 at 495.
        const int y = left ? 80 + 18 * (n - 1) : 459 + 18 * (n - 25);
        // Each row gets its caption static, edit and Set button from kRows, with ParameterText(n)
        // as the caption until a key entry replaces it. The 183 is passed through unchanged for
        // every row.
        AddValueRow(d, left ? Column::Left : Column::Right, y, 183, kRows[static_cast<size_t>(n - 1)],
                    ParameterText(n));
    }
    // The mode-flag check boxes, addressed by dev number through Dev, with kSetD1 and kSetD2 as
    // their Set buttons.
    AddModeGroups(d, Dev, kSetD1, kSetD2);
    // The motors sit one unit lower than on the other boards.
    const MotorGroup motors{Motor, MotorEdit, kSetMotor1, kSetD3, kSetD4};
    // The five motor rows in the right column, with the MotorGroup naming their captions, edits
    // and the three motor Set buttons.
    AddMotorControls(d, motors, Column::Right, 329, 347);

    // Fields.
    for (int n = 1; n <= 27; ++n) {
        // One value field per parameter row, in row order, so that row n lands on field
        // ParField(n) (3 to 29).
        const auto& row = kRows[static_cast<size_t>(n - 1)];
        AddValueField(d, row, ParameterText(n));
    }
    // The motor fields follow parameter 27, giving fields 30 to 34 as MotorField expects.
    AddMotorFields(d, motors);
    // The flag fields follow the motors, starting at field 35 as FlagField expects, in the order
    // ModeFlagNumbers gives, with Dev mapping each number to its check box.
    AddFlagFields(d, ModeFlagNumbers(), Dev, kSetD1, kSetD2);

    // Data exchange: identity, parameters 1-16, motors, parameters 25-27, 17-24, flags.
    d.exchangeOrder = {kReleaseField, kCounterField, kSerialField};
    // Parameters 1 to 16 are taken first, after the three identity fields.
    for (int n = 1; n <= 16; ++n)
        d.exchangeOrder.push_back(ParField(n));
    // The motors come between parameter 16 and parameter 25. takeControls stops at the first value
    // that does not parse or leaves its range, so a bad motor speed leaves parameters 25-27, 17-24
    // and all flags untaken.
    for (int m = 1; m <= 5; ++m)
        d.exchangeOrder.push_back(MotorField(m));
    // Parameters 25 to 27 come before 17 to 24. They sit below the motors in the right column,
    // which may explain why.
    for (int n = 25; n <= 27; ++n)
        d.exchangeOrder.push_back(ParField(n));
    for (int n = 17; n <= 24; ++n)
        d.exchangeOrder.push_back(ParField(n));
    // The flags come last, each by its FlagField index from 0 up to kModeFlagCount - 1.
    for (int i = 0; i < kModeFlagCount; ++i)
        d.exchangeOrder.push_back(FlagField(i));

    // Registers.
    for (int n = 1; n <= 27; ++n) {
        // kRows holds the register and Set button of each row next to its controls, so register,
        // field and button stay paired by row.
        const auto& row = kRows[static_cast<size_t>(n - 1)];
        // One decimal register per row: its address, the field that holds its value, and the Set
        // button that writes it. For example, row 1 writes 0xE0 from field 3 via button 1616. Row
        // 25 writes 0xD5 from field 27 via button 1708.
        d.registers.push_back(DecimalRegister(row.reg, ParField(n), row.set));
    }
    // The serial number register comes after the 27 parameter registers.
    d.registers.push_back(SerialNumberRegister());
    // The flag and speed registers. Flags start at field 35 (FlagField(0)). The slot argument gets
    // field 49 (FlagField(14)), the first flag of the dev 17-23 group, and the motor speeds start
    // at field 30. kSetD2 and kSetMotor1 share one slot of the button list; both are named for
    // register D2 in the comment above the constants.
    AddFlagSpeedRegisters(d, FlagField(0), FlagSlots(FlagField(14)), MotorField(1),
                          {kSetD1, {kSetD2, kSetMotor1}, kSetD3, kSetD4});
    // Copies the shared key table into the description. Its first use here is what builds it.
    d.keys = GlobalV3KeyTable();

    // The sheet: rows 1-27, motors 1-5, flags in check box order.
    d.sheetMarks = {{"-S", "-S"}, {"-T", "-T"}};
    // The integer section opens with kSheetIntegerHeading and no rows; the loop below fills them.
    SheetSection integers{kSheetIntegerHeading, {}};
    // Each of the 27 rows prints as a value line, tied to its caption static and to field
    // ParField(n).
    for (int n = 1; n <= 27; ++n)
        integers.rows.push_back({RowKind::Value, Par(n), ParField(n)});
    // Section order on the sheet: the 27 integers, then the motor speeds starting at motor 1's
    // field (30), then the flags in ModeFlagNumbers order, starting at field 35.
    d.sheet = {integers, SpeedSection(Motor, MotorField(1)),
               FlagSection(ModeFlagNumbers(), Dev, FlagField(0))};
    // Returned by value into the static in GlobalV3Description, so this builder runs once per
    // program.
    return d;
}

// Builds the key table that ParameterEditorModel's key step uses to rename and enable controls
// once a release text names a module. Entries are searched in list order, so a key that contains
// another key must come first.
KeyTable buildKeys()
{
    KeyTable t;
    // The rule applied when the release text matches none of the entries is EnableAll.
    t.noKey = NoKeyRule::EnableAll;
    // Even without a matching key, the check boxes of dev 22 and dev 23 get their external-driver
    // captions, marked kCaptionOnly. The "Folder" entry uses the same two texts, and "Paper Pre
    // Folder" uses the dev 23 text.
    t.noKeyCaptions = {{Dev(22), "enable external driver for stepper motor 4 (J60)", kCaptionOnly},
                       {Dev(23), "enable external driver for stepper motor 5 (J61)", kCaptionOnly}};
    // Key, sub-key, module type, then the captions of the fields the module uses; those
    // marked kSubKey only when the sub-key occurs too. The order decides between keys that
    // contain each other ("Card Feeder Multi" before "Card Feeder", "Affixer-T" before
    // "Affixer", "Sorter Meter" before "Sorter", "Paper Pre Folder" before "Folder").
    t.entries = {
        // Entry 1
        {"Card Feeder Multi",
         "",
         0,
         {
             {Motor(1), "feeder separation belt"},
             {Motor(2), "feeder output transport"},
             {Motor(3), "feeder input transport"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(4), "enable pre-separation"},
             {Dev(5), "disable card end sensor"},
         }},
        // Entry 2
        {"Card Feeder",
         "Card Feeder 2",
         0,
         {
             {Par(1), "tappet stop delay (in ms)"},
             {Par(2), "preseparation stop delay (in ms)"},
             {Par(3), "exit stop delay (in ms)"},
             {Par(4), "bin transport motor distance afte sensor is covered again (in steps)", kEnable,
              kSubKey},
             {Par(6), "number of feeding process to start bin transport again", kEnable, kSubKey},
             {Motor(3), "bin transport motor", kEnable, kSubKey},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(4), "enable pre-separation"},
             {Dev(5), "disable card end sensor"},
             {Dev(6), "enable automatic start button"},
         }},
        // Entry 3
        {"Omron",
         "",
         5,
         {
             {Par(1), "insert delay in combi mode"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "single device"},
             {Dev(4), "mounting direction reverse"},
             {Dev(5), "wait for next device busy"},
             {Dev(6), "rotator connected"},
             {Dev(7), "no init from previous device"},
             {Dev(9), "ignore exit"},
             {Dev(10), "insert delay at combi command enabled"},
             {Dev(11), "cover switch"},
             {Dev(12), "new depletion command for rotator"},
         }},
        // Entry 4
        {"Flip-Over",
         "",
         9,
         {
             {Par(1), "buffer input offset (in steps)"},
             {Par(2), "flipover input offset Position A"},
             {Par(3), "card transport correction turning"},
             {Par(4), "flipover position sensor right offset"},
             {Par(5), "flipover position sensor left offset"},
             {Par(6), "buffer output overrun (in steps)"},
             {Par(7), "flipover input offset Position B"},
             {Motor(1), "buffer transport motor"},
             {Motor(2), "flipover transport motor"},
             {Motor(3), "flipover turn motor"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "disable enhanced transport (for special cards)"},
             {Dev(9), "ignore exit"},
             {Dev(11), "cover switch"},
         }},
        // Entry 5
        {"Inspection",
         "",
         31,
         {
             {Par(1), "offset belt sensor to start position"},
             {Par(2), "belt steps for laser position"},
             {Par(3), "bedstop steps to blocking position"},
             {Par(5), "delay between output and belt start"},
             {Par(7), "bedstop steps after reaching init sensor"},
             {Par(8), "delay time between bedstop and output start"},
             {Motor(1), "card transport"},
             {Motor(2), "card push belt"},
             {Motor(3), "bedstop"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(5), "wait for next device busy"},
             {Dev(6), "rotator connected"},
             {Dev(7), "no init from previous device"},
             {Dev(9), "ignore exit"},
             {Dev(11), "cover switch enabled"},
             {Dev(12), "barcode scanner connected on COM2"},
         }},
        // Entry 6
        {"Card Buffer 6x",
         "",
         10,
         {
             {Par(1), "drum holding time for resting in ms"},
             {Par(2), "card input overrun (in steps)"},
             {Par(3), "card output overrun (in steps)"},
             {Motor(1), "rotation drum"},
             {Motor(2), "input transport"},
             {Motor(3), "output transport"},
             {Dev(3), "new signal command for deplete module"},
         }},
        // Entry 7
        {"Card Stacker",
         "",
         14,
         {
             {Par(1), "offset belt sensor to start position"},
             {Par(2), "belt steps for stacking position"},
             {Par(3), "lifter steps for stacking position"},
             {Par(4), "lifter steps for reject position"},
             {Par(5), "down stacking speed"},
             {Motor(1), "card transport"},
             {Motor(2), "card push belt"},
             {Motor(3), "lifter / bedstop"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "bin sensor installed"},
             {Dev(4), "reverse stacker"},
             {Dev(5), "wait on busy next device"},
             {Dev(6), "start stacking by input sensor"},
             {Dev(7), "no init from previous modul"},
             {Dev(9), "ignore exit"},
             {Dev(10), "Enable Delay for optical inspection"},
             {Dev(11), "cover switch enabled"},
             {Dev(12), "set busy if next device is busy"},
             {Dev(13), "enable reject HW"},
             {Dev(14), "start card input by signal after card in entrance"},
         }},
        // Entry 8
        {"Paper Pre Folder",
         "",
         25,
         {
             {Par(1), "input transport speed (!!! in 50 Hz !!!)"},
             {Par(2), "switch-off time solenoid"},
             {Motor(5), "paper transport"},
             {Dev(23), "enable external driver for stepper motor 5 (J61)"},
         }},
        // Entry 9
        {"Inputtransport Trav",
         "",
         17,
         {
             {Par(1), "paper offset from stop sensor"},
             {Par(2), "venturi switch-on delay (in ms)"},
             {Par(3), "venturi switch-off timeout (in ms)"},
             {Par(5), "traverse transport overrun"},
             {Par(6), "period alignement sensors must be dark (in ms)"},
             {Par(7), "belt1 push offset"},
             {Par(8), "belt1 offset init position"},
             {Motor(1), "traverse belt transport"},
             {Motor(2), "paper transport"},
             {Motor(3), "longitudinal belt transport"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "printer attached sensor installed"},
             {Dev(4), "barcode scanner installed"},
             {Dev(5), "paper feeder connected"},
             {Dev(6), "sheet input message enabled"},
             {Dev(7), "sheet input left hand side"},
             {Dev(10), "GUK sheet feeder connected"},
             {Dev(11), "cover switch enabled"},
             {Dev(12), "BL1300 instead of DS2KN"},
         }},
        // Entry 10
        {"Inputtransport Long",
         "",
         16,
         {
             {Par(1), "paper offset from stop sensor"},
             {Par(2), "venturi switch-on delay (in ms)"},
             {Par(3), "venturi switch-off timeout (in ms)"},
             {Par(4), "switch-off delay scanner (in ms)"},
             {Par(5), "input transport speed (in 100 Hz)"},
             {Par(6), "barcode output transport speed (in 100 Hz)"},
             {Motor(2), "paper transport"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "printer attached sensor installed"},
             {Dev(4), "barcode scanner installed"},
             {Dev(5), "paper feeder connected"},
             {Dev(6), "sheet input message enabled"},
             {Dev(7), "auto input enabled"},
             {Dev(10), "GUK sheet feeder connected"},
             {Dev(11), "cover switch enabled"},
             {Dev(12), "BL1300 instead of DS2KN"},
         }},
        // Entry 11
        {"Paperbuffer long",
         "",
         18,
         {
             {Par(1), "paper offset stop Sensor"},
             {Par(2), "barcode input transport speed (in 100 Hz)"},
             {Motor(2), "paper transport"},
             {Dev(3), "fast mode"},
             {Dev(11), "cover switch"},
         }},
        // Entry 12
        {"Paperbuffer 4 traverse",
         "",
         19,
         {
             {Par(1), "stop position buffer 1 (normal width)"},
             {Par(2), "stop position buffer 2 (normal width)"},
             {Par(3), "stop position buffer 1 (small width)"},
             {Par(4), "stop position buffer 2 (small width"},
             {Par(5), "outoput transport overrun (in steps)"},
             {Motor(1), "buffer 1 motor (entrance)"},
             {Motor(2), "buffer 2 motor"},
             {Motor(3), "buffer 3 motor"},
             {Motor(4), "buffer 4 motor"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "middle modul"},
             {Dev(11), "cover switch enabled"},
         }},
        // Entry 13
        {"Paper Labeler",
         "",
         20,
         {
             {Par(1), "paper offset stop sensor"},
             {Par(2), "label offset left"},
             {Par(3), "label offset rightt"},
             {Par(4), "label length (in steps (= 0,131 mm))"},
             {Par(5), "paper label length (in steps (= 0,525 mm))"},
             {Par(6), "paper -> label start delay (in ms)"},
             {Par(7), "start delay label 2 -> label 1 (in ms)"},
             {Par(8), "barcode input transport speed (in 100 Hz)"},
             {Par(9), "label transport speed sheet (1:4) (in 100 Hz)"},
             {Motor(1), "label transport left"},
             {Motor(2), "paper transport"},
             {Motor(3), "label transport right"},
             {Dev(1), "left labeler"},
             {Dev(2), "right labeler"},
             {Dev(3), "Invert Label Sensor left Output"},
             {Dev(4), "Invert Label Sensor rightt Output"},
             {Dev(5), "Labeler is scratch-off unit"},
             {Dev(6), "single labeler unit"},
             {Dev(7), "slow out"},
             {Dev(9), "label test on (passthrough / reject)"},
             {Dev(10), "Ignore label end sensor"},
             {Dev(11), "cover switch enabled"},
             {Dev(12), "enable rollup sensor"},
             {Dev(13), "fast mode enabled"},
             {Dev(14), "double label enabled"},
             {Dev(17), "invert sensor labeler down"},
             {Dev(18), "invert sensor labeler up"},
             {Dev(19), "invert sensor labeler right"},
             {Dev(20), "invert sensor labeler left"},
         }},
        // Entry 14
        {"Affixer-T",
         "",
         22,
         {
             {Par(1), "sheet offset min (y-dir) from stop sensor"},
             {Par(2), "card offset min (x-dir)"},
             {Par(3), "Tappet stop position in microsteps"},
             {Par(4), "DC-Motor card add-on time in ms"},
             {Par(5), "plugging time in ms"},
             {Par(6), "lifter down (in steps) if sensor dark"},
             {Par(7), "affixing width offset turned (in steps)"},
             {Par(8), "affixing width offset standard (in steps)"},
             {Par(9), "offset y-dir offset to exit (in steps)"},
             {Par(10), "lifter up (in steps) if sensor light"},
             {Par(11), "card turner (in steps) to base position"},
             {Par(12), "card turner (in steps) to turn position"},
             {Par(13), "delay lift start correction time (in ms)"},
             {Par(14), "lift correction time interval (in ms)"},
             {Par(15), "lift down damping period (in ms)"},
             {Par(16), "Belt offset if card is turned (in steps)"},
             {Par(17), "affixing moving max steps (in steps)"},
             {Par(18), "card belt back card normal (in steps)"},
             {Par(19), "card belt back card turned (in steps)"},
             {Par(20), "card turner (in steps) to 180\xB0"
                       " position"},
             {Motor(1), "card belt"},
             {Motor(2), "paper transport"},
             {Motor(3), "card transport width adjuster"},
             {Motor(4), "card turner"},
             {Motor(5), "card lift"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "ignore plug sensors"},
             {Dev(4), "disable CI message"},
             {Dev(5), "fast mode enabled"},
             {Dev(6), "message output ready again"},
             {Dev(7), "disable treat Reject as Reject_HW"},
             {Dev(11), "cover switch"},
             {Dev(12), "SSC enabled"},
             {Dev(13), "enable enhanced card transport check"},
             {Dev(14), "fast input"},
             {Dev(15), "enable card belt back"},
         }},
        // Entry 15
        {"Affixer",
         "",
         22,
         {
             {Par(1), "sheet offset min (y-dir) from stop sensor"},
             {Par(2), "card offset min (x-dir)"},
             {Par(3), "Tappet stop position in microsteps"},
             {Par(4), "DC-Motor card add-on time in ms"},
             {Par(5), "plugging time in ms"},
             {Par(9), "offset y-dir offset to exit (in steps)"},
             {Motor(1), "card belt"},
             {Motor(2), "paper transport"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "Master for next modul"},
             {Dev(3), "ignore plug sensors"},
             {Dev(4), "disable CI message"},
             {Dev(5), "fast mode enabled"},
             {Dev(6), "message output ready again"},
             {Dev(7), "disable treat Reject as Reject_HW"},
             {Dev(11), "cover switch"},
             {Dev(12), "SSC enabled"},
             {Dev(13), "enable enhanced card transport check"},
             {Dev(14), "fast input"},
         }},
        // Entry 16
        {"Folder",
         "Folder 5",
         25,
         {
             {Par(1), "sheet stop delay fold 2 (z-fold)"},
             {Par(2), "start delay sheet transport fold 1"},
             {Par(3), "start delay sheet transport fold 2"},
             {Par(4), "sheet output stop delay"},
             {Par(5), "sheet input stop in ms"},
             {Par(6), "fold 1 lift forerun"},
             {Par(7), "fold 2 pressure forerun"},
             {Par(8), "deviate sheet holder forerun"},
             {Par(9), "exit motor Ton (if pulsing in ms)", kEnable, kSubKey},
             {Par(10), "solenoid fold 2 active time", kEnable, kSubKey},
             {Par(11), "exit motor eject overrun (in steps)"},
             {Par(12), "delay stop exit motor start Fold 2"},
             {Par(13), "sheet stop delay fold 2 (v-fold)"},
             {Motor(1), "entrance transport"},
             {Motor(3), "sheet lifter fold 1"},
             {Motor(4), "middle transport"},
             {Motor(5), "exit transport"},
             {Dev(2), "enable error messages"},
             {Dev(3), "emulate RU4000 / PFE"},
             {Dev(4), "process sheets during reset"},
             {Dev(5), "cover switch enabled"},
             {Dev(6), "enable forwarding collection command"},
             {Dev(7), "Automatic enabled"},
             {Dev(9), "ignore exit"},
             {Dev(10), "disable init from previous module"},
             {Dev(11), "treat fold 2 forerun as overrun"},
             {Dev(12), "disable wait for next device busy"},
             {Dev(13), "generate order number"},
             {Dev(14), "no RS232 command required if ErrorMessages enabled"},
             {Dev(15), "enhanced sheet contact pressure (fold1 -> fold2)"},
             {Dev(22), "enable external driver for stepper motor 4 (J60)"},
             {Dev(23), "enable external driver for stepper motor 5 (J61)"},
         }},
        // Entry 17
        {"Inserter",
         "",
         39,
         {
             {Par(1), "Buffer 1 stop position (in ms)"},
             {Par(2), "Buffer 1 overrun if empty (in ms)"},
             {Par(3), "Buffer 2 stop position (in ms)"},
             {Par(4), "Buffer 2 overrun if empty (in ms)"},
             {Par(5), "feeder separation after reaching 1 sensor (in steps)"},
             {Par(6), "feeder buffer stop position (in steps)"},
             {Par(7), "feeder buffer exit speed (in 100 Hz)"},
             {Motor(1), "feeder separation"},
             {Motor(2), "feeder buffer"},
             {Motor(3), "sheet buffer 1"},
             {Motor(4), "sheet buffer 2"},
             {Motor(5), "sheet buffer 1 (Test)"},
             {Dev(3), "enable error messages"},
             {Dev(4), "barcode scanner attached"},
             {Dev(5), "Process sheets during reset"},
             {Dev(9), "ignore exit"},
             {Dev(11), "cover switch enabled"},
         }},
        // Entry 18
        {"Enveloper",
         "",
         26,
         {
             {Par(1), "paper belt init position stop delay (in steps)"},
             {Par(2), "start point envelope lifter V-fold"},
             {Par(3), "start release envelope"},
             {Par(4), "start point envelope lifter Z-fold"},
             {Par(5), "opening time clamp 1"},
             {Par(6), "closing time clamp 1"},
             {Par(7), "activating time envelope support"},
             {Par(8), "input motor stop delay Z-fold"},
             {Par(9), "input motor stop delay V-fold"},
             {Par(10), "pusher speed envelope to ramp"},
             {Par(11), "delay lifter-off start sheet"},
             {Par(13), "paper belt to stop position (in steps)"},
             {Par(14), "steps opener to open position"},
             {Par(15), "steps forward envelope after opening error"},
             {Par(16), "steps opener after reaching init sensor"},
             {Par(17), "retry counter"},
             {Par(18), "transport motor error switch-off delay (in steps)"},
             {Par(19), "stopping position envelope separation"},
             {Par(20), "Eject support speed envelope"},
             {Par(21), "switch-off delay separation envelope in S2 Z-fold (in steps)"},
             {Par(22), "switch-off delay separation envelope in S2 V-fold (in steps)"},
             {Par(23), "switch-on delay feeder eject support (in ms)"},
             {Motor(1), "sheet pusher belt into envelope"},
             {Motor(2), "envelope transport chain"},
             {Motor(3), "envelope opener"},
             {Motor(4), "feeder separation"},
             {Motor(5), "feeder transport"},
             {Dev(1), "enable pusher for collecting"},
             {Dev(2), "enable error messages"},
             {Dev(3), "disable multi-sheet processing"},
             {Dev(5), "cover switch"},
             {Dev(6), "Enable Delay for optical inspection"},
             {Dev(7), "automatic enabled"},
             {Dev(9), "ignore exit"},
             {Dev(10), "push fast z_fold"},
             {Dev(11), "invert feeder Sensor 2,3+4"},
             {Dev(12), "paper belt always bedstop for sheet input"},
             {Dev(13), "clamp1 open Sensor installed"},
         }},
        // Entry 19
        {"Envelope Feeder HS",
         "",
         35,
         {
             {Par(1), "switch-off delay seperation motor after envelope in Sensor 2 (in steps)"},
             {Par(2), "delay stop separation after envelope in Sensor 3 (in steps)"},
             {Par(3), "Offset mechanical stop Z-fold (in steps)"},
             {Par(4), "Offset mechanical stop V-fold (in steps)"},
             {Par(5), "transport envelope offset Z-fold after leaving sensor 3 (in steps)"},
             {Par(6), "transport envelope offset V-fold after leaving sensor 3 (in steps)"},
             {Par(7), "envelope overrun after leaving sensor 4 (in steps)"},
             {Par(8), "belt movement distance after separation (in steps)"},
             {Motor(1), "envelope storage belt"},
             {Motor(2), "envelope separation"},
             {Motor(3), "envelope opener"},
             {Motor(4), "envelope transport"},
             {Motor(5), "bedstop"},
             {Dev(2), "enable error messages"},
             {Dev(3), "enable pre-separation"},
         }},
        // Entry 20
        {"Sealer",
         "",
         27,
         {
             {Par(1), "stop position if next modul busy"},
             {Par(2), "wetter overrun"},
             {Par(3), "envelope output overrun"},
             {Par(4), "wetter sensor debouncing time"},
             {Par(5), "wetter pump timeout"},
             {Par(6), "wetter pump overrun"},
             {Par(7), "wetter pump clock ratio on:off (1:x)"},
             {Par(8), "belt transport distance (in motor steps)"},
             {Par(9), "speed-up transport after sensor 2 light (in ms)"},
             {Par(10), "slow down delay transport after sensor 2 dark (in ms)"},
             {Motor(1), "envelope transport motor"},
             {Motor(2), "wetter transport"},
             {Motor(3), "belt transport"},
             {Motor(4), "pusher sheet to sealer"},
             {Dev(2), "enable error messages"},
             {Dev(3), "No wait position if next device is not ready"},
             {Dev(4), "belt transport direction cw / ccw"},
             {Dev(7), "enable wetter pump clocking"},
             {Dev(9), "ignore exit"},
             {Dev(10), "invert transport sensor"},
             {Dev(11), "always air blow"},
         }},
        // Entry 21
        {"Sorter Meter",
         "",
         28,
         {
             {Par(1), "envelope stop offset sensor 2 (to next) (in steps)"},
             {Par(2), "envelope transport alignement additional time (in ms)"},
             {Par(3), "box offset sensor"},
             {Par(4), "switch-off delay belt after reaching init sensor (in steps)"},
             {Par(5), "accelerating delay belt transport (in ms)"},
             {Par(6), "offset to start thickness measure from Sensor 2"},
             {Par(7), "offset to chip reader from Sensor 2"},
             {Par(8), "offset analogue value"},
             {Par(9), "delivery belt transport distance (in motor steps)"},
             {Par(10), "envelope overrun sensor 2 free (to box) (in steps)"},
             {Par(11), "speed-up transport after output is started (in ms)"},
             {Par(12), "contact delay ccontactless chip reader (in ms)"},
             {Motor(1), "envelope transport"},
             {Motor(2), "belt transport into box"},
             {Motor(3), "delivery belt"},
             {Dev(2), "belt activation key installed"},
             {Dev(3), "first tray"},
             {Dev(4), "Last Tray"},
             {Dev(5), "cover switch enabled"},
             {Dev(6), "ignore exit"},
             {Dev(7), "garbage tray"},
             {Dev(9), "enable tray command"},
             {Dev(10), "disable 2nd box sensor"},
             {Dev(11), "enable thickness measurement"},
             {Dev(12), "Barcode Reader installed"},
             {Dev(13), "Chip Reader installed"},
             {Dev(14), "zero tray"},
             {Dev(15), "delivery belt connected"},
             {Dev(17), "delivery belt direction cw / ccw"},
             {Dev(18), "okay to previous module earlier"},
             {Dev(19), "start barcode reading during input"},
             {Dev(20), "Barcode reader BL1300 instead of FM204SF"},
             {Dev(21), "activate signal init from previous module"},
             {Dev(22), "enable multi-sheet processing"},
         }},
        // Entry 22
        {"Sorter",
         "",
         28,
         {
             {Par(1), "envelope stop offset sensor 2 (to next) (in steps)"},
             {Par(2), "envelope transport alignement additional time (in ms)"},
             {Par(3), "box offset sensor"},
             {Par(4), "switch-off delay belt after reaching init sensor (in steps)"},
             {Par(5), "accelerating delay belt transport (in ms)"},
             {Par(6), "offset to start thickness measure from Sensor 2"},
             {Par(7), "offset to chip reader from Sensor 2"},
             {Par(8), "offset analogue value"},
             {Par(9), "delivery belt transport distance (in motor steps)"},
             {Par(10), "envelope overrun sensor 2 free (to box) (in steps)"},
             {Par(11), "speed-up transport after output is started (in ms)"},
             {Par(12), "contact delay ccontactless chip reader (in ms)"},
             {Motor(1), "envelope transport"},
             {Motor(2), "belt envelope into box"},
             {Motor(3), "delivery belt"},
             {Dev(1), "Master for previous modul"},
             {Dev(2), "belt activation key installed"},
             {Dev(3), "first tray"},
             {Dev(4), "last tray"},
             {Dev(5), "cover switch"},
             {Dev(6), "ignore exit"},
             {Dev(7), "garbage tray"},
             {Dev(9), "enable tray command"},
             {Dev(10), "disable 2nd box sensor"},
             {Dev(11), "thickness measurement installed"},
             {Dev(12), "Barcode Reader installed"},
             {Dev(13), "Chip Reader installed"},
             {Dev(14), "zero tray"},
             {Dev(15), "delivery belt connected"},
             {Dev(17), "delivery belt direction cw / ccw"},
             {Dev(18), "deactivate pressure envelope after alignement"},
             {Dev(19), "start barcode reading during input"},
             {Dev(20), "Barcode reader BL1300 instead of FM204SF"},
         }},
        // Entry 23
        {"Bisco Scale",
         "",
         45,
         {
             {Par(1), "delivery belt transport distance (in motor steps)"},
             {Par(2), "bisco transport speed (1..3)"},
             {Par(3), "exit motor overrun (in steps)"},
             {Motor(1), "entrance transport"},
             {Motor(2), "exit transport"},
             {Motor(3), "delivery belt"},
             {Dev(3), "delivery belt connected"},
             {Dev(4), "delivery belt direction cw / ccw"},
             {Dev(5), "no init from previous device"},
             {Dev(6), "ignore exit"},
             {Dev(7), "entrance transport connected"},
         }},
        // Entry 24
        {"FET",
         "",
         28,
         {
             {Par(1), "slow down delay after transport entrance sensor is light (in ms)"},
             {Par(2), "slow down delay after input entrance sensor is light (in ms)"},
             {Par(3), "holding time stepper motor driver before switch-off (in ms)"},
             {Par(4), "input stop delay after slow down (in ms)"},
             {Dev(3), "input reject installed"},
             {Dev(4), "output reject installed"},
             {Dev(5), "no init from previous device"},
             {Dev(6), "ignore exit"},
             {Dev(7), "cover switch enabled"},
         }},
    };
    // The table holds 24 entries. Several share a module type: both affixers have 22, both folders
    // have 25, and both sorters and "FET" have 28. Only "Card Feeder" (with "Card Feeder 2") and
    // "Folder" (with "Folder 5") name a sub-key. Their kSubKey captions, such as Card Feeder's
    // parameters 4 and 6 and motor 3, or Folder's parameters 9 and 10, apply only when that
    // sub-key appears as well.
    return t;
}

} // namespace

// Shared key table, built by buildKeys on the first call. Every later call returns the same
// object.
const KeyTable& GlobalV3KeyTable()
{
    // A function-local static is initialised exactly once, even when the first calls come from
    // several threads at the same time, and lives until the program ends.
    static const KeyTable table = buildKeys();
    return table;
}

// Description of the third-generation global editor, built by build() on the first call and shared
// by every later call.
const EditorDescription& GlobalV3Description()
{
    // Static lifetime matters here: ParameterEditorModel keeps only a reference (m_d) to the
    // description it is given. That reference stays valid for any model built from this object,
    // however long the model lives.
    static const EditorDescription description = build();
    return description;
}

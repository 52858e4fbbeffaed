/*
 * Builds, once, the whole description of the output-transport board's editor: its dialog controls
 * and positions, the fields behind them, the registers E0-EF plus the flag and speed registers
 * each field is read from and written to, the Unlock action, the module key table and the printed
 * sheet. The index helpers RegField, MotorField, FlagField and kFolderField stay correct only
 * while build pushes fields in the order they count: identity, registers, motors, flags, folder.
 * The folder caption and sheet-line arrays are also handed out through accessors.
 */
#include "globalv3exit.h"

#include "descriptionbuilder.h"

#include <array>

using namespace GlobalV3Exit;

namespace {

// The folder choice's radio captions (code page 1252) and its sheet lines; the sheet
// spells choice 5 with a hyphen, and no choice reads like choice 0.
constexpr std::array<const char*, 8> kFolderCaptions{"No connected Folder",
                                                     "Francotyp Postalia / PFE Automailer 4",
                                                     "Fleximailer",
                                                     "M\xFC"
                                                     "ller",
                                                     "Sensor",
                                                     "KAS Folder",
                                                     "Tavo-Modul",
                                                     "Neopost DS-200"};
// Entry c is printed for folder choice c, so this array keeps the same order as kFolderCaptions
// and FolderRadio(c).
constexpr std::array<const char*, 8> kFolderLines{"Connected Folder = No connected Folder",
                                                  "Connected Folder = Francotyp Postalia / PFE Automailer 4",
                                                  "Connected Folder = Fleximailer",
                                                  "Connected Folder = M\xFC"
                                                  "ller",
                                                  "Connected Folder = Sensor",
                                                  "Connected Folder = KAS-Folder",
                                                  "Connected Folder = Tavo-Modul",
                                                  "Connected Folder = Neopost DS-200"};

// The flags in check box order: "dev 1".."dev 7", "dev 9".."dev 15", "dev 20".."dev 23".
constexpr std::array<int, 18> kDevNumbers{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};

// Fields in declaration order: identity, E0-EF, motors, the 18 flags, the folder choice.
constexpr int RegField(int n)
{
    // Three identity fields come first, so E0 is field 3 and EF is field 18.
    return 3 + n;
}
constexpr int MotorField(int m)
{
    // Motors are counted from 1: MotorField(1) is 19, one past EF's field 18, and the flags start
    // at 24.
    return 18 + m;
}
constexpr int FlagField(int i)
{
    // Flag i follows kDevNumbers, so i = 14 is "dev 20" and i = 17 is "dev 23" at field 41.
    return 24 + i;
} // i = 0..17
// One past the last flag field, FlagField(17) = 41.
constexpr int kFolderField = 42;

// Register En's caption, edit and Set button.
constexpr ParameterRow Row(int n)
{
    // Caption and edit ids climb while Set ids fall: E3 gets caption 2102, edit 2176, Set 2169 and
    // register byte 0xE3.
    return {Caption(n), Edit(n), SetButton(n), static_cast<uint8_t>(0xE0 + n)};
}

EditorDescription build()
{
    EditorDescription d = StartDescription("CParGlobalV3ExitDlg", 268, 500);

    AddIdentity(d, kRelease, kSerial, kCounter);
    AddControl(d, kUnlock, ControlKind::Button, "Unlock", 201, 39, 50, 14);
    AddCommandButtons(d, kPrint, kSave, kGet);

    // Rows are 18 units apart from y 65, so EF sits at 335, just above the motors at 355.
    for (int n = 0; n < 16; ++n)
        AddValueRow(d, Column::Left, 65 + 18 * n, 188, Row(n), ParameterText(n + 1));
    // The motors sit down the left, below the registers.
    const MotorGroup motors{MotorCaption, MotorEdit, kSetD2Motor, kSetD3, kSetD4};
    AddMotorControls(d, motors, Column::Left, 355, 372);

    AddControl(d, 0, ControlKind::GroupBox, "Mode", 317, 65, 299, 168);
    // Only the first 14 dev numbers go into this box: "dev 1" lands at y 78, "dev 7" at 138, "dev
    // 9" at 158 and "dev 15" at 218, leaving one empty row where "dev 8" would be.
    for (int i = 0; i < 14; ++i) {
        const int n = kDevNumbers[static_cast<size_t>(i)];
        AddControl(d, Dev(n), ControlKind::CheckBox, DevText(n), 331,
                   n <= 7 ? 78 + 10 * (n - 1) : 158 + 10 * (n - 9), 227, 8);
    }
    AddControl(d, kSetD1, ControlKind::Button, "Set", 564, 143, 29, 14);
    AddControl(d, 0, ControlKind::GroupBox, "Mode", 317, 237, 299, 146);
    // Radios are 11 units apart, so choice 7 sits at 327, above "dev 20" to "dev 23" at 342 to 372
    // in the same box.
    for (int c = 0; c < 8; ++c)
        AddControl(d, FolderRadio(c), ControlKind::Radio, kFolderCaptions[static_cast<size_t>(c)], 331,
                   250 + 11 * c, 220, 10);
    for (int n = 20; n <= 23; ++n)
        AddControl(d, Dev(n), ControlKind::CheckBox, DevText(n), 331, 342 + 10 * (n - 20), 220, 8);
    AddControl(d, kSetD2, ControlKind::Button, "Set", 565, 305, 29, 14);

    // Fields.
    for (int n = 0; n < 16; ++n) {
        AddValueField(d, Row(n), ParameterText(n + 1));
    }
    AddMotorFields(d, motors);
    const std::vector<int> devNumbers(kDevNumbers.begin(), kDevNumbers.end());
    AddFlagFields(d, devNumbers, Dev, kSetD1, kSetD2);
    FieldDesc folder{"connected Folder", FieldKind::Choice, -1};
    for (int c = 0; c < 8; ++c)
        folder.radios.push_back(FolderRadio(c));
    // Pushed after the 16 registers, the motors and the 18 flags, so it has to land at index 42,
    // kFolderField.
    d.fields.push_back(folder);
    // Every field index takes part in the exchange, once each, in ascending order.
    for (int f = 0; f < static_cast<int>(d.fields.size()); ++f)
        d.exchangeOrder.push_back(f);

    // Registers.
    for (int n = 0; n < 16; ++n)
        d.registers.push_back(DecimalRegister(Row(n).reg, RegField(n), Row(n).set));
    // D2's first byte: the folder in bits 0-2, "dev 20".."dev 23" in bits 3-6.
    std::vector<ByteSlot> folderByte{{kFolderField, 0, 3, SlotKind::Choice}};
    // FlagField(14) is "dev 20", so the last four flags fill the bits after the three folder bits.
    for (const ByteSlot& s : FlagSlots(FlagField(14), 4, 3))
        folderByte.push_back(s);
    // D2 is paired with both kSetD2 and kSetD2Motor, and speeds start at MotorField(1), matching
    // the motor group built above.
    AddFlagSpeedRegisters(d, FlagField(0), folderByte, MotorField(1),
                          {kSetD1, {kSetD2, kSetD2Motor}, kSetD3, kSetD4});

    d.actions = {{kUnlock, ActionKind::Unlock}};

    // When the release text matches no key, every field stays editable.
    d.keys.noKey = NoKeyRule::EnableAll;
    // The key must occur in the release text's first 255 characters; the empty sub-key never
    // applies, because SubKeyApplies rejects an empty one. The pairs relabel those captions and
    // check boxes for that module.
    d.keys.entries = {
        {"Outputtransport",
         "",
         23,
         {
             {Caption(0), "Paper offset after stop sensor"},
             {Caption(1), "reject lid steps for open state"},
             {Caption(2), "Folder wait delay"},
             {Caption(3), "Paper offset after stop for camera"},
             {Caption(4), "paper transport output speed"},
             {Caption(5), "waiting time for setting okay after paper reject"},
             {Caption(6), "paper transport reject speed"},
             {MotorCaption(2), "paper transport"},
             {Dev(1), "lid sensor installed"},
             {Dev(2), "enable error messages via COM1"},
             {Dev(3), "collector connected"},
             {Dev(4), "Deactivate folder by switch"},
             {Dev(5), "cover switch enabled"},
             {Dev(6), "fast mode enabled"},
             {Dev(7), "card affixed check enabled"},
             {Dev(9), "enable error messages via SSC"},
             {Dev(12), "camera installed"},
             {Dev(13), "Reject only to next module"},
             {Dev(14), "generate order number"},
             {Dev(15), "disable parameter programming"},
         },
         {kSetD1, kSetD2},
         {kUnlock}},
    };

    d.sheetMarks = {{"-S", "-S"}};
    SheetSection integers{kSheetIntegerHeading, {}};
    for (int n = 0; n < 16; ++n)
        integers.rows.push_back({RowKind::Value, Caption(n), RegField(n)});
    SheetSection folders{kConnectedFolderHeading, {}};
    // The folder field's choice selects which of the eight kFolderLines texts is printed.
    SheetRow folderLine{RowKind::ChoiceLine, 0, -1, kFolderField};
    folderLine.texts.assign(kFolderLines.begin(), kFolderLines.end());
    folders.rows.push_back(folderLine);
    // The sheet prints integers, speeds, flags and then the folder line, in this order.
    d.sheet = {integers, SpeedSection(MotorCaption, MotorField(1)),
               FlagSection(devNumbers, Dev, FlagField(0)), folders};
    return d;
}

} // namespace

const char* const kConnectedFolderHeading = "--- connected folde type / next modul -------------------------";

const std::array<const char*, 8>& ConnectedFolderCaptions()
{
    // Returns the namespace-scope array itself, which has static storage, so the reference stays
    // valid for the whole program.
    return kFolderCaptions;
}

const std::array<const char*, 8>& ConnectedFolderLines()
{
    return kFolderLines;
}

const EditorDescription& GlobalV3ExitDescription()
{
    // A function-local static: build runs on the first call only, its initialization is
    // thread-safe under C++11, and later calls return the same object.
    static const EditorDescription description = build();
    return description;
}

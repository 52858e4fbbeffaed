#include "globalv3exit.h"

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
constexpr std::array<const char*, 8> kFolderLines{"Connected Folder = No connected Folder",
                                                  "Connected Folder = Francotyp Postalia / PFE Automailer 4",
                                                  "Connected Folder = Fleximailer",
                                                  "Connected Folder = M\xFC"
                                                  "ller",
                                                  "Connected Folder = Sensor",
                                                  "Connected Folder = KAS-Folder",
                                                  "Connected Folder = Tavo-Modul",
                                                  "Connected Folder = Neopost DS-200"};
const char* const kFolderHeading = "--- connected folde type / next modul -------------------------";

// The flags in check box order: "dev 1".."dev 7", "dev 9".."dev 15", "dev 20".."dev 23".
constexpr std::array<int, 18> kDevNumbers{1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 20, 21, 22, 23};

// Fields in declaration order: identity, E0-EF, motors, the 18 flags, the folder choice.
constexpr int kReleaseField = 0, kCounterField = 1, kSerialField = 2;
constexpr int RegField(int n) {
    return 3 + n;
}
constexpr int MotorField(int m) {
    return 18 + m;
}
constexpr int FlagField(int i) {
    return 24 + i;
} // i = 0..17
constexpr int kFolderField = 42;

std::string devText(int n) {
    return "dev " + std::to_string(n);
}

EditorDescription build() {
    EditorDescription d;
    d.className = "CParGlobalV3ExitDlg";
    d.templateId = 268;
    d.title = "Parameter Global";
    d.width = 633;
    d.height = 500;

    auto control = [&](int id, ControlKind kind, std::string text, int x, int y, int w, int h) {
        d.controls.push_back({id, kind, std::move(text), x, y, w, h});
    };
    control(0, ControlKind::Label, "Release", 19, 20, 60, 8);
    control(0, ControlKind::Label, "Serial No.", 19, 34, 60, 8);
    control(0, ControlKind::Label, "Counter", 19, 48, 60, 8);
    control(kRelease, ControlKind::ReadOnlyEdit, "", 83, 18, 509, 12);
    control(kSerial, ControlKind::ReadOnlyEdit, "", 83, 32, 61, 12);
    control(kCounter, ControlKind::ReadOnlyEdit, "", 83, 46, 61, 12);
    control(kUnlock, ControlKind::Button, "Unlock", 201, 39, 50, 14);
    control(kPrint, ControlKind::Button, "Print", 287, 39, 50, 14);
    control(kSave, ControlKind::Button, "Save to File", 373, 39, 50, 14);
    control(kGet, ControlKind::Button, "Get", 459, 39, 50, 14);
    control(1, ControlKind::DefaultButton, "OK", 543, 39, 50, 14);

    for (int n = 0; n < 16; ++n) {
        const int y = 65 + 18 * n;
        control(Caption(n), ControlKind::Label, "parameter " + std::to_string(n + 1), 19, y, 188, 8);
        control(Edit(n), ControlKind::Edit, "", 210, y - 2, 35, 12);
        control(SetButton(n), ControlKind::Button, "Set", 253, y - 3, 29, 14);
    }
    control(0, ControlKind::GroupBox, "stepper motor speed (given in 100 Hz)", 13, 355, 284, 116);
    for (int m = 1; m <= 5; ++m) {
        const int y = 372 + 20 * (m - 1);
        control(MotorCaption(m), ControlKind::Label, "motor " + std::to_string(m), 21, y, 180, 8);
        control(MotorEdit(m), ControlKind::Edit, "", 210, y - 2, 35, 12);
    }
    control(kSetD2Motor, ControlKind::Button, "Set", 253, 369, 29, 14);
    control(kSetD3, ControlKind::Button, "Set", 253, 399, 29, 14);
    control(kSetD4, ControlKind::Button, "Set", 253, 439, 29, 14);

    control(0, ControlKind::GroupBox, "Mode", 317, 65, 299, 168);
    for (int i = 0; i < 14; ++i) {
        const int n = kDevNumbers[static_cast<size_t>(i)];
        control(Dev(n), ControlKind::CheckBox, devText(n), 331,
                n <= 7 ? 78 + 10 * (n - 1) : 158 + 10 * (n - 9), 227, 8);
    }
    control(kSetD1, ControlKind::Button, "Set", 564, 143, 29, 14);
    control(0, ControlKind::GroupBox, "Mode", 317, 237, 299, 146);
    for (int c = 0; c < 8; ++c)
        control(FolderRadio(c), ControlKind::Radio, kFolderCaptions[static_cast<size_t>(c)], 331,
                250 + 11 * c, 220, 10);
    for (int n = 20; n <= 23; ++n)
        control(Dev(n), ControlKind::CheckBox, devText(n), 331, 342 + 10 * (n - 20), 220, 8);
    control(kSetD2, ControlKind::Button, "Set", 565, 305, 29, 14);

    // Fields.
    d.fields.push_back({"Release", FieldKind::Text, 0, kRelease});
    d.fields.push_back({"Counter", FieldKind::Signed, 0, kCounter});
    d.fields.push_back({"Serial No.", FieldKind::Unsigned, 0, kSerial});
    d.releaseField = kReleaseField;
    d.counterField = kCounterField;
    d.serialField = kSerialField;
    for (int n = 0; n < 16; ++n) {
        FieldDesc f{"parameter " + std::to_string(n + 1),
                    FieldKind::Unsigned,
                    1,
                    Edit(n),
                    Caption(n),
                    SetButton(n),
                    Colouring::ByValue};
        // E6's edit takes any character; the exchange still wants a number.
        f.digitsOnly = n != 6;
        d.fields.push_back(f);
    }
    const int motorSets[5] = {kSetD2Motor, kSetD3, kSetD3, kSetD4, kSetD4};
    for (int m = 1; m <= 5; ++m)
        d.fields.push_back({"motor " + std::to_string(m), FieldKind::Unsigned, 6, MotorEdit(m),
                            MotorCaption(m), motorSets[m - 1], Colouring::ByValue});
    for (int n : kDevNumbers)
        d.fields.push_back({devText(n), FieldKind::Flag, 0, Dev(n), Dev(n), n <= 15 ? kSetD1 : kSetD2});
    FieldDesc folder{"connected Folder", FieldKind::Choice, -1};
    for (int c = 0; c < 8; ++c)
        folder.radios.push_back(FolderRadio(c));
    d.fields.push_back(folder);
    for (int f = 0; f < static_cast<int>(d.fields.size()); ++f)
        d.exchangeOrder.push_back(f);

    // Registers.
    for (int n = 0; n < 16; ++n) {
        RegisterDesc r;
        r.id = static_cast<uint8_t>(0xE0 + n);
        r.fields = {RegField(n)};
        r.setButtons = {SetButton(n)};
        d.registers.push_back(r);
    }
    auto flags = [](int firstIndex, int count, int shift) {
        std::vector<ByteSlot> slots;
        for (int b = 0; b < count; ++b)
            slots.push_back({FlagField(firstIndex + b), static_cast<uint8_t>(shift + b), 1, SlotKind::Flag});
        return slots;
    };
    auto speed = [](int m) { return std::vector<ByteSlot>{{MotorField(m), 0, 5, SlotKind::Speed}}; };
    auto pair = [&](uint8_t id, std::vector<ByteSlot> first, std::vector<ByteSlot> second,
                    std::vector<int> sets) {
        RegisterDesc r;
        r.id = id;
        r.page = Page::FlagSpeed;
        r.kind = RegisterKind::BytePair;
        r.first = std::move(first);
        r.second = std::move(second);
        r.setButtons = std::move(sets);
        d.registers.push_back(r);
    };
    pair(0xD1, flags(0, 7, 0), flags(7, 7, 0), {kSetD1});
    // D2's first byte: the folder in bits 0-2, "dev 20".."dev 23" in bits 3-6.
    std::vector<ByteSlot> folderByte{{kFolderField, 0, 3, SlotKind::Choice}};
    for (const ByteSlot& s : flags(14, 4, 3))
        folderByte.push_back(s);
    pair(0xD2, folderByte, speed(1), {kSetD2, kSetD2Motor});
    pair(0xD3, speed(2), speed(3), {kSetD3});
    pair(0xD4, speed(4), speed(5), {kSetD4});

    d.actions = {{kUnlock, ActionKind::Unlock}};
    d.getButton = kGet;
    d.saveButton = kSave;
    d.printButton = kPrint;

    d.keys.noKey = NoKeyRule::EnableAll;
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
    SheetSection speeds{kSheetSpeedHeading, {}};
    for (int m = 1; m <= 5; ++m)
        speeds.rows.push_back({RowKind::Speed, MotorCaption(m), MotorField(m)});
    SheetSection booleans{kSheetFlagHeading, {}};
    for (int i = 0; i < 18; ++i)
        booleans.rows.push_back({RowKind::Flag, Dev(kDevNumbers[static_cast<size_t>(i)]), FlagField(i)});
    SheetSection folders{kFolderHeading, {}};
    SheetRow folderLine{RowKind::ChoiceLine, 0, -1, kFolderField};
    folderLine.texts.assign(kFolderLines.begin(), kFolderLines.end());
    folders.rows.push_back(folderLine);
    d.sheet = {integers, speeds, booleans, folders};
    return d;
}

} // namespace

const EditorDescription& GlobalV3ExitDescription() {
    static const EditorDescription description = build();
    return description;
}

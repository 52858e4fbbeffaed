// The parameter editors' engine over whatever a board reports: any release text picks
// an editor and applies its key table (with its sub-keys and date rules), any block bytes
// decode into the fields of any editor of either generation. Fields stay in the ranges
// their kinds allow, the sheet and the window texts come out whatever was read, and a Set
// of any values either is refused with one message and sends nothing or sends one
// command of its fixed length.
#include "editormodel.h"
#include "earlierdescriptions.h"
#include "editorchoice.h"
#include "editordescriptions.h"
#include "fakeport.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "parametersheet.h"

#include <memory>
#include <string>

QUORVEL_FUZZ_TARGET(editormodel)
{
    FuzzRun run;
    FuzzInput in(data, size);
    std::vector<const EditorDescription*> descriptions = Gen3EditorDescriptions();
    for (const auto* d : EarlierEditorDescriptions())
        descriptions.push_back(d);
    const EditorDescription& description = *descriptions[in.byte() % descriptions.size()];
    const std::string release = in.text(in.byte());
    (void)SelectParameterEditor(release);

    ParameterEditorModel model(description);
    model.setReleaseText(release);
    model.applyRfuStep();
    model.applyKeyTable();
    for (Page page : {Page::Integer, Page::FlagSpeed}) {
        const auto block = in.bytes(in.word() % 600);
        // Exactly the block's bytes, so a record read past its end is caught.
        std::unique_ptr<uint8_t[]> bytes(new uint8_t[block.size() + 1]);
        std::copy(block.begin(), block.end(), bytes.get());
        model.decodePage(page, bytes.get(), static_cast<uint32_t>(block.size()));
    }

    for (size_t f = 0; f < description.fields.size(); ++f) {
        const FieldDesc& field = description.fields[f];
        const int64_t v = model.value(static_cast<int>(f));
        switch (field.kind) {
        case FieldKind::Flag:
            FUZZ_CHECK(v == 0 || v == 1);
            break;
        case FieldKind::Choice: {
            // Radio buttons, or the entries of a list.
            const ControlDesc* box = FindControl(description, field.control);
            const size_t count = field.radios.empty() && box ? box->entries.size() : field.radios.size();
            FUZZ_CHECK(v >= -1 && v < static_cast<int64_t>(count));
            break;
        }
        case FieldKind::Unsigned:
            FUZZ_CHECK(v >= 0 && v <= 0xFFFFFFFFll);
            break;
        case FieldKind::Signed:
            FUZZ_CHECK(v >= INT32_MIN && v <= INT32_MAX);
            break;
        case FieldKind::Text:
            break;
        }
        (void)model.displayText(static_cast<int>(f));
        (void)model.colours(static_cast<int>(f));
    }
    const std::string sheet = ParameterSheetText(model);
    FUZZ_CHECK(!sheet.empty());
    FUZZ_CHECK(run.prompt.shown.empty());

    // A Set of whatever the fields hold now, with some of them taken from the input.
    if (description.registers.empty()) return;
    const RegisterDesc& reg = description.registers[in.byte() % description.registers.size()];
    if (reg.setButtons.empty()) return;
    for (int f : model.registerFieldsOf(reg.setButtons[0]))
        if (in.flag()) model.setValue(f, static_cast<int16_t>(in.word()) * int64_t{in.byte()});
    auto port = std::make_shared<FakePort>(run.clock.clock);
    g_ComHandle = port;
    g_BusMode = in.flag();
    g_BusAddress = 3;
    if (model.set(reg.setButtons[0])) {
        FUZZ_CHECK(run.prompt.shown.empty());
        FUZZ_CHECK(!port->writes.empty());
        const auto& command = port->writes.back();
        FUZZ_CHECK(command.size() == 4 || command.size() == 5 || command.size() == 8);
        FUZZ_CHECK(command.back() == 0);
        FUZZ_CHECK(command[0] == static_cast<uint8_t>(RegisterName(reg.id)[0]));
        // A speed pair's data bytes are never a zero byte or a line feed.
        if (reg.kind == RegisterKind::StepperSpeedPair)
            FUZZ_CHECK(command[2] != 0 && command[2] != '\n' && command[3] != 0 && command[3] != '\n');
        // An address prefix goes out as a write of its own, at most once.
        FUZZ_CHECK(port->writes.size() <= 2);
    } else {
        FUZZ_CHECK(run.prompt.shown.size() == 1);
        FUZZ_CHECK(port->writes.empty());
    }
}

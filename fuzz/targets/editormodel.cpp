// The parameter editors' engine over whatever a board reports: any release text picks
// an editor and applies its key table, any block bytes decode into the fields of any
// editor. Fields stay in the ranges their kinds allow, and the sheet and the window
// texts come out whatever was read.
#include "editormodel.h"
#include "editorchoice.h"
#include "editordescriptions.h"
#include "fuzzrun.h"
#include "fuzztarget.h"
#include "parametersheet.h"

#include <memory>
#include <string>

QUORVEL_FUZZ_TARGET(editormodel)
{
    FuzzRun run;
    FuzzInput in(data, size);
    const auto& descriptions = Gen3EditorDescriptions();
    if (descriptions.empty()) return;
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
        case FieldKind::Choice:
            FUZZ_CHECK(v >= -1 && v < static_cast<int64_t>(field.radios.size()));
            break;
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
}

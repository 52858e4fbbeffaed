/*
 * Holds the parameter sheet's three heading strings and linear lookups over a description's
 * controls, registers and action buttons, each returning the first match in vector order or -1 /
 * nullptr.
 */
#include "editordescription.h"

const char* const kSheetIntegerHeading = "--- integer Parameter -----------------------------------------";
const char* const kSheetSpeedHeading = "--- stepper motor speed----------------------------------------";
const char* const kSheetFlagHeading = "--- boolean parameter -----------------------------------------";

const ControlDesc* FindControl(const EditorDescription& d, int id)
{
    // Id 0 never matches, so the many fixed texts sharing id 0 cannot be found.
    for (const auto& c : d.controls)
        if (c.id == id && id != 0) return &c;
    return nullptr;
}

int FindRegisterBySetButton(const EditorDescription& d, int button)
{
    // A button listed by several registers resolves to the first; the result is an index into
    // d.registers.
    for (size_t r = 0; r < d.registers.size(); ++r)
        for (int b : d.registers[r].setButtons)
            if (b == button) return static_cast<int>(r);
    return -1;
}

int FindRegister(const EditorDescription& d, Page page, uint8_t id)
{
    // Both page and id must match, since one id may exist on both pages.
    for (size_t r = 0; r < d.registers.size(); ++r)
        if (d.registers[r].page == page && d.registers[r].id == id) return static_cast<int>(r);
    return -1;
}

const ActionButtonDesc* FindAction(const EditorDescription& d, int button)
{
    for (const auto& a : d.actions)
        if (a.control == button) return &a;
    return nullptr;
}

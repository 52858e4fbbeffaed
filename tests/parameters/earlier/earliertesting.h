#pragma once
// What the earlier editors' tests share: the input-module editor with its key table
// applied to a release text, and its field numbers.
#include "gen3testing.h"
#include "global.h"

#include <fstream>
#include <iterator>
#include <string>

namespace earliertesting {

// CParGlobalDlg as at the end of its start-up's module step.
struct GlobalEditor : gen3testing::KeyedEditor {
    explicit GlobalEditor(const std::string& release) : KeyedEditor(GlobalDescription(), release) {}
};

using Global::Flag;
using Global::FlagField;
using Global::kCounterField;
using Global::kSerialField;
using Global::MotorCaption;
using Global::MotorEdit;
using Global::RowField;
using Global::RowOf;
using Global::SpeedField;

// The field, caption, edit and Set button of register `reg`'s row.
inline int FieldOf(uint8_t reg)
{
    for (int n = 1; n <= 13; ++n)
        if (Global::kRows[n - 1].reg == reg) return RowField(n);
    return -1;
}
inline int CaptionOf(uint8_t reg)
{
    return RowOf(reg).caption;
}
inline int EditOf(uint8_t reg)
{
    return RowOf(reg).edit;
}
inline int SetOf(uint8_t reg)
{
    return RowOf(reg).set;
}

#ifdef EARLIER_TEST_DATA
// A file of the tests' data folder, byte for byte.
inline std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(EARLIER_TEST_DATA) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
#endif

} // namespace earliertesting

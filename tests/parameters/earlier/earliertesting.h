#pragma once
// What the earlier editors' tests share: the input-module editor with its key table
// applied to a release text, and its field numbers; replies of the earlier boards, the
// shared line's settings and the tests' data files.
#include "gen3testing.h"
#include "global.h"

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace earliertesting {

using gen3testing::Bytes;
using gen3testing::Line;

// Reply bytes written as numbers and characters alike.
inline Bytes b(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<uint8_t>(x));
    return out;
}

// The plain counter reply of 10000.
inline Bytes PlainCounter10000()
{
    return b({'F', 'A', 0x10, 0x27, 0, 0, 0});
}

// A board answering its serial number ("F9" and `serial`), its release text and its
// counter (`counterRequest` behind `prefix`), each request behind `prefix`.
inline void AnswerIdentity(Line& line, const std::string& serial, const std::string& release,
                           const Bytes& counter, const std::string& prefix = "",
                           const std::string& counterRequest = "FA")
{
    line.replies[prefix + "F9"] = gen3testing::nul("F9" + serial);
    line.replies[prefix + "FF"] = gen3testing::nul("FF" + release);
    line.replies[prefix + counterRequest] = counter;
}

// A scripted line that notes the fake clock's time of each write.
struct TimedLine : Line {
    TimedLine()
    {
        port->onWrite = [this, answer = port->onWrite](const Bytes& w) {
            times.push_back(fc.clock.nowMs());
            answer(w);
        };
    }
    std::vector<int64_t> times;
};

// The editor on a shared line: "AC" (prefixAC 1) or "AD" before the module address.
inline void UseSharedLine(int prefixAC, unsigned address = 3)
{
    g_BusMode = 1;
    g_BusPrefixAC = prefixAC;
    g_BusAddress = address;
}

// The values of fourteen flag fields (flags 1-7 and 9-15 by their field function).
inline std::vector<int64_t> FlagValues(const ParameterEditorModel& m, int (*flagField)(int))
{
    std::vector<int64_t> values;
    for (int n : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15})
        values.push_back(m.value(flagField(n)));
    return values;
}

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

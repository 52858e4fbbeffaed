// The input-module editor of the earlier controllers on the engine, against a scripted
// line: the start-up's order and its date rules, decoding, the Sets with their forms and
// refusals, the extended read, the exchange's ranges and the colours.
#include "earliertesting.h"
#include "editormodel.h"
#include "parametercodecs.h"

#include <gtest/gtest.h>

namespace {

using namespace gen3testing;
using namespace earliertesting;

// Builds a shared-line block reply. It starts with "FB", then for each record writes the register
// byte and four bytes, each holding one hex digit of the value under 0x30, highest digit first. A
// closing NUL ends it. For example, 1455 = 0x05AF gives 0x30, 0x35, 0x3A, 0x3F.
Bytes nibbleBlock(std::initializer_list<std::pair<int, int>> records)
{
    Bytes out{'F', 'B'};
    for (auto [id, v] : records) {
        out.push_back(static_cast<uint8_t>(id));
        for (int shift : {12, 8, 4, 0})
            out.push_back(static_cast<uint8_t>(0x30 | ((v >> shift) & 0xF)));
    }
    out.push_back(0);
    return out;
}

// A board that answers serial number, identity and counter as an earlier board does.
void answerIdentity(Line& line, const std::string& prefix, const std::string& release)
{
    // On the plain line the counter reply is little-endian 0x10 0x27, which is 10000. On a shared
    // line the counter is asked as FA1 and answered as the digit pairs "10" "27" "00" "00". These
    // read as the bytes 0x10, 0x27, 0, 0, so they also give 10000.
    if (prefix.empty())
        AnswerIdentity(line, "  4711", release, PlainCounter10000());
    else
        AnswerIdentity(line, "  4711", release,
                       b({'F', 'A', 0x31, 0x30, 0x32, 0x37, 0x30, 0x30, 0x30, 0x30, 0}), prefix, "FA1");
}

// --- Start-up ------------------------------------------------------------------------

TEST(GlobalStartUp, IdentityThenModuleThenCounterThenTheBlock)
{
    Line line;
    answerIdentity(line, "", "03.10 - 13.11.2013 Card Stacker 2");
    line.replies["FC"] = plainBlock('C', {{0xE0, 258},
                                          {0xE5, 0},
                                          {0xE6, 0xFFFF},
                                          {0xE7, 0x3132},
                                          {0xE2, 0xA285},
                                          {0xE3, 0x89EC},
                                          {0xEE, 65535},
                                          {0xD1, 99}});
    ParameterEditorModel m(GlobalDescription());
    m.startUp();
    // On the plain line the order is serial number, release, counter and then block. The counter
    // is asked because a stacker dated 13.11.2013 qualifies, and the block is asked as FC.
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FF"), z("FA"), z("FC")}));
    EXPECT_EQ(m.value(kSerialField), 4711);
    EXPECT_EQ(m.value(kCounterField), 10000);
    // "Card Stacker 2" sets module type 14 and puts "Stacker" in the title.
    EXPECT_EQ(g_ModuleType, 14);
    EXPECT_EQ(m.windowTitle(), "Parameter Stacker");
    EXPECT_EQ(m.value(FieldOf(0xE0)), 258);
    EXPECT_EQ(m.value(FieldOf(0xE5)), 0); // a received 0 stays 0
    // E6 is signed, so 0xFFFF reads as -1 and is shown as "-1".
    EXPECT_EQ(m.value(FieldOf(0xE6)), -1);
    EXPECT_EQ(m.displayText(FieldOf(0xE6)), "-1");
    EXPECT_EQ(m.value(FieldOf(0xE7)), 0x3132); // two digits only for the traverse transport
    // EE is unsigned, so 65535 stays 65535.
    EXPECT_EQ(m.value(FieldOf(0xEE)), 65535);
    EXPECT_EQ(m.value(FieldOf(0xE1)), 1); // no record: the start value
    // E2: low byte 0x85 flags 1 and 3, high byte 0xA2 flags 10 and 14.
    EXPECT_EQ(FlagValues(m, FlagField), (std::vector<int64_t>{1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0}));
    // E3 with the stacker's third speed.
    EXPECT_EQ(m.value(SpeedField(1)), 12);
    EXPECT_EQ(m.value(SpeedField(2)), 9);
    EXPECT_EQ(m.value(SpeedField(3)), 7);
    // The stacker's third speed is also recorded in the global g_ThirdSpeedPresent.
    EXPECT_EQ(g_ThirdSpeedPresent, 1);
    // An empty status line and no prompts show that every reply of the start-up arrived.
    EXPECT_EQ(statusLine().text(), "");
    EXPECT_TRUE(line.prompt.shown.empty());
}

TEST(GlobalStartUp, SharedLineAddressesEveryReadAndAsksForTheBlockAsFB)
{
    // Both prefixes run in one test; SCOPED_TRACE tags each failure with ac.
    for (int ac : {1, 0}) {
        SCOPED_TRACE(ac);
        Line line;
        UseSharedLine(ac);
        const std::string p = ac ? "AC3" : "AD3";
        answerIdentity(line, p, "03.10 - 01.01.2010 Card Feeder");
        // The block carries E0 = 1455 and E3 = 0x0A0B in the nibble form.
        line.replies[p + "FB"] = nibbleBlock({{0xE0, 1455}, {0xE3, 0x0A0B}});
        ParameterEditorModel m(GlobalDescription());
        m.startUp();
        // A feeder reports its counter whatever its date.
        EXPECT_EQ(line.writes(),
                  (std::vector<std::string>{z(p + "F9"), z(p + "FF"), z(p + "FA1"), z(p + "FB")}));
        // The FA1 reply in digit pairs gives the same 10000 as the plain line.
        EXPECT_EQ(m.value(kCounterField), 10000);
        EXPECT_EQ(m.value(FieldOf(0xE0)), 1455);
        // Without a third speed the feeder's speed 3 reads as 0.
        EXPECT_EQ(m.value(SpeedField(1)), 11);
        EXPECT_EQ(m.value(SpeedField(2)), 10);
        EXPECT_EQ(m.value(SpeedField(3)), 0);
        EXPECT_EQ(g_ThirdSpeedPresent, 0);
    }
}

TEST(GlobalStartUp, CounterByModuleTypeOrReleaseDate)
{
    struct Row {
        const char* release;
        bool asked;
    };
    // "12.11.2013" is a day before the stacker's date and is not asked, while "13.11.2013" is
    // asked. A three-digit version still has its date read. The five module names listed are asked
    // even when dated 2010. "Card Feeder 2", a date in another place and a date with a letter are
    // not asked.
    for (const Row& r :
         {Row{"03.10 - 12.11.2013 Stacker", false}, Row{"03.10 - 13.11.2013 Stacker", true},
          Row{"03.100 - 13.11.2013 Stacker", true}, Row{"03.10 - 01.01.2010 Card Feeder", true},
          Row{"03.10 - 01.01.2010 Affixer", true}, Row{"03.10 - 01.01.2010 Bucklefolder", true},
          Row{"03.10 - 01.01.2010 Folder", true}, Row{"03.10 - 01.01.2010 Enveloper", true},
          Row{"03.10 - 01.01.2010 Card Feeder 2", false}, Row{"03.10 Stacker 13.11.2013", false},
          Row{"03.10 - 13.11.20x3 Stacker", false}}) {
        SCOPED_TRACE(r.release);
        Line line;
        answerIdentity(line, "", r.release);
        line.replies["FC"] = plainBlock('C', {});
        ParameterEditorModel m(GlobalDescription());
        // The counter is preset to 55, so the test sees start-up clear it to 0 when FA is not
        // asked.
        m.setValue(kCounterField, 55);
        m.startUp();
        const auto w = line.writes();
        // When asked, FA is written exactly once.
        EXPECT_EQ(std::count(w.begin(), w.end(), z("FA")), r.asked ? 1 : 0);
        EXPECT_EQ(m.value(kCounterField), r.asked ? 10000 : 0);
    }
}

TEST(GlobalStartUp, SharedLineCounterInEitherForm)
{
    struct Row {
        const char* name;
        Bytes reply;
        int64_t counter;
    };
    // "nibbles": the pairs "21" "00" "00" "00" read as 0x21, which is 33. "plain": the raw 0x21,
    // also 33. "refused": an "AE" reply leaves 0. "cut": seven digits and no NUL, which also
    // leaves 0.
    for (const Row& r : {Row{"nibbles", b({'F', 'A', 0x32, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30, 0x30, 0}), 33},
                         Row{"plain", b({'F', 'A', 0x21, 0, 0, 0, 0}), 33},
                         Row{"refused", b({'A', 'E', 'x', 'y', 'z', 'w', 'v', '\n'}), 0},
                         Row{"cut", b({'F', 'A', 0x32, 0x31, 0x30, 0x30, 0x30, 0x30, 0x30}), 0}}) {
        SCOPED_TRACE(r.name);
        Line line;
        UseSharedLine(0);
        answerIdentity(line, "AD3", "03.10 - 01.01.2014 Stacker");
        line.replies["AD3FA1"] = r.reply;
        ParameterEditorModel m(GlobalDescription());
        m.startUp();
        EXPECT_EQ(m.value(kCounterField), r.counter);
        // Nothing of the counter reply is left for the block's read.
        EXPECT_EQ(line.port->pendingInput(), 0u);
    }
}

TEST(GlobalStartUp, NoIdentityLeavesEverySlotRfuAndAsksNoCounter)
{
    // Only F9 is answered; FF gets no reply at all.
    Line line;
    line.replies["F9"] = nul("F9  4711");
    line.replies["FC"] = plainBlock('C', {{0xE0, 77}});
    // A stale module type 3 must be replaced with kModuleUnknown.
    g_ModuleType = 3;
    ParameterEditorModel m(GlobalDescription());
    m.startUp();
    // Without a release text the counter is not asked, but the block still is.
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FF"), z("FC")}));
    EXPECT_EQ(m.releaseText(), "");
    EXPECT_EQ(g_ModuleType, kModuleUnknown);
    EXPECT_EQ(m.windowTitle(), "Parameter Unknown");
    EXPECT_EQ(m.text(CaptionOf(0xE0)), "rfu");
    EXPECT_FALSE(m.isEnabled(EditOf(0xE0)));
    EXPECT_FALSE(m.isEnabled(Flag(1)));
    // Speed 1 stays enabled, while the rows, the flags and speed 3 are disabled.
    EXPECT_TRUE(m.isEnabled(MotorEdit(1)));
    EXPECT_FALSE(m.isEnabled(MotorEdit(3)));
    // The block's value is stored even though its row is disabled.
    EXPECT_EQ(m.value(FieldOf(0xE0)), 77);
    EXPECT_EQ(statusLine().text(), "No reply");
}

// --- The affixer's extended read --------------------------------------------------

TEST(GlobalExtendedRead, AskedByTheReleaseDateAtStartUpAndAfterEachGet)
{
    struct Row {
        const char* release;
        bool asked;
    };
    // 13.08.2012 and 30.09.2013 lie outside the span in which F4 is asked; 14.08.2012 and
    // 29.09.2013 are its first and last days.
    for (const Row& r : {Row{"03.10 - 13.08.2012 Affixer", false}, Row{"03.10 - 14.08.2012 Affixer", true},
                         Row{"03.10 - 29.09.2013 Affixer", true}, Row{"03.10 - 30.09.2013 Affixer", false}}) {
        SCOPED_TRACE(r.release);
        Line line;
        answerIdentity(line, "", r.release);
        line.replies["FC"] = plainBlock('C', {{0xE4, 40}});
        // Each character's low nibble is one hex digit: '0', '1', ':' (0x3A) and '?' (0x3F) give
        // 0x01AF.
        line.replies["F4"] = nul("F4" + std::string("01:?")); // 0x01AF
        ParameterEditorModel m(GlobalDescription());
        m.startUp();
        // F4 sits between the release and the counter. The affixer's counter is asked in both
        // rows, whatever the date.
        const std::vector<std::string> withF4{z("F9"), z("FF"), z("F4"), z("FA"), z("FC")};
        const std::vector<std::string> without{z("F9"), z("FF"), z("FA"), z("FC")};
        EXPECT_EQ(line.writes(), r.asked ? withF4 : without);
        // The value of "F4" stands over the block's, at start-up as after each Get.
        EXPECT_EQ(m.value(FieldOf(0xE4)), r.asked ? 0x01AF : 40);
        // Only the Get's writes are kept: first the block, then F4 when the date asks for it.
        line.port->writes.clear();
        m.get();
        EXPECT_EQ(line.writes(),
                  r.asked ? (std::vector<std::string>{z("FC"), z("F4")}) : std::vector<std::string>{z("FC")});
        EXPECT_EQ(m.value(FieldOf(0xE4)), r.asked ? 0x01AF : 40);
    }
}

TEST(GlobalExtendedRead, ZeroShowsAsOneAndAShortReplyChangesNothing)
{
    Line line;
    answerIdentity(line, "", "03.10 - 14.08.2012 Affixer");
    line.replies["FC"] = Bytes{}; // the block never comes; "F4" is still asked
    line.replies["F4"] = nul("F40000");
    ParameterEditorModel m(GlobalDescription());
    m.startUp();
    // 9 is written first, so each Get shows whether it overwrote the field. "0000" is taken and
    // shown as 1.
    m.setValue(FieldOf(0xE4), 9);
    m.get();
    EXPECT_EQ(m.value(FieldOf(0xE4)), 1);
    // Three digits are too short for F4, so the field keeps its 9.
    line.replies["F4"] = nul("F4123");
    m.setValue(FieldOf(0xE4), 9);
    m.get();
    EXPECT_EQ(m.value(FieldOf(0xE4)), 9);
    EXPECT_EQ(statusLine().text(), "No reply");
}

TEST(GlobalExtendedRead, SharedLineAddressesIt)
{
    Line line;
    UseSharedLine(1);
    answerIdentity(line, "AC3", "03.10 - 14.08.2012 Affixer");
    line.replies["AC3F4"] = nul("F40123");
    ParameterEditorModel m(GlobalDescription());
    m.startUp();
    // The third write, after AC3F9 and AC3FF, is F4 with its prefix; the reply "0123" gives
    // 0x0123.
    EXPECT_EQ(line.writes()[2], z("AC3F4"));
    EXPECT_EQ(m.value(FieldOf(0xE4)), 0x0123);
}

// --- Set ---------------------------------------------------------------------------

class GlobalSet : public testing::Test {
protected:
    // Keys the model from a release text, running the rfu step and then the key table. It then
    // decodes E2 = 0x8080 and E3 = 0x8181, so that the flag and speed Sets start from read values.
    // Writes and prompts are cleared so that each row sees only its own traffic.
    void key(const std::string& release)
    {
        model.setReleaseText(release);
        model.applyRfuStep();
        model.applyKeyTable();
        // E2 and E3 as read from the board.
        model.decodePage(Page::Integer, plainBlock('C', {{0xE2, 0x8080}, {0xE3, 0x8181}}).data(), 9);
        line.port->writes.clear();
        line.prompt.shown.clear();
    }
    Line line;
    ParameterEditorModel model{GlobalDescription()};
};

TEST_F(GlobalSet, RowsAndTheirForms)
{
    struct Row {
        const char* release;
        uint8_t reg;
        int64_t value;
        std::string wire; // empty: refused, nothing sent
        int64_t shown;    // the field afterwards
    };
    const char* stacker = "03.10 - 01.01.2014 Stacker";
    const char* traverse = "03.10 - 01.01.2014 Traversetransport";
    for (const Row& r : {
             // On a stacker every row goes out as five decimal digits after the register. E6 is
             // signed: -1 is sent as 65535 and -32768 as 32768, and the field keeps the signed
             // value. 32768 is refused for E6, as 65536 is for E0.
             Row{stacker, 0xE0, 7, z("E000007"), 7},
             Row{stacker, 0xEE, 65535, z("EE65535"), 65535},
             Row{stacker, 0xE6, -1, z("E665535"), -1},
             Row{stacker, 0xE6, 300, z("E600300"), 300},
             Row{stacker, 0xE6, -32768, z("E632768"), -32768},
             Row{stacker, 0xE6, 32768, "", 32768},
             Row{stacker, 0xE0, 65536, "", 65536},
             Row{stacker, 0xE7, 300, z("E700300"), 300},
             // The traverse transport: rows 1 and 2 as two raw bytes, a 0 sent as 1 ...
             Row{traverse, 0xE0, 300, z("E0\x01\x2C"), 300},
             Row{traverse, 0xE1, 0, z(std::string("E1\0\x01", 4)), 1},
             Row{traverse, 0xE1, 65536, "", 65536},
             // ... rows 3 and 4 as two digits, more than two refused.
             Row{traverse, 0xE7, 7, z("E707"), 7},
             Row{traverse, 0xE8, 99, z("E899"), 99},
             Row{traverse, 0xE8, 100, "", 100},
             Row{traverse, 0xE4, 12, z("E400012"), 12},
         }) {
        SCOPED_TRACE(std::string(r.release) + " " + RegisterName(r.reg) + " " + std::to_string(r.value));
        key(r.release);
        model.setValue(FieldOf(r.reg), r.value);
        // set is true only when a request went out. A refusal writes nothing and shows exactly one
        // prompt, and the field keeps the typed value.
        EXPECT_EQ(model.set(SetOf(r.reg)), !r.wire.empty());
        EXPECT_EQ(line.writes(),
                  r.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.wire});
        EXPECT_EQ(line.prompt.shown.size(), r.wire.empty() ? 1u : 0u);
        EXPECT_EQ(model.value(FieldOf(r.reg)), r.shown);
    }
}

TEST_F(GlobalSet, SharedLinePrefixesAllButTheTraverseForms)
{
    UseSharedLine(1);
    key("03.10 - 01.01.2014 Traversetransport");
    model.setValue(FieldOf(0xE0), 300);
    model.setValue(FieldOf(0xE7), 7);
    model.setValue(FieldOf(0xE4), 5);
    EXPECT_TRUE(model.set(SetOf(0xE0)));
    EXPECT_TRUE(model.set(SetOf(0xE7)));
    EXPECT_TRUE(model.set(SetOf(0xE4)));
    EXPECT_TRUE(model.set(Global::kSetFlags));
    // The traverse forms of E0 and E7 go out without "AC3". E4 and the flags each get the prefix
    // as a separate write first. E2 stays 0x80 0x80 as decoded, because no flag was changed.
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("E0\x01\x2C"), z("E707"), "AC3", z("E400005"), "AC3",
                                                       z("E2\x80\x80")}));
}

TEST_F(GlobalSet, SpeedsWithAndWithoutAThirdSpeed)
{
    struct Row {
        const char* release;
        int64_t s1, s2, s3;
        std::string wire;
        int64_t shownS3;
    };
    for (const Row& r : {
             // No third speed: speed 3 goes out (and shows) as 1.
             Row{"03.10 - 01.01.2014 Omron", 10, 5, 0, z("E3\x85\x2A"), 1},
             // A second byte that would be a line feed; speed 3 shows what went out.
             Row{"03.10 - 01.01.2014 Card Stacker 2", 10, 3, 8, z("E3\xA3\x2A"), 9},
             Row{"03.10 - 01.01.2014 Card Stacker 2", 0, 0, 0, z("E3\x81\x21"), 1},
             Row{"03.10 - 01.01.2014 Card Stacker 2", 31, 31, 31, z("E3\xFF\xFF"), 31},
             Row{"03.10 - 01.01.2014 Card Stacker 2", 32, 1, 1, "", 1},
         }) {
        SCOPED_TRACE(std::string(r.release) + " " + std::to_string(r.s1));
        key(r.release);
        model.setValue(SpeedField(1), r.s1);
        model.setValue(SpeedField(2), r.s2);
        model.setValue(SpeedField(3), r.s3);
        EXPECT_EQ(model.set(Global::kSetSpeeds), !r.wire.empty());
        EXPECT_EQ(line.writes(),
                  r.wire.empty() ? std::vector<std::string>{} : std::vector<std::string>{r.wire});
        if (!r.wire.empty()) {
            EXPECT_EQ(model.value(SpeedField(3)), r.shownS3);
            // After every Set that is sent, speed 1 reads at least 1, so the 0, 0, 0 row does not
            // keep a 0.
            EXPECT_GE(model.value(SpeedField(1)), 1);
        }
    }
}

TEST_F(GlobalSet, FlagsAndAnUnreadRegisterWithHiddenSettings)
{
    key("03.10 - 01.01.2014 Omron");
    model.setValue(FlagField(1), 1);
    model.setValue(FlagField(9), 1);
    model.setValue(FlagField(15), 2); // only exactly 1 counts
    EXPECT_TRUE(model.set(Global::kSetFlags));
    // Flags 1 and 9 each set bit 0 of their byte. Bit 7 of both bytes stays set, as decoded from
    // 0x8080.
    EXPECT_EQ(line.writes(), std::vector<std::string>{z("E2\x81\x81")});

    // A module whose speed 1 cannot be edited: its value is not sent before it was read.
    ParameterEditorModel fresh(GlobalDescription());
    // A fresh model is keyed but has never decoded a block, so it has no E3 of its own to send.
    fresh.setReleaseText("03.10 - 01.01.2014 Retransfer");
    fresh.applyRfuStep();
    fresh.applyKeyTable();
    line.port->writes.clear();
    EXPECT_FALSE(fresh.set(Global::kSetSpeeds));
    EXPECT_TRUE(line.writes().empty());
    ASSERT_EQ(line.prompt.shown.size(), 1u);
    // The refusal names E3 in its prompt.
    EXPECT_NE(line.prompt.texts()[0].find("E3"), std::string::npos);
}

// --- Exchange and colours -----------------------------------------------------------

TEST(GlobalExchange, RangesAndASetTakesOnlyItsOwnFields)
{
    // The RecordingPrompt collects the messages raised in this scope.
    RecordingPrompt prompt;
    GlobalEditor e("03.10 - 01.01.2014 Card Stacker 2");
    struct Row {
        int edit;
        const char* text;
        const char* message; // "" when taken
    };
    // The ranges are 0 to 25 for the speeds, -32767 to 32767 for E6 and 0 to 65535 for E0. A
    // leading minus on E0 gets the positive-integer message, and "1-" gets the plain integer one.
    for (const Row& r :
         {Row{MotorEdit(1), "26", "Enter an integer between 0 and 25."}, Row{MotorEdit(1), "25", ""},
          Row{EditOf(0xE6), "-32768", "Enter an integer between -32767 and 32767."},
          Row{EditOf(0xE6), "-32767", ""},
          Row{EditOf(0xE0), "65536", "Enter an integer between 0 and 65535."},
          Row{EditOf(0xE0), "-1", "Enter a positive integer."},
          Row{EditOf(0xE6), "1-", "Enter an integer."}}) {
        SCOPED_TRACE(r.text);
        prompt.shown.clear();
        ControlInput in;
        in.edits[r.edit] = r.text;
        // takeControls is true only when every given edit was taken; *r.message == 0 tests for the
        // empty message.
        EXPECT_EQ(e.model.takeControls(in), *r.message == 0);
        EXPECT_EQ(prompt.texts(),
                  *r.message ? std::vector<std::string>{r.message} : std::vector<std::string>{});
    }
    // A bad value in another row does not hold up a Set of row 1.
    prompt.shown.clear();
    ControlInput in;
    in.edits[EditOf(0xE0)] = "12";
    in.edits[EditOf(0xE1)] = "x";
    // registerFieldsOf gives the fields of row 1's Set. Passing them limits takeControls to those
    // fields, so E1's "x" is never parsed.
    const std::vector<int> own = e.model.registerFieldsOf(SetOf(0xE0));
    EXPECT_TRUE(e.model.takeControls(in, &own));
    EXPECT_EQ(e.model.value(FieldOf(0xE0)), 12);
    EXPECT_TRUE(prompt.shown.empty());
    // Without the list every edit is taken, and the "x" makes it fail.
    EXPECT_FALSE(e.model.takeControls(in));
}

TEST(GlobalColours, ZeroStandsOutAndRowSixKeepsTheFrameworkColoursWhileSet)
{
    // Writes the colour settings that colours() reads.
    WriteEditorColours();
    GlobalEditor e("03.10 - 01.01.2014 Chipstation"); // rows E0 .. E6 enabled, the rest not
    struct Row {
        uint8_t reg;
        int64_t value;
        bool framework;
        uint32_t background, text;
    };
    // On enabled rows, zero gives a 0x0000FF background with white text, and other values give
    // white with black. A nonzero E5 (row 6) keeps the framework colours, and -1 on E6 does not
    // count as zero. The disabled E9 uses greys. 0x0000FF paints red in the GUI test, so red is in
    // the low byte.
    for (const Row& r : {Row{0xE0, 0, false, 0x0000FF, 0xFFFFFF}, Row{0xE0, 5, false, 0xFFFFFF, 0x000000},
                         Row{0xE5, 0, false, 0x0000FF, 0xFFFFFF}, Row{0xE5, 5, true, 0, 0},
                         Row{0xE6, -1, false, 0xFFFFFF, 0x000000}, Row{0xE9, 0, false, 0xC0C0C0, 0xFFFFFF},
                         Row{0xE9, 5, false, 0xF0F0F0, 0xC0C0C0}}) {
        SCOPED_TRACE(RegisterName(r.reg) + " " + std::to_string(r.value));
        e.model.setValue(FieldOf(r.reg), r.value);
        const EditColours c = e.model.colours(FieldOf(r.reg));
        EXPECT_EQ(c.framework, r.framework);
        // Framework colours carry no values to compare.
        if (r.framework) continue;
        EXPECT_EQ(c.background, r.background);
        EXPECT_EQ(c.text, r.text);
    }
    // A disabled row 6 is coloured like the others.
    GlobalEditor omron("03.10 - 01.01.2014 Omron");
    omron.model.setValue(FieldOf(0xE5), 5);
    // Omron's row 6 is disabled, so the framework exception applies only to an enabled row 6.
    EXPECT_FALSE(omron.model.colours(FieldOf(0xE5)).framework);
    // The speeds keep the framework's colours.
    e.model.setValue(SpeedField(1), 0);
    EXPECT_TRUE(e.model.colours(SpeedField(1)).framework);
}

} // namespace

// The editor engine against a scripted line: request bytes, decoding, Set encodings and
// refusals, for the input-module editor and for a description using every register kind.
#include "editormodel.h"
#include "framing.h"
#include "gen3testing.h"
#include "globalv3.h"
#include "moduletypes.h"
#include "parametercodecs.h"
#include "recordingprompt.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

using namespace gen3testing;
using namespace gen3testing::globalv3;

// Builds a byte string from ints, each cut to its low eight bits.
Bytes b(std::initializer_list<int> v)
{
    Bytes out;
    for (int x : v)
        out.push_back(static_cast<uint8_t>(x));
    return out;
}

// A page reply as a shared line sends it: 'F', the page letter, then for each record its register
// byte and four bytes carrying one nibble each under 0x30, most significant first, then a closing
// zero. 1455 is 0x05AF, so it goes out as 0x30 0x35 0x3A 0x3F.
Bytes nibbleBlock(char page, std::initializer_list<std::pair<int, int>> records)
{
    Bytes out{'F', static_cast<uint8_t>(page)};
    for (auto [id, v] : records) {
        out.push_back(static_cast<uint8_t>(id));
        for (int shift : {12, 8, 4, 0})
            out.push_back(static_cast<uint8_t>(0x30 | ((v >> shift) & 0xF)));
    }
    out.push_back(0);
    return out;
}

// Replies to the three identity requests, keyed by the request text. "F9  4711" gives serial 4711.
// The plain counter is two bytes, little-endian: 0x10 0x27 is 10000. On a shared line the same
// bytes come as the nibbles 1,0,2,7,0,0,0,0, whose pairs give 0x10, 0x27, 0x00, 0x00, again 10000.
void answerIdentity(Line& line, const std::string& prefix, const std::string& release)
{
    line.replies[prefix + "F9"] = nul("F9  4711");
    line.replies[prefix + (prefix.empty() ? "FA" : "FA1")] =
        prefix.empty() ? b({'F', 'A', 0x10, 0x27, 0, 0, 0})
                       : b({'F', 'A', 0x31, 0x30, 0x32, 0x37, 0x30, 0x30, 0x30, 0x30, 0});
    line.replies[prefix + "FF"] = nul("FF" + release);
}

// Requests go out as F9, FA, FF, FC, FB. On the C page, register E0 + n - 1 holds parameter n, so
// E5 is parameter 6 and EF is parameter 16. The B page mixes the serial, flags, motors and
// parameters 17, 24 and 25.
TEST(Gen3StartUp, PlainLineRequestsInOrderAndDecodesBothPages)
{
    Line line;
    answerIdentity(line, "", "04.10 Card Feeder 2 test");
    line.replies["FC"] = plainBlock('C', {{0xE0, 258}, {0xE5, 0}, {0xEF, 65535}});
    line.replies["FB"] = plainBlock('B', {{0xD0, 999},
                                          {0xD1, 0x4321},
                                          {0xD2, 0x0C05},
                                          {0xD3, 0x0709},
                                          {0xD4, 0x1F03},
                                          {0xD5, 25},
                                          {0xD8, 17},
                                          {0xDF, 24}});
    ParameterEditorModel m(GlobalV3Description());
    m.startUp();
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("F9"), z("FA"), z("FF"), z("FC"), z("FB")}));
    EXPECT_EQ(m.releaseText(), "04.10 Card Feeder 2 test");
    EXPECT_EQ(m.value(kCounter), 10000);
    EXPECT_EQ(m.value(kSerial), 999); // D0 replaces the "F9" number
    EXPECT_EQ(m.value(Par(1)), 258);
    EXPECT_EQ(m.value(Par(6)), 0); // a received 0 stays 0
    EXPECT_EQ(m.value(Par(16)), 65535);
    EXPECT_EQ(m.value(Par(2)), 1); // no record: start value
    EXPECT_EQ(m.value(Par(17)), 17);
    EXPECT_EQ(m.value(Par(24)), 24);
    EXPECT_EQ(m.value(Par(25)), 25);
    // D1 low 0x21: dev 1, dev 6; high 0x43: dev 9, 10, 15.
    std::vector<int64_t> flags;
    // Flag(i) counts seven flags per byte, with bit 7 left out. D1 gives flags 0-13, so its high
    // byte 0x43 sets flags 7, 8 and 13, and D2's low byte 0x05 sets flags 14 and 16.
    for (int i = 0; i < 21; ++i)
        flags.push_back(m.value(Flag(i)));
    EXPECT_EQ(flags, (std::vector<int64_t>{1, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0}));
    // Motors take the other bytes: D2 high 0x0C is 12, D3 low is 9 and high is 7, D4 low is 3 and
    // high 0x1F is 31.
    EXPECT_EQ(m.value(Motor(1)), 12);
    EXPECT_EQ(m.value(Motor(2)), 9);
    EXPECT_EQ(m.value(Motor(3)), 7);
    EXPECT_EQ(m.value(Motor(4)), 3);
    EXPECT_EQ(m.value(Motor(5)), 31);
    // Module type 0 comes from this release text, and a complete start-up leaves the status line
    // empty.
    EXPECT_EQ(g_ModuleType, 0);
    EXPECT_EQ(statusLine().text(), "");
    EXPECT_TRUE(line.prompt.shown.empty());
}

// Both prefixes at address 3. Every request starts with the prefix, FA, FC and FB get the suffix
// "1", and page replies come as nibbles.
TEST(Gen3StartUp, SharedLineAddressesEveryRequestAndFoldsNibbles)
{
    for (int ac : {1, 0}) {
        SCOPED_TRACE(ac);
        Line line;
        g_BusMode = 1;
        g_BusPrefixAC = ac;
        g_BusAddress = 3;
        const std::string prefix = ac ? "AC3" : "AD3";
        answerIdentity(line, prefix, "04.10 Omron");
        line.replies[prefix + "FC1"] = nibbleBlock('C', {{0xE0, 1455}, {0xE1, 0xBEEF}});
        line.replies[prefix + "FB1"] = nibbleBlock('B', {{0xD2, 0x0C05}});
        ParameterEditorModel m(GlobalV3Description());
        m.startUp();
        EXPECT_EQ(line.writes(),
                  (std::vector<std::string>{z(prefix + "F9"), z(prefix + "FA1"), z(prefix + "FF"),
                                            z(prefix + "FC1"), z(prefix + "FB1")}));
        // With no D0 record on the shared line, the serial stays the F9 number.
        EXPECT_EQ(m.value(kSerial), 4711);
        EXPECT_EQ(m.value(kCounter), 10000);
        EXPECT_EQ(m.value(Par(1)), 1455);
        // E1 is parameter 2, and its full 16 bits 0xBEEF come through the nibbles.
        EXPECT_EQ(m.value(Par(2)), 0xBEEF);
        EXPECT_EQ(m.value(Motor(1)), 12);
        EXPECT_EQ(g_ModuleType, 5);
    }
}

// There is no FB reply. That page's fields keep their start values, 1 for parameters 17-27 and 6
// for the motors, the status line says "No reply" and no prompt is shown.
TEST(Gen3StartUp, SilentPageKeepsItsFieldsAndSaysNoReply)
{
    Line line;
    answerIdentity(line, "", "04.10 Flip-Over");
    line.replies["FC"] = plainBlock('C', {{0xE0, 77}});
    ParameterEditorModel m(GlobalV3Description());
    m.startUp();
    EXPECT_EQ(m.value(Par(1)), 77);
    for (int n = 17; n <= 27; ++n)
        EXPECT_EQ(m.value(Par(n)), 1);
    for (int mo = 1; mo <= 5; ++mo)
        EXPECT_EQ(m.value(Motor(mo)), 6);
    EXPECT_EQ(statusLine().text(), "No reply");
    EXPECT_TRUE(line.prompt.shown.empty());
}

// Removing three bytes takes off the closing zero and two nibbles of the second group. The whole
// page is dropped, so even parameter 1, complete in the first group, stays at its start value 1.
TEST(Gen3StartUp, ShortNibbleGroupDecodesNothing)
{
    Line line;
    g_BusMode = 1;
    g_BusAddress = 3;
    answerIdentity(line, "AD3", "04.10 Omron");
    Bytes cut = nibbleBlock('C', {{0xE0, 1455}, {0xE1, 99}});
    cut.resize(cut.size() - 3); // the second group never completes
    line.replies["AD3FC1"] = cut;
    ParameterEditorModel m(GlobalV3Description());
    m.startUp();
    EXPECT_EQ(m.value(Par(1)), 1);
    EXPECT_EQ(statusLine().text(), "No reply");
}

// 200 groups of five bytes with no closing zero. Reading them into the first 48 bytes of a 64-byte
// buffer filled with 0xAB fails, reports length 0 and leaves bytes 48-63 as they were.
TEST(Gen3NibbleRead, EndlessGroupsStopAtTheBufferAndNeverWritePastIt)
{
    Line line;
    Bytes endless{'F', 'C'};
    for (int i = 0; i < 200; ++i) {
        endless.push_back(0xE1);
        for (int k = 0; k < 4; ++k)
            endless.push_back(0x31);
    }
    line.port->deliver(endless, 1);
    uint8_t buffer[64];
    std::fill(std::begin(buffer), std::end(buffer), 0xAB);
    uint32_t length = 99;
    EXPECT_FALSE(ReadNibbleBlock(g_ComHandle, buffer, 48, &length));
    EXPECT_EQ(length, 0u);
    for (size_t i = 48; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 0xAB) << i;
}

// A reply starting "AE" instead of "FA" sets the counter to 0. A counter reply with only two value
// bytes before the zero is incomplete, so the earlier 55 stays.
TEST(Gen3StartUp, CounterRefusalGivesZeroAndShortCounterKeepsTheValue)
{
    {
        Line line;
        answerIdentity(line, "", "x");
        line.replies["FA"] = b({'A', 'E', 'x', 'y', 'z', 'w', 'v', 'r', '\n'});
        ParameterEditorModel m(GlobalV3Description());
        m.setValue(kCounter, 55);
        m.startUp();
        EXPECT_EQ(m.value(kCounter), 0);
        // The refusal was read to its line feed: nothing of it is left for the next reply.
        EXPECT_EQ(line.port->pendingInput(), 0u);
    }
    {
        Line line;
        answerIdentity(line, "", "x");
        line.replies["FA"] = b({'F', 'A', 0x10, 0x27, 0});
        ParameterEditorModel m(GlobalV3Description());
        m.setValue(kCounter, 55);
        m.startUp();
        EXPECT_EQ(m.value(kCounter), 55);
        EXPECT_EQ(statusLine().text(), "No reply");
    }
}

TEST(Gen3StartUp, ReleaseTextIsBoundedAndOnlyCompleteRepliesCount)
{
    Line line;
    // 400 characters of release text are cut to 255.
    answerIdentity(line, "", std::string(400, 'Q'));
    ParameterEditorModel m(GlobalV3Description());
    m.startUp();
    EXPECT_EQ(m.releaseText().size(), 255u);

    // This line answers only F9, and without its closing zero. With no complete reply the serial
    // is 0, the release text is empty, and the module type left by an earlier tool is reset.
    Line silent;
    g_ModuleType = 9;
    silent.replies["F9"] = b({'F', '9', '1', '2'}); // no zero byte: not a serial number
    ParameterEditorModel m2(GlobalV3Description());
    m2.startUp();
    EXPECT_EQ(m2.value(kSerial), 0);
    EXPECT_EQ(m2.releaseText(), "");
    EXPECT_EQ(g_ModuleType, kModuleUnknown);
}

// --- Set handlers of the input-module editor ----------------------------------------

class GlobalV3Set : public testing::Test {
protected:
    // applyRfuStep comes before applyKeyTable, as in every test here. The FlagSpeed read passes 15
    // bytes, 2 header bytes plus 3 per record for four records plus the closing zero. Reading
    // D1-D4 gives every shared register a read value, so no Set is refused as unread.
    void SetUp() override
    {
        model.setReleaseText("04.10 Card Feeder");
        model.applyRfuStep();
        model.applyKeyTable();
        // Every register as read from the board, unless a test says otherwise.
        model.decodePage(Page::FlagSpeed,
                         plainBlock('B', {{0xD1, 0}, {0xD2, 0x0600}, {0xD3, 0x0606}, {0xD4, 0x0606}}).data(),
                         15);
    }
    std::vector<std::string> written() { return line.writes(); }
    Line line;
    // line is declared before model, so it is built first and destroyed after the model.
    ParameterEditorModel model{GlobalV3Description()};
};

// E0 goes out as five decimal digits up to 65535. 65536 and above are refused with a prompt naming
// the caption, and nothing is written. Parameters 25 and 19 go to D5 and DA.
TEST_F(GlobalV3Set, DecimalRowsAndTheirBoundary)
{
    struct Row {
        int field;
        int button;
        int64_t value;
        std::string wire; // empty: refused
    };
    for (const Row& r : {Row{Par(1), 1616, 7, z("E000007")}, Row{Par(1), 1616, 65535, z("E065535")},
                         Row{Par(25), 1708, 7, z("D500007")}, Row{Par(19), 1703, 12, z("DA00012")},
                         Row{Par(1), 1616, 65536, ""}, Row{Par(1), 1616, 100000, ""}}) {
        SCOPED_TRACE(r.value);
        // Writes and prompts are cleared for each row, so the checks see only that row's output.
        line.port->writes.clear();
        line.prompt.shown.clear();
        model.setValue(r.field, r.value);
        EXPECT_EQ(model.set(r.button), !r.wire.empty());
        if (r.wire.empty()) {
            EXPECT_TRUE(written().empty());
            ASSERT_EQ(line.prompt.shown.size(), 1u);
            // The message names the field by its caption.
            EXPECT_NE(line.prompt.texts()[0].find("tappet stop delay (in ms)"), std::string::npos);
        } else {
            EXPECT_EQ(written(), std::vector<std::string>{r.wire});
        }
    }
}

// On a shared line the prefix is a separate write, not wrapped in z.
TEST_F(GlobalV3Set, SharedLineSendsThePrefixAsAWriteOfItsOwn)
{
    g_BusMode = 1;
    g_BusAddress = 3;
    model.setValue(Par(27), 7);
    EXPECT_TRUE(model.set(1710));
    EXPECT_EQ(written(), (std::vector<std::string>{"AD3", z("D700007")}));
}

// With the prefix at 110 baud, seven data bits, even parity and two stop bits a register
// write is 1.1 s on the wire, longer than a short time-out: the Set waits until it has
// left, and does not report it as failed.
TEST_F(GlobalV3Set, ASetOnASlowLineLeavesBeforeTheNextRequest)
{
    g_BusMode = 1;
    g_BusAddress = 3;
    // pacedBaud makes the port take wire time at 110 baud. "AD3" plus the eight bytes of
    // z("D700007") are 11 characters of 11 bits each, 121 bits in all, which is 1.1 s at 110 baud.
    line.port->configure(110, 7, 2, 2);
    line.port->pacedBaud = 110;
    model.setValue(Par(27), 7);
    const int64_t t0 = line.fc.clock.nowMs();
    EXPECT_TRUE(model.set(1710));
    EXPECT_TRUE(line.prompt.shown.empty()) << line.prompt.texts().front();
    EXPECT_EQ(written(), (std::vector<std::string>{"AD3", z("D700007")}));
    EXPECT_GE(line.fc.clock.nowMs() - t0, 1100);
}

TEST_F(GlobalV3Set, FlagGroupsAndMotorsShareTheirRegisters)
{
    // Both D2 buttons send the flags dev 17-23 with motor 1.
    model.setValue(Motor(1), 13);
    // Flags go in the first byte and the motor speed in the second, each with 0x80 set: no flags
    // gives 0x80, and speed 13 gives 0x8D.
    EXPECT_TRUE(model.set(1688));
    EXPECT_TRUE(model.set(1642));
    EXPECT_EQ(written(), (std::vector<std::string>{z("D2\x80\x8D"), z("D2\x80\x8D")}));
    line.port->writes.clear();
    // Speed 0 goes out as 1, and the model then holds 1.
    model.setValue(Motor(1), 0);
    EXPECT_TRUE(model.set(1688));
    EXPECT_EQ(written(), std::vector<std::string>{z("D2\x80\x81")});
    EXPECT_EQ(model.value(Motor(1)), 1);

    // Flag 0 is bit 0 of D1's low byte and flag 7 is bit 0 of its high byte, so both bytes become
    // 0x81.
    line.port->writes.clear();
    EXPECT_TRUE(model.set(1632));
    model.setValue(Flag(0), 1);
    model.setValue(Flag(7), 1);
    EXPECT_TRUE(model.set(1632));
    EXPECT_EQ(written(), (std::vector<std::string>{z("D1\x80\x80"), z("D1\x81\x81")}));
}

// An output queue that never drains and a failing write are both reported as "Cannot write to
// COM", and the Set returns false.
TEST_F(GlobalV3Set, AWriteThatDoesNotLeaveTheLineIsReported)
{
    model.setValue(Par(1), 7);
    line.port->stuckOutQueue = 8;
    EXPECT_FALSE(model.set(1616));
    line.port->stuckOutQueue = 0;
    line.port->failWrite = true;
    EXPECT_FALSE(model.set(1616));
    EXPECT_EQ(line.prompt.texts(), (std::vector<std::string>{"Cannot write to COM", "Cannot write to COM"}));
}

// Motor speeds take five bits, 0-31. 32 is refused with a message naming motor 3, nothing goes out
// and the value stays.
TEST_F(GlobalV3Set, SpeedAboveThirtyOneIsRefused)
{
    model.setValue(Motor(3), 32);
    EXPECT_FALSE(model.set(1686));
    EXPECT_TRUE(written().empty());
    ASSERT_EQ(line.prompt.shown.size(), 1u);
    EXPECT_NE(line.prompt.texts()[0].find("motor 3"), std::string::npos);
    EXPECT_EQ(model.value(Motor(3)), 32);
}

TEST(GlobalV3SetUnread, HalfThatCannotBeEditedAndWasNeverReadIsNotOverwritten)
{
    Line line;
    ParameterEditorModel model(GlobalV3Description());
    // "Paper Pre Folder": motor 5 editable, motor 4 not; dev 23 editable, motor 1 not.
    model.setReleaseText("04.10 Paper Pre Folder");
    model.applyRfuStep();
    model.applyKeyTable();
    // Both Sets are refused. D4 holds motors 4 and 5, and D2 holds motor 1 with the flags, but
    // neither register was read, so the hidden half has no value to send back.
    EXPECT_FALSE(model.set(1687));
    EXPECT_FALSE(model.set(1688));
    EXPECT_TRUE(line.writes().empty());
    ASSERT_EQ(line.prompt.shown.size(), 2u);
    EXPECT_NE(line.prompt.texts()[0].find("D4"), std::string::npos);
    // Once read, the hidden half goes back as it was read.
    model.decodePage(Page::FlagSpeed, plainBlock('B', {{0xD4, 0x0B09}}).data(), 6);
    model.setValue(Motor(5), 20);
    EXPECT_TRUE(model.set(1687));
    // D4 0x0B09 gives motor 4 the value 9. With motor 5 at 20, the write is 0x89 then 0x94.
    EXPECT_EQ(line.writes(), std::vector<std::string>{z("D4\x89\x94")});
}

// takeControls reads the edits in field order and stops at the first one that does not parse, so
// parameter 1 is taken and parameter 3 is not. Empty text and 2^32 are refused as well, and
// 4294967295 is taken with spaces round it.
TEST(GlobalV3Exchange, FrameworkMessagesStopTheExchange)
{
    RecordingPrompt prompt;
    ParameterEditorModel model(GlobalV3Description());
    ControlInput in;
    in.edits[1615] = "12"; // parameter 1
    in.edits[1618] = "1x"; // parameter 2: not a number
    in.edits[1645] = "99"; // parameter 3, after the bad one
    EXPECT_FALSE(model.takeControls(in));
    EXPECT_EQ(prompt.texts(), std::vector<std::string>{"Enter a positive integer."});
    EXPECT_EQ(model.value(Par(1)), 12);
    EXPECT_EQ(model.value(Par(3)), 1);
    in.edits[1618] = "";
    EXPECT_FALSE(model.takeControls(in));
    in.edits[1618] = "4294967296";
    EXPECT_FALSE(model.takeControls(in));
    in.edits[1618] = " 4294967295 ";
    EXPECT_TRUE(model.takeControls(in));
    EXPECT_EQ(model.value(Par(2)), 4294967295);
}

// --- Every register kind, as the other editors use them ------------------------------

enum SampleField {
    // Indices into sampleDescription's fields, in the same order. A field must sit at the same
    // position in both lists.
    kSRelease,
    kSCounter,
    kSSerial,
    kOffset,
    kReference,
    kFoil,
    kFoilLabel,
    kFolder,
    kDev20,
    kDev21,
    kDev22,
    kDev23,
    kMotor1,
    kStepsLow,
    kStepsHigh
};

// An editor that uses every register kind. Each field names its edit, caption and Set control ids,
// for example 100, 200 and 300 for the offset. Choice fields list their radio buttons and hold -1
// when none is chosen.
EditorDescription sampleDescription()
{
    EditorDescription d;
    d.className = "Sample";
    d.title = "Parameter Global";
    d.fields = {
        {"Release", FieldKind::Text, 0, 1},
        {"Counter", FieldKind::Signed, 0, 2},
        {"Serial No.", FieldKind::Unsigned, 0, 3},
        {"offset chip position", FieldKind::Unsigned, 1, 100, 200, 300, Colouring::ByValue},
        {"reference", FieldKind::Choice, -1, 0, 0, 0, Colouring::Framework, true, {110, 111, 112, 113}},
        {"ADC foil", FieldKind::Unsigned, 1, 101, 201, 301, Colouring::AnalogueValue},
        {"ADC foil+label", FieldKind::Unsigned, 1, 102, 202, 301, Colouring::AnalogueValue},
        {"folder",
         FieldKind::Choice,
         -1,
         0,
         0,
         0,
         Colouring::Framework,
         true,
         {120, 121, 122, 123, 124, 125, 126, 127}},
        {"dev 20", FieldKind::Flag, 0, 130, 130, 302},
        {"dev 21", FieldKind::Flag, 0, 131, 131, 302},
        {"dev 22", FieldKind::Flag, 0, 132, 132, 302},
        {"dev 23", FieldKind::Flag, 0, 133, 133, 302},
        {"motor 1", FieldKind::Unsigned, 6, 103, 203, 303, Colouring::ByValue},
        {"Steps adjust exit", FieldKind::Unsigned, 1, 104, 204, 304},
        {"number of installed stations", FieldKind::Unsigned, 1, 105, 205, 0},
    };
    d.releaseField = kSRelease;
    d.counterField = kSCounter;
    d.serialField = kSSerial;
    // Caption labels start out as "parameter", and the key replaces their text.
    for (int id : {200, 201, 202, 203, 204, 205})
        d.controls.push_back({id, ControlKind::Label, "parameter"});
    for (int id : {130, 131, 132, 133})
        d.controls.push_back({id, ControlKind::CheckBox, "dev"});
    for (int i = 0; i < 4; ++i)
        d.controls.push_back({110 + i, ControlKind::Radio, "Offset from Sensor " + std::to_string(i)});
    // E0 packs a reference choice in the top two bits and an offset in the low 14. 0xC510 reads as
    // reference 3 and offset 0x510, which is 1296. zeroReadAsOne shows a read offset of 0 as 1.
    RegisterDesc e0{0xE0, Page::Integer, RegisterKind::OffsetChoice, {kOffset, kReference}};
    e0.setButtons = {300};
    e0.zeroReadAsOne = true;
    // E6 holds kFoil in the low byte and kFoilLabel in the high byte. When both are 0, the high
    // byte is sent as 128.
    RegisterDesc e6{0xE6, Page::Integer, RegisterKind::ByteHalves, {kFoil, kFoilLabel}};
    e6.setButtons = {301};
    e6.highWhenBothZero = 128;
    // E1 keeps seven bits of each byte and sends a zero half as 1.
    RegisterDesc e1{0xE1, Page::Integer, RegisterKind::ByteHalves, {kStepsLow, kStepsHigh}};
    e1.setButtons = {304};
    e1.halfMask = 0x7F;
    e1.lowAtLeastOne = e1.highAtLeastOne = true;
    // D2's first byte packs a three-bit choice and four flags, and the second holds a five-bit
    // speed. Both Set buttons send the whole register.
    RegisterDesc d2{0xD2, Page::FlagSpeed, RegisterKind::BytePair};
    d2.first = {{kFolder, 0, 3, SlotKind::Choice},
                {kDev20, 3, 1, SlotKind::Flag},
                {kDev21, 4, 1, SlotKind::Flag},
                {kDev22, 5, 1, SlotKind::Flag},
                {kDev23, 6, 1, SlotKind::Flag}};
    d2.second = {{kMotor1, 0, 5, SlotKind::Speed}};
    d2.setButtons = {302, 303};
    d.registers = {e0, e6, e1, d2};
    // The scans 140 and 141 read into kFoil and kFoilLabel with the requests F00 and F01. 142
    // unlocks, and 143 does nothing.
    d.actions = {{140, ActionKind::Scan, 0, kFoil},
                 {141, ActionKind::Scan, 1, kFoilLabel},
                 {142, ActionKind::Unlock},
                 {143, ActionKind::Nothing}};
    // KeepRfu: when no key matches, every caption stays "rfu", controls stay disabled and
    // g_ModuleType is left alone.
    d.keys.noKey = NoKeyRule::KeepRfu;
    // The "Sample" key captions 200-202, which enables their edits and Set buttons. 203 gets a
    // caption only, 303 is enabled without a caption, and actions 140-142 are shown. 204 stays
    // "rfu" and 304 stays disabled.
    d.keys.entries = {{"Sample",
                       "",
                       23,
                       {{200, "offset chip position"},
                        {201, "ADC foil"},
                        {202, "ADC foil+label"},
                        {203, "motor", kCaptionOnly}},
                       {303},
                       {140, 141, 142}}};
    return d;
}

class SampleEditor : public testing::Test {
protected:
    void SetUp() override
    {
        model.setReleaseText("1.5 Sample");
        model.applyRfuStep();
        model.applyKeyTable();
    }
    void read(Page page, std::initializer_list<std::pair<int, int>> records)
    {
        // The Integer page is answered as 'C' and FlagSpeed as 'B'. The block's own size is passed
        // as the length.
        const Bytes block = plainBlock(page == Page::Integer ? 'C' : 'B', records);
        model.decodePage(page, block.data(), static_cast<uint32_t>(block.size()));
    }
    Line line;
    EditorDescription description = sampleDescription();
    ParameterEditorModel model{description};
};

// The writes pack 300 with 2<<14 into 33068, and 16383 with 3<<14 into 65535. An offset of 16384
// needs a fifteenth bit and a reference of -1 is no choice, so both are refused with a prompt and
// nothing is written.
TEST_F(SampleEditor, OffsetWithReference)
{
    read(Page::Integer, {{0xE0, 0xC510}});
    EXPECT_EQ(model.value(kOffset), 1296);
    EXPECT_EQ(model.value(kReference), 3);
    read(Page::Integer, {{0xE0, 0x4000}});
    EXPECT_EQ(model.value(kOffset), 1); // a zero offset shows as 1
    EXPECT_EQ(model.value(kReference), 1);

    model.setValue(kOffset, 300);
    model.setValue(kReference, 2);
    EXPECT_TRUE(model.set(300));
    model.setValue(kOffset, 16383);
    model.setValue(kReference, 3);
    EXPECT_TRUE(model.set(300));
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("E033068"), z("E065535")}));

    line.port->writes.clear();
    model.setValue(kOffset, 16384);
    EXPECT_FALSE(model.set(300));
    model.setValue(kOffset, 5);
    model.setValue(kReference, -1);
    EXPECT_FALSE(model.set(300));
    EXPECT_TRUE(line.writes().empty());
    EXPECT_EQ(line.prompt.shown.size(), 2u);
}

// 0xC828 splits into 40 and 200, sent back as 40 + 200*256 = 51240. With both zero it sends
// 128*256 = 32768 and leaves the label at 128. E1 0x8503 masks 0x85 to 5. Steps 0 and 8 go out as
// 1 + 8*256 = 2049, and both 0 as 257. 256 overflows a byte and 128 overflows the seven-bit half.
TEST_F(SampleEditor, ByteHalves)
{
    read(Page::Integer, {{0xE6, 0xC828}, {0xE1, 0x8503}});
    EXPECT_EQ(model.value(kFoil), 40);
    EXPECT_EQ(model.value(kFoilLabel), 200);
    EXPECT_EQ(model.value(kStepsLow), 3); // seven bits of each byte
    EXPECT_EQ(model.value(kStepsHigh), 5);
    EXPECT_TRUE(model.set(301));
    model.setValue(kFoil, 0);
    model.setValue(kFoilLabel, 0);
    EXPECT_TRUE(model.set(301));
    EXPECT_EQ(model.value(kFoilLabel), 128);
    model.setValue(kStepsLow, 0);
    model.setValue(kStepsHigh, 8);
    EXPECT_TRUE(model.set(304));
    EXPECT_EQ(model.value(kStepsLow), 1);
    model.setValue(kStepsLow, 0);
    model.setValue(kStepsHigh, 0);
    EXPECT_TRUE(model.set(304));
    EXPECT_EQ(line.writes(),
              (std::vector<std::string>{z("E651240"), z("E632768"), z("E102049"), z("E100257")}));
    line.port->writes.clear();
    model.setValue(kFoil, 256);
    EXPECT_FALSE(model.set(301));
    model.setValue(kStepsHigh, 128);
    EXPECT_FALSE(model.set(304));
    EXPECT_TRUE(line.writes().empty());
}

// Low byte 0xCD: bits 0-2 give folder 5, and bits 3 and 6 set dev 20 and dev 23. High byte 0x85
// masked to five bits is speed 5. Folder 3 with no flags is 0x83, and speed 6 is 0x86. A folder of
// -1 refuses the whole register.
TEST_F(SampleEditor, ChoiceFlagsAndSpeedInOneRegister)
{
    read(Page::FlagSpeed, {{0xD2, 0x85CD}});
    EXPECT_EQ(model.value(kFolder), 5);
    EXPECT_EQ(std::vector<int64_t>(
                  {model.value(kDev20), model.value(kDev21), model.value(kDev22), model.value(kDev23)}),
              (std::vector<int64_t>{1, 0, 0, 1}));
    EXPECT_EQ(model.value(kMotor1), 5);
    model.setValue(kFolder, 3);
    model.setValue(kDev20, 0);
    model.setValue(kDev23, 0);
    model.setValue(kMotor1, 6);
    EXPECT_TRUE(model.set(302));
    EXPECT_TRUE(model.set(303));
    EXPECT_EQ(line.writes(), (std::vector<std::string>{z("D2\x83\x86"), z("D2\x83\x86")}));
    line.port->writes.clear();
    model.setValue(kFolder, -1);
    EXPECT_FALSE(model.set(303));
    EXPECT_TRUE(line.writes().empty());
}

// The scan is sent without the prefix even on a shared line. The reply must echo the request and
// end in a line feed, so "F01123\n" gives 123. A bare echo, a wrong echo and a missing line feed
// each return false and leave the value, giving four writes in all with none from 143.
TEST_F(SampleEditor, ScanReadsOnlyAnEchoedReadingAndIsNeverAddressed)
{
    g_BusMode = 1;
    g_BusAddress = 3;
    line.replies["F01"] = Bytes{'F', '0', '1', '1', '2', '3', '\n'};
    EXPECT_TRUE(model.runAction(141));
    EXPECT_EQ(model.value(kFoilLabel), 123);
    EXPECT_EQ(line.writes(), std::vector<std::string>{z("F01")});

    for (const Bytes& reply :
         {Bytes{'F', '0', '0', '\n'}, Bytes{'X', 'X', '0', '5', '5', '\n'}, Bytes{'F', '0', '0', '5', '5'}}) {
        line.replies["F00"] = reply;
        model.setValue(kFoil, 9);
        EXPECT_FALSE(model.runAction(140));
        EXPECT_EQ(model.value(kFoil), 9);
    }
    EXPECT_TRUE(model.runAction(143)); // a button without an action sends nothing
    EXPECT_EQ(line.writes().size(), 4u);
}

// Unlock sends the prefix, then z("A2"). Afterwards the button is hidden and disabled.
TEST_F(SampleEditor, UnlockAfterThePrefixThenHides)
{
    g_BusMode = 1;
    g_BusPrefixAC = 1;
    g_BusAddress = 3;
    EXPECT_TRUE(model.isShown(142));
    EXPECT_TRUE(model.runAction(142));
    EXPECT_EQ(line.writes(), (std::vector<std::string>{"AC3", z("A2")}));
    EXPECT_FALSE(model.isShown(142));
    EXPECT_FALSE(model.isEnabled(142));
}

// Before the key table the actions are hidden. Afterwards the captions, enables and shown actions
// follow the "Sample" key entry.
TEST(SampleKeys, CaptionOnlyAndExplicitEnablesAndTheNoKeyRule)
{
    EditorDescription d = sampleDescription();
    ParameterEditorModel m(d);
    m.setReleaseText("Sample");
    m.applyRfuStep();
    EXPECT_FALSE(m.isShown(140));
    m.applyKeyTable();
    EXPECT_EQ(m.text(203), "motor");
    EXPECT_FALSE(m.isEnabled(103)); // captioned, not enabled
    EXPECT_TRUE(m.isEnabled(303));  // enabled without a caption
    EXPECT_TRUE(m.isEnabled(100));
    EXPECT_TRUE(m.isEnabled(300));
    EXPECT_TRUE(m.isShown(140));
    EXPECT_EQ(m.text(204), "rfu");
    EXPECT_FALSE(m.isEnabled(304));

    // No key and a release text that came: g_ModuleType stays, everything "rfu".
    g_ModuleType = 5;
    ParameterEditorModel none(d);
    none.setReleaseText("other");
    none.applyRfuStep();
    none.applyKeyTable();
    EXPECT_EQ(g_ModuleType, 5);
    EXPECT_FALSE(none.isEnabled(100));
    EXPECT_EQ(none.text(200), "rfu");
}

// With no reply at all, an earlier tool's module type is reset to unknown, while an unmatched
// release text leaves it as it was.
TEST(SampleKeys, FailedIdentifyLeavesNoModuleOfThePreviousTool)
{
    Line line;
    g_ModuleType = 5;
    EditorDescription d = sampleDescription();
    ParameterEditorModel m(d);
    m.startUp();
    EXPECT_EQ(g_ModuleType, kModuleUnknown);
    EXPECT_EQ(statusLine().text(), "No reply");
}

// For ByValue fields, a zero value and a disabled field each change both colours. The analogue
// field differs only when disabled with a non-zero value, where its text is 0x000000 instead of
// 0xC0C0C0. A field without colouring is left to the framework.
TEST(EditorColours, ByValueAndTheAnalogueException)
{
    WriteEditorColours();
    EditorDescription d = sampleDescription();
    ParameterEditorModel m(d);
    struct Row {
        int field;
        bool enabled;
        int64_t value;
        uint32_t background, text;
    };
    for (const Row& r :
         {Row{kOffset, true, 0, 0x0000FF, 0xFFFFFF}, Row{kOffset, true, 5, 0xFFFFFF, 0x000000},
          Row{kOffset, false, 0, 0xC0C0C0, 0xFFFFFF}, Row{kOffset, false, 5, 0xF0F0F0, 0xC0C0C0},
          Row{kFoil, false, 5, 0xF0F0F0, 0x000000}, Row{kFoil, false, 0, 0xC0C0C0, 0xFFFFFF}}) {
        // "Sample" matches the key and enables the fields; "none" matches no key, so they stay
        // disabled.
        m.setReleaseText(r.enabled ? "Sample" : "none");
        m.applyRfuStep();
        m.applyKeyTable();
        m.setValue(r.field, r.value);
        const EditColours c = m.colours(r.field);
        EXPECT_FALSE(c.framework);
        EXPECT_EQ(c.background, r.background) << r.field << r.enabled << r.value;
        EXPECT_EQ(c.text, r.text) << r.field << r.enabled << r.value;
    }
    EXPECT_TRUE(m.colours(kStepsLow).framework);
}

} // namespace

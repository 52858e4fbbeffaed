// The module key table of CParGlobalDlg: forty-seven release-text keys in the order they
// are tested, each with the module type and the captions of the slots the module uses.
// A row caption enables its edit and Set button, a flag caption its check box (unless
// marked off); motor captions change no enabled state. Refinements test further keys or
// the release date inside an entry, in order; a later caption replaces an earlier one.
#include "global.h"

#include <string>
#include <utility>
#include <vector>

using namespace Global;

namespace {

// Captions a value row by its register. RowOf finds the row, so R(0xE7, ...) lands on caption
// 1622, the third dialog row. Every register passed below is one of the thirteen in kRows.
CaptionDesc R(uint8_t reg, const char* text)
{
    return {RowOf(reg).caption, text, kEnable};
}
// Names motor caption 1739 + m, so M(1, ...) is caption 1740. The speed edits themselves are
// switched through the disable lists and thirdSpeed instead.
CaptionDesc M(int m, const char* text)
{
    return {MotorCaption(m), text, kCaptionOnly};
}
// Check boxes sit at 1624 + n, so F(1) is 1625 and F(15) is 1639. Callers pass 1 to 7 or 9 to 15.
CaptionDesc F(int n, const char* text)
{
    return {Flag(n), text, kEnable};
}
// A flag captioned but left disabled.
CaptionDesc Off(int n, const char* text)
{
    // Uses the same id as F(n) but with kCaptionOnly. Retransfer and Card Labeler use it to show
    // the master texts without enabling their boxes.
    return {Flag(n), text, kCaptionOnly};
}
// What "speed 1 disabled", "speed 2 disabled" and "speed Set disabled" switch off.
constexpr int kSpeed1Off = MotorEdit(1);
// The three ids are the speed 1 edit (1640), the speed 2 edit (1641) and the shared speeds Set
// button (1642). None of them is the speed 3 edit, 1652.
constexpr int kSpeed2Off = MotorEdit(2);
constexpr int kSpeedSetOff = kSetSpeeds;

// Builds a key-tested refinement with no date. The condition holds when the release text has any
// key in anyOf. Then is applied on a match and otherwise, which is empty by default, when there is
// none.
Refinement When(std::vector<std::string> anyOf, EntryChanges then, EntryChanges otherwise = {})
{
    return {{std::move(anyOf), std::nullopt}, std::move(then), std::move(otherwise)};
}
// Date-tested counterpart of When. The key list is left empty and only the date is set, so the
// release date alone chooses between then and otherwise.
Refinement After(ReleaseDate date, EntryChanges then, EntryChanges otherwise = {})
{
    return {{{}, date}, std::move(then), std::move(otherwise)};
}

// Appends an entry carrying just the key and module type, then returns the stored entry for the
// caller to fill in. Each block below stops using the reference before the next add, so growth of
// entries cannot leave it dangling.
ModuleEntry& add(KeyTable& t, const char* key, ModuleType type)
{
    ModuleEntry e;
    e.key = key;
    e.type = type;
    t.entries.push_back(std::move(e));
    return t.entries.back();
}

// Builds the table in test order. A key that contains a shorter key tested later sits ahead of it,
// for example "Card Feeder 4" before "Card Feeder", or "Labeler-HUB" before "Labeler".
KeyTable build()
{
    // These are the two master flags shared by most entries. Retransfer and Card Labeler repeat
    // the same texts through Off instead.
    const CaptionDesc kMaster1 = F(1, "Master for previous modul");
    const CaptionDesc kMaster2 = F(2, "Master for next modul");
    // This disable list switches off speeds 1 and 2 and their Set button, for modules whose
    // entries caption no motor.
    const std::vector<int> kNoSpeeds{kSpeed1Off, kSpeed2Off, kSpeedSetOff};
    KeyTable t;
    // A release text that matches none of the forty-seven keys falls to this rule rather than to
    // any entry.
    t.noKey = NoKeyRule::UnknownKeepRfu;
    {
        // Type 0 is one of the types that global.cpp's counterRule lets report a counter whatever
        // the release date. thirdSpeed accompanies the third motor caption, "card input".
        ModuleEntry& e = add(t, "Card Feeder 4", 1); // test 1
        e.thirdSpeed = true;
        e.captions = {
            M(1, "card separation"),       M(2, "card output"), M(3, "card input"), kMaster1, kMaster2,
            F(4, "enable pre-separation"),
        };
    }
    {
        // Sits ahead of plain "Card Feeder" (test 3), whose key it contains. The third speed is
        // not set here; only the 2N refinement adds it.
        ModuleEntry& e = add(t, "Card Feeder 2", 1); // test 2
        e.captions = {
            R(0xE0, "slide offset top"),
            R(0xE7, "slide offset bottom"),
            M(1, "card pushing belt"),
            M(2, "card separator"),
            kMaster1,
            kMaster2,
            F(4, "enable pre-separation"),
            F(6, "enable automatic start button"),
        };
        // Traced: "Card Feeder 2N" gains motor 3 and the third speed, and row E1 gets no caption.
        // Any other Card Feeder 2 gets E1 "speed ratio" and keeps two speeds.
        e.refinements = {When({"Card Feeder 2N"}, {.captions = {M(3, "card transport")}, .thirdSpeed = true},
                              {.captions = {R(0xE1, "speed ratio")}})};
    }
    {
        // Type 0 like the numbered feeders, but without steppers: kNoSpeeds turns off the speed
        // edits and Set, and no motor is captioned.
        ModuleEntry& e = add(t, "Card Feeder", 0); // test 3
        e.disable = kNoSpeeds;
        e.captions = {
            R(0xE0, "tappet stop delay in ms"),
            R(0xE1, "preseparation stop delay in ms"),
            R(0xE7, "exit stop delay in ms"),
            kMaster1,
            kMaster2,
            F(4, "enable pre-separation"),
            F(5, "disable card end sensor"),
            F(6, "enable automatic start button"),
        };
    }
    {
        // Type 5 is shared with the Omron entry below. Both drop every speed control and caption
        // only rows and flags.
        ModuleEntry& e = add(t, "Card Transport", 5); // test 4
        e.disable = kNoSpeeds;
        e.captions = {
            R(0xE0, "timeout in ms"),
            R(0xE1, "overrun card ejection"),
            kMaster1,
            kMaster2,
        };
    }
    {
        // Captions only row E0, plus flags 3 to 7 and 9 to 12 besides the two masters.
        ModuleEntry& e = add(t, "Omron", 5); // test 5
        e.disable = kNoSpeeds;
        e.captions = {
            R(0xE0, "insert delay in combi mode"),
            kMaster1,
            kMaster2,
            F(3, "single device"),
            F(4, "mounting direction reverse"),
            F(5, "wait for next device busy"),
            F(6, "rotator connected"),
            F(7, "no init from previous device"),
            F(9, "ignore exit"),
            F(10, "insert delay at combi command enabled"),
            F(11, "cover switch"),
            F(12, "new depletion command for rotator"),
        };
    }
    // Builds two entries of type 7 with identical captions. Both keys contain "Evolis", so they
    // are tested before the plain Evolis entry of type 6.
    for (const char* key : {"Evolis 2", "Evolis 3"}) { // tests 6 and 7
        ModuleEntry& e = add(t, key, 7);
        e.disable = kNoSpeeds;
        e.captions = {
            kMaster1,
            kMaster2,
            F(4, "wait not on busy next device"),
            F(6, "rotator connected"),
            F(9, "ignore exit"),
            F(11, "cover switch"),
        };
        // Both entries carry this refinement. Flag 5 gets its caption only when the release text
        // also holds "Evolis 3".
        e.refinements = {
            When({"Evolis 3"}, {.captions = {F(5, "check sensors only while RS232 command is pending")}})};
    }
    {
        // Unlike the numbered models, plain Evolis also captions row E0, and it maps to its own
        // type, 6.
        ModuleEntry& e = add(t, "Evolis", 6); // test 8
        e.disable = kNoSpeeds;
        e.captions = {
            R(0xE0, "Repeat Loop Message Next Device"),
            kMaster1,
            kMaster2,
            F(4, "wait not on busy next device"),
            F(6, "rotator connected"),
            F(9, "ignore exit"),
            F(11, "cover switch"),
        };
    }
    {
        // Speed 1 is switched off while motors 2 and 3 are captioned. thirdSpeed is left unset for
        // this entry.
        ModuleEntry& e = add(t, "Retransfer", 8); // test 9
        e.disable = {kSpeed1Off};
        e.captions = {
            R(0xE0, "stopping time lift buffer"),
            R(0xE1, "stopping time card buffer"),
            M(2, "card belt"),
            M(3, "lift"),
            Off(1, "Master for previous modul"),
            Off(2, "Master for next modul"),
            F(4, "Retransfer exit"),
            F(5, "wait for next device busy"),
            F(7, "No Init from Previous Modul"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Type 40. Its key contains "Flip-Over", so it is tested ahead of the plain Flip-Over
        // entry of test 13.
        ModuleEntry& e = add(t, "Sheet Flip-Over", 40); // test 10
        e.captions = {
            R(0xE0, "slow speed flipper"),
            R(0xE1, "flipover input offset"),
            R(0xE8, "flipover position sensor left offset"),
            R(0xE4, "flipover position sensor right offset"),
            R(0xE5, "Full amperage hold time"),
            M(1, "flipover turn motor"),
            M(2, "flipover transport motor"),
            F(4, "fast mode"),
            F(9, "ignore exit"),
            F(11, "cover switch"),
        };
    }
    {
        // One of the three Flip-Over entries of type 9 tested before plain "Flip-Over". It
        // captions five rows and all three motors.
        ModuleEntry& e = add(t, "Flip-Over 2", 9); // test 11
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "buffer input offset"),
            R(0xE1, "flipover input offset"),
            R(0xE7, "card transport correction turning"),
            R(0xE8, "flipover position sensor right offset"),
            R(0xE4, "flipover position sensor left offset"),
            M(1, "buffer transport motor"),
            M(2, "flipover transport motor"),
            M(3, "flipover turn motor"),
            kMaster1,
            kMaster2,
            F(3, "disable enhanced transport (for special cards)"),
            F(9, "ignore exit"),
            F(11, "cover switch"),
        };
    }
    {
        // Speed 1 is off while motors 2 and 3 and the third speed are on. Rows E0, E1, E7 and E8
        // get no caption here; its rows begin at E4.
        ModuleEntry& e = add(t, "Flip-Over S", 9); // test 12
        e.thirdSpeed = true;
        e.disable = {kSpeed1Off};
        e.captions = {
            R(0xE4, "flipover reverse input offset in steps"),
            R(0xE5, "flipover sensor right offset steps"),
            R(0xE6, "flipover sensor left offset steps"),
            R(0xE9, "flipover input offset in steps"),
            M(2, "flipover turn motor"),
            M(3, "flipover transport"),
            kMaster1,
            kMaster2,
            F(5, "wait for next device busy"),
            F(9, "ignore exit"),
            F(11, "Cover switch enabled"),
        };
    }
    {
        // Last of the type-9 entries, tested after the three Flip-Over keys that contain this one.
        // It has two motors and no third speed.
        ModuleEntry& e = add(t, "Flip-Over", 9); // test 13
        e.captions = {
            R(0xE0, "card transport offset input"),
            R(0xE1, "card transport correction turning"),
            R(0xE7, "flipover sensor right offset"),
            R(0xE8, "flipover sensor left offset"),
            M(1, "flipover turn motor"),
            M(2, "flipover transport motor"),
            kMaster1,
            kMaster2,
            F(5, "wait on busy next device"),
            F(9, "ignore exit"),
            F(11, "cover switch"),
        };
    }
    {
        // Only motor 1 is fixed here. The V4 refinement decides what happens to the other two
        // speeds.
        ModuleEntry& e = add(t, "Card Buffer 6x", 10); // test 14
        e.captions = {
            R(0xE0, "drum holding time for resting in ms"), M(1, "rotation drum"), kMaster1, kMaster2,
            F(3, "new signal command for deplete module"),
        };
        // Traced: with "V4", motors 2 and 3 get captions and the third speed comes on. Without it,
        // the speed 2 edit is switched off, as in Card Buffer 4x below.
        e.refinements = {When(
            {"V4"}, {.captions = {M(2, "input transport"), M(3, "output transport")}, .thirdSpeed = true},
            {.disable = {kSpeed2Off}})};
    }
    {
        // Same type 10 as the 6x buffer, with speed 2 always off and no refinement.
        ModuleEntry& e = add(t, "Card Buffer 4x", 10); // test 15
        e.disable = {kSpeed2Off};
        e.captions = {
            R(0xE0, "belt init position in steps"),
            R(0xE1, "dc-motor overrun in ms"),
            M(1, "transport belt"),
            kMaster1,
            kMaster2,
            F(5, "wait for next device busy"),
            F(9, "ignore exit"),
        };
    }
    {
        // Two motors and no disable list. Flags 4 to 7, 9 and 11 are captioned besides the
        // masters.
        ModuleEntry& e = add(t, "Redirection", 11); // test 16
        e.captions = {
            R(0xE0, "belt stopping position"),
            M(1, "lifter"),
            M(2, "belt transport"),
            kMaster1,
            kMaster2,
            F(4, "channel 2"),
            F(5, "wait for next device busy"),
            F(6, "busy already by one card"),
            F(7, "No Init from Previous Modul"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Two rows and two belt motors. Flags 5, 7, 9 and 11 are captioned besides the masters.
        ModuleEntry& e = add(t, "Combiner", 12); // test 17
        e.captions = {
            R(0xE0, "stopping time card buffer"),
            R(0xE1, "stopping time card belt 1"),
            M(1, "belt transport channel 1"),
            M(2, "belt transport channel 2"),
            kMaster1,
            kMaster2,
            F(5, "wait for next device busy"),
            F(7, "No Init from Previous Modul"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Captions the first seven dialog rows (E0, E1, E7, E8, E4, E5, E6) with a single motor.
        // The speed 2 edit is switched off.
        ModuleEntry& e = add(t, "Chipstation", 13); // test 18
        e.disable = {kSpeed2Off};
        e.captions = {
            R(0xE0, "offset chip contact position"),
            R(0xE1, "chip contact time (in ms)"),
            R(0xE7, "contact hold time (high in min, low in ms)"),
            R(0xE8, "transport speed to chip position"),
            R(0xE4, "steps to mechanical stop"),
            R(0xE5, "clock ratio chip magnet on/off (x:1)"),
            R(0xE6, "No. of Retry to reach contact position"),
            M(1, "card transport"),
            kMaster1,
            kMaster2,
            F(3, "High Timeout"),
            F(4, "invert signal chip contacted"),
        };
    }
    {
        // "Card Stacker 2" contains "Stacker", so it sits ahead of test 20. It captions thirteen
        // flags, every flag except 15.
        ModuleEntry& e = add(t, "Card Stacker 2", 14); // test 19
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "offset belt sensor to start position"),
            R(0xE1, "belt steps for stacking position"),
            R(0xE7, "lifter steps for stacking position"),
            R(0xE8, "lifter steps for reject position"),
            R(0xE4, "down stacking speed"),
            M(1, "card transport"),
            M(2, "card push belt"),
            M(3, "lifter / bedstop"),
            kMaster1,
            kMaster2,
            F(3, "bin sensor installed"),
            F(4, "reverse stacker"),
            F(5, "wait on busy next device"),
            F(6, "start stacking by input sensor"),
            F(7, "no init from previous modul"),
            F(9, "ignore exit"),
            F(10, "Enable Delay for optical inspection"),
            F(11, "cover switch enabled"),
            F(12, "set busy if next device is busy"),
            F(13, "enable reject HW"),
            F(14, "start card input by signal after card in entrance"),
        };
    }
    {
        // Same type 14 as Card Stacker 2 but without steppers, so kNoSpeeds applies and no motor
        // is named.
        ModuleEntry& e = add(t, "Stacker", 14); // test 20
        e.disable = kNoSpeeds;
        e.captions = {
            R(0xE0, "pusher steps forward stacking"),
            R(0xE1, "pusher steps forward rejecting"),
            R(0xE7, "pusher steps backward stacking"),
            R(0xE8, "pusher steps backward rejecting"),
            kMaster1,
            kMaster2,
            F(4, "reverse stacker"),
            F(5, "wait on busy next device"),
            F(6, "start stacking by input sensor"),
            F(7, "no init from previous modul"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Type 17, tested before plain "Inputtransport" (type 16), whose key it contains. It
        // captions rows E0, E1, E7, E4 and E5 and all three motors.
        ModuleEntry& e = add(t, "Inputtransport 4", 17); // test 21
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "paper offset from stop sensor"),
            R(0xE1, "belt1 push offset"),
            R(0xE7, "belt1 offset init position"),
            R(0xE4, "traverse transport overrun"),
            R(0xE5, "period alignement sensors must be dark (in ms)"),
            M(1, "traverse belt transport"),
            M(2, "paper transport traverse"),
            M(3, "longitudinal belt transport"),
            kMaster1,
            kMaster2,
            F(4, "barcode scanner installed"),
            F(5, "paper feeder connected"),
            F(6, "sheet input message enabled"),
            F(7, "sheet input left hand side"),
            F(11, "cover switch enabled"),
            F(12, "BL1300 instead of DS2KN"),
        };
    }
    {
        // Type 16, with speed 1 off and only motor 2 named. Its base captions are row E0 and the
        // flags; the refinement adds more.
        ModuleEntry& e = add(t, "Inputtransport", 16); // test 22
        e.disable = {kSpeed1Off};
        e.captions = {
            R(0xE0, "paper offset from stop sensor"),
            M(2, "paper transport"),
            kMaster1,
            kMaster2,
            F(3, "printer attached sesnor installed"),
            F(4, "barcode scanner installed"),
            F(5, "paper feeder connected"),
            F(6, "sheet input message enabled"),
            F(11, "cover switch enabled"),
            F(12, "BL1300 instead of DS2KN"),
        };
        // Traced: "Inputtransport 5" adds rows E1, E7, E8 and E4 and flags 7 and 10. Any other
        // text keeps only row E0, since there is no otherwise branch.
        e.refinements = {When(
            {"Inputtransport 5"},
            {.captions = {
                 R(0xE1, "venturi switch-on delay (in ms)"), R(0xE7, "venturi switch-off timeout (in ms)"),
                 R(0xE8, "switch-off delay scanner (in ms)"), R(0xE4, "input transport speed (in Hz)"),
                 F(7, "auto input enabled"), F(10, "GUK sheet feeder connected")}})};
    }
    {
        // Speed 1 off, one motor (motor 2) and two rows.
        ModuleEntry& e = add(t, "Paperbuffer long", 18); // test 23
        e.disable = {kSpeed1Off};
        e.captions = {
            R(0xE0, "paper offset stop Sensor"),
            R(0xE1, "paper length"),
            M(2, "paper transport"),
            kMaster1,
            kMaster2,
            F(3, "fast mode enabled"),
            F(5, "Paper Feeder connected"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Six of the front rows and two motors, with no disable list and no third speed.
        ModuleEntry& e = add(t, "Paperbuffer 4 traverse", 19); // test 24
        e.captions = {
            R(0xE0, "stop position buffer 1 (normal width)"),
            R(0xE1, "stop position buffer 2 (normal width)"),
            R(0xE7, "stop position buffer 1 (small width)"),
            R(0xE8, "stop position buffer 2 (small width"),
            R(0xE4, "outoput transport overrun (in steps)"),
            R(0xE5, "Delay Motor Input Speed1 -> Speed2 (in ms)"),
            M(1, "buffer motor entrance"),
            M(2, "buffer motor exit"),
            kMaster1,
            kMaster2,
            F(3, "middle modul"),
            F(4, "additional input sensor"),
        };
    }
    {
        // "Card Labeler" contains "Labeler", so it precedes test 28. It captions nine rows up to
        // EC, and its master flags are shown but left off.
        ModuleEntry& e = add(t, "Card Labeler", 36); // test 25
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "card offset stop sensor"),
            R(0xE1, "label length card transport (0,41 mm/step)"),
            R(0xE7, "output wait offset exit sensor"),
            R(0xE8, "output stop delay"),
            R(0xE4, "max label transport length (0,14 mm/step)"),
            R(0xE5, "label offset (in steps)"),
            R(0xEA, "init timeout (in ms)"),
            R(0xEB, "input speed labeler buffer (x 1000 Hz)"),
            R(0xEC, "labeling speed card transport (x 1000 Hz)"),
            M(1, "label transport"),
            M(2, "input transport"),
            M(3, "exit transport"),
            Off(1, "Master for previous modul"),
            Off(2, "Master for next modul"),
            F(3, "Invert Label Sensor Output"),
            F(10, "Ignore label end sensor"),
            F(11, "cover switch enabled"),
            F(12, "enable rollup sensor"),
            F(13, "label warning only once"),
        };
    }
    {
        // Another key containing "Labeler", placed before test 28. It has no rows or motors, only
        // four flag captions, and kNoSpeeds.
        ModuleEntry& e = add(t, "Labeler-HUB", 21); // test 26
        e.disable = kNoSpeeds;
        e.captions = {
            F(3, "Invert Sensor down Output"),
            F(4, "Invert Sensor up Output"),
            F(5, "Invert Sensor left Output"),
            F(6, "Invert Sensor right Output"),
        };
    }
    {
        // This key contains both "Labeler" and "Enveloper", so it precedes tests 28 and 34. It has
        // no master flags.
        ModuleEntry& e = add(t, "Enveloper Labeler", 38); // test 27
        e.captions = {
            R(0xE0, "paper offset stop sensor"),
            R(0xE1, "label offset"),
            R(0xE7, "label position"),
            R(0xE8, "label / scratch-off length"),
            M(1, "label motor"),
            M(2, "evelope transport"),
            F(3, "Invert Label Sensor Output"),
            F(5, "Labeler is scratch-off unit"),
            F(9, "ignore exit"),
            F(10, "Ignore label end sensor"),
            F(11, "cover switch enabled"),
            F(12, "enable rollup sensor"),
            F(13, "fast mode enabled"),
        };
    }
    {
        // Holds the base captions shared by every Labeler model, which the four refinements below
        // then adjust in order.
        ModuleEntry& e = add(t, "Labeler", 20); // test 28
        e.captions = {
            R(0xE0, "paper offset stop sensor"),
            R(0xE1, "label offset right"),
            R(0xE7, "label offset left"),
            M(1, "label transport right"),
            M(2, "paper transport"),
            M(3, "label transport left"),
            F(3, "Invert Label Sensor right Output"),
            F(4, "Invert Label Sensor left Output"),
            F(5, "Labeler is scratch-off unit"),
            F(6, "single labeler unit"),
            F(7, "slow out"),
            F(9, "label test on (passthrough / reject)"),
            F(10, "Ignore label end sensor"),
            F(11, "cover switch enabled"),
            F(12, "enable rollup sensor"),
            F(13, "fast mode enabled"),
            F(14, "double label enabled"),
        };
        // Traced through the four tests: "Labeler 6" gets E8 in 0,25 mm steps plus rows E4 and E5,
        // and flags 1 and 2 become right and left labeler. "Labeler 4" gets E8 in 0,125 mm steps
        // and the same flag 1 and 2 texts. "Labeler-Scratch-Off" gets E8 in 0,125 mm steps and the
        // master texts, then has row E4 and flags 9 and 14 replaced and flag 15 added.
        e.refinements = {
            When({"Labeler 5", "Labeler 6"},
                 {.captions = {R(0xE8, "label length (in steps (= 0,25 mm))"),
                               R(0xE4, "paper label length (in steps (= 0,848 mm))"),
                               R(0xE5, "paper -> label start delay (in ms)")}},
                 {.captions = {R(0xE8, "label length (in steps (= 0,125 mm))")}}),
            When({"Labeler 5N"}, {.captions = {R(0xE6, "start delay label 2 -> label 1 (in ms)")}}),
            When({"Labeler 4", "Labeler 5", "Labeler 6"},
                 {.captions = {F(1, "right labeler"), F(2, "left labeler")}},
                 {.captions = {kMaster1, kMaster2}}),
            When({"Labeler-Scratch-Off"},
                 {.captions = {R(0xE4, "negative paper offset on fast labeling"),
                               F(9, "fast labeling enabled"), F(14, "mix-Mode: scratch-off on left"),
                               F(15, "mix-mode: scratch-off on right")}})};
    }
    {
        // Type 22 is in global.cpp's counterRule list. Row E4 is row 5, the field global.cpp reads
        // through "F4" as its extended value; here it gets its caption only from the date
        // refinement.
        ModuleEntry& e = add(t, "Affixer", 22); // test 29
        e.captions = {
            R(0xE0, "sheet offset min (y-dir) from stop sensor"),
            R(0xE1, "card offset min (x-dir)"),
            R(0xE7, "Tappet stop position in microsteps"),
            R(0xE8, "DC-Motor card add-on time in ms"),
            R(0xEA, "offset y-dir offset to exit (in steps)"),
            M(1, "card belt"),
            M(2, "paper transport"),
            kMaster1,
            kMaster2,
            F(3, "ignore plug sensors"),
            F(4, "disable CI message"),
            F(5, "fast mode enabled"),
            F(6, "message output ready again"),
            F(7, "disable treat Reject as Reject_HW"),
            F(11, "cover switch"),
            F(12, "enable virtual buffer"),
            F(13, "enable enhanced card transport check"),
            F(14, "fast input"),
        };
        // Firmware from 14.08.2012 reports the plugging time through "F4", from 30.09.2013
        // in the block.
        e.refinements = {
            After({13, 8, 2012}, {.captions = {R(0xE4, "plugging time in ms")}, .extendedRead = 1}),
            After({29, 9, 2013}, {.extendedRead = 2}),
            When({"Affixer-S"}, {.captions = {R(0xE9, "(old) exit transport overrun (in ms)")}})};
    }
    {
        // Type 25, shared with Bucklefolder (test 41), with the third speed on. The fixed rows are
        // E0, E1, E7, E8 and E4; the refinements add the rest.
        ModuleEntry& e = add(t, "Folder", 25); // test 30
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "sheet stop delay fold 2 (z-fold)"),
            R(0xE1, "start delay sheet transport fold 1"),
            R(0xE7, "start delay sheet transport fold 2"),
            R(0xE8, "sheet output stop delay"),
            R(0xE4, "sheet input stop in ms"),
            M(1, "sheet transport to fold 1"),
            M(2, "main transport (only Folder 3)"),
            M(3, "sheet lifter fold 1 (not Folder 1)"),
            F(3, "emulate RU4000 / PFE"),
            F(4, "process sheets during reset"),
            F(5, "cover switch enabled"),
            F(6, "enable forwarding collection command"),
            F(7, "Automatic enabled"),
            F(9, "ignore exit"),
            F(10, "disable init from previous module"),
            F(11, "treat fold 2 forerun as overrun"),
            F(12, "disable wait for next device busy"),
            F(13, "generate order number"),
        };
        // Traced for "Folder 5": E5 and E6 take the forerun captions, then E9, EA, EB, EE and
        // flags 14 and 15 are added, then EC and ED, so all thirteen rows end up captioned.
        // "Folder 6" lacks EC and ED. "Folder 2" gets only E5 "sheet lift start delay". The date
        // test adds flag 2 for newer firmware of any model.
        e.refinements = {
            When({"Folder 3", "Folder 4", "Folder 5", "Folder 6"},
                 {.captions = {R(0xE5, "fold 1 lift forerun"), R(0xE6, "fold 2 pressure forerun")}},
                 {.captions = {R(0xE5, "sheet lift start delay")}}),
            When({"Folder 5", "Folder 6"},
                 {.captions =
                      {R(0xE9, "deviate sheet holder forerun"), R(0xEA, "exit motor Ton (if pulsing in ms)"),
                       R(0xEB,
                         "exit motor Toff (if pulsing in ms) / solenoid fold 2 active time (Rel. > 1.33"),
                       R(0xEE, "sheet stop delay fold 2 (v-fold)"),
                       F(14, "no RS232 command required if ErrorMessages enabled"),
                       F(15, "enhanced sheet contact pressure (fold1 -> fold2)")}}),
            When({"Folder 5"}, {.captions = {R(0xEC, "exit motor eject overrun"),
                                             R(0xED, "delay stop exit motor start Fold 2")}}),
            After({11, 8, 2014}, {.captions = {F(2, "enable error messages")}})};
    }
    {
        // Seven rows, from E0 to E6 in dialog order, and two motors, with no master flags.
        ModuleEntry& e = add(t, "Inserter", 39); // test 31
        e.captions = {
            R(0xE0, "Buffer 1 stop position (in ms)"),
            R(0xE1, "Buffer 1 overrun if empty (in ms)"),
            R(0xE7, "Buffer 2 stop position (in ms)"),
            R(0xE8, "Buffer 2 overrun if empty (in ms)"),
            R(0xE4, "feeder separation after reaching 1 sensor (in steps)"),
            R(0xE5, "feeder buffer stop position (in steps)"),
            R(0xE6, "feeder buffer exit speed (in 100 Hz)"),
            M(1, "feeder separation"),
            M(2, "feeder buffer"),
            F(3, "enable error messages"),
            F(4, "barcode scanner attached"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Contains "Enveloper", so it is tested before test 34. It captions eleven rows (E0 to EC
        // in dialog order) and all three motors.
        ModuleEntry& e = add(t, "Enveloper Feeder", 35); // test 32
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "steps opener to open position"),
            R(0xE1, "steps forward envelope after opening error"),
            R(0xE7, "steps opener after reaching init sensor"),
            R(0xE8, "stopping position envelope separation"),
            R(0xE4, "retry counter"),
            R(0xE5, "Eject support speed envelope"),
            R(0xE6, "transport motor error switch-off delay (in steps)"),
            R(0xE9, "switch-off delay separation envelope in S2 Z-fold (in steps)"),
            R(0xEA, "switch-off delay separation envelope in S2 V-fold (in steps)"),
            R(0xEB, "switch-on delay feeder eject support (in ms)"),
            R(0xEC, "move envelope back after opening flap (in steps)"),
            M(1, "separation"),
            M(2, "transport"),
            M(3, "opener"),
            F(3, "invert Sensor 2 + 3"),
            F(4, "disable analogue switch"),
        };
    }
    {
        // Also tested ahead of plain "Enveloper". It has five rows, two motors and no third speed.
        ModuleEntry& e = add(t, "Enveloper Flipper", 37); // test 33
        e.captions = {
            R(0xE0, "Input start delay (in ms)"),
            R(0xE1, "drum holding time for resting in ms"),
            R(0xE7, "exit free delay (in ms)"),
            R(0xE8, "flipper position stop delay (in steps)"),
            R(0xE4, "exit belt init position in steps)"),
            M(1, "flipper motor"),
            M(2, "belt transport"),
            F(3, "flip mode"),
            F(4, "ignore Reset from previous module"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Six base rows starting at E7. Rows E0 and E1 and motor 2 get their captions only from
        // whichever refinement branch applies.
        ModuleEntry& e = add(t, "Enveloper", 26); // test 34
        e.thirdSpeed = true;
        e.captions = {
            R(0xE7, "start release envelope"),
            R(0xE8, "start point envelope lifter Z-fold"),
            R(0xE4, "opening time clamp 1"),
            R(0xE5, "closing time clamp 1"),
            R(0xE6, "activating time envelope support"),
            R(0xE9, "input motor stop delay Z-fold"),
            M(1, "sheet transport into envelope"),
            M(3, "envelope transport chain"),
            F(5, "cover switch"),
            F(6, "Enable Delay for optical inspection"),
            F(7, "automatic enabled"),
            F(9, "ignore exit"),
        };
        // The second model's flag 4 stays "rfu".
        e.refinements = {When(
            {"Enveloper 2"},
            {.captions = {R(0xE0, "paper belt init position stop delay (in steps)"),
                          R(0xE1, "start point envelope lifter V-fold"),
                          R(0xEA, "input motor stop delay V-fold"), R(0xEB, "pusher speed envelope to ramp"),
                          R(0xEC, "delay lifter-off start sheet"),
                          R(0xED, "switch-off delay solenoid pusher reject output"),
                          R(0xEE, "paper belt to stop position (in steps)"), M(2, "pusher sheet to sealer"),
                          F(1, "enable pusher for collecting"), F(2, "enable error messages"),
                          F(3, "disable multi-sheet processing"), F(10, "push fast z_fold"),
                          F(11, "invert feeder entrance Sensor"),
                          F(12, "paper belt always bedstop for sheet input"),
                          F(13, "clamp1 open Sensor installed")}},
            {.captions = {R(0xE0, "hub length open envelope"), R(0xE1, "envelope hub back"),
                          M(2, "envelope opener"), F(4, "Enable Preseparation")}})};
    }
    {
        // Six base rows and three motors. Rows E1 and E7 depend on the refinement branch.
        ModuleEntry& e = add(t, "Sealer", 27); // test 35
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "stop position if next modul busy"),
            R(0xE8, "wetter sensor debouncing time"),
            R(0xE4, "wetter pump timeout"),
            R(0xE5, "wetter pump overrun"),
            R(0xE6, "wetter pump clock ratio on:off (1:x)"),
            R(0xE9, "belt transport distance (in motor steps)"),
            M(1, "envelope transport motor"),
            M(2, "wetter transport"),
            M(3, "belt transport"),
            F(2, "enable error messages"),
            F(3, "No wait position if next device is not ready"),
            F(4, "belt transport direction cw / ccw"),
            F(7, "enable wetter pump clocking"),
            F(9, "ignore exit"),
            F(10, "invert transport sensor"),
        };
        // Traced: "Sealer 2" captions EA, EC and ED and flag 11, leaving E1 and E7 without
        // captions. Other Sealers get E1, E7, EA and EB, with EA worded for sensor 2 instead of
        // sensor 3.
        e.refinements = {When(
            {"Sealer 2"},
            {.captions = {R(0xEA, "speed-up transport after sensor 3 dark (in ms)"),
                          R(0xEC, "belt transport distance batch gap (in motor steps)"),
                          R(0xED, "Batch size for Transport distance batch gap"), F(11, "always air blow")}},
            {.captions = {R(0xE1, "wetter overrun"), R(0xE7, "envelope output overrun"),
                          R(0xEA, "speed-up transport after sensor 2 light (in ms)"),
                          R(0xEB, "slow down delay transport after sensor 2 dark (in ms)")}})};
    }
    {
        // Nine rows and two motors. Only flags 2 to 7 are captioned, with no masters.
        ModuleEntry& e = add(t, "Belt", 34); // test 36
        e.captions = {
            R(0xE0, "belt steps per sheet"),
            R(0xE1, "input transport eject switch-off delay (in ms)"),
            R(0xE7, "steps after acceleration starts"),
            R(0xE8, "input transport steps after reaching init sensor"),
            R(0xE4, "input transport steps 1st stop position"),
            R(0xE5, "input transport steps 2nd stop position"),
            R(0xE6, "start delay transport belt"),
            R(0xE9, "transport steps back on error"),
            R(0xEA, "delay time between start pressure and start belt (in ms)"),
            M(1, "input transport motor"),
            M(2, "belt transport"),
            F(2, "enable error messages"),
            F(3, "standalone unit"),
            F(4, "QA check device"),
            F(5, "2 Stoppositions for barcode reading"),
            F(6, "Barcode reader FM204 installed"),
            F(7, "BL600 instead FM204SF installed"),
        };
    }
    {
        // Two base rows, E0 and E7, plus two motors. Flags 3 to 7, 9 and 10 are captioned besides
        // the masters.
        ModuleEntry& e = add(t, "Sorter", 28); // test 37
        e.captions = {
            R(0xE0, "envelope stop offset sensor 3"),
            R(0xE7, "box offset sensor"),
            M(1, "envelope transport"),
            M(2, "flap"),
            kMaster1,
            kMaster2,
            F(3, "First tray"),
            F(4, "Last Tray"),
            F(5, "cover switch enabled"),
            F(6, "ignore exit"),
            F(7, "garbage tray"),
            F(9, "enable tray command"),
            F(10, "disable Box-Sensor 2"),
        };
        // Traced: "Sorter 2" captions E1, E8 as a switch-off delay, E4 and flag 11. Other Sorters
        // get only E8, as "pressure envelope".
        e.refinements = {
            When({"Sorter 2"},
                 {.captions = {R(0xE1, "envelope transport alignement additional time (in ms)"),
                               R(0xE8, "switch-off delay belt after reaching init sensor (in steps)"),
                               R(0xE4, "accelerating delay belt transport (in ms)"),
                               F(11, "deactivate pressure envelope after alignement")}},
                 {.captions = {R(0xE8, "pressure envelope (in steps)")}})};
    }
    {
        // These four rows are exactly the ones global.cpp sends to type 29 in other wire forms:
        // raw words for E0 and E1, two digits for E7 and E8. Steppers are off and only flag 1 is
        // captioned.
        ModuleEntry& e = add(t, "Traversetransport", 29); // test 38
        e.disable = kNoSpeeds;
        e.captions = {
            R(0xE0, "inertia time solenoids"), R(0xE1, "switch-off delay time solenoids"),
            R(0xE7, "entrance motor speed"),   R(0xE8, "buffer1, 2 and aligne motor speed"),
            F(1, "sheet feeder installed"),
        };
    }
    {
        // Shares type 31 with Laser M below. It has eight rows, three motors and the third speed.
        ModuleEntry& e = add(t, "Laser 2", 31); // test 39
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "offset belt sensor to start position"),
            R(0xE1, "belt steps for laser position"),
            R(0xE7, "bedstop steps to blocking position"),
            R(0xE8, "simulation time laser if test mode enabled"),
            R(0xE4, "delay between output and belt start"),
            R(0xE5, "delay time between laser ready and laser start signal"),
            R(0xE6, "bedstop steps after reaching init sensor"),
            R(0xE9, "delay time between bedstop and output start"),
            M(1, "card transport"),
            M(2, "card push belt"),
            M(3, "bedstop"),
            kMaster1,
            kMaster2,
            F(4, "laser test mode enabled"),
            F(5, "wait for next device busy"),
            F(6, "automatic processing if card in entrance sensor"),
            F(7, "no init from previous device"),
            F(9, "ignore exit"),
            F(10, "auto reject on signal command"),
            F(11, "cover switch enabled"),
            F(12, "RS232 steering enabled"),
        };
    }
    {
        // One motor, no disable list and no master flags, with five rows.
        ModuleEntry& e = add(t, "Laser M", 31); // test 40
        e.captions = {
            R(0xE0, "steps to input stop position"),
            R(0xE1, "transport setps after card has left sensor"),
            R(0xE7, "delay time between laser ready and laser start signal"),
            R(0xE8, "simulation time laser if test mode enabled"),
            R(0xE4, "drainage overrun after card has been finished"),
            M(1, "card transport"),
            F(4, "laser test mode enabled"),
            F(9, "ignore exit"),
            F(11, "cover switch enabled"),
        };
    }
    {
        // Type 25 like Folder, but with no rows, only motor 2, and speed 1 off.
        ModuleEntry& e = add(t, "Bucklefolder", 25); // test 41
        e.disable = {kSpeed1Off};
        e.captions = {
            M(2, "transport"),
            kMaster1,
            kMaster2,
            F(5, "wait for next device busy"),
            F(9, "ignore exit"),
            F(11, "Cover switch enabled"),
        };
    }
    {
        // Three rows, three motors and the third speed, with no master flags.
        ModuleEntry& e = add(t, "Sheet Feeder", 41); // test 42
        e.thirdSpeed = true;
        e.captions = {
            R(0xE0, "tray lifter steps after reaching up position"),
            R(0xE1, "transport steps separation after sheet has reached sensor"),
            R(0xE7, "transport steps transport after sheet has left sensor"),
            M(1, "sheet separation"),
            M(2, "transport"),
            M(3, "tray lifter"),
            F(9, "ignore exit"),
            F(11, "Cover switch enabled"),
        };
    }
    {
        // Two delay rows, one motor and the master flags.
        ModuleEntry& e = add(t, "Pelto", 42); // test 43
        e.captions = {
            R(0xE0, "delay after card is out and next card could be inserted"),
            R(0xE1, "delay after entrance sensor is free and card in device"),
            M(1, "card transport"),
            kMaster1,
            kMaster2,
            F(9, "ignore exit"),
            F(11, "Cover switch enabled"),
        };
    }
    {
        // Three rows, one motor and the master flags, plus flag 3.
        ModuleEntry& e = add(t, "Sarno", 43); // test 44
        e.captions = {
            R(0xE0, "card store"),
            R(0xE1, "card input ready delay"),
            R(0xE7, "card stop position after card in input sensor (if fans off)"),
            M(1, "card transport"),
            kMaster1,
            kMaster2,
            F(3, "Trigger only on process command"),
            F(9, "ignore exit"),
            F(11, "Cover switch enabled"),
        };
    }
    // Tests 45 to 47: boards for trying things out; every row and flag can be edited under
    // its "rfu" caption.
    std::vector<int> everything;
    // Worked count: the thirteen rows give 26 ids (an edit and a Set each), and the loop below
    // adds 14 check boxes, 40 ids in all.
    for (const Row& r : kRows) {
        everything.push_back(r.edit);
        everything.push_back(r.set);
    }
    // Skips 8, the flag number that has no check box.
    for (int n = 1; n <= 15; ++n)
        if (n != 8) everything.push_back(Flag(n));
    // Builds three entries of kModuleUnknown from one template.
    for (const char* key : {"Ampel", "Test", "NULL"}) {
        // Each entry is given type kModuleUnknown rather than a module number, so no counterRule
        // type or module wire form matches it.
        ModuleEntry& e = add(t, key, kModuleUnknown);
        // Uses the enable list rather than captions, since none of these ids gets a caption in
        // these entries.
        e.enable = everything;
        // This date is the same as kCounterSince in global.cpp. Only firmware released after it
        // gets the third speed.
        e.refinements = {After({12, 11, 2013}, {.thirdSpeed = true})};
    }
    return t;
}

} // namespace

// GlobalDescription takes its module keys from this table.
const KeyTable& GlobalKeyTable()
{
    // The function-local static is built on the first call, with thread-safe initialisation, and
    // is then shared by every caller.
    static const KeyTable table = build();
    return table;
}

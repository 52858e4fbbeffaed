// CMotorOmbrelDlg: the driver-line check of the two boards of the card-mailing machine
// (main board lines 1 to 14, distribution board lines 15 to 38). The line set is fixed:
// nothing is read from the board to name the lines.
#include "motorprofile.h"

#include <array>

namespace {

// The labels have no control ids. The two buttons of a line with direction are
// partners; their state indexes run ccw first.
constexpr std::array<DriverLineButton, 44> kButtons{{
    PlainLine(2181, 1, 0, "Prev Cmnd 1 (J4.1)", 0),
    PlainLine(2182, 2, 0, "Prev Cmnd 2 (J4.2)", 1),
    PlainLine(2183, 3, 0, "Next Cmnd 1 (J5.1)", 2),
    PlainLine(2184, 4, 0, "Next Cmnd 2 (J5.2)", 3),
    PlainLine(2185, 5, 0, "Prev2 Cmnd 1 (J19.1)", 4),
    PlainLine(2186, 6, 0, "Prev2 Cmnd 2 (J19.2)", 5),
    PlainLine(2187, 7, 0, "Next2 Cmnd 1 (J19.3)", 6),
    PlainLine(2188, 8, 0, "Next2 Cmnd 2 (J19.4)", 7),
    PlainLine(2189, 9, 0, "DC1 (J3)", 8),
    PlainLine(2192, 10, 0, "DC2 (J7)", 9),
    PlainLine(2195, 11, 0, "red Error LED", 10),
    PlainLine(2198, 12, 0, "green status LED", 11),
    CwLine(2202, 13, 0, "ST-MOTOR 1 (cw) (J12)", 13, 2203, 12),
    CcwLine(2203, 13, 0, "ST-MOTOR 1 (ccw) (J12)", 12, 2202, 13),
    CwLine(2205, 14, 0, "ST-MOTOR 2 (cw) (J13)", 15, 2206, 14),
    CcwLine(2206, 14, 0, "ST-MOTOR 2 (ccw) (J13)", 14, 2205, 15),
    CwLine(2208, 15, 0, "ST-MOTOR 3 (cw) (J14)", 17, 2209, 16),
    CcwLine(2209, 15, 0, "ST-MOTOR 3 (ccw) (J14)", 16, 2208, 17),
    CwLine(2211, 16, 0, "ST-MOTOR 4 (cw) (J41)", 19, 2212, 18),
    CcwLine(2212, 16, 0, "ST-MOTOR 4 (ccw) (J41)", 18, 2211, 19),
    PlainLine(2213, 17, 0, "Motor1.0 (J2)", 20),
    PlainLine(2216, 18, 0, "Motor1.1 (J3)", 21),
    PlainLine(2219, 19, 0, "Motor1.2 (J4)", 22),
    PlainLine(2222, 20, 0, "Motor1.3 (J5)", 23),
    PlainLine(2225, 21, 0, "Motor1.4 (J6)", 24),
    PlainLine(2228, 22, 0, "Motor1.5 (J7)", 25),
    PlainLine(2231, 23, 0, "Motor1.6 (J8)", 26),
    PlainLine(2234, 24, 0, "Motor1.7 (J9)", 27),
    PlainLine(2237, 25, 0, "Moto2.0 (J10)", 28),
    PlainLine(2240, 26, 0, "Motor2.1 (J11)", 29),
    PlainLine(2243, 27, 0, "Motor2.2 (J12)", 30),
    PlainLine(2246, 28, 0, "Bi-DC.3 (J13)", 31),
    CwLine(2250, 29, 0, "Bi-DC1 (cw) (J42)", 33, 2251, 32),
    CcwLine(2251, 29, 0, "Bi-DC1 (ccw) (J42)", 32, 2250, 33),
    CwLine(2253, 30, 0, "Bi-DC2 (cw) (J43)", 35, 2254, 34),
    CcwLine(2254, 30, 0, "Bi-DC2 (ccw) (J43)", 34, 2253, 35),
    PlainLine(2255, 31, 0, "Motor3.0 (J34)", 36),
    PlainLine(2256, 32, 0, "Motor3.1 (J35)", 37),
    PlainLine(2257, 33, 0, "Motor3.2 (J36)", 38),
    PlainLine(2258, 34, 0, "Motor3.3 (J37)", 39),
    PlainLine(2259, 35, 0, "Motor3.4 (J38)", 40),
    PlainLine(2260, 36, 0, "Motor3.5 (J39)", 41),
    PlainLine(2261, 37, 0, "Motor3.6 (J45.1)", 42),
    PlainLine(2262, 38, 0, "Motor3.7 (J45.2)", 43),
}};

} // namespace

const MotorCheckProfile& OmbrelMotorProfile()
{
    // In field order: the module prefix is always AD; the buttons show text only; no identity is
    // asked and there is no identity box. The 44 cleared entries are exactly the state indexes 0
    // to 43 of the 44 buttons. No entry starts on, and there is no key table, so the lines keep
    // the fixed names of kButtons. The board tests are on, which only this profile sets.
    static const MotorCheckProfile profile{
        "CMotorOmbrelDlg",
        "Motor Check Ombrel",
        kButtons,
        true,
        false,
        false,
        0,
        44,
        -1,
        -1,
        nullptr,
        {{0, "Main board", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
         {1, "Distribution board", {15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}},
         {2, "Distribution board", {29, 30, 31, 32, 33, 34, 35, 36, 37, 38}}},
        true,
    };
    // The function-local static is built once, on the first call, and the reference stays valid
    // until the program ends, so callers may keep it.
    return profile;
}

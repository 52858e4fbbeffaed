// CMotorOmbrixDlg: the driver-line check of the card-mailing machine's controller board.
#include "motorprofile.h"

#include <array>

namespace {

// 36 lines, 40 buttons: DC motors M01 to M12 and M25 to M36, stepper motors M13 to M16,
// the module handshake signals M17 to M24 as level lines.
constexpr std::array<DriverLineButton, 40> kButtons{{
    PlainLine(1841, 1, 1826, "M01: DC-MOTOR 1 (uni-dir.)", 0),
    PlainLine(1840, 2, 1827, "M02: DC-MOTOR 2 (uni-dir.)", 1),
    PlainLine(1839, 3, 1828, "M03: DC-MOTOR 3 (uni-dir.)", 2),
    PlainLine(1838, 4, 1829, "M04: DC-MOTOR 4 (uni-dir.)", 3),
    PlainLine(1837, 5, 1830, "M05: DC-MOTOR 5 (uni-dir.)", 4),
    PlainLine(1836, 6, 1831, "M06: DC-MOTOR 6 (uni-dir.)", 5),
    PlainLine(1835, 7, 1832, "M07: DC-MOTOR 7 (uni-dir.)", 6),
    PlainLine(1834, 8, 1833, "M08: DC-MOTOR 8 (uni-dir.)", 7),
    PlainLine(1843, 9, 1842, "M09: DC-MOTOR 9 (uni-dir.)", 8),
    PlainLine(1844, 10, 1902, "M10: DC-MOTOR 10 (uni-dir.)", 9),
    PlainLine(1845, 11, 1847, "M11: DC-MOTOR 11 (uni-dir.)", 10),
    PlainLine(1846, 12, 1848, "M12: DC-MOTOR 12 (uni-dir.)", 11),
    CwLine(1904, 13, 1849, "M13: ST-MOTOR 1 (cw)", 12, 1903, 13),
    CcwLine(1903, 13, 1850, "M13: ST-MOTOR 1 (ccw)", 13, 1904, 12),
    CwLine(1855, 14, 1851, "M14: ST-MOTOR 2 (cw)", 14, 1856, 15),
    CcwLine(1856, 14, 1852, "M14: ST-MOTOR 2 (ccw)", 15, 1855, 14),
    CwLine(1857, 15, 1853, "M15: ST-MOTOR 3 (cw)", 16, 1858, 17),
    CcwLine(1858, 15, 1854, "M15: ST-MOTOR 3 (ccw)", 17, 1857, 16),
    CwLine(1859, 16, 1861, "M16: ST-MOTOR 4 (cw)", 18, 1860, 19),
    CcwLine(1860, 16, 1862, "M16: ST-MOTOR 4 (ccw)", 19, 1859, 18),
    LevelLine(1867, 17, 1863, "M17: previous modul signal 1", 20),
    LevelLine(1868, 18, 1864, "M18: previous modul signal 2", 21),
    LevelLine(1869, 19, 1865, "M19: next modul signal 1", 22),
    LevelLine(1870, 20, 1866, "M20: next modul signal 2", 23),
    LevelLine(1871, 21, 1874, "M21: 2nd prev modul signal 1", 24),
    LevelLine(1872, 22, 1875, "M22: 2nd prev modul signal 2", 25),
    LevelLine(1873, 23, 1876, "M23: 2nd next modul signal 1", 26),
    LevelLine(1878, 24, 1877, "M24: 2nd next modul signal 2", 27),
    PlainLine(1880, 25, 1879, "M25: DC-MOTOR 13 (uni-dir.)", 28),
    PlainLine(1882, 26, 1881, "M26: DC-MOTOR 14 (uni-dir.)", 29),
    PlainLine(1884, 27, 1883, "M27: DC-MOTOR 15 (uni-dir.)", 30),
    PlainLine(1886, 28, 1885, "M28: DC-MOTOR 16 (uni-dir.)", 31),
    PlainLine(1888, 29, 1887, "M29: DC-MOTOR 17 (uni-dir.)", 32),
    PlainLine(1890, 30, 1889, "M30: DC-MOTOR 18 (uni-dir.)", 33),
    PlainLine(1892, 31, 1891, "M31: DC-MOTOR 19 (uni-dir.)", 34),
    PlainLine(1894, 32, 1893, "M32: DC-MOTOR 20 (uni-dir.)", 35),
    PlainLine(1896, 33, 1895, "M33: DC-MOTOR 21 (uni-dir.)", 36),
    PlainLine(1897, 34, 1717, "M34: DC-MOTOR 22 (uni-dir.)", 37),
    PlainLine(1899, 35, 1898, "M35: DC-MOTOR 23 (uni-dir.)", 38),
    PlainLine(1901, 36, 1900, "M36: DC-MOTOR 24 (unidir.)", 39),
}};

// A single key: the machine names every line. The spare lines are labelled as reserved
// with their connector and board, and are not in use.
const ModuleKeyTable kKeys{
    {{"Ombrel"},
     {{1, "feeder separation motor"},
      {2, "feeder exit motor"},
      {3, "rfu J4 (distribution board)"},
      {4, "rfu J5 (distribution board)"},
      {5, "affixing solenoid right"},
      {6, "affixing solenoid left"},
      {7, "reject lid"},
      {8, "paper exit motor"},
      {9, "rfu J10 (distribution board)"},
      {10, "affixing solenoid cooler fan 1"},
      {11, "affixing solenoid cooler fan 1"},
      {12, "rfu J13 (distribution board)"},
      {13, "card transport affixer (cw)", "card transport affixer (ccw)"},
      {14, "foil transport (cw)", "foil transport (ccw)"},
      {15, "paper transport (cw)", "paper transport (ccw)"},
      {16, "card transport labeler (cw)", "card transport labeler (ccw)"},
      {17, "command signal 1 to paper buffer"},
      {18, "command signal 2 to paper buffer"},
      {19, "command signal 1 to output modul"},
      {20, "command signal 2 to output modul"},
      {21, "card buffer signal 1 to reader modul"},
      {22, "card buffer signal 2 to reader modul"},
      {23, "feeder signal 1 to reader modul"},
      {24, "feeder signal 2 to reader modul"},
      {25, "rfu J3 (main board)"},
      {26, "rfu J7 (main board)"},
      {27, "labeler buffer"},
      {28, "affixer buffer"},
      {29, "rfu J34 (distribution board)"},
      {30, "rfu J35 (distribution board)"},
      {31, "rfu J36 (distribution board)"},
      {32, "rfu J37 (distribution board)"},
      {33, "rfu J38 (distribution board)"},
      {34, "rfu J39 (distribution board)"},
      {35, "rfu J45 (distribution board)"},
      {36, "red error LED"}},
     {},
     {3, 4, 9, 12, 25, 26, 29, 30, 31, 32, 33, 34, 35}},
};

} // namespace

const MotorCheckProfile& OmbrixMotorProfile()
{
    static const MotorCheckProfile profile{
        "CMotorOmbrixDlg",
        "Motor Check",
        kButtons,
        true,
        true,
        true,
        1825,
        44,
        20, // the module signals M17 to M24 start High and in use
        27,
        &kKeys,
        {{0, nullptr, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
         {1, nullptr, {13, 14, 15, 16}},
         {2, nullptr, {17, 18, 19, 20, 21, 22, 23, 24}},
         {3, nullptr, {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36}}},
        false,
    };
    // The static is built once, on the first call, and the same object is returned on every call.
    // The reference stays valid until the program ends, so a caller may store it.
    return profile;
}

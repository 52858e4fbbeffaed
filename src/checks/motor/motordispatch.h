#pragma once
#include "toolhooks.h"

#include <string_view>

// Which motor check fits a board, by its identity: the card-mailing machine's controller
// whatever its generation, else a generation-3 board, else generation 1 (also for an
// identity too short to tell).
MotorCheckKind MotorCheckKindFor(std::string_view releaseText);

/*
 * Chooses the motor check from the release text: a text containing "Ombrel" is tested before the
 * V3 test, else generation 1.
 */
#include "motordispatch.h"

#include "framing.h"

MotorCheckKind MotorCheckKindFor(std::string_view releaseText)
{
    if (releaseText.find("Ombrel") != std::string_view::npos) return MotorCheckKind::MailingController;
    if (IsV3Release(releaseText)) return MotorCheckKind::Generation3;
    return MotorCheckKind::Generation1;
}

#pragma once
#include <string>

// Writes bytes into path through a temporary file beside it, which is then renamed over
// the old file, so a failed write never leaves a half file behind. A replaced file keeps
// its permissions. False when any step fails: the old file is as it was and no temporary
// is left.
bool WriteFileReplacing(const std::string& path, const std::string& bytes);

// An existing file that is not to be written: no write permission for the program, or no
// write bit at all (chmod a-w). Root passes every permission check, so for it the bits are
// what marks a file read-only. A rename would replace such a file all the same, so a
// writer that must leave it alone asks first.
bool IsWriteProtected(const std::string& path);

// The libFuzzer side of FUZZ_CHECK: say which property broke, then abort so the fuzzer
// keeps the input as a crash artifact.
#include "fuzztarget.h"

#include <cstdio>
#include <cstdlib>

void FuzzCheckFailed(const char* expr, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, expr);
    std::abort();
}

// Where a fuzz target sends the few symbols of the program that its reader's objects name but
// never call in the target (a base class's calls into the song database, which the target's
// source overrides): reaching one ends the run as a finding, never as a quiet success.
#include <cstdio>
#include <cstdlib>

extern "C" [[noreturn]] void QuendalFuzzUnreached() {
    std::fprintf(stderr, "The fuzz target reached code of the program that it leaves out\n");
    std::abort();
}

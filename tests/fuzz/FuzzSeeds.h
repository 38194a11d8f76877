#pragma once
// The seed inputs of a fuzz target: valid inputs that the target writes itself, as the tests
// write their fixtures, so that no binary sample is kept in the repository. scripts/fuzz has
// each target write them into its seed folder before the run (QUENDAL_FUZZ_WRITE_SEEDS=<folder>).
#include <string>
#include <vector>

// Defined by each target.
std::vector<std::string> FuzzSeeds();
// What a target makes once before its first input (an application, a database engine), so
// that its cost counts against no input's time limit. A target may define it; by default it
// does nothing.
void FuzzStart();

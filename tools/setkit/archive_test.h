// The test of a set's archive with the installer's own extractor: every entry decoded and
// its CRC-32 compared.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct EntryResult {
    std::string name;
    std::string problem;   // empty when the entry decoded and its CRC-32 matched
};

// Results for the entries the extractor got through, in archive order; when it stopped at a
// damaged entry (the one after the last result), *failure says why. Returns 0 when the test
// ran, else the exit status, with the reason printed.
int test_archive(const std::vector<uint8_t>& archive, std::vector<EntryResult>* results,
                 std::string* failure);

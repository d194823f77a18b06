// Golden files: reviewed outputs kept under the test folder's data/ folder. Running a test with
// KALV_UPDATE_GOLDENS=1 rewrites the file from the output instead of comparing (review the diff).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "temp_dir.h"
#include "test_data_dir.h"

namespace kalv::test {

inline std::string goldenPath(const std::string& dataDir, const std::string& name) {
    return dataDir + "/" + name;
}

inline void expectGolden(const std::string& dataDir, const std::string& name,
                         const std::string& actual) {
    const std::string path = goldenPath(dataDir, name);
    if (const char* update = std::getenv("KALV_UPDATE_GOLDENS"); update && *update == '1')
        writeFile(path, actual);
    EXPECT_EQ(actual, readFile(path)) << "golden file " << name;
}

}  // namespace kalv::test

#define KALV_EXPECT_GOLDEN(name, actual) \
    ::kalv::test::expectGolden(KALV_TEST_DATA_DIR, name, actual)
// The text of a golden file of this test folder.
#define KALV_GOLDEN(name) ::kalv::test::readFile(::kalv::test::goldenPath(KALV_TEST_DATA_DIR, name))

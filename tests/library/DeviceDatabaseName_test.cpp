/*
 * Checks that a device identifier enters the library's name with ASCII letters, digits and hyphens
 * kept, and each other UTF-8 byte escaped as a percent sign and two uppercase hex digits, so no
 * slash or dot survives.
 */
#include "library/DeviceDatabaseName.h"

#include <gtest/gtest.h>

TEST(DeviceDatabaseName, RealSerialsKeepTheirNamesAndNothingElseCanNameAPath) {
    const struct {
        const char* identifier;
        const char* name;
    } rows[] = {
        {"8K1234ABCDE", "iPod library (8K1234ABCDE)"},
        {"00008030-001A2B3C4D5E6F7A", "iPod library (00008030-001A2B3C4D5E6F7A)"},
        {"", "iPod library ()"},
        {"../../etc", "iPod library (%2E%2E%2F%2E%2E%2Fetc)"},
        {"a b_c.d~e", "iPod library (a%20b%5Fc%2Ed%7Ee)"},
        {"\xc3\xa9", "iPod library (%C3%A9)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(DeviceDatabaseName(QString::fromUtf8(row.identifier)).toStdString(), row.name)
            << row.identifier;
}

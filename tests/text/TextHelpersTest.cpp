// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextHelpers.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zembo;

// Checks that IsWholeNumber judges the float it receives: casting 1e10 + 0.5 to float loses the
// half, so the value counts as whole.
TEST(TextHelpers, IsWholeNumberOfTheSinglePrecisionValue)
{
    EXPECT_TRUE(IsWholeNumber(3.0f));
    EXPECT_FALSE(IsWholeNumber(2.5f));
    EXPECT_TRUE(IsWholeNumber(-7.0f));
    EXPECT_TRUE(IsWholeNumber(static_cast<float>(1e10 + 0.5)));
    EXPECT_TRUE(IsWholeNumber(1e30f)); // beyond 64 bits a float is whole
    EXPECT_FALSE(IsWholeNumber(std::numeric_limits<float>::quiet_NaN()));
}

#include <gtest/gtest.h>

#include "base/decimal.h"

using tolvera::Decimal;

TEST(Decimal, PlainFormRoundTrips) {
    for (const char* s : {"0.00", "12.50", "-80.00", "1234567890.12"}) {
        auto d = Decimal::parsePlain(s);
        ASSERT_TRUE(d) << s;
        EXPECT_EQ(d->plain(), s);
    }
}

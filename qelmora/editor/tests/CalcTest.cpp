/*
 * Two tables drive Calculate with an int and a short expression of operator and operand. The first
 * pairs such calls with a result string or nullopt; the second holds calls that must throw
 * std::runtime_error, whose text is compared in full.
 */
#include "Calc.h"

#include <climits>
#include <stdexcept>

#include <gtest/gtest.h>

using namespace qelmora;

TEST(CalcTest, OperatorsWrapAroundAndDivisionTruncates) {
    struct Row {
        int x;
        const char* expression;
        std::optional<std::string> result;
    };
    // The true product of 2147483647 and 2 is 4294967294, or 2^32 - 2, which wraps to -2. -7/2 is
    // -3.5 and loses its fraction toward zero. In "+-3" the first sign is the operator and the
    // second belongs to the operand.
    const Row rows[] = {
        {12, "*2", "24"},
        {7, "/5", "1"},
        {-7, "/2", "-3"},
        {10, "+-3", "7"},
        {10, "-+3", "7"},
        {2147483647, "*2", "-2"},
        {2147483647, "+1", "-2147483648"},
        {INT_MIN, "-1", "2147483647"},
        {INT_MIN, "*-1", "-2147483648"},
        {65536, "*65536", "0"},
        {INT_MIN, "/1", "-2147483648"},
        {7, "x5", std::nullopt},  // no operator: the text stays, the expression is kept
        {7, "%2", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.x) + row.expression);
        EXPECT_EQ(Calculate(row.x, row.expression), row.result);
    }
}

TEST(CalcTest, RefusedExpressionsNameTheFault) {
    struct Row {
        int x;
        const char* expression;
        const char* message;
    };
    // INT_MIN / -1 would be 2147483648, one above INT_MAX. Division refuses it, while "*-1" on the
    // same number wraps.
    const Row rows[] = {
        {5, "/0", "Division by zero"},
        {INT_MIN, "/-1", "Integer overflow"},
        {5, "*abc", "'abc' is not a valid integer value"},
        {5, "*", "'' is not a valid integer value"},
        {5, "", "'' is not a valid integer value"},
        {5, "x", "'' is not a valid integer value"},  // the operand is read before the operator
        {5, "*2147483648", "'2147483648' is not a valid integer value"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        try {
            Calculate(row.x, row.expression);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), row.message);
        }
    }
}

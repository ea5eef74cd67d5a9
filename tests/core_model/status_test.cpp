/*
 * Checks that tResult keeps its value and its status in step: Pass forwards a failure's status
 * untouched and appends "!" to a success's value, and a result built from an ok status becomes a
 * failure with code failed and a message.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/status.h"

namespace {

using zd::tResult;
using zd::tStatus;
using zd::tStatusCode;

// Returning r.Status() turns the status back into a result, so its code, message and key must
// survive that round trip unchanged.
tResult<std::string> Pass(const tResult<std::string>& r) {
    if (!r) return r.Status();
    return r.Value() + "!";
}

// A result and its status always agree on success, also when a caller hands over an ok status.
TEST(Result, ValueOrFailureAndTheStatusAgree) {
    const tResult<std::string> value = std::string("x");
    EXPECT_TRUE(value.IsOk());
    EXPECT_TRUE(value.Status().IsOk());
    EXPECT_EQ(Pass(value).Value(), "x!");

    const tResult<std::string> failure = tStatus::Error(tStatusCode::notFound, "no file", "Err01");
    EXPECT_FALSE(failure.IsOk());
    EXPECT_EQ(failure.Status().Code, tStatusCode::notFound);
    const tResult<std::string> passed = Pass(failure);
    EXPECT_FALSE(passed.IsOk());
    EXPECT_EQ(passed.Status().Code, tStatusCode::notFound);
    EXPECT_EQ(passed.Message(), "no file");
    EXPECT_EQ(passed.Status().Key, "Err01");

    const tResult<std::string> slip = tStatus::Ok();
    EXPECT_FALSE(slip.IsOk());
    EXPECT_FALSE(slip.Status().IsOk());
    EXPECT_EQ(slip.Status().Code, tStatusCode::failed);
    EXPECT_FALSE(slip.Message().empty());
    EXPECT_FALSE(Pass(slip).Status().IsOk());
}

}  // namespace

// Shared set-up of the formatting tests: the English language file and the default date format.
#pragma once

#include "core/format.h"
#include "core/lang.h"

#include <gtest/gtest.h>

class FormatTest : public ::testing::Test {
protected:
    void SetUp() override {
        const zd::tStatus loaded = zd::CurrentLanguage().LoadFile(ZD_BIN_DIR "/res.lng");
        ASSERT_TRUE(loaded) << loaded.Message;
        zd::ReloadDirectionTexts();
        zd::SetCurrentDateFormat(zd::tDateFormat{});
    }
    void TearDown() override { zd::SetCurrentDateFormat(zd::tDateFormat{}); }

    static constexpr const char* kDeg = "\xC2\xB0";  // the degree sign
    static std::string Deg(const std::string& a, const std::string& b) { return a + kDeg + b; }
};

// Shared pieces of the collection tests: the language, chart file texts and temporary trees.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/lang.h"

namespace zd::test {

class AnalysisTest : public ::testing::Test {
public:
    void SetUp() override {
        const zd::tStatus loaded = CurrentLanguage().LoadFile(ZD_BIN_DIR "/res.lng");
        ASSERT_TRUE(loaded) << loaded.Message;
        ReloadDirectionTexts();
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::path(::testing::TempDir()) /
                (std::string("zd_analysis_") + info->test_suite_name() + "_" + info->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        // The position cache of the commands run here stays in the test's folder.
        ::setenv("XDG_CACHE_HOME", (root_ / "cache").c_str(), 1);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // A chart file's text: name, the "#LPOS" lines as given, the "#HPOS" lines as given.
    static std::string Chart(const std::string& name, const std::vector<std::string>& lpos,
                             const std::vector<std::string>& hpos = {}) {
        std::string s = "#: Created by Zodiarch 3.7\r\n#A93:" + name +
                        ",*,m,12.3.1960,14:30,Zurich,CH\r\n#B93:*,47n22,8e33,1e00,0\r\n";
        for (const std::string& l : lpos) s += l + "\r\n";
        for (const std::string& l : hpos) s += l + "\r\n";
        return s;
    }

    std::string Write(const std::string& rel, const std::string& bytes) const {
        const std::filesystem::path p = root_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    std::string Root() const { return root_.string(); }

private:
    std::filesystem::path root_;
};

}  // namespace zd::test

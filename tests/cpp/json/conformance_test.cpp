// The public JSON parsing suite read through the kept-value parser: every valid
// document is accepted, every invalid one rejected, none crashes or hangs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "json/messages.hpp"
#include "json/reader.hpp"

namespace velmora::json {
namespace {

namespace fs = std::filesystem;

// "" when the document reads, else the message.
std::string read_whole(const std::string& text) {
    Reader r(text);
    try {
        r.parse_value();
        if (r.parse_whitespace()) r.peek_error(msg::trailing_characters);
    } catch (const Error& e) {
        return e.message.empty() ? "(empty message)" : e.message;
    }
    return "";
}

TEST(Conformance, EveryFileOfTheSuite) {
    const fs::path dir = fs::path(VELMORA_TESTDATA_DIR) / "json-test-suite" / "test_parsing";
    if (!fs::is_directory(dir)) {
        // The suite lives beside the repository, not in it. A clone without it skips
        // this test; CI (CI=true) must never run without it.
        const char* ci = std::getenv("CI");
        ASSERT_FALSE(ci != nullptr && std::string(ci) == "true")
            << "the JSON parsing suite is missing in CI: " << dir;
        GTEST_SKIP() << "the JSON parsing suite is not at " << dir
                     << " (put the shared test data beside the repository to run it)";
    }
    int accepted = 0, rejected = 0, other = 0;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string result = read_whole(ss.str());
        if (name.starts_with("y_")) {
            EXPECT_EQ(result, "") << name;
            ++accepted;
        } else if (name.starts_with("n_")) {
            EXPECT_NE(result, "") << name;
            ++rejected;
        } else {
            ++other;  // implementation-defined: only must not crash
        }
    }
    EXPECT_GT(accepted, 90);
    EXPECT_GT(rejected, 150);
    EXPECT_GT(other, 10);
}

}  // namespace
}  // namespace velmora::json

#include "access_log.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace service_test {
namespace {

namespace fs = std::filesystem;

// What one request's line comes to in a new log file.
std::string written_line(const std::string& method, const std::string& path, int status, double milliseconds)
{
    std::string folder = (fs::temp_directory_path() / "tovix-access-log-XXXXXX").string();
    if (!::mkdtemp(folder.data()))
        return "no temporary folder";
    {
        tovix_service::AccessLog log(fs::path(folder) / "access.log", 1 << 20, 2);
        log.write(method, path, status, milliseconds);
    }
    std::ifstream in(fs::path(folder) / "access.log");
    std::stringstream text;
    text << in.rdbuf();
    fs::remove_all(folder);
    return text.str();
}

TEST(AccessLog, WritesOneWholeLinePerRequest)
{
    const struct {
        std::string method;
        std::string path;
        int status;
        double milliseconds;
        std::string tail;  // after the time stamp
    } cases[] = {
        {"GET", "/member_a.php", 200, 0.0, " GET /member_a.php 200 0.00ms\n"},
        {"GET", "/tovix_zz.php", 400, 12.345678, " GET /tovix_zz.php 400 12.35ms\n"},
        {"-", "-", 400, 1500.004, " - - 400 1500.00ms\n"},
    };
    const std::regex stamp(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}Z)");
    for (const auto& c : cases) {
        const std::string line = written_line(c.method, c.path, c.status, c.milliseconds);
        SCOPED_TRACE(line);
        ASSERT_GT(line.size(), c.tail.size());
        EXPECT_TRUE(std::regex_match(line.substr(0, line.size() - c.tail.size()), stamp));
        EXPECT_EQ(line.substr(line.size() - c.tail.size()), c.tail);
    }
}

// A method or path of any length is cut short, and its line still ends, so the next line starts
// on a line of its own.
TEST(AccessLog, CutsALongLineShortAndStillEndsIt)
{
    const std::string line = written_line(std::string(2000, 'M'), "/member_a.php", 405, 1.0);
    EXPECT_LE(line.size(), 512u);
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

}  // namespace
}  // namespace service_test

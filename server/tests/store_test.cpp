// The store on a real SQLite file in a temporary folder, with the time given by the caller.
#include "sqlite_store.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <string>

namespace tovix_service {
namespace {

// A fresh store file that is removed with the object.
class StoreFile {
public:
    StoreFile()
        : folder_(std::filesystem::temp_directory_path() /
                  ("tovix-store-" + std::to_string(::getpid()) + "-" + std::to_string(++count_)))
    {
        std::filesystem::create_directories(folder_);
    }
    ~StoreFile() { std::filesystem::remove_all(folder_); }
    std::string path() const { return (folder_ / "service.db").string(); }

private:
    static inline int count_ = 0;
    std::filesystem::path folder_;
};

// A code made at 1000 that lives 60 seconds is good through 1059 and gone at 1060.
TEST(ResetCodes, ExpireInTheSecondTheirLifetimeEnds)
{
    const StoreFile file;
    SqliteStore store(file.path());
    store.createTables();
    ASSERT_TRUE(store.addMember({"kim@example.com", "old-hash", "TVX-0001", {}, 900}));

    const struct {
        std::int64_t at;
        bool valid;
    } cases[] = {{1000, true}, {1059, true}, {1060, false}, {1061, false}};
    const CodePolicy policy{.lifetime = 60, .attempts = 5, .interval = 0, .perDay = 10};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.at);
        ASSERT_TRUE(store.putResetCode("kim@example.com", "code-hash", 1000, policy));
        EXPECT_EQ(store.checkResetCode("kim@example.com", "code-hash", c.at),
                  c.valid ? CodeCheck::matches : CodeCheck::missing);
        EXPECT_EQ(store.changePassword("kim@example.com", "code-hash", "new-hash", c.at),
                  c.valid ? CodeCheck::changed : CodeCheck::missing);
        EXPECT_EQ(store.checkResetCode("kim@example.com", "code-hash", c.at), CodeCheck::missing)
            << "a code serves once";
    }
    EXPECT_EQ(store.findMember("kim@example.com")->passwordHash, "new-hash");
}

}  // namespace
}  // namespace tovix_service

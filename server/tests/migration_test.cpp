// Schema versions: a data folder made before the numbered migrations existed (the fixture was
// made by that release) keeps every member, coin, address and history line when today's service
// opens it, and moves into PostgreSQL with the same rows.
#include "pg_cluster.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace service_test {
namespace {

const fs::path kFixture = fs::path(TOVIX_FIXTURES) / "data-before-migrations";

// Every row of the members and both histories, as text, in one order on both stores.
std::vector<std::string> every_row(const StoreReader& db)
{
    std::vector<std::string> all;
    for (const char* sql :
         {"SELECT id || '|' || password_hash || '|' || wallet_address || '|' || game_coins || '|' || wallet_coins || "
          "'|' || staked || '|' || joined_at FROM members ORDER BY id",
          "SELECT sender || '|' || receiver || '|' || amount || '|' || at FROM transfers ORDER BY seq",
          "SELECT member || '|' || kind || '|' || amount || '|' || game_after || '|' || wallet_after || '|' || at "
          "FROM moves ORDER BY seq"}) {
        const auto rows = db.rows(sql);
        all.insert(all.end(), rows.begin(), rows.end());
        all.push_back("--");
    }
    return all;
}

// What the fixture's members see: coins, address and both histories.
void expect_served(const ServiceProcess& service)
{
    const std::pair<std::string, std::string> ann{"id", "ann@example.com"}, annPassword{"mqyxx", "pass#ann"};
    EXPECT_EQ(service.get("/member_a.php", {ann, annPassword}), "96000\n");
    EXPECT_EQ(service.get("/member_c.php", {ann, annPassword}), "389655\n");
    const std::string address = service.get("/member_z.php", {ann, annPassword});
    EXPECT_EQ(address, "tvxd9993a7aa0fa879b9bf61daaa69d5ec232b9300f");
    const std::string sent = service.get("/bank_send.php", {{"sendx", address}, ann, annPassword});
    EXPECT_NE(sent.find("tvx53ce134a65f3b04458c76fdd705a041cf52b9ee6 / 2,000 / "), std::string::npos) << sent;
    EXPECT_NE(sent.find("tvx7c2c90439873d2a032bda89de8c870fb820c7a83 / 12,345 / "), std::string::npos) << sent;
    EXPECT_EQ(service.get("/member_c.php", {{"id", "cho@example.com"}, {"mqyxx", "pass#cho"}}), "2345\n");
}

TEST(Migrations, AFolderFromBeforeTheNumberedSchemaKeepsEveryRow)
{
    TempFolder folder;
    const fs::path data = folder.path() / "data";
    fs::copy(kFixture, data);
    fs::permissions(data, fs::perms::owner_all);
    const auto before = every_row(StoreReader(data));
    ASSERT_EQ(before.size(), 3u + 1 + 3 + 1 + 5 + 1);
    {
        ServiceProcess service(data);
        expect_served(service);
        EXPECT_EQ(service.stop(), 0);
    }
    StoreReader after(data);
    EXPECT_EQ(every_row(after), before);
    EXPECT_EQ(after.text("PRAGMA user_version"), "4");  // the newest migration
    // A second start finds nothing left to apply and changes nothing.
    ServiceProcess again(data);
    expect_served(again);
}

TEST(Migrations, ASqliteFolderMovesIntoPostgresqlWithTheSameRows)
{
    if (!on_postgresql())
        GTEST_SKIP() << "moves into the tests' PostgreSQL cluster";
    TempFolder folder;
    const fs::path data = folder.path() / "data";
    fs::copy(kFixture, data);
    fs::permissions(data, fs::perms::owner_all);
    // A suspended member's luck record, written after the folder's schema is brought up to date.
    ASSERT_EQ(run_tool({"member", "show", "--data", data.string(), "--id", "bob@example.com"}), 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data / "tovix.sqlite3").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db,
                           "INSERT INTO play(member, staked, returned, stake_squares, largest_stake, suspended, "
                           "reported_at) VALUES ('bob@example.com', 5000, 9000, 12500000.5, 3000, 1, 1797284067)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const auto before = every_row(StoreReader(data));
    const std::string database = shared_cluster().newDatabase();
    std::string output;
    ASSERT_EQ(run_tool({"migrate", "--from-sqlite", data.string(), "--database", database}, &output), 0) << output;
    EXPECT_NE(output.find("3 members, 97000 game coins, 473000 wallet coins, 0 staked, 3 transfers of 14690 coins, "
                          "5 moves of 675000 coins"),
              std::string::npos)
        << output;
    // A database that holds members already is refused, and keeps what it holds.
    EXPECT_EQ(run_tool({"migrate", "--from-sqlite", data.string(), "--database", database}, &output), 1);
    EXPECT_NE(output.find("already holds members"), std::string::npos) << output;

    const fs::path host = folder.path() / "host";
    init_data(host, "", database);
    EXPECT_EQ(every_row(StoreReader(host)), before);
    EXPECT_EQ(
        StoreReader(host).text("SELECT member || '|' || staked || '|' || returned || '|' || stake_squares || '|' || "
                               "largest_stake || '|' || suspended FROM play"),
        "bob@example.com|5000|9000|12500000.5|3000|1");
    ServiceProcess service(host);
    expect_served(service);
}

}  // namespace
}  // namespace service_test

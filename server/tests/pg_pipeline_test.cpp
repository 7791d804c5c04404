// A PostgreSQL connection sends the statements of a transaction in few round trips and prepares
// each statement once: a queued statement's failure still stops its transaction, a statement the
// server forgot is prepared again, and a connection told not to prepare prepares nothing.
#include "pg_cluster.h"
#include "pg_connection.h"
#include "pg_store.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <string>

namespace service_test {
namespace {

using namespace tovix_service;

class PgPipeline : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!on_postgresql())
            GTEST_SKIP() << "runs with the tests on PostgreSQL";
        uri_ = shared_cluster().newDatabase();
        PgReader(uri_).text("CREATE TABLE t(k int PRIMARY KEY, v int NOT NULL CHECK (v >= 0))");
    }
    std::string uri_;
};

TEST_F(PgPipeline, QueuedStatementsRunInOrderAndTheirFailureStopsTheTransaction)
{
    PgConnection db(uri_);
    db.queue("BEGIN");
    db.queue("INSERT INTO t VALUES ($1, $2)", {std::int64_t{1}, std::int64_t{10}});
    // Sent with the queued ones, after them: it sees the row they wrote.
    const auto rows = db.execAll({{"SELECT v FROM t WHERE k = $1", {std::int64_t{1}}},
                                  {"SELECT count(*) FROM t WHERE v = $1", {std::int64_t{10}}}});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text(0, 0), "10");
    EXPECT_EQ(rows[1].text(0, 0), "1");
    db.commit();
    EXPECT_EQ(PgReader(uri_).text("SELECT v FROM t WHERE k = 1"), "10");

    // A queued write that breaks a rule fails at the commit it went with; nothing of its
    // transaction stays, and the connection serves the next one.
    db.queue("BEGIN");
    db.queue("UPDATE t SET v = $1 WHERE k = 1", {std::int64_t{20}});
    db.queue("UPDATE t SET v = $1 WHERE k = 1", {std::int64_t{-1}});
    try {
        db.commit();
        ADD_FAILURE() << "a broken rule was committed";
    } catch (const PgError& error) {
        EXPECT_EQ(error.sqlState(), "23514");
        EXPECT_FALSE(error.retryable());
        EXPECT_FALSE(error.connectionLost());
    }
    db.rollback();
    EXPECT_EQ(PgReader(uri_).text("SELECT v FROM t WHERE k = 1"), "10");
    EXPECT_EQ(db.exec("SELECT v + $1 FROM t WHERE k = 1", {std::int64_t{1}}).text(0, 0), "11");
}

TEST_F(PgPipeline, EachStatementIsPreparedOnceAndAgainWhenTheServerForgetsIt)
{
    PgConnection db(uri_);
    const std::string read = "SELECT count(*) FROM t WHERE k > $1";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.exec(read, {std::int64_t{0}}).text(0, 0), "0");
    EXPECT_EQ(db.exec("SELECT count(*) FROM pg_prepared_statements WHERE name = $1", {statement_name(read)}).text(0, 0),
              "1");

    // As behind a pooler that hands the session to another server connection.
    db.exec("DEALLOCATE ALL");
    try {
        db.exec(read, {std::int64_t{0}});
        ADD_FAILURE() << "a forgotten statement ran";
    } catch (const PgError& error) {
        EXPECT_EQ(error.sqlState(), "26000");
        EXPECT_TRUE(error.retryable());
    }
    EXPECT_EQ(db.exec(read, {std::int64_t{0}}).text(0, 0), "0");
}

TEST_F(PgPipeline, AConnectionThatDoesNotPrepareParsesEachStatementAndAStoreSoMadeWorks)
{
    PgConnection db(uri_, "", false);
    db.queue("BEGIN");
    db.queue("INSERT INTO t VALUES ($1, $2)", {std::int64_t{2}, std::int64_t{5}});
    EXPECT_EQ(db.exec("SELECT v FROM t WHERE k = $1", {std::int64_t{2}}).text(0, 0), "5");
    db.commit();
    EXPECT_EQ(db.exec("SELECT count(*) FROM pg_prepared_statements WHERE name LIKE $1", {"tovix%"}).text(0, 0), "0");

    PgStore store(uri_, 1, false);
    store.createTables();
    ASSERT_TRUE(store.addMember({"plain@example.com", "hash", "address-1", {0, 1000, 0}, 0}));
    EXPECT_EQ(store.moveCoins("plain@example.com", MoveKind::wallet_to_game, 400, 1000), Refusal::none);
    const auto member = store.findMember("plain@example.com");
    ASSERT_TRUE(member);
    EXPECT_EQ(member->balances.game, 400);
    EXPECT_EQ(member->balances.wallet, 600);
}

}  // namespace
}  // namespace service_test

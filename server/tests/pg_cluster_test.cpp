// The throwaway cluster itself: it serves, survives an immediate stop, and leaves nothing behind.
#include "pg_cluster.h"
#include "service_process.h"

#include <gtest/gtest.h>

#include <memory>

namespace service_test {
namespace {

TEST(PgCluster, ServesKeepsCommittedRowsAcrossAnImmediateStopAndIsRemoved)
{
    if (!on_postgresql())
        GTEST_SKIP() << "runs with the tests on PostgreSQL";
    std::filesystem::path root;
    {
        PgCluster cluster;
        const std::string uri = cluster.newDatabase();
        PgReader(uri).text("CREATE TABLE t(v int); INSERT INTO t VALUES (7)");
        cluster.stop("immediate");
        EXPECT_THROW(PgReader{uri}, std::runtime_error);
        cluster.start();
        EXPECT_EQ(PgReader(uri).text("SELECT v FROM t"), "7");
        EXPECT_EQ(PgReader(uri).text("SELECT inet_server_addr()::text"), "127.0.0.1/32");
        // Its socket is in its own folder, never in the system's.
        EXPECT_TRUE(
            std::filesystem::exists(cluster.root() / "socket" / (".s.PGSQL." + std::to_string(cluster.port()))));
        root = cluster.root();
    }
    EXPECT_FALSE(std::filesystem::exists(root));
}

}  // namespace
}  // namespace service_test

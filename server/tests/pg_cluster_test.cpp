// The throwaway cluster itself: served on loopback from a folder of its own, and it keeps what
// was committed across an immediate stop.
#include "pg_cluster.h"
#include "service_process.h"

#include <gtest/gtest.h>

namespace service_test {
namespace {

TEST(PgCluster, ServesFromItsOwnFolderAndKeepsCommittedRowsAcrossAnImmediateStop)
{
    if (!on_postgresql())
        GTEST_SKIP() << "runs with the tests on PostgreSQL";
    PgCluster& cluster = shared_cluster();
    const std::string uri = cluster.newDatabase();
    PgReader(uri).text("CREATE TABLE t(v int); INSERT INTO t VALUES (7)");
    EXPECT_EQ(PgReader(uri).text("SELECT inet_server_addr()::text"), "127.0.0.1/32");
    // Its socket is in its own folder under the temporary one, never in the system's.
    EXPECT_TRUE(fs::exists(cluster.root() / "socket" / (".s.PGSQL." + std::to_string(cluster.port()))));
    EXPECT_EQ(cluster.root().parent_path(), fs::temp_directory_path());
    cluster.stop("immediate");
    EXPECT_THROW(PgReader{uri}, std::runtime_error);
    cluster.start();
    EXPECT_EQ(PgReader(uri).text("SELECT v FROM t"), "7");
}

}  // namespace
}  // namespace service_test

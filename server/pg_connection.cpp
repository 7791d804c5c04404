#include "pg_connection.h"

#include <libpq-fe.h>

#include <vector>

namespace tovix_service {

bool PgError::retryable() const
{
    // Lost connections, deadlocks, serialization failures, and a server shutting down or starting.
    return connectionLost_ || sqlState_ == "40001" || sqlState_ == "40P01" || sqlState_ == "57P01" ||
           sqlState_ == "57P02" || sqlState_ == "57P03" || sqlState_.rfind("08", 0) == 0;
}

PgResult::PgResult(pg_result* result) : result_(result, &PQclear) {}

int PgResult::rows() const
{
    return PQntuples(result_.get());
}

int PgResult::changed() const
{
    const char* count = PQcmdTuples(result_.get());
    return *count ? std::stoi(count) : 0;
}

bool PgResult::null(int row, int column) const
{
    return PQgetisnull(result_.get(), row, column) != 0;
}

std::string PgResult::text(int row, int column) const
{
    return std::string(PQgetvalue(result_.get(), row, column), std::size_t(PQgetlength(result_.get(), row, column)));
}

std::int64_t PgResult::integer(int row, int column) const
{
    return std::stoll(PQgetvalue(result_.get(), row, column));
}

std::string PgResult::bytes(int row, int column) const
{
    std::size_t size = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)),
                                         &size);
    if (!raw)
        throw StoreError("unreadable bytea value");
    std::string out(reinterpret_cast<const char*>(raw), size);
    PQfreemem(raw);
    return out;
}

PgConnection::PgConnection(const std::string& uri)
{
    // The URI's own keywords apply; the rest bound the wait for an unreachable server.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {uri.c_str(), "5", "tovix-service", nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw PgError("cannot connect to the database: " + message, "", true);
    }
    // The server's notices (a shutdown warning before the connection breaks) are handled as errors.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
    // A move answered "ok" must be on the server's disk, whatever the database's default says.
    exec("SET synchronous_commit TO on; SET client_min_messages TO warning");
}

PgConnection::~PgConnection()
{
    PQfinish(conn_);
}

bool PgConnection::broken() const
{
    return PQstatus(conn_) != CONNECTION_OK;
}

PgResult PgConnection::exec(const std::string& sql, std::initializer_list<PgParam> params)
{
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const PgParam& param : params) {
        values.push_back(param.value.data());
        lengths.push_back(int(param.value.size()));
        formats.push_back(param.binary ? 1 : 0);
    }
    // Without parameters the simple protocol runs, which takes several statements (the migrations).
    pg_result* raw = values.empty() ? PQexec(conn_, sql.c_str())
                                    : PQexecParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(),
                                                   lengths.data(), formats.data(), 0);
    PgResult result(raw);
    const ExecStatusType status = PQresultStatus(raw);
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = raw ? PQresultErrorMessage(raw) : PQerrorMessage(conn_);
    throw PgError("database: " + message, state ? state : "", broken());
}

void PgConnection::commit()
{
    try {
        exec("COMMIT");
    } catch (const PgError& error) {
        if (error.connectionLost())
            throw PgError("the database connection broke during COMMIT; the outcome is unknown", "", false);
        throw;
    }
}

}  // namespace tovix_service

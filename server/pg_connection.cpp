#include "pg_connection.h"

#include <libpq-fe.h>

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <vector>

namespace tovix_service {

bool PgError::retryable() const
{
    // Lost connections, deadlocks, serialization failures, a lock or statement waited on too long,
    // and a server shutting down or starting.
    return connectionLost_ || sqlState_ == "40001" || sqlState_ == "40P01" || sqlState_ == "55P03" ||
           sqlState_ == "57014" || sqlState_ == "57P01" || sqlState_ == "57P02" || sqlState_ == "57P03" ||
           sqlState_.rfind("08", 0) == 0;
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

const char* PgResult::errorField(int field) const
{
    return PQresultErrorField(result_.get(), field);
}

std::string PgResult::errorMessage() const
{
    return PQresultErrorMessage(result_.get());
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

PgConnection::PgConnection(const std::string& uri, const std::string& options)
{
    // A move answered "ok" must be on the server's disk, whatever the database's default says.
    const std::string sessionOptions = "-c synchronous_commit=on -c client_min_messages=warning " + options;
    // Ours first and the address last, so keywords the address gives take their place. A cut or
    // silent network ends the connection within seconds (keepalives, and an unacknowledged write
    // after 3 s), and each host of a multi-host address has 2 s (the least libpq takes) to answer.
    const std::string application = "tovix-service/" + std::to_string(::getpid());
    const char* keys[] = {
        "connect_timeout",  "application_name", "keepalives", "keepalives_idle", "keepalives_interval",
        "keepalives_count", "tcp_user_timeout", "options",    "dbname",          nullptr};
    const char* values[] = {"2",    application.c_str(),    "1",         "5",    "1", "3",
                            "3000", sessionOptions.c_str(), uri.c_str(), nullptr};
    conn_ = PQconnectdbParams(keys, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(conn_);
        PQfinish(conn_);
        throw PgError("cannot connect to the database: " + message, "", true);
    }
    // The server's notices (a shutdown warning before the connection breaks) are handled as errors.
    PQsetNoticeProcessor(
        conn_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection()
{
    // A connection given up must not wait for a frozen server to take its goodbye.
    if (abandoned_)
        PQsetnonblocking(conn_, 1);
    PQfinish(conn_);
}

bool PgConnection::broken() const
{
    return abandoned_ || PQstatus(conn_) != CONNECTION_OK;
}

void PgConnection::awaitResult()
{
    const auto deadline = AnswerBy::current();
    while (PQisBusy(conn_)) {
        int wait = -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - AnswerBy::Clock::now());
            wait = int(std::max<std::int64_t>(left.count(), 0));
        }
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        const int ready = ::poll(&socket, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            abandoned_ = true;
            throw PgError("the database did not answer before the answer was due", "", true);
        }
        if (ready < 0 || !PQconsumeInput(conn_))
            throw PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    }
}

PgResult PgConnection::exec(const std::string& sql, std::initializer_list<PgParam> params)
{
    if (abandoned_)
        throw PgError("the database connection was given up", "", true);
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
    for (const PgParam& param : params) {
        values.push_back(param.value.data());
        lengths.push_back(int(param.value.size()));
        formats.push_back(param.binary ? 1 : 0);
    }
    // Without parameters the simple protocol runs, which takes several statements (the migrations).
    const int sent = values.empty() ? PQsendQuery(conn_, sql.c_str())
                                    : PQsendQueryParams(conn_, sql.c_str(), int(values.size()), nullptr, values.data(),
                                                        lengths.data(), formats.data(), 0);
    if (!sent)
        throw PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    std::optional<PgResult> last;
    std::optional<PgResult> failed;
    for (;;) {
        awaitResult();
        pg_result* raw = PQgetResult(conn_);
        if (!raw)
            break;
        PgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            last = std::move(result);
        else if (!failed)
            failed = std::move(result);
    }
    if (!failed && last)
        return *last;
    const char* state = failed ? failed->errorField(PG_DIAG_SQLSTATE) : nullptr;
    const std::string message = failed ? failed->errorMessage() : PQerrorMessage(conn_);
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

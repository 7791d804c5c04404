/*
 * Runs SQL over one libpq connection and ends its waits for answers at the calling thread's
 * deadline. Statements go out as a pipeline: those queued earlier, then the wanted ones, then a
 * sync, and the answers are read back in that order. Text without parameters, when nothing is
 * queued, takes the simple protocol instead. Both paths wait in awaitResult() and report failures
 * as PgError. Once abandoned_ is set, the connection refuses further statements and is only good
 * for destroying.
 */
#include "pg_connection.h"

#include <libpq-fe.h>
#include <sodium.h>

#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <iterator>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tovix_service {

bool PgError::retryable() const
{
    // Lost connections, deadlocks, serialization failures, a lock or statement waited on too long,
    // and a server shutting down or starting.
    // A prepared statement the server no longer knows, or knows already (a pooler's other
    // connection), is prepared anew or taken as it is.
    return connectionLost_ || sqlState_ == "26000" || sqlState_ == "42P05" || sqlState_ == "40001" ||
           sqlState_ == "40P01" || sqlState_ == "55P03" || sqlState_ == "57014" || sqlState_ == "57P01" ||
           sqlState_ == "57P02" || sqlState_ == "57P03" || sqlState_.rfind("08", 0) == 0;
}

PgResult::PgResult(pg_result* result) : result_(result, &PQclear) {}

int PgResult::rows() const
{
    return PQntuples(result_.get());
}

int PgResult::changed() const
{
    // The count comes as text and is empty for commands that do not count rows, such as CREATE
    // TABLE; std::stoi would throw on that.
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

// A NULL column reads as an empty string in libpq, on which std::stoll throws, so null() has to be
// asked first where NULL can occur.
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

int PgResult::status() const
{
    return PQresultStatus(result_.get());
}

std::string PgResult::bytes(int row, int column) const
{
    // Results are requested in text format, so a bytea arrives escaped; libpq decodes it into a
    // buffer of its own that PQfreemem must release.
    std::size_t size = 0;
    unsigned char* raw = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_.get(), row, column)),
                                         &size);
    if (!raw)
        throw StoreError("unreadable bytea value");
    std::string out(reinterpret_cast<const char*>(raw), size);
    PQfreemem(raw);
    return out;
}

PgConnection::PgConnection(const std::string& uri, const std::string& options, bool prepare) : prepare_(prepare)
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
        // The message belongs to the connection, so it is copied before PQfinish, which is called
        // here because the destructor does not run when the constructor throws.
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

// Returns once PQgetResult can be called without blocking. A thread with no deadline waits as long
// as it takes.
void PgConnection::awaitResult()
{
    const auto deadline = AnswerBy::current();
    while (PQisBusy(conn_)) {
        int wait = -1;
        if (deadline) {
            // Rounded up, so 0.4 ms left waits 1 ms instead of giving up early. A deadline already
            // past gives 0: poll looks once without sleeping, and an answer that has arrived is
            // still read.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - AnswerBy::Clock::now());
            wait = int(std::max<std::int64_t>(left.count(), 0));
        }
        pollfd socket{PQsocket(conn_), POLLIN, 0};
        const int ready = ::poll(&socket, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            // The late answer may still come and would be taken for the next command's, so the
            // connection cannot be used again.
            abandoned_ = true;
            throw PgError("the database did not answer before the answer was due", "", true);
        }
        if (ready < 0 || !PQconsumeInput(conn_))
            throw PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    }
}

// Sixteen hash bytes give 32 hexadecimal digits, so with the prefix a name has 38 characters,
// within PostgreSQL's limit of 63. A byte 0xa7 becomes "a7".
std::string statement_name(const std::string& sql)
{
    unsigned char hash[16];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(sql.data()), sql.size(), nullptr, 0);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string name = "tovix_";
    for (const unsigned char byte : hash) {
        name += kHex[byte >> 4];
        name += kHex[byte & 15];
    }
    return name;
}

namespace {

struct Values {
    std::vector<const char*> values;
    std::vector<int> lengths;
    std::vector<int> formats;
};

// The pointers lead into the strings of `params`, which must stay alive and unchanged until the
// statement is sent.
Values values_of(const std::vector<PgParam>& params)
{
    Values out;
    for (const PgParam& param : params) {
        out.values.push_back(param.value.data());
        out.lengths.push_back(int(param.value.size()));
        out.formats.push_back(param.binary ? 1 : 0);
    }
    return out;
}

std::string sql_state(const PgResult& result)
{
    const char* state = result.errorField(PG_DIAG_SQLSTATE);
    return state ? state : "";
}

}  // namespace

PgResult PgConnection::exec(const std::string& sql, std::initializer_list<PgParam> params)
{
    if (params.size() == 0 && queued_.empty())
        return runSimple(sql);
    // runPipeline() throws unless it has one result per wanted statement, so front() exists.
    return runPipeline({{sql, std::vector<PgParam>(params)}}).front();
}

std::vector<PgResult> PgConnection::execAll(std::vector<PgStatement> statements)
{
    return runPipeline(std::move(statements));
}

void PgConnection::queue(const std::string& sql, std::initializer_list<PgParam> params)
{
    queued_.push_back({sql, std::vector<PgParam>(params)});
}

PgResult PgConnection::runSimple(const std::string& sql)
{
    if (abandoned_)
        throw PgError("the database connection was given up", "", true);
    if (!PQsendQuery(conn_, sql.c_str()))
        throw PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    std::optional<PgResult> last;
    std::optional<PgResult> failure;
    for (;;) {
        awaitResult();
        pg_result* raw = PQgetResult(conn_);
        // Reading goes on to the null even after a failure, because libpq takes no new command
        // until the old one's results are used up.
        if (!raw)
            break;
        PgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
            last = std::move(result);
        else if (!failure)
            failure = std::move(result);
    }
    if (!failure && last)
        return *last;
    throwFailure(failure);
}

void PgConnection::send(const PgStatement& statement, const std::string& name, bool prepareNow)
{
    const Values v = values_of(statement.params);
    const int count = int(v.values.size());
    // A pipeline sent in part cannot be finished: the connection is given up.
    const auto sendFailed = [this] {
        abandoned_ = true;
        return PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    };
    if (name.empty()) {
        if (!PQsendQueryParams(conn_, statement.sql.c_str(), count, nullptr, v.values.data(), v.lengths.data(),
                               v.formats.data(), 0))
            throw sendFailed();
        return;
    }
    if (prepareNow && !PQsendPrepare(conn_, name.c_str(), statement.sql.c_str(), count, nullptr))
        throw sendFailed();
    if (!PQsendQueryPrepared(conn_, name.c_str(), count, v.values.data(), v.lengths.data(), v.formats.data(), 0))
        throw sendFailed();
}

std::optional<PgResult> PgConnection::readCommand()
{
    std::optional<PgResult> kept;
    for (;;) {
        awaitResult();
        pg_result* raw = PQgetResult(conn_);
        if (!raw)
            return kept;
        if (PQresultStatus(raw) == PGRES_PIPELINE_SYNC) {
            // A sync where a command's results were due: the connection lost its place.
            PQclear(raw);
            abandoned_ = true;
            throw PgError("database: the answers to a pipeline came out of order", "", true);
        }
        kept.emplace(raw);
    }
}

std::vector<PgResult> PgConnection::runPipeline(std::vector<PgStatement> wanted)
{
    if (abandoned_)
        throw PgError("the database connection was given up", "", true);
    std::vector<PgStatement> statements = std::move(queued_);
    queued_.clear();
    // With two statements queued and one wanted this is 2: the answers at 0 and 1 are only
    // checked, the one at 2 is returned.
    const std::size_t firstWanted = statements.size();
    std::move(wanted.begin(), wanted.end(), std::back_inserter(statements));
    if (!PQenterPipelineMode(conn_))
        throw PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    // Per statement, the name it is being prepared under ("" when it is prepared already).
    std::vector<std::string> preparing;
    std::unordered_set<std::string> preparedHere;  // a text twice in one pipeline is prepared once
    for (const PgStatement& statement : statements) {
        const auto known = prepared_.find(statement.sql);
        // A new text used twice here is sent as prepare, execute, execute, and `preparing` holds
        // its name and then an empty string. prepared_ is left alone until the server has answered
        // the preparation.
        const bool prepareNow = prepare_ && known == prepared_.end() && preparedHere.insert(statement.sql).second;
        const std::string name = !prepare_                  ? std::string()
                                 : known != prepared_.end() ? known->second
                                                            : statement_name(statement.sql);
        send(statement, name, prepareNow);
        preparing.push_back(prepareNow ? name : std::string());
    }
    // One sync ends the whole batch, so after a failure the server skips everything up to it, a
    // COMMIT at the end included.
    if (!PQpipelineSync(conn_)) {
        abandoned_ = true;
        throw PgError(std::string("database: ") + PQerrorMessage(conn_), "", true);
    }
    std::vector<PgResult> results;
    std::optional<PgResult> failure;
    // The first failure is the one to tell; the commands after it were skipped (aborted).
    const auto keepFailure = [&failure](const std::optional<PgResult>& got) {
        const int status = got ? got->status() : PGRES_FATAL_ERROR;
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK && status != PGRES_PIPELINE_ABORTED && !failure)
            failure = got;
    };
    // Reading has to mirror the sending: the preparation's answer first, if there was one, then
    // the execution's. One read too many or too few would credit answers to the wrong statements.
    for (std::size_t i = 0; i < statements.size(); ++i) {
        if (!preparing[i].empty()) {
            const std::optional<PgResult> prepared = readCommand();
            // Already there (a pooler's connection another host prepared it on): the same text,
            // since the name comes from it.
            if (prepared && (prepared->status() == PGRES_COMMAND_OK || sql_state(*prepared) == "42P05"))
                prepared_.emplace(statements[i].sql, preparing[i]);
            // 42P05 still fails this pipeline, as the execution behind it was skipped, but the
            // name is now in prepared_ and a retry goes straight to executing.
            keepFailure(prepared);
        }
        const std::optional<PgResult> result = readCommand();
        keepFailure(result);
        if (i >= firstWanted && result)
            results.push_back(*result);
    }
    // Pipeline mode is left before a failure is thrown, so that the caller can still send ROLLBACK
    // on this connection.
    endPipeline();
    // A wanted command without any result leaves `failure` empty; the short count catches it.
    if (failure || results.size() != statements.size() - firstWanted)
        throwFailure(failure);
    return results;
}

void PgConnection::endPipeline()
{
    awaitResult();
    pg_result* raw = PQgetResult(conn_);
    const bool synced = raw && PQresultStatus(raw) == PGRES_PIPELINE_SYNC;
    if (raw)
        PQclear(raw);
    if (!synced || !PQexitPipelineMode(conn_)) {
        abandoned_ = true;
        throw PgError(std::string("database: the pipeline did not end: ") + PQerrorMessage(conn_), "", true);
    }
}

void PgConnection::throwFailure(const std::optional<PgResult>& failure)
{
    const std::string state = failure ? sql_state(*failure) : "";
    const std::string message = failure ? failure->errorMessage() : PQerrorMessage(conn_);
    // The server no longer knows a name, so all of them are dropped and prepared anew on next use;
    // those it still has answer 42P05 and are taken back.
    if (state == "26000")
        prepared_.clear();
    throw PgError("database: " + message, state, broken());
}

void PgConnection::rollback()
{
    // Left in place, the queued statements would be sent ahead of the ROLLBACK.
    queued_.clear();
    exec("ROLLBACK");
}

void PgConnection::commit()
{
    try {
        // A queued statement that fails here keeps COMMIT from running, and its error passes on
        // unchanged, so it may still be retryable.
        runPipeline({{"COMMIT", {}}});
    } catch (const PgError& error) {
        // Marked as not lost and without a state, which makes retryable() false: the COMMIT may
        // have taken effect, and a second run could apply the transaction twice.
        if (error.connectionLost())
            throw PgError("the database connection broke during COMMIT; the outcome is unknown", "", false);
        throw;
    }
}

}  // namespace tovix_service

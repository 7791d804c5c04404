// One libpq connection with bound parameters only (values never become SQL text) and the
// errors told apart: what may be retried and what may not. Every wait for the server ends by the
// calling thread's AnswerBy deadline, even when the server or the network is frozen: the
// connection is then given up. Statements are prepared once per connection, and statements whose
// results nobody reads wait to go with the next one, so a transaction takes few round trips.
#pragma once

#include "store.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace tovix_service {

class PgError : public StoreError {
public:
    PgError(const std::string& what, std::string sqlState, bool connectionLost)
        : StoreError(what), sqlState_(std::move(sqlState)), connectionLost_(connectionLost)
    {
    }
    const std::string& sqlState() const { return sqlState_; }
    bool connectionLost() const { return connectionLost_; }
    // True when the transaction surely did not commit and running it again is safe and may succeed.
    bool retryable() const;

private:
    std::string sqlState_;
    bool connectionLost_;
};

struct PgParam {
    PgParam(std::string text) : value(std::move(text)) {}
    PgParam(const char* text) : value(text) {}
    PgParam(std::int64_t number) : value(std::to_string(number)) {}
    static PgParam bytes(std::string raw)
    {
        PgParam param(std::move(raw));
        param.binary = true;
        return param;
    }
    std::string value;
    bool binary = false;
};

// A prepared statement's name from its text, the same on every host and every connection, so a
// name can never stand for another statement, even on a connection a pooler shares.
std::string statement_name(const std::string& sql);

// One statement and its parameters.
struct PgStatement {
    std::string sql;
    std::vector<PgParam> params;
};

class PgResult {
public:
    explicit PgResult(pg_result* result);
    int rows() const;
    // Affected rows of an INSERT, UPDATE or DELETE.
    int changed() const;
    bool null(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;
    // A bytea column's bytes.
    std::string bytes(int row, int column) const;
    // Of a failed statement: a PG_DIAG_ field (nullptr when absent), and the server's message.
    const char* errorField(int field) const;
    std::string errorMessage() const;
    int status() const;  // an ExecStatusType

private:
    std::shared_ptr<pg_result> result_;
};

class PgConnection {
public:
    // Throws PgError (connection lost) when the server cannot be reached. `options`: more
    // "-c name=value" settings for the session, sent with the connection request. `prepare`:
    // whether statements are prepared (once, under a name), or parsed each time they run.
    explicit PgConnection(const std::string& uri, const std::string& options = "", bool prepare = true);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs the statements queued before it and then this one, in one round trip, and returns this
    // one's rows; throws the first failure. With no parameters and nothing queued several
    // statements may be sent at once (the migrations); the last one's rows are returned.
    PgResult exec(const std::string& sql, std::initializer_list<PgParam> params = {});
    // The queued statements and these in one round trip, each after the one before it: their
    // rows in order. Each statement takes its own snapshot, so one after a lock sees what the
    // lock's last holder committed.
    std::vector<PgResult> execAll(std::vector<PgStatement> statements);
    // A statement whose result is not read: it goes with the next exec or commit, in its round
    // trip, and a failure of it is thrown there.
    void queue(const std::string& sql, std::initializer_list<PgParam> params = {});
    // The queued statements and COMMIT in one round trip; a connection lost here leaves the
    // outcome unknown, so that error is not retryable.
    void commit();
    // Forgets the queued statements and ends the transaction.
    void rollback();
    bool broken() const;

private:
    // The queued statements and `wanted` in one pipeline, prepared where they were not yet: the
    // results of `wanted`.
    std::vector<PgResult> runPipeline(std::vector<PgStatement> wanted);
    // Several statements in one message, by the simple protocol.
    PgResult runSimple(const std::string& sql);
    // Sends one statement of a pipeline: under `name`, with its preparation first when
    // `prepareNow`, or unprepared when `name` is empty.
    void send(const PgStatement& statement, const std::string& name, bool prepareNow);
    // The last result of one command of the pipeline, read up to the null that ends them.
    std::optional<PgResult> readCommand();
    // Reads the pipeline's sync and leaves pipeline mode.
    void endPipeline();
    [[noreturn]] void throwFailure(const std::optional<PgResult>& failure);
    // Reads the server's answer until a result is whole; gives the connection up at the deadline.
    void awaitResult();
    pg_conn* conn_;
    bool prepare_;
    bool abandoned_ = false;
    std::vector<PgStatement> queued_;
    std::unordered_map<std::string, std::string> prepared_;  // statement text → its name here
};

}  // namespace tovix_service

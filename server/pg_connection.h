// One libpq connection with bound parameters only (values never become SQL text) and the
// errors told apart: what may be retried and what may not. Every wait for the server ends by the
// calling thread's AnswerBy deadline, even when the server or the network is frozen: the
// connection is then given up.
#pragma once

#include "store.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>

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

private:
    std::shared_ptr<pg_result> result_;
};

class PgConnection {
public:
    // Throws PgError (connection lost) when the server cannot be reached. `options`: more
    // "-c name=value" settings for the session, sent with the connection request.
    explicit PgConnection(const std::string& uri, const std::string& options = "");
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Without parameters several statements may be sent at once; the last one's rows are returned.
    PgResult exec(const std::string& sql, std::initializer_list<PgParam> params = {});
    // COMMIT; a connection lost here leaves the outcome unknown, so that error is not retryable.
    void commit();
    bool broken() const;

private:
    // Reads the server's answer until a result is whole; gives the connection up at the deadline.
    void awaitResult();
    pg_conn* conn_;
    bool abandoned_ = false;
};

}  // namespace tovix_service

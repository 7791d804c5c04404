/*
 * A single catch-all GET handler records each request, looks up the scripted answer for its path
 * and plays it in the way its mode asks. The HTTP library runs the handler on its own threads, so
 * `mutex_` guards the script, the records and the stop flag, while `computing_` only makes
 * computed answers take turns. The constructor returns once the server is running, and the
 * destructor wakes silent requests before it joins the thread.
 */
#include "scripted_server.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>

// These factories fill Answer by position: mode, body, status, piece size, total size, compute. A
// new field or another order in the struct means changing all of them.
ScriptedServer::Answer ScriptedServer::text(std::string body, int status)
{
    return {Answer::Mode::Body, std::move(body), status, 0, 0, {}};
}

ScriptedServer::Answer ScriptedServer::pieces(std::string body, size_t pieceBytes)
{
    return {Answer::Mode::Pieces, std::move(body), 200, pieceBytes, 0, {}};
}

ScriptedServer::Answer ScriptedServer::broken(std::string body)
{
    return {Answer::Mode::Broken, std::move(body), 200, 0, 0, {}};
}

ScriptedServer::Answer ScriptedServer::oversized(size_t size)
{
    return {Answer::Mode::Oversized, {}, 200, 0, size, {}};
}

ScriptedServer::Answer ScriptedServer::silent()
{
    return {Answer::Mode::Silent, {}, 200, 0, 0, {}};
}

ScriptedServer::Answer ScriptedServer::computed(
    std::function<std::string(const std::map<std::string, std::string>&)> compute)
{
    Answer answer{Answer::Mode::Computed, {}, 200, 0, 0, {}};
    answer.compute = std::move(compute);
    return answer;
}

ScriptedServer::ScriptedServer() : server_(std::make_unique<httplib::Server>())
{
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        {
            // The lock ends with this block: `answerFor` and `waitForStop` take the same mutex,
            // which is not recursive. Recording comes before answering, so even a request that
            // stays silent shows up in `received`.
            const std::lock_guard lock(mutex_);
            received_.append(QString::fromStdString(request.target));
            headers_.emplace_back(request.headers.begin(), request.headers.end());
        }
        // A copy, so a test may script the path anew while this answer is still being sent.
        const Answer answer = answerFor(request.path);
        switch (answer.mode) {
        case Answer::Mode::Body:
            response.status = answer.status;
            response.set_content(answer.body, "text/plain; charset=utf-8");
            break;
        case Answer::Mode::Pieces:
            // The provider runs after this handler has returned, so it captures the answer by
            // value.
            response.set_content_provider(
                answer.body.size(), "text/plain; charset=utf-8",
                [answer](size_t offset, size_t length, httplib::DataSink& sink) {
                    // The library calls again with a higher offset until the whole body is sent. A
                    // body of 10 bytes in pieces of 4 goes out as 4, 4 and 2.
                    const size_t piece = std::min({length, answer.pieceBytes, answer.body.size() - offset});
                    std::this_thread::sleep_for(std::chrono::milliseconds(30));
                    return sink.write(answer.body.data() + offset, piece);
                });
            break;
        case Answer::Mode::Broken:
            // Announces 1000 bytes more than there are, so the client is left waiting for the rest
            // when the connection drops. With an empty body the first call already drops it.
            response.set_content_provider(answer.body.size() + 1000, "text/plain; charset=utf-8",
                                          [answer](size_t offset, size_t, httplib::DataSink& sink) {
                                              if (offset >= answer.body.size())
                                                  return false;  // drops the connection short of the announced length
                                              return sink.write(answer.body.data() + offset,
                                                                answer.body.size() - offset);
                                          });
            break;
        case Answer::Mode::Oversized: response.set_content(std::string(answer.size, 'x'), "text/plain"); break;
        case Answer::Mode::Computed: {
            std::map<std::string, std::string> query(request.params.begin(), request.params.end());
            // Held instead of `mutex_`, so `compute` may itself call `script` or `received`
            // without a deadlock.
            const std::lock_guard lock(computing_);
            response.set_content(answer.compute(query), "text/plain; charset=utf-8");
            break;
        }
        case Answer::Mode::Silent:
            // Blocks this handler until the destructor sets the flag; the 503 is set only then.
            waitForStop();
            response.status = 503;
            break;
        }
    });
    server_->set_keep_alive_max_count(1);
    // Binding happens before the thread starts, so `port_` is final and `baseUrl` is valid as soon
    // as the constructor returns.
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("scripted server: no free loopback port");
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // Waits for the listening loop, because the library's stop() acts on a running server; a very
    // short-lived object could otherwise hang in the join.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

ScriptedServer::~ScriptedServer()
{
    {
        const std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    // Silent handlers must be released before the join, since the listening thread ends only after
    // its handlers have finished.
    stopping_.notify_all();
    server_->stop();
    thread_.join();
}

void ScriptedServer::waitForStop()
{
    std::unique_lock lock(mutex_);
    // The flag is tested before waiting, so a request that arrives after the notification does not
    // wait at all.
    stopping_.wait(lock, [this] { return stopped_; });
}

void ScriptedServer::script(const std::string& path, Answer answer)
{
    const std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

ScriptedServer::Answer ScriptedServer::answerFor(const std::string& path) const
{
    const std::lock_guard lock(mutex_);
    const auto found = answers_.find(path);
    return found == answers_.end() ? text("no script", 404) : found->second;
}

QString ScriptedServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(port_);
}

QStringList ScriptedServer::received() const
{
    const std::lock_guard lock(mutex_);
    return received_;
}

QStringList ScriptedServer::queries(const std::string& path) const
{
    // The question mark belongs to the prefix, so "/a.php" does not pick up "/a.php5?id=1". A
    // request without a query is listed as an empty string.
    const QString prefix = QString::fromStdString(path) + u'?';
    QStringList found;
    for (const QString& target : received())
        if (target.startsWith(prefix))
            found.append(target.mid(prefix.size()));
        else if (target == QString::fromStdString(path))
            found.append(QString());
    return found;
}

QString ScriptedServer::header(qsizetype index, const std::string& name) const
{
    const std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<qsizetype>(headers_.size()))
        return {};
    const auto& headers = headers_[static_cast<size_t>(index)];
    // The stored map compares names exactly, so `name` needs the letter case the client sent.
    const auto found = headers.find(name);
    return found == headers.end() ? QString() : QString::fromStdString(found->second);
}

void ScriptedServer::clearReceived()
{
    const std::lock_guard lock(mutex_);
    received_.clear();
    headers_.clear();
}

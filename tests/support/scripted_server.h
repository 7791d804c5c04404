#pragma once

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

// An HTTP server on a free loopback port for tests: answers each path from a script and
// records every request it received (path and query exactly as sent, in order).
class ScriptedServer {
public:
    // How one path is answered.
    struct Answer {
        enum class Mode {
            Body,       // `body` with `status`
            Pieces,     // `body` sent in pieces of `pieceBytes`, a short wait between them
            Broken,     // announces `body` plus more, sends `body`, then drops the connection
            Oversized,  // a body of `size` bytes
            Silent,     // never answers (until the server stops)
            Computed,   // `compute` of the request's query values, by key
        };
        Mode mode = Mode::Body;
        std::string body;
        int status = 200;
        size_t pieceBytes = 0;
        size_t size = 0;
        std::function<std::string(const std::map<std::string, std::string>& query)> compute;
    };

    static Answer text(std::string body, int status = 200);
    static Answer pieces(std::string body, size_t pieceBytes);
    static Answer broken(std::string body);
    static Answer oversized(size_t size);
    static Answer silent();
    // Runs on the server's thread, one request at a time.
    static Answer computed(std::function<std::string(const std::map<std::string, std::string>&)> compute);

    ScriptedServer();
    ~ScriptedServer();
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    // Sets the answer of a path ("/point_a.php"); a path without one gets 404 "no script".
    void script(const std::string& path, Answer answer);
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    int port() const { return port_; }
    // Every request target received so far ("/point_a.php?id=...&mqyxx=..."), in order.
    QStringList received() const;
    // A header of the `index`th request received ("" when it had none).
    QString header(qsizetype index, const std::string& name) const;
    // The requests received for one path, each as its query text.
    QStringList queries(const std::string& path) const;
    void clearReceived();

private:
    Answer answerFor(const std::string& path) const;
    void waitForStop();

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    mutable std::mutex mutex_;
    std::mutex computing_;
    std::condition_variable stopping_;
    bool stopped_ = false;
    std::map<std::string, Answer> answers_;
    QStringList received_;
    std::vector<std::multimap<std::string, std::string>> headers_;
};

// The HTTP side: an event-driven server (libmicrohttpd) whose one event thread reads and writes
// every connection and answers the requests that need nothing but local reads, and a pool of
// workers running the other route handlers (hashing, commits), so no connection holds a thread.
// Requests are capped before they are read, slow and idle connections are closed, and SIGTERM or
// SIGINT lets the requests in flight be answered before the process ends.
#pragma once

#include "data_folder.h"

#include <string>

namespace tovix_service {

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 18420;  // 0: any free port, printed at start
    // A Unix socket instead of host and port, in a folder of this user alone (mode 0700): only
    // this user's processes reach it.
    std::string socket;
    std::string tlsCert;
    std::string tlsKey;
};

// Serves until a stop signal; returns the process exit status.
int serve(const DataFolder& folder, const ServeOptions& options);

}  // namespace tovix_service

// The HTTP side: a thread pool serving GET requests through the route table, an access log
// without queries, and a clean stop on SIGTERM or SIGINT.
#pragma once

#include "data_folder.h"

#include <string>

namespace tovix_service {

struct ServeOptions {
    std::string host = "127.0.0.1";
    int port = 18420;  // 0: any free port, printed at start
    std::string tlsCert;
    std::string tlsKey;
};

// Serves until a stop signal; returns the process exit status.
int serve(const DataFolder& folder, const ServeOptions& options);

}  // namespace tovix_service

#pragma once

#include <QString>

// The longest a request may wait for a connection, and for its whole answer.
namespace web_page_limits {
inline constexpr long kConnectTimeoutMs = 3000;
inline constexpr long kTotalTimeoutMs = 5000;
// A longer answer is no answer of the service: the request counts as failed.
inline constexpr qsizetype kMaxBodyBytes = 256 * 1024;
}  // namespace web_page_limits

// Fetches an http or https address and returns its body as UTF-8 text, whatever the status.
// Returns "" when the address cannot be reached or the answer is too long, and the part
// received so far when the connection breaks while the body is read. Blocks until done.
QString GetWebPage(const QString& url);

// Requests to `base` (scheme, host and port, as localServiceUrl gives them) go through the Unix
// socket at `socketPath` instead of the network; an empty path ends the route.
void routeThroughSocket(const QString& base, const QString& socketPath);

// The decimal digits of `line`, in order, from every character but the last one.
QString extractnumbers(const QString& line);

// The transport of every service request: one blocking libcurl transfer per call.
#include "service/web_page.h"

#include "base/logging.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {
const char* const kUserAgent = "Mozilla/5.0(compatible; WinInet)";

void init_curl_once()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Body {
    QByteArray bytes;
    bool tooLong = false;
};

size_t append_piece(char* data, size_t size, size_t count, void* target)
{
    auto* body = static_cast<Body*>(target);
    const size_t length = size * count;
    if (body->bytes.size() + static_cast<qsizetype>(length) > web_page_limits::kMaxBodyBytes) {
        body->tooLong = true;
        return 0;  // ends the transfer with a write error
    }
    body->bytes.append(data, static_cast<qsizetype>(length));
    return length;
}

bool is_http_address(const QString& url)
{
    return url.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           url.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

QElapsedTimer started()
{
    QElapsedTimer clock;
    clock.start();
    return clock;
}

// One line per request: the path alone, since the query carries the member's id and password.
void logRequest(CURL* curl, const QString& url, CURLcode result, const QElapsedTimer& clock)
{
    if (!logs::service().isInfoEnabled())
        return;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    const QString path = QUrl(url).path();
    if (result == CURLE_OK)
        qCInfo(logs::service, "%s status %ld in %lld ms", qUtf8Printable(path), status, clock.elapsed());
    else
        qCInfo(logs::service, "%s failed: %s (status %ld) in %lld ms", qUtf8Printable(path), curl_easy_strerror(result),
               status, clock.elapsed());
}

struct SocketRoute {
    std::mutex mutex;
    QString base;
    QByteArray path;
};

SocketRoute& socket_route()
{
    static SocketRoute route;
    return route;
}

// The socket that requests to `url` go through; empty for the network.
QByteArray socket_for(const QString& url)
{
    SocketRoute& route = socket_route();
    const std::lock_guard lock(route.mutex);
    if (route.base.isEmpty() || !url.startsWith(route.base, Qt::CaseInsensitive))
        return {};
    const QStringView rest = QStringView(url).mid(route.base.size());
    return rest.isEmpty() || rest.front() == u'/' || rest.front() == u'?' ? route.path : QByteArray();
}

struct CurlCleanup {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
}  // namespace

void routeThroughSocket(const QString& base, const QString& socketPath)
{
    SocketRoute& route = socket_route();
    const std::lock_guard lock(route.mutex);
    route.base = socketPath.isEmpty() ? QString() : base;
    route.path = QFile::encodeName(socketPath);
}

QString GetWebPage(const QString& url)
{
    // An address without a scheme is not guessed at: nothing is looked up for it.
    if (!is_http_address(url))
        return {};
    init_curl_once();
    const std::unique_ptr<CURL, CurlCleanup> handle(curl_easy_init());
    if (!handle)
        return {};
    CURL* curl = handle.get();

    // Never answered from a cache on the way: every call reaches the service.
    curl_slist* headers = curl_slist_append(nullptr, "Cache-Control: no-cache");
    headers = curl_slist_append(headers, "Pragma: no-cache");
    const std::unique_ptr<curl_slist, HeaderListCleanup> headerList(headers);

    const QByteArray address = url.toUtf8();
    const bool secure = url.startsWith(QStringLiteral("https:"), Qt::CaseInsensitive);
    Body body;
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect may go on, but never from https down to plain http.
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, web_page_limits::kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, web_page_limits::kTotalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append_piece);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // The game's own service: a socket only this user can reach, never a port anyone may hold.
    const QByteArray socket = socket_for(url);
    if (!socket.isEmpty()) {
        curl_easy_setopt(curl, CURLOPT_UNIX_SOCKET_PATH, socket.constData());
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    }

    const QElapsedTimer clock = started();
    const CURLcode result = curl_easy_perform(curl);
    logRequest(curl, url, result, clock);
    if (body.tooLong)
        return {};
    // A transfer that broke off while the body was read keeps what arrived; the bytes are
    // decoded only now, so a character split between two pieces stays whole.
    if (result != CURLE_OK && body.bytes.isEmpty())
        return {};
    return QString::fromUtf8(body.bytes);
}

QString extractnumbers(const QString& line)
{
    QString digits;
    for (qsizetype i = 0; i + 1 < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c >= u'0' && c <= u'9')
            digits.append(c);
    }
    return digits;
}

#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

enum class Request;

// The real tovix-service (TOVIX_SERVICE) on a free loopback port with a fresh data folder,
// started, stopped, killed and started again on the same folder.
class RealService {
public:
    RealService();
    ~RealService();
    RealService(const RealService&) = delete;
    RealService& operator=(const RealService&) = delete;

    // False with `problem` set when the service could not be made or did not answer in time.
    bool start();
    void kill9();
    QString baseUrl() const;
    QString problem;

    // One request of the catalogue with its values, as the game sends it.
    QString ask(Request request, const QStringList& values) const;
    // Runs `tovix-service ARGS --data FOLDER`; its standard output.
    QString tool(const QStringList& args) const;
    QString dataFolder() const { return data_.path(); }

private:
    QTemporaryDir data_;
    int port_ = 0;
    std::unique_ptr<QProcess> process_;
};

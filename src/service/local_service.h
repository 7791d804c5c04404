#pragma once

#include <QProcess>
#include <QString>

#include <memory>

class Desktop;

// The local reference service (tovix-service serve) of this user, started by the program for
// as long as it runs: this object stops it.
class LocalService {
public:
    explicit LocalService(std::unique_ptr<QProcess> process) : process_(std::move(process)) {}
    ~LocalService();
    LocalService(const LocalService&) = delete;
    LocalService& operator=(const LocalService&) = delete;

    // The process id of the service while it runs; 0 once it has stopped.
    qint64 processId() const { return process_->processId(); }

private:
    std::unique_ptr<QProcess> process_;
};

// When the program talks to the local address (TOVIX_HOME_URL is not set), routes it through
// this user's socket (local_service_socket), and when nothing answers the catalogue there,
// starts this user's service on that socket (its data folder made on first use) and waits until
// it answers, letting the message loop run. Returns the started service, or null
// when one already answered or none is wanted. A service that cannot be started gets one
// message through `desktop` saying what to do, and null: the program goes on without it.
std::unique_ptr<LocalService> start_local_service(Desktop& desktop);

// The service program: tovix-service in `programFolder` (the folder of the running program
// file), else the first one on PATH; "" when there is none.
QString find_service_program(const QString& programFolder);

// This user's data folder of the local service: $XDG_DATA_HOME/tovix-service.
QString local_service_data_folder();

// The Unix socket of the local service: <port>.sock in $XDG_RUNTIME_DIR/tovix-service, a folder
// made with mode 0700; "" when that folder is not this user's alone.
QString local_service_socket();

// Whether `answer` is a configuration text the table can read: its limits are whole numbers.
bool is_configuration_text(const QString& answer);

// The longest the program waits for a service it started to answer.
inline constexpr int kLocalServiceStartMs = 5000;

// The local reference service, started on demand so that an installed game plays at once.
#include "service/local_service.h"

#include "platform/desktop.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>

namespace {
const QString kProgramName = QStringLiteral("tovix-service");
// Between two looks at a starting service.
constexpr int kPollMs = 20;
// The most a stopping service is given to finish its writes before it is killed.
constexpr int kStopMs = 5000;

const QString kNoProgram = QStringLiteral(
    "게임 서비스(tovix-service)를 찾을 수 없어 회원 가입과 로그인을 할 수 없습니다.\n"
    "tovix를 다시 설치한 뒤 게임을 다시 시작하세요.");

QString data_folder_problem(const QString& folder)
{
    return QStringLiteral(
               "게임 서비스의 데이터 폴더에 쓸 수 없어 회원 가입과 로그인을 할 수 없습니다:\n%1\n"
               "이 폴더에 쓰기 권한을 준 뒤 게임을 다시 시작하세요.")
        .arg(QDir::toNativeSeparators(folder));
}

QString port_problem(int port)
{
    return QStringLiteral(
               "다른 프로그램이 게임 서비스의 주소(127.0.0.1:%1)를 쓰고 있어 회원 가입과 로그인을 할 수 "
               "없습니다.\n그 프로그램을 끝낸 뒤 게임을 다시 시작하세요.")
        .arg(port);
}

QString start_problem(const QString& log)
{
    return QStringLiteral(
               "게임 서비스가 시작되지 않아 회원 가입과 로그인을 할 수 없습니다.\n"
               "%1 에 적힌 내용을 확인한 뒤 게임을 다시 시작하세요.")
        .arg(QDir::toNativeSeparators(log));
}

bool answers_catalogue(const QString& url)
{
    return is_configuration_text(GetWebPage(requestUrl(url, Request::listbox4, {})));
}

// Whether anything takes connections on the loopback port: only to name why a start failed.
bool port_in_use(int port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(socket);
    return connected;
}

// Makes the data folder on first use; false when it cannot be made or written.
bool prepare_data_folder(const QString& program, const QString& folder, const QString& url)
{
    if (!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("service.conf")))) {
        QProcess init;
        init.setProcessChannelMode(QProcess::MergedChannels);
        init.start(program, {QStringLiteral("init"), QStringLiteral("--data"), folder, QStringLiteral("--public-url"),
                             url, QStringLiteral("--recharge-hours"), QStringLiteral("0")});
        if (!init.waitForFinished(kLocalServiceStartMs) || init.exitStatus() != QProcess::NormalExit ||
            init.exitCode() != 0) {
            init.kill();
            init.waitForFinished();
            return false;
        }
    }
    return QFileInfo(folder).isWritable();
}

void stop(QProcess& service)
{
    if (service.state() == QProcess::NotRunning)
        return;
    service.terminate();
    if (!service.waitForFinished(kStopMs)) {
        service.kill();
        service.waitForFinished();
    }
}

// Waits until the catalogue is answered at `url` (also by another service that won a race to
// the port), the service gives up, or the time allowed is over.
bool wait_until_answered(QProcess& service, const QString& url, Desktop& desktop)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (answers_catalogue(url))
            return true;
        if (service.state() == QProcess::NotRunning || waited.hasExpired(kLocalServiceStartMs))
            return false;
        desktop.processMessages();
        service.waitForFinished(kPollMs);
    }
}

struct Start {
    std::unique_ptr<QProcess> service;
    QString problem;
};

Start start_service(Desktop& desktop)
{
    const QString program = find_service_program(QCoreApplication::applicationDirPath());
    if (program.isEmpty())
        return {nullptr, kNoProgram};
    const QString folder = local_service_data_folder();
    const QString url = localServiceUrl();
    if (!prepare_data_folder(program, folder, url))
        return {nullptr, data_folder_problem(folder)};

    const int port = localServicePort();
    const QString log = QDir(folder).filePath(QStringLiteral("service.log"));
    auto service = std::make_unique<QProcess>();
    service->setProgram(program);
    service->setArguments({QStringLiteral("serve"), QStringLiteral("--data"), folder, QStringLiteral("--listen"),
                           QStringLiteral("127.0.0.1:%1").arg(port)});
    service->setProcessChannelMode(QProcess::MergedChannels);
    service->setStandardOutputFile(log, QIODevice::Append);
    // The service also ends when the program dies without stopping it (a kill, a crash).
    const pid_t parent = ::getpid();
    service->setChildProcessModifier([parent] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(1);
    });
    service->start();
    if (service->waitForStarted() && wait_until_answered(*service, url, desktop))
        return {std::move(service), {}};
    stop(*service);
    return {nullptr, port_in_use(port) ? port_problem(port) : start_problem(log)};
}
}  // namespace

LocalService::~LocalService()
{
    stop(*process_);
}

std::unique_ptr<LocalService> start_local_service(Desktop& desktop)
{
    if (!homeUrlSetting().isEmpty() || answers_catalogue(localServiceUrl()))
        return nullptr;
    Start start = start_service(desktop);
    if (!start.service) {
        desktop.showMessage(start.problem);
        return nullptr;
    }
    return std::make_unique<LocalService>(std::move(start.service));
}

QString find_service_program(const QString& programFolder)
{
    const QFileInfo beside(QDir(programFolder).filePath(kProgramName));
    if (beside.isFile() && beside.isExecutable())
        return beside.absoluteFilePath();
    return QStandardPaths::findExecutable(kProgramName);
}

QString local_service_data_folder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).filePath(kProgramName);
}

bool is_configuration_text(const QString& answer)
{
    const QStringList lines = text_lines(answer);
    // The minimum bet, the maximum bet and the maximum side bet.
    for (qsizetype index = 3; index <= 5; ++index) {
        bool number = false;
        if (index < lines.size())
            lines[index].trimmed().toInt(&number);
        if (!number)
            return false;
    }
    return true;
}

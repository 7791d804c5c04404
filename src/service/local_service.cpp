// The local reference service, started on demand so that an installed game plays at once.
#include "service/local_service.h"

#include "platform/desktop.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/prctl.h>
#include <sys/stat.h>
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

const QString kNoPrivateFolder = QStringLiteral(
    "이 사용자만 쓸 수 있는 실행 폴더(XDG_RUNTIME_DIR)가 없어 게임 서비스를 시작할 수 없습니다.\n"
    "다시 로그인한 뒤 게임을 다시 시작하세요.");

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

// Waits until the catalogue is answered at `url` (also by another service of this user that won
// a race to the socket), the service gives up, or the time allowed is over.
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

Start start_service(Desktop& desktop, const QString& socket)
{
    const QString program = find_service_program(QCoreApplication::applicationDirPath());
    if (program.isEmpty())
        return {nullptr, kNoProgram};
    const QString folder = local_service_data_folder();
    const QString url = localServiceUrl();
    if (!prepare_data_folder(program, folder, url))
        return {nullptr, data_folder_problem(folder)};

    const QString log = QDir(folder).filePath(QStringLiteral("service.log"));
    auto service = std::make_unique<QProcess>();
    service->setProgram(program);
    service->setArguments(
        {QStringLiteral("serve"), QStringLiteral("--data"), folder, QStringLiteral("--socket"), socket});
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
    return {nullptr, start_problem(log)};
}
}  // namespace

LocalService::~LocalService()
{
    stop(*process_);
}

std::unique_ptr<LocalService> start_local_service(Desktop& desktop)
{
    // A set address is reached as it is, over the network.
    routeThroughSocket({}, {});
    if (!homeUrlSetting().isEmpty())
        return nullptr;
    const QString socket = local_service_socket();
    if (socket.isEmpty()) {
        desktop.showMessage(kNoPrivateFolder);
        return nullptr;
    }
    routeThroughSocket(localServiceUrl(), socket);
    if (answers_catalogue(localServiceUrl()))
        return nullptr;
    Start start = start_service(desktop, socket);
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

QString local_service_socket()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return {};
    const QByteArray folder = QFile::encodeName(QDir(runtime).filePath(kProgramName));
    ::mkdir(folder.constData(), 0700);
    // Made by someone else, or open to others: not a place for this user's passwords.
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 077) != 0)
        return {};
    return QDir(QFile::decodeName(folder)).filePath(QStringLiteral("%1.sock").arg(localServicePort()));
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

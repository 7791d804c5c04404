/*
 * Runs the service program as a child process on one port and one temporary folder, both kept for
 * the life of the object. `start` prepares the folder the first time, launches the server and
 * polls it over HTTP until it answers. After `kill9`, `start` can be called again and finds the
 * same data and address.
 */
#include "real_service.h"

#include "loopback.h"
#include "service/requests.h"
#include "service/web_page.h"

#include <QDeadlineTimer>
#include <QThread>

#include <signal.h>

// The port is chosen once because `start` hands the address to the init step as the public URL,
// and a restart must still match it.
RealService::RealService() : port_(free_loopback_port()) {}

RealService::~RealService()
{
    // Asks the service to end first and kills it only after five seconds. The last wait collects
    // the process before the QProcess is destroyed.
    if (process_ && process_->state() != QProcess::NotRunning) {
        process_->terminate();
        if (!process_->waitForFinished(5000))
            process_->kill();
        process_->waitForFinished(5000);
    }
}

QString RealService::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port_);
}

QString RealService::tool(const QStringList& args) const
{
    QProcess run;
    run.start(qEnvironmentVariable("TOVIX_SERVICE"), args + QStringList{QStringLiteral("--data"), data_.path()});
    run.waitForFinished(60000);
    return QString::fromUtf8(run.readAllStandardOutput());
}

bool RealService::start()
{
    const QString program = qEnvironmentVariable("TOVIX_SERVICE");
    if (program.isEmpty()) {
        problem = QStringLiteral("no tovix-service built");
        return false;
    }
    // The key file marks a folder that has been initialised. A restart skips this step and so
    // keeps the data of the earlier run.
    if (!QFile::exists(data_.filePath(QStringLiteral("secret.key")))) {
        QProcess init;
        init.start(program,
                   {QStringLiteral("init"), QStringLiteral("--data"), data_.path(), QStringLiteral("--public-url"),
                    baseUrl(), QStringLiteral("--password-cost"), QStringLiteral("minimum")});
        if (!init.waitForFinished(60000) || init.exitCode() != 0) {
            problem = QString::fromUtf8(init.readAllStandardError());
            return false;
        }
    }
    process_ = std::make_unique<QProcess>();
    process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_->start(program, {QStringLiteral("serve"), QStringLiteral("--data"), data_.path(),
                              QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port_)});
    // Polls every 50 ms for up to 20 seconds and counts any non-empty page as ready. A process
    // that has already exited ends the loop early.
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired()) {
        if (process_->state() == QProcess::NotRunning)
            break;
        if (!GetWebPage(baseUrl() + QStringLiteral("/listbox4.txt")).isEmpty())
            return true;
        QThread::msleep(50);
    }
    problem = QStringLiteral("the service did not answer");
    return false;
}

void RealService::kill9()
{
    if (!process_)
        return;
    ::kill(pid_t(process_->processId()), SIGKILL);
    // Waits until the process is gone, so the port and the folder are released before the next
    // `start`.
    process_->waitForFinished(5000);
}

QString RealService::ask(Request request, const QStringList& values) const
{
    return GetWebPage(requestUrl(baseUrl(), request, values));
}

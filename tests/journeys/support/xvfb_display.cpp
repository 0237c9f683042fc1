#include "journeys/support/xvfb_display.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orvek::journey {

namespace {

// Big enough for the widest window a journey opens; 24-bit colour, as a desktop has.
constexpr auto xvfbScreen = "1400x900x24";

} // namespace

QString XvfbDisplay::start(QString &error)
{
    int ready[2];
    if (pipe(ready) != 0) {
        error = QStringLiteral("pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid < 0) {
        error = QStringLiteral("fork: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    if (m_pid == 0) {
        // The server goes with the journey, however the journey ends (a crash included).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        close(ready[0]);
        const int devNull = open("/dev/null", O_RDWR);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", xvfbScreen, "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // Xvfb writes the display number once it accepts clients; end of file means it died.
    std::string number;
    char c = 0;
    while (read(ready[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(ready[0]);
    if (number.empty()) {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        error = WIFEXITED(status) && WEXITSTATUS(status) == 127
            ? QStringLiteral("Xvfb is not installed (scripts/install-deps installs it)")
            : QStringLiteral("Xvfb ended before it took clients");
        return {};
    }
    return QStringLiteral(":") + QString::fromStdString(number);
}

XvfbDisplay::~XvfbDisplay()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    int status = 0;
    waitpid(m_pid, &status, 0);
}

} // namespace orvek::journey

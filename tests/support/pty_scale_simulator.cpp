/*
 * Plays a serial device over a pseudo-terminal pair. open() creates both ends and sets a notifier
 * on the master, which calls readMaster() to gather what the peer writes, while send() writes the
 * other way. Bytes are therefore recorded only while the event loop runs, and they stay readable
 * after hangUp().
 */
#include "support/pty_scale_simulator.h"

#include <QSocketNotifier>
#include <cerrno>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace orvek::test {

PtyScaleSimulator::PtyScaleSimulator(QObject *parent) : QObject(parent) {}

PtyScaleSimulator::~PtyScaleSimulator()
{
    hangUp();
}

bool PtyScaleSimulator::open()
{
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0)
        return false;
    devicePath_ = QString::fromLocal8Bit(::ptsname(master_));
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave_ < 0)
        return false;
    // Raw from the start: no echo, no line editing, bytes pass as they are.
    termios raw{};
    ::tcgetattr(slave_, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);
    notifier_ = new QSocketNotifier(master_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &PtyScaleSimulator::readMaster);
    return true;
}

void PtyScaleSimulator::readMaster()
{
    char buffer[512];
    // Reads until EAGAIN, so 1200 waiting bytes may arrive as 512, 512 and 176. This relies on
    // O_NONBLOCK: a blocking master would stall the event loop on the last read.
    for (;;) {
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        if (n > 0) {
            received_.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EAGAIN)
            return;
        // The line is gone (EIO): stop listening rather than spin.
        notifier_->setEnabled(false);
        return;
    }
}

void PtyScaleSimulator::send(const QByteArray &bytes)
{
    if (master_ >= 0)
        [[maybe_unused]] const ssize_t written = ::write(master_, bytes.constData(), static_cast<size_t>(bytes.size()));
}

void PtyScaleSimulator::hangUp()
{
    if (notifier_) {
        // Disabled before the descriptors close, so the event loop does not watch a closed one.
        // Setting them to -1 below makes a second call, such as the destructor's, harmless.
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
    if (slave_ >= 0)
        ::close(std::exchange(slave_, -1));
    if (master_ >= 0)
        ::close(std::exchange(master_, -1));
}

} // namespace orvek::test

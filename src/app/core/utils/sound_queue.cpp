/*
 * Plays queued sounds one at a time through a SoundPlayer. Both enqueue() and onEnded() lead to
 * playNext(), which starts a sound only when none is playing. An end comes from the player's
 * finished or failed signal, or from the watchdog when neither arrives in time. While playing_ is
 * false a reported end is ignored, so a late one cannot start anything.
 */
#include "core/utils/sound_queue.h"

#include <QAudioOutput>
#include <QLoggingCategory>
#include <QMediaPlayer>
#include <QUrl>

Q_LOGGING_CATEGORY(lcSound, "orvek.sound")

namespace orvek {

SoundQueue::SoundQueue(std::unique_ptr<SoundPlayer> player, QObject *parent)
    : QObject(parent), player_(std::move(player))
{
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(longestSoundMs);
    connect(&watchdog_, &QTimer::timeout, this, [this] {
        qCWarning(lcSound) << "Sound playback error: no end reported, moving on";
        player_->stop();
        onEnded();
    });
    connect(player_.get(), &SoundPlayer::finished, this, &SoundQueue::onEnded);
    connect(player_.get(), &SoundPlayer::failed, this, [this](const QString &error) {
        qCWarning(lcSound).noquote() << "Sound playback error:" << error;
        onEnded();
    });
}

void SoundQueue::enqueue(const QString &assetPath)
{
    // Counts waiting sounds only: with one playing, eight more can wait and the next is dropped.
    if (queue_.size() >= maxWaiting) {
        qCDebug(lcSound) << "Sound queue full, dropping" << assetPath;
        return;
    }
    queue_.enqueue(assetPath);
    playNext();
}

void SoundQueue::stop()
{
    // Emptied before the player stops, so an end reported from within stop() finds nothing to
    // start.
    queue_.clear();
    watchdog_.stop();
    if (playing_)
        player_->stop();
    playing_ = false;
}

void SoundQueue::playNext()
{
    if (playing_ || queue_.isEmpty())
        return;
    // The flag and the watchdog are set before play(), so a failure reported from within that call
    // is handled by onEnded() instead of being ignored.
    playing_ = true;
    watchdog_.start();
    player_->play(queue_.dequeue());
}

void SoundQueue::onEnded()
{
    if (!playing_)
        return;
    watchdog_.stop();
    playing_ = false;
    playNext();
}

namespace {

class MediaSoundPlayer : public SoundPlayer
{
public:
    MediaSoundPlayer()
    {
        player_.setAudioOutput(&output_);
        connect(&player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
            // Other status changes, such as loading or buffering, are not an end and must not move
            // the queue on.
            if (status == QMediaPlayer::EndOfMedia)
                emit finished();
        });
        connect(&player_, &QMediaPlayer::errorOccurred, this,
                [this](QMediaPlayer::Error, const QString &message) { emit failed(message); });
    }

    void play(const QString &assetPath) override
    {
        player_.stop();
        player_.setSource(QUrl(QStringLiteral("qrc:/assets/") + assetPath));
        player_.play();
    }

    // Qt 6.4's GStreamer back end crashes when a loaded source is torn down inside the
    // player's own destructor (the decoder's pads are removed into a half-destroyed
    // player): the source goes first, while the player is whole.
    ~MediaSoundPlayer() override
    {
        player_.stop();
        player_.setSource(QUrl());
    }

    void stop() override { player_.stop(); }

private:
    QMediaPlayer player_;
    QAudioOutput output_;
};

} // namespace

std::unique_ptr<SoundPlayer> makeMediaSoundPlayer()
{
    return std::make_unique<MediaSoundPlayer>();
}

} // namespace orvek

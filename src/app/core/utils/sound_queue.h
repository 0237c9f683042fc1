#pragma once

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QTimer>
#include <memory>

namespace orvek {

// Plays one short sound; reports the end of each sound, or that it could not play.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void play(const QString &assetPath) = 0;
    virtual void stop() = 0;
signals:
    void finished();
    void failed(const QString &error);
};

// Sounds play one after another, each to its end. The queue is bounded so a burst of
// key presses cannot pile up minutes of clicks, and a sound that fails, or never
// reports its end, does not stop the ones behind it.
class SoundQueue : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxWaiting = 8;
    static constexpr int longestSoundMs = 5000;

    explicit SoundQueue(std::unique_ptr<SoundPlayer> player, QObject *parent = nullptr);

    // Queues a sound; when the queue is full the new sound is dropped.
    void enqueue(const QString &assetPath);
    void stop();

    bool isPlaying() const { return playing_; }
    int waiting() const { return static_cast<int>(queue_.size()); }
    SoundPlayer *player() const { return player_.get(); }
    // How long a sound may go without reporting its end before the next one plays.
    void setLongestSoundMs(int ms) { watchdog_.setInterval(ms); }

private:
    void playNext();
    void onEnded();

    std::unique_ptr<SoundPlayer> player_;
    QQueue<QString> queue_;
    bool playing_ = false;
    QTimer watchdog_;
};

// The application's player: Qt Multimedia, sounds read from the bundled assets.
std::unique_ptr<SoundPlayer> makeMediaSoundPlayer();

} // namespace orvek

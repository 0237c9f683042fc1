/*
 * Checks that queued sounds play one at a time and that nothing can block those behind. The queue
 * is driven through a scripted player whose sounds end or fail when the test says so; the last
 * test runs the real player by itself.
 */
#include "billing_fixture.h"

using namespace orvek;
using namespace orvek::test;

namespace {

struct SoundQueueTest : ::testing::Test
{
    SoundQueueTest()
    {
        // The queue takes ownership of the player, so the plain pointer is kept before the move
        // and is valid only while the queue lives.
        auto p = std::make_unique<ScriptedSoundPlayer>();
        player = p.get();
        queue = std::make_unique<SoundQueue>(std::move(p));
    }
    ScriptedSoundPlayer *player;
    std::unique_ptr<SoundQueue> queue;
};

TEST_F(SoundQueueTest, PlaysOneAfterAnotherEachToItsEnd)
{
    for (int i = 0; i < 5; ++i)
        queue->enqueue(QString("click%1").arg(i));
    // Five are queued, but the second starts only when the first ends.
    EXPECT_EQ(player->played, QStringList{"click0"});
    for (int i = 0; i < 5; ++i)
        player->end();
    EXPECT_EQ(player->played, (QStringList{"click0", "click1", "click2", "click3", "click4"}));
    EXPECT_FALSE(queue->isPlaying());
}

TEST_F(SoundQueueTest, AFailedSoundDoesNotStallTheQueue)
{
    queue->enqueue("missing.mp3");
    queue->enqueue("ding.mp3");
    player->fail();
    EXPECT_EQ(player->played, (QStringList{"missing.mp3", "ding.mp3"}));
    EXPECT_TRUE(queue->isPlaying());
}

TEST_F(SoundQueueTest, ASoundThatNeverEndsIsGivenUp)
{
    // A short limit lets the queue give up on the first sound without a long wait.
    queue->setLongestSoundMs(10);
    queue->enqueue("silent.mp3");
    queue->enqueue("ding.mp3");
    QTest::qWaitFor([&] { return player->played.size() == 2; });
    EXPECT_EQ(player->played.last(), "ding.mp3");
    EXPECT_GE(player->stops, 1);
}

TEST_F(SoundQueueTest, IsBounded)
{
    for (int i = 0; i < 100; ++i)
        queue->enqueue("click.mp3");
    // Of 100 sounds, those beyond the limit are dropped.
    EXPECT_EQ(queue->waiting(), SoundQueue::maxWaiting);
}

} // namespace

namespace {

// The real player with the bundled assets: each sound either plays to its end or
// reports a failure (no audio device here), so the queue behind it always moves on.
TEST(MediaSoundPlayerTest, EverySoundEndsOrFails)
{
    auto player = makeMediaSoundPlayer();
    for (const char *asset : {"sounds/click.mp3", "sounds/no-such-sound.mp3"}) {
        bool over = false;
        // Destroyed before the flag at the end of each pass, which cuts the connections that refer
        // to it.
        QObject context;
        QObject::connect(player.get(), &SoundPlayer::finished, &context, [&] { over = true; });
        QObject::connect(player.get(), &SoundPlayer::failed, &context, [&](const QString &) { over = true; });
        player->play(QString::fromLatin1(asset));
        EXPECT_TRUE(QTest::qWaitFor([&] { return over; }, 10000)) << asset;
    }
}

} // namespace

// Sounds streamed from the tests' loopback server hold the very frames a local load of the same
// bytes gives, however unusual the stream: chains of songs (of the same or different serials, with
// or without end pages, with comment headers over many pages), damage that is skipped, a flood of
// other streams' first pages. Each arrives whole and completes. The loop runs mixer frames as the
// game does, until the sound's end or failure (the wall clock only guards against a hang).
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "TestDirs.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/net/StreamTestServer.h"
#include "platform/net/URLRequest.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundStreamLoader.h"
#include "platform/sound/StreamedPcm.h"

using platform::SoundMixer;
using platform::SoundStreamLoader;
using streamtest::Reply;
using streamtest::StreamTestServer;

TEST(SoundStreamLikeLocal, UnusualOggStreamsArriveWholeAsALocalLoadTable) {
  SoundMixer::instance().reset();
  StreamTestServer server;
  const auto streams =
      soundtest::unusualOggStreams(GLURB_SOURCE_DIR);
  int n = 0;
  for (const auto& [name, bytes] : streams) {
    SCOPED_TRACE(name);
    const std::string path = "/s" + std::to_string(n++) + ".ogg";
    Reply r;
    r.body = streamtest::bytesText(bytes);
    server.route(path, r);
    auto sound = pm::make<platform::Sound>();
    int completions = 0;
    std::string error;
    sound->addEventListener(platform::Event::COMPLETE, [&](platform::Event&) { ++completions; });
    sound->addEventListener(platform::IOErrorEvent::IO_ERROR,
                            [&](platform::Event& e) { error = static_cast<platform::IOErrorEvent&>(e).text; });
    sound->load(platform::net::URLRequest(server.url(path)));
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (sound->loading() && std::chrono::steady_clock::now() < giveUp) {
      SoundMixer::instance().frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(sound->loading()) << "never arrived";
    EXPECT_EQ(error, "");
    EXPECT_EQ(completions, 1);
    const auto whole = platform::PcmBuffer::decode(bytes.data(), bytes.size());
    ASSERT_TRUE(whole);
    std::vector<int16_t> streamed;
    {
      std::lock_guard<std::mutex> g(SoundMixer::instance().lock());
      const platform::StreamedPcm& feed = *sound->feed();
      for (size_t f = 0; f < feed.frames(); ++f) streamed.insert(streamed.end(), feed.frame(f), feed.frame(f) + 2);
    }
    EXPECT_TRUE(soundtest::sameSamples(*whole, streamed));
    EXPECT_EQ(sound->get_length(), whole->lengthMs());
  }
  SoundStreamLoader::stopAll();
  SoundMixer::instance().reset();
}

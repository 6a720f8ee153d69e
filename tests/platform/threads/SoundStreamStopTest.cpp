// The stop of a streamed fetch never waits for its worker's work: a worker reading a comment header
// that never ends, or waiting for a name lookup that never ends, sees the cancel flag and ends (the
// lookup is left to finish on its own); streams past the cap wait their turn and start in order, and
// one that waits longer than its limit fails with the reason.
// Loopback servers only; the tests wait for states, never for times.
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/net/NameLookup.h"
#include "platform/net/StreamTestServer.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/SoundStreamLoader.h"

using platform::SoundStreamLoader;
using platform::net::NameLookup;
using streamtest::Reply;
using streamtest::StreamTestServer;

namespace {

// Runs reap() until `done` holds (the wall clock only guards against a hang).
bool reapUntil(const std::function<bool()>& done, const std::string& what) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
  while (!done()) {
    if (std::chrono::steady_clock::now() > giveUp) {
      ADD_FAILURE() << "never happened: " << what;
      return false;
    }
    SoundStreamLoader::reap();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// One Ogg page of stream 7 (granule position 0): `lacing` and `body` as given.
std::string oggPage(uint8_t flags, uint32_t sequence, const std::vector<uint8_t>& lacing, const std::string& body) {
  return streamtest::bytesText(
      soundtest::oggPage(flags, 7, sequence, lacing, std::vector<uint8_t>(body.begin(), body.end()), 0));
}

// A Vorbis stream whose comment header says it holds a comment of 2 GB: its identification page,
// the header's first page, then `endless` (the header's next page, sent again and again).
struct EndlessTag {
  std::string start, endless;
  EndlessTag() {
    const std::vector<uint8_t> ogg = soundtest::oggTone(0.1);
    const std::vector<size_t> pages = soundtest::oggPages(ogg);
    std::string first(ogg.begin(), ogg.begin() + static_cast<std::ptrdiff_t>(pages[1]));
    // Stream 7 in the identification page too (bytes 14..17), then its checksum again.
    std::string id = first;
    id.replace(14, 4, std::string("\x07\0\0\0", 4));
    id.replace(22, 4, std::string(4, '\0'));
    const long head = 27 + static_cast<uint8_t>(id[26]);
    ogg_page page{reinterpret_cast<unsigned char*>(id.data()), head,
                  reinterpret_cast<unsigned char*>(id.data()) + head, static_cast<long>(id.size()) - head};
    ogg_page_checksum_set(&page);
    std::string header = std::string("\x03vorbis", 7) + std::string(4, '\0') + std::string("\x01\0\0\0", 4) +
                         std::string("\xff\xff\xff\x7f", 4) + "TITLE=";
    header.resize(255 * 255, 'x');
    const std::vector<uint8_t> full(255, 255);
    start = id + oggPage(0, 1, full, header);
    endless = oggPage(1, 2, full, std::string(255 * 255, 'x'));
  }
};

}  // namespace

TEST(SoundStreamStop, ACancelEndsAWorkerBusyWithAnEndlessTag) {
  StreamTestServer server;
  EndlessTag tag;
  Reply r;
  r.body = tag.start;
  r.contentLength = false;
  r.endless = tag.endless;
  server.route("/tag.ogg", r);
  platform::net::FetchLimits endless;
  endless.maxBytes = uint64_t(1) << 40;  // the cancel, not a bound, ends it
  SoundStreamLoader::setLimits(endless);
  auto job = SoundStreamLoader::start(server.url("/tag.ogg"));
  ASSERT_TRUE(reapUntil([&] { return server.open() == 1; }, "the tag being sent"));
  // Let the worker read a good deal of the tag (not a condition of the test).
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  job->cancel();
  ASSERT_TRUE(reapUntil([&] { return SoundStreamLoader::workers() == 0; }, "the worker ended"));
  EXPECT_TRUE(job->sawCancel.load());
  EXPECT_EQ(job->results.size(), 0u);  // a stopped fetch says nothing more
  ASSERT_TRUE(reapUntil([&] { return server.open() == 0; }, "the connection closed"));
  SoundStreamLoader::stopAll();
  SoundStreamLoader::setLimits(platform::net::FetchLimits{});
}

TEST(SoundStreamStop, ACancelDoesNotWaitForANameLookup) {
  auto go = std::make_shared<std::atomic<bool>>(false);
  // Releases the lookup however the test leaves (a failed ASSERT too): it must not loop on and
  // leave NameLookup::running() at 1 for the tests after this one.
  struct Release {
    std::shared_ptr<std::atomic<bool>> go;
    ~Release() { go->store(true); }
  } release{go};
  NameLookup::setResolverForTests([go](const std::string&, std::string* error) {
    while (!go->load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (error) *error = "looked up too late";
    return std::optional<platform::net::Resolved>{};
  });
  auto job = SoundStreamLoader::start("http://slow-name.test:8080/a.ogg");
  ASSERT_TRUE(reapUntil([&] { return NameLookup::running() == 1; }, "the lookup running"));
  job->cancel();
  ASSERT_TRUE(reapUntil([&] { return SoundStreamLoader::workers() == 0; }, "the worker ended"));
  EXPECT_TRUE(job->sawCancel.load());
  EXPECT_EQ(NameLookup::running(), 1);  // the lookup goes on, on its own
  go->store(true);
  ASSERT_TRUE(reapUntil([&] { return NameLookup::running() == 0; }, "the lookup ended"));
  NameLookup::setResolverForTests(nullptr);
  SoundStreamLoader::stopAll();
}

TEST(SoundStreamStop, StreamsPastTheCapWaitTheirTurnInOrder) {
  StreamTestServer server;
  const std::vector<uint8_t> wav = soundtest::wavBytes(44100, 2, 4410);
  const int count = SoundStreamLoader::MAX_FETCHES + 2;
  std::vector<std::shared_ptr<SoundStreamLoader::Job>> jobs;
  for (int i = 0; i < count; ++i) {
    Reply r;
    r.body = streamtest::bytesText(wav);
    r.holdAt = i <= SoundStreamLoader::MAX_FETCHES ? r.body.size() / 2 : Reply::NONE;
    server.route("/s" + std::to_string(i), r);
    jobs.push_back(SoundStreamLoader::start(server.url("/s" + std::to_string(i))));
  }
  ASSERT_TRUE(
      reapUntil([&] { return server.holding() == SoundStreamLoader::MAX_FETCHES; }, "the first fetched"));
  EXPECT_EQ(SoundStreamLoader::fetching(), SoundStreamLoader::MAX_FETCHES);
  EXPECT_EQ(SoundStreamLoader::workers(), count);
  EXPECT_EQ(server.served(), SoundStreamLoader::MAX_FETCHES);
  // The first one stopped: the next in line starts (it holds too), the last still waits (it would
  // not hold: had it started instead, it would end).
  jobs[0]->cancel();
  ASSERT_TRUE(reapUntil(
      [&] {
        return server.served() == SoundStreamLoader::MAX_FETCHES + 1 &&
               server.holding() == SoundStreamLoader::MAX_FETCHES;
      },
      "the next fetched"));
  EXPECT_EQ(SoundStreamLoader::fetching(), SoundStreamLoader::MAX_FETCHES);
  EXPECT_FALSE(jobs.back()->finished.load());
  server.release();
  ASSERT_TRUE(reapUntil([&] { return SoundStreamLoader::workers() == 0; }, "every stream fetched"));
  for (int i = 1; i < count; ++i) {
    auto results = jobs[static_cast<size_t>(i)]->results.drain();
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().kind, platform::SoundStreamResult::Kind::Ended) << i;
  }
  SoundStreamLoader::stopAll();
}

TEST(SoundStreamStop, AStreamThatFindsNoPlaceFailsAfterItsWaitWithTheReason) {
  // Every place held by a fetch that never ends: the stream after them fails once its wait is over,
  // without a fetch; the ones held finish when they are let go.
  StreamTestServer server;
  const std::vector<uint8_t> wav = soundtest::wavBytes(44100, 2, 4410);
  Reply held;
  held.body = streamtest::bytesText(wav);
  held.holdAt = held.body.size() / 2;
  server.route("/held", held);
  std::vector<std::shared_ptr<SoundStreamLoader::Job>> jobs;
  for (int i = 0; i < SoundStreamLoader::MAX_FETCHES; ++i) jobs.push_back(SoundStreamLoader::start(server.url("/held")));
  ASSERT_TRUE(reapUntil([&] { return server.holding() == SoundStreamLoader::MAX_FETCHES; }, "every place held"));
  platform::net::FetchLimits shortWait;
  shortWait.maxWaitSeconds = 0.2;
  SoundStreamLoader::setLimits(shortWait);
  auto late = SoundStreamLoader::start(server.url("/held"));
  SoundStreamLoader::setLimits(platform::net::FetchLimits{});
  ASSERT_TRUE(reapUntil([&] { return late->finished.load(); }, "the wait over"));
  const auto results = late->results.drain();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].kind, platform::SoundStreamResult::Kind::Failed);
  EXPECT_EQ(results[0].error, "not started: all 4 places to fetch were taken for 0.2 s");
  EXPECT_FALSE(late->sawCancel.load());
  EXPECT_EQ(server.served(), SoundStreamLoader::MAX_FETCHES);
  EXPECT_EQ(SoundStreamLoader::workers(), SoundStreamLoader::MAX_FETCHES);
  server.release();
  ASSERT_TRUE(reapUntil([&] { return SoundStreamLoader::workers() == 0; }, "the held ones fetched"));
  for (auto& job : jobs) {
    const auto got = job->results.drain();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().kind, platform::SoundStreamResult::Kind::Ended);
  }
  SoundStreamLoader::stopAll();
}

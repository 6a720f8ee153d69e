// Sounds streamed from http and https addresses (PmSound::loadStream, SoundFrontEnd::stream and
// load with an address) against the tests' own loopback server, on the mixer's fixed clock: they
// play from their first bytes, take their name and artist from their tags, loop and call back as
// local sounds do; every bad address or answer ends in one trace line and a sound that does not
// play; destroying the sound, a state switch or an engine reset stops the fetch. The tests wait
// for states, never for times.
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../sound/SoundTestSupport.h"
#include "core/TraceCapture.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/StreamTestServer.h"
#include "platform/sound/AudioTestFiles.h"
#include "platform/sound/SoundStreamLoader.h"

using namespace soundtest;
using platform::SoundStreamLoader;
using platform::net::FetchLimits;
using platform::net::HttpConnection;
using streamtest::Reply;
using streamtest::StreamTestServer;

namespace {

class SoundStreamTest : public SoundTest {
 protected:
  void SetUp() override {
    SoundTest::SetUp();
    HttpConnection::trustCertificates(https.certificatePem());
  }
  void TearDown() override {
    SoundStreamLoader::stopAll();
    SoundStreamLoader::setLimits(FetchLimits{});
    HttpConnection::clearTrustedCertificates();
    SoundTest::TearDown();
  }

  // Runs whole frames until `done` holds (the wall clock only guards against a hang).
  bool until(const std::function<bool()>& done, const std::string& what) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
      if (std::chrono::steady_clock::now() > giveUp) {
        ADD_FAILURE() << "never happened: " << what;
        return false;
      }
      gameFrame();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Every worker joined and every connection of the servers closed.
  void expectAllStopped() {
    until([&] { return SoundStreamLoader::workers() == 0 && http.open() == 0 && https.open() == 0; },
          "every fetch stopped");
  }
  static double position(PmSound* s) { return s->_channel ? s->_channel->get_position() : -1; }

  coretest::TraceCapture traces;
  StreamTestServer http;
  StreamTestServer https{true};
};

const std::vector<uint8_t>& taggedOgg() {
  static const std::vector<uint8_t> bytes =
      oggTone(3.0, 44100, 2, {{"TITLE", "Pebble Song"}, {"ARTIST", "The Glurbs"}}, true);
  return bytes;
}

}  // namespace

TEST_F(SoundStreamTest, PlaysFromItsFirstBytesWithItsTagsOverHttpAndHttps) {
  const std::vector<uint8_t> wav =
      wavWithChunk(wavBytes(22050, 1, 22050 * 2, 3000), infoChunk("Wave Song", "Wave Maker"), true);
  struct Case {
    const char* name;
    StreamTestServer& server;
    std::vector<uint8_t> bytes;
    std::string title, artist;
  };
  Case cases[] = {
      {"ogg over http", http, taggedOgg(), "Pebble Song", "The Glurbs"},
      {"ogg over https", https, taggedOgg(), "Pebble Song", "The Glurbs"},
      {"wav over http", http, wav, "Wave Song", "Wave Maker"},
  };
  int n = 0;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/song" + std::to_string(n++);
    Reply r;
    r.body = streamtest::bytesText(c.bytes);
    r.holdAt = c.bytes.size() * 2 / 3;  // past the Ogg headers and some audio
    c.server.route(path, r);
    int completions = 0;
    pm::Ref<PmSound> s = PmG::sound->stream(c.server.url(path), 0.8, false, nullptr, true, [&] { ++completions; });
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->exists);
    EXPECT_EQ(s->group, PmG::sound->defaultSoundGroup);
    // It plays what has come while the rest is held back.
    ASSERT_TRUE(until([&] { return c.server.holding() == 1 && position(s.get()) > 0; }, "playing from the first part"));
    EXPECT_TRUE(s->get_playing());
    EXPECT_TRUE(s->_sound->loading());
    EXPECT_EQ(s->name, c.title);
    EXPECT_EQ(s->artist, c.artist);
    c.server.release();
    ASSERT_TRUE(until([&] { return completions == 1; }, "the end"));
    // Played to the end of the whole file, then reset (auto-destroy) and back in the pool.
    EXPECT_FALSE(s->exists);
    EXPECT_FALSE(s->get_playing());
    expectAllStopped();
  }
  EXPECT_TRUE(traces.matching("Sound stream").empty());
}

TEST_F(SoundStreamTest, LoadWithAnAddressWaitsForPlayAndKnowsItsLength) {
  Reply r;
  r.body = streamtest::bytesText(taggedOgg());
  http.route("/a.ogg", r);
  int completions = 0;
  pm::Ref<PmSound> s =
      PmG::sound->load(nullptr, 1, false, nullptr, false, false, http.url("/a.ogg"), [&] { ++completions; });
  ASSERT_TRUE(s);
  ASSERT_TRUE(until([&] { return !s->_sound->loading(); }, "all of it arrived"));
  EXPECT_FALSE(s->get_playing());
  auto whole = platform::PcmBuffer::decode(taggedOgg().data(), taggedOgg().size());
  EXPECT_EQ(s->get_length(), whole->lengthMs());
  EXPECT_EQ(s->name, "Pebble Song");
  s->play();
  ASSERT_TRUE(until([&] { return completions == 1; }, "the end"));
  EXPECT_TRUE(s->exists);  // stopped, not reset: auto-destroy is off
  EXPECT_FALSE(s->get_playing());
  s->play();  // and it plays again, from what it holds
  EXPECT_TRUE(s->get_playing());
  EXPECT_EQ(http.served(), 1);
}

TEST_F(SoundStreamTest, LoopedStreamRestartsAndCallsBackEveryTime) {
  Reply r;
  r.body = streamtest::bytesText(wavBytes(44100, 2, 4410));  // 0.1 s
  http.route("/loop.wav", r);
  int completions = 0;
  pm::Ref<PmSound> s = PmG::sound->stream(http.url("/loop.wav"), 1, true, nullptr, true, [&] { ++completions; });
  ASSERT_TRUE(until([&] { return completions >= 3; }, "three loops"));
  EXPECT_TRUE(s->get_playing());
  EXPECT_TRUE(s->exists);
  s->stop();
  EXPECT_FALSE(s->exists);  // auto-destroy
  EXPECT_EQ(http.served(), 1);
}

TEST_F(SoundStreamTest, BadAddressesAndAnswersTable) {
  const std::vector<uint8_t> ogg = taggedOgg();
  const std::string oggText = streamtest::bytesText(ogg);
  // Damage inside a page is skipped as a local load skips it; headers no encoder writes are not.
  const std::vector<uint8_t> damaged = oggWithHugeSetup(ogg);
  // An endless WAV (its lengths unknown) of silence.
  std::vector<uint8_t> endlessWav = wavBytes(44100, 2, 0);
  for (size_t at : {size_t(4), size_t(40)})
    for (size_t i = 0; i < 4; ++i) endlessWav[at + i] = 0xFF;
  // A WAV whose endless first chunk is skipped: bytes without any audio.
  std::vector<uint8_t> endlessJunk(endlessWav.begin(), endlessWav.begin() + 12);
  for (char c : std::string("junk\xFF\xFF\xFF\xFF")) endlessJunk.push_back(static_cast<uint8_t>(c));
  int closedPort;
  {
    StreamTestServer gone;
    closedPort = gone.port();
  }
  FetchLimits quick;
  quick.windowSeconds = 1;
  quick.minBytesPerWindow = 1024;
  FetchLimits fewFrames;
  fewFrames.maxFrames = platform::PcmBuffer::RATE / 2;
  FetchLimits fewBytes;
  fewBytes.maxBytes = 1 << 20;
  FetchLimits shortTime;
  shortTime.maxSeconds = 0.5;

  StreamTestServer untrusted(true);
  auto reply = [](std::string body, auto edit) {
    Reply r;
    r.body = std::move(body);
    edit(r);
    return r;
  };
  auto same = [](Reply&) {};
  http.route("/loop", reply("", [](Reply& r) {
               r.status = "302 Found";
               r.headers = {"Location: /loop"};
             }));
  http.route("/to-file", reply("", [](Reply& r) {
               r.status = "301 Moved";
               r.headers = {"Location: file:///etc/passwd"};
             }));
  http.route("/page", reply("<html><body>Not a song</body></html>", same));
  http.route("/cut", reply(oggText, [&](Reply& r) { r.cutAt = ogg.size() / 2; }));
  http.route("/cut-unknown", reply(oggText, [&](Reply& r) {
               r.cutAt = ogg.size() / 2;
               r.contentLength = false;
             }));
  http.route("/damaged", reply(streamtest::bytesText(damaged), same));
  http.route("/silent", reply("", [](Reply& r) { r.silent = true; }));
  http.route("/trickle", reply(oggText, [](Reply& r) { r.trickle = true; }));
  http.route("/endless", reply(streamtest::bytesText(endlessWav), [](Reply& r) {
               r.contentLength = false;
               r.endless = std::string(16384, '\0');
             }));
  http.route("/junk", reply(streamtest::bytesText(endlessJunk), [](Reply& r) {
               r.contentLength = false;
               r.endless = std::string(16384, 'j');
             }));
  http.route("/slow-junk", reply(streamtest::bytesText(endlessJunk), [](Reply& r) {
               r.contentLength = false;
               r.endless = std::string(4096, 'j');
               r.pauseMs = 2;
             }));
  http.route("/chunked", reply(oggText, [](Reply& r) { r.headers = {"Transfer-Encoding: chunked"}; }));
  untrusted.route("/a.ogg", reply(oggText, same));

  struct Case {
    const char* name;
    std::string url;
    std::string reason;
    FetchLimits limits;
  };
  const Case cases[] = {
      {"a local file", "file:///etc/passwd", "unsupported scheme \"file\" (only http and https)", {}},
      {"a path", "/etc/passwd", "not an http or https address", {}},
      {"a command", "$(touch /tmp/glurb-stream-test)", "address with blanks or control characters", {}},
      {"ftp", "ftp://127.0.0.1/a.ogg", "unsupported scheme \"ftp\" (only http and https)", {}},
      {"nobody listens", "http://127.0.0.1:" + std::to_string(closedPort) + "/a.ogg",
       "cannot connect to 127.0.0.1:" + std::to_string(closedPort) + ": Connection refused", {}},
      {"a name that does not resolve", "http://no-such-host.invalid/a.ogg", "resolve", {}},
      {"not found", http.url("/missing.ogg?key=secret"), "HTTP status 404 Not Found", {}},
      {"a bad address with a password", "http://user:secret@127.0.0.1/a b.ogg",
       "address with blanks or control characters", {}},
      {"a redirect loop", http.url("/loop"), "too many redirects (more than 5)", {}},
      {"a redirect to a file", http.url("/to-file"), "redirect to a bad address: unsupported scheme \"file\"", {}},
      {"a web page", http.url("/page"), "not audio (neither Ogg Vorbis nor WAV)", {}},
      {"cut short of its length", http.url("/cut"), "truncated: ", {}},
      {"cut without a length", http.url("/cut-unknown"), "truncated Ogg Vorbis stream", {}},
      {"damaged", http.url("/damaged"), "damaged Ogg Vorbis stream", {}},
      {"chunked", http.url("/chunked"), "unsupported transfer encoding \"chunked\"", {}},
      {"no answer", http.url("/silent"), "timed out: nothing received for 1 s", quick},
      {"a trickle", http.url("/trickle"), "too slow: ", quick},
      {"endless audio", http.url("/endless"), "longer than 0.5 s", fewFrames},
      {"endless bytes", http.url("/junk"), "more than 1048576 bytes received", fewBytes},
      {"endless time", http.url("/slow-junk"), "took longer than 0.5 s", shortTime},
      {"an untrusted certificate", untrusted.url("/a.ogg"), "certificate not accepted", {}},
  };
  size_t failures = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SoundStreamLoader::setLimits(c.limits);
    int completions = 0;
    pm::Ref<PmSound> s = PmG::sound->stream(c.url, 1, false, nullptr, true, [&] { ++completions; });
    ASSERT_TRUE(s);
    ASSERT_TRUE(until([&] { return !s->exists; }, "the failure"));
    EXPECT_FALSE(s->get_playing());
    EXPECT_EQ(completions, 0);
    const auto lines = traces.matching("Sound stream ");
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find(c.reason), std::string::npos) << lines.back();
    until([&] { return SoundStreamLoader::workers() == 0 && http.open() == 0 && untrusted.open() == 0; },
          "the fetch ended");
    // Exactly one line for it.
    EXPECT_EQ(lines.size(), ++failures);
  }
  // A shell never ran, and no password or key reached a trace line.
  EXPECT_NE(::access("/tmp/glurb-stream-test", F_OK), 0);
  for (auto& line : traces.matching("secret")) ADD_FAILURE() << line;
}

TEST_F(SoundStreamTest, DestroyingTheSoundASwitchOrAResetStopsTheFetch) {
  struct Case {
    const char* name;
    std::function<void(pm::Ref<PmSound>&)> stop;
  };
  const Case cases[] = {
      {"destroy", [](pm::Ref<PmSound>& s) { s->destroy(); }},
      {"stop", [](pm::Ref<PmSound>& s) { s->stop(); }},
      {"state switch", [](pm::Ref<PmSound>&) { PmG::switchState(pm::make<enginetest::LoggingState>("next")); }},
      {"engine reset", [](pm::Ref<PmSound>&) { PmG::resetGame(); }},
      {"freed", [](pm::Ref<PmSound>& s) {
         PmG::sound->list->remove(s, true);
         s = nullptr;
       }},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/held" + std::to_string(n++);
    Reply r;
    r.body = streamtest::bytesText(taggedOgg());
    r.holdAt = r.body.size() * 2 / 3;
    http.route(path, r);
    pm::Ref<PmSound> s = PmG::sound->stream(http.url(path));
    ASSERT_TRUE(until([&] { return http.holding() == 1 && position(s.get()) > 0; }, "playing, the rest held"));
    c.stop(s);
    gameFrame();
    if (s) {
      EXPECT_FALSE(s->get_playing());
      EXPECT_FALSE(s->exists);
      EXPECT_EQ(s->_sound, nullptr);
    }
    // The worker ends and the server sees the connection close, though it never released it.
    expectAllStopped();
  }
  EXPECT_TRUE(traces.matching("Sound stream").empty());
}

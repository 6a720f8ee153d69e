// Streamed sounds against a hostile server on loopback, served by a child process (so that what
// it builds and sends never counts in this process's memory):
// - BM_StreamHugeTitle: an Ogg Vorbis stream with a 20 MB TITLE comment, played to its end; the
//   counter peak_rss_mb is this process's peak resident memory (VmHWM) once it has arrived.
// - BM_StreamEndlessWav: a WAV stream of unknown length, sent as fast as the loopback takes it,
//   over 240 frames paced at 60 a second (one after a pause of two seconds, as after a load);
//   max_frame_cpu_ms is the most main-thread CPU one mixer
//   frame took (SoundMixer::frame(), which takes over what the stream's worker decoded).
// - BM_StreamEndlessWavToTheLimit: the same stream, with frames paced at 60 a second until the
//   15-minute limit ends it (the worker decodes far faster than the frames take it over);
//   max_frame_cpu_ms and mean_frame_cpu_ms as above over every frame of the whole stream, and
//   peak_rss_mb the process's peak resident memory (15 minutes of audio are 159 MB). Run it pinned
//   to quiet cores (taskset) for a figure of the main thread's own cost.
// - BM_StreamTinyChunks: a WAV file whose audio follows 32 MB of empty 8-byte chunks;
//   process_cpu_ms is this process's CPU (the worker's above all) until it has all arrived.
// - BM_StreamBeginningFlood: a song whose first page is followed by the first pages of 600,000
//   other streams (about 20 MB); process_cpu_ms as above until it has all arrived.
// - BM_StreamStopDuringEndlessTag: a comment header that never ends, stopped after a quarter of a
//   second of reading it; stop_ms is how long stopAll() took.
// Run one at a time (--benchmark_filter), since the peak memory is the whole process's.
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <ogg/ogg.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/Ref.h"
#include "platform/events/IOErrorEvent.h"
#include "platform/net/URLRequest.h"
#include "platform/sound/OggVorbisWriter.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundStreamLoader.h"

namespace {

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double peakRssMb() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}

bool sendAll(int fd, const std::string& data) {
  for (size_t done = 0; done < data.size();) {
    const ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A server on 127.0.0.1 in a child process: answers one request with a 200 head, then with what
// `serve` sends (it gets the socket). Returns the port and the child.
std::pair<int, pid_t> childServer(const std::function<void(int)>& serve) {
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a);
  ::listen(listener, 1);
  socklen_t len = sizeof a;
  ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &len);
  const pid_t child = ::fork();
  if (child == 0) {
    const int c = ::accept(listener, nullptr, nullptr);
    char buf[4096];
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
      const ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) ::_exit(0);
      request.append(buf, static_cast<size_t>(n));
    }
    if (sendAll(c, "HTTP/1.0 200 OK\r\nContent-Type: audio/ogg\r\n\r\n")) serve(c);
    ::close(c);
    ::_exit(0);
  }
  ::close(listener);
  return {ntohs(a.sin_port), child};
}

std::vector<uint8_t> tone(double seconds, const platform::OggVorbisWriter::Comments& comments) {
  std::vector<float> samples;
  for (long i = 0; i < static_cast<long>(44100 * seconds); ++i)
    for (int c = 0; c < 2; ++c) samples.push_back(0.4f * static_cast<float>(std::sin(i * 0.0627)));
  return *platform::OggVorbisWriter::encode(samples, 44100, 2, 0.1f, comments, 99);
}

// The start of an endless WAV file up to its first chunk: 44.1 kHz, 16-bit stereo, sizes unknown.
std::string wavHead() {
  std::string head = "RIFF\xff\xff\xff\xffWAVEfmt ";
  const uint8_t fmt[20] = {16, 0, 0, 0, 1, 0, 2, 0, 0x44, 0xAC, 0, 0, 0x10, 0xB1, 2, 0, 4, 0, 16, 0};
  head.append(reinterpret_cast<const char*>(fmt), sizeof fmt);
  return head;
}

// A sound streamed from the child server's `name`.
pm::Ref<platform::Sound> streamFrom(int port, const std::string& name) {
  auto sound = pm::make<platform::Sound>();
  sound->load(platform::net::URLRequest("http://127.0.0.1:" + std::to_string(port) + "/" + name));
  return sound;
}

// Runs the mixer's frames, a millisecond apart, until the sound has loaded.
void mixWhileLoading(const platform::Sound& sound) {
  while (sound.loading()) {
    platform::SoundMixer::instance().frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void endChild(pid_t child) {
  ::kill(child, SIGTERM);
  ::waitpid(child, nullptr, 0);
}

// Streams `name` from the child server until it has all arrived, then ends the child; the counters
// process_cpu_ms (this process's CPU meanwhile) and length_ms.
void streamUntilArrived(benchmark::State& state, int port, pid_t child, const std::string& name) {
  timespec t0{}, t1{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t0);
  auto sound = streamFrom(port, name);
  mixWhileLoading(*sound);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t1);
  state.counters["process_cpu_ms"] =
      static_cast<double>(t1.tv_sec - t0.tv_sec) * 1e3 + static_cast<double>(t1.tv_nsec - t0.tv_nsec) / 1e6;
  state.counters["length_ms"] = sound->get_length();
  sound = nullptr;
  platform::SoundStreamLoader::stopAll();
  endChild(child);
}

void BM_StreamHugeTitle(benchmark::State& state) {
  for (auto _ : state) {
    auto [port, child] = childServer([](int c) {
      const std::vector<uint8_t> bytes = tone(3.0, {{"TITLE", std::string(20 << 20, 't')}});
      sendAll(c, std::string(bytes.begin(), bytes.end()));
    });
    const double before = peakRssMb();
    auto sound = streamFrom(port, "huge.ogg");
    mixWhileLoading(*sound);
    state.counters["peak_rss_mb"] = peakRssMb();
    state.counters["peak_rss_before_mb"] = before;
    state.counters["title_chars"] = static_cast<double>(sound->id3().songName.size());
    state.counters["length_ms"] = sound->get_length();
    sound = nullptr;
    platform::SoundStreamLoader::stopAll();
    endChild(child);
  }
}
BENCHMARK(BM_StreamHugeTitle)->Iterations(1)->Unit(benchmark::kMillisecond);

// A child server sending an endless 16-bit stereo WAV as fast as the loopback takes it.
std::pair<int, pid_t> endlessWavServer() {
  return childServer([](int c) {
    std::string head = wavHead();
    head += "data\xff\xff\xff\xff";
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>((i * 7) & 0xFF);
    if (!sendAll(c, head)) return;
    while (sendAll(c, block)) {
    }
  });
}

void BM_StreamEndlessWav(benchmark::State& state) {
  for (auto _ : state) {
    auto [port, child] = endlessWavServer();
    auto& mixer = platform::SoundMixer::instance();
    auto sound = streamFrom(port, "endless.wav");
    double worst = 0, total = 0;
    const int frames = 240;
    for (int i = 0; i < frames; ++i) {
      const double t0 = threadCpuMs();
      mixer.frame();
      const double spent = threadCpuMs() - t0;
      worst = std::max(worst, spent);
      total += spent;
      // Frame 120 comes after two seconds in which the game was busy elsewhere (a load).
      std::this_thread::sleep_for(std::chrono::microseconds(i == 119 ? 2000000 : 16667));
    }
    state.counters["max_frame_cpu_ms"] = worst;
    state.counters["mean_frame_cpu_ms"] = total / frames;
    state.counters["arrived_s"] = sound->get_length() / 1000.0;
    sound->close();
    sound = nullptr;
    platform::SoundStreamLoader::stopAll();
    endChild(child);
  }
}
BENCHMARK(BM_StreamEndlessWav)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamEndlessWavToTheLimit(benchmark::State& state) {
  for (auto _ : state) {
    auto [port, child] = endlessWavServer();
    auto& mixer = platform::SoundMixer::instance();
    auto sound = streamFrom(port, "endless.wav");
    std::string error;
    sound->addEventListener(platform::IOErrorEvent::IO_ERROR,
                            [&](platform::Event& e) { error = static_cast<platform::IOErrorEvent&>(e).text; });
    std::vector<double> spent;
    auto next = std::chrono::steady_clock::now();
    while (sound->loading()) {
      const double t0 = threadCpuMs();
      mixer.frame();
      spent.push_back(threadCpuMs() - t0);
      next += std::chrono::microseconds(16667);
      std::this_thread::sleep_until(next);
    }
    const auto worst = std::max_element(spent.begin(), spent.end());
    state.counters["max_frame_cpu_ms"] = *worst;
    state.counters["worst_frame"] = static_cast<double>(worst - spent.begin());
    double total = 0;
    for (double t : spent) total += t;
    state.counters["mean_frame_cpu_ms"] = total / static_cast<double>(spent.size());
    std::sort(spent.begin(), spent.end());
    state.counters["p99_frame_cpu_ms"] = spent[spent.size() * 99 / 100];
    state.counters["frames"] = static_cast<double>(spent.size());
    state.counters["arrived_s"] = sound->get_length() / 1000.0;
    state.counters["peak_rss_mb"] = peakRssMb();
    state.SetLabel(error);
    sound = nullptr;
    platform::SoundStreamLoader::stopAll();
    endChild(child);
  }
}
BENCHMARK(BM_StreamEndlessWavToTheLimit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamTinyChunks(benchmark::State& state) {
  for (auto _ : state) {
    auto [port, child] = childServer([](int c) {
      std::string head = wavHead();
      if (!sendAll(c, head)) return;
      std::string empties;
      for (int i = 0; i < 8192; ++i) empties += std::string("junk\0\0\0\0", 8);
      for (int i = 0; i < 512; ++i)  // 32 MB of empty chunks
        if (!sendAll(c, empties)) return;
      std::string data = "data";
      data += std::string("\x10\xb1\x02\0", 4);  // 44,100 frames
      data.append(176400, '\x01');
      sendAll(c, data);
    });
    streamUntilArrived(state, port, child, "chunks.wav");
  }
}
BENCHMARK(BM_StreamTinyChunks)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamBeginningFlood(benchmark::State& state) {
  for (auto _ : state) {
    auto [port, child] = childServer([](int c) {
      const std::vector<uint8_t> song = tone(1.0, {{"TITLE", "Flooded"}});
      const size_t first = 27 + song[26] + [&] {
        size_t body = 0;
        for (size_t k = 0; k < song[26]; ++k) body += song[27 + k];
        return body;
      }();
      std::string out(song.begin(), song.begin() + static_cast<long>(first));
      for (uint32_t serial = 1; serial <= 600000; ++serial) {
        std::string page = "OggS";
        page += '\0';
        page += '\2';
        page.append(8, '\0');
        for (int i = 0; i < 4; ++i) page += static_cast<char>(serial >> (8 * i));
        page.append(8, '\0');
        page += '\1';
        page += '\4';
        page += "data";
        ogg_page p{reinterpret_cast<unsigned char*>(page.data()), 28, reinterpret_cast<unsigned char*>(page.data()) + 28,
                   4};
        ogg_page_checksum_set(&p);
        out += page;
      }
      out.append(song.begin() + static_cast<long>(first), song.end());
      sendAll(c, out);
    });
    streamUntilArrived(state, port, child, "flood.ogg");
  }
}
BENCHMARK(BM_StreamBeginningFlood)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StreamStopDuringEndlessTag(benchmark::State& state) {
  for (auto _ : state) {
    auto [port, child] = childServer([](int c) {
      std::vector<uint8_t> bytes = tone(0.2, {{"TITLE", "t"}});
      // The identification page, then a comment header whose one comment says 2 GB, sent forever.
      size_t first = 27 + bytes[26];
      for (size_t k = 0; k < bytes[26]; ++k) first += bytes[27 + k];
      auto page = [](uint8_t flags, uint32_t seq, const std::string& body) {
        std::string h = "OggS";
        h += '\0';
        h += static_cast<char>(flags);
        h.append(8, '\0');
        h += std::string("\x63\0\0\0", 4);
        for (int i = 0; i < 4; ++i) h += static_cast<char>(seq >> (8 * i));
        h.append(4, '\0');
        h += static_cast<char>(255);
        h.append(255, static_cast<char>(255));
        ogg_page p{reinterpret_cast<unsigned char*>(h.data()), static_cast<long>(h.size()),
                   reinterpret_cast<unsigned char*>(const_cast<char*>(body.data())),
                   static_cast<long>(body.size())};
        ogg_page_checksum_set(&p);
        return h + body;
      };
      std::string header = std::string("\x03vorbis", 7) + std::string(4, '\0') +
                           std::string("\x01\0\0\0", 4) + std::string("\xff\xff\xff\x7f", 4) + "TITLE=";
      header.resize(255 * 255, 'x');
      if (!sendAll(c,
                   std::string(bytes.begin(), bytes.begin() + static_cast<long>(first)) + page(0, 1, header)))
        return;
      const std::string more(255 * 255, 'x');
      for (uint32_t seq = 2; sendAll(c, page(1, seq, more)); ++seq) {
      }
    });
    auto& mixer = platform::SoundMixer::instance();
    auto sound = streamFrom(port, "tag.ogg");
    for (int i = 0; i < 15; ++i) {
      mixer.frame();
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
    }
    const auto t0 = std::chrono::steady_clock::now();
    platform::SoundStreamLoader::stopAll();
    state.counters["stop_ms"] =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    state.counters["peak_rss_mb"] = peakRssMb();
    sound = nullptr;
    endChild(child);
  }
}
BENCHMARK(BM_StreamStopDuringEndlessTag)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

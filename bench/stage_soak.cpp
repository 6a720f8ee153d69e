// The stage soak, long: a match of two glurbs of the shipped roster on each soak stage (every kind
// of stage action run at the work bound, 1,024 things, every frame, then every element kind a
// template may hold in instances spawned and destroyed at the work bound every frame:
// tests/game/glurbLevel/StageSoakCases.h) for 20,000 frames, one engine step, one draw of the
// display list and one step of the mixer (its fixed clock) a frame. Run from the repository root
// (it copies the generated assets/ and the fixture stage's pictures and sound, with the arena's
// music, into a data folder of its own).
//
//   BM_StageSoak/<case>   the case's place in the table; its label names the action
//
// Counters: first_ms and last_ms, the CPU time of a frame over the first and the last thousand
// frames; first_rss_mb and last_rss_mb, the resident memory after them; lines and trace_kb, what
// the run traced; most_voices, the most voices the mixer played at once, and loud_last_s, the
// samples louder than 500 it mixed over the last second with the match's music muted (the glurbs'
// own sounds count too: a case that plays the stage's sound is heard above a case that plays none,
// to the end of the run). The last thousand frames should cost what the first did.
// GLURB_BENCH_SOAK_FRAMES sets the number of frames (at least 2,000).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MatchBench.h"
#include "StageSoakCases.h"
#include "core/Trace.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "pebblemint/PmG.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/fs/FileSystem.h"
#include "platform/sound/SoundMixer.h"

namespace {

using SoakBench = matchbench::Match;

SoakBench& soakBench() {
  static SoakBench* b = new SoakBench("bench_stage_soak");  // lives for the whole run
  return *b;
}

double residentMb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return double(resident) * double(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

int soakFrames() {
  const char* text = std::getenv("GLURB_BENCH_SOAK_FRAMES");
  const int n = text ? std::atoi(text) : 20000;
  return n < 2000 ? 2000 : n;
}

void BM_StageSoak(benchmark::State& state) {
  SoakBench& b = soakBench();
  auto cases = stagesoak::soakCases();
  for (auto& c : stagesoak::templateCases()) cases.push_back(c);
  const size_t index = static_cast<size_t>(state.range(0));
  if (index >= cases.size()) {
    state.SkipWithError("no such case");
    return;
  }
  const auto& c = cases[index];
  state.SetLabel(c.kind);
  // The case's stage folder: the fixture's pictures and sound and the case's stage text.
  namespace fs = std::filesystem;
  const std::string name = "soak" + std::to_string(index);
  const std::string folder = b.root + "/assets/levels/" + name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const auto& entry : fs::directory_iterator("tests/game/glurbLevel/stages/meadow"))
    if (entry.path().extension() == ".png" || entry.path().extension() == ".wav")
      fs::copy(entry.path(), folder + "/" + entry.path().filename().string());
  // The arena's music (the fixture has none).
  fs::copy(b.root + "/assets/levels/arena/arena.ogg", folder + "/soak.ogg");
  std::ofstream(folder + "/level.xml")
      << "<localizations><tl language=\"English\" name=\"Soak\" flavor=\"Busy.\"/></localizations>"
      << "<music file=\"soak.ogg\" loop=\"0\"/>" << stagesoak::soakLevel(c);
  auto level = LevelDataMap::loadData(name);

  // What the run traces is counted, not printed.
  int64_t lines = 0, bytes = 0;
  auto outer = pm::setTraceFunction([&](const pm::Dynamic& value, const pm::PosInfos*) {
    ++lines;
    bytes += static_cast<int64_t>(value.toString().size()) + 1;
  });
  const int frames = soakFrames();
  auto& mixer = platform::SoundMixer::instance();
  const std::string lastSecond = b.root + "/last_second.wav";
  for (auto _ : state) {
    mixer.reset();
    b.start(2, level, false);
    // The match's music is not counted as heard: only the stage's sounds.
    if (PmG::sound->music) PmG::sound->music->set_volume(0);
    double firstMs = 0, lastMs = 0, firstRss = 0, lastRss = 0;
    int mostVoices = 0;
    double mark = matchbench::processCpuMs();
    for (int i = 1; i <= frames; ++i) {
      if (i == frames - 59) mixer.startRecording(lastSecond);
      b.frame();
      mixer.frame();
      mostVoices = std::max(mostVoices, mixer.voicesInUse());
      if (i == 1000) {
        firstMs = (matchbench::processCpuMs() - mark) / 1000.0;
        firstRss = residentMb();
      }
      if (i == frames - 1000) mark = matchbench::processCpuMs();
    }
    lastMs = (matchbench::processCpuMs() - mark) / 1000.0;
    lastRss = residentMb();
    mixer.stopRecording();
    const int64_t loud = stagesoak::loudSamples(platform::FileSystem::readAllBytes(lastSecond));
    std::remove(lastSecond.c_str());
    state.counters["most_voices"] = mostVoices;
    state.counters["loud_last_s"] = double(loud);
    state.SetIterationTime(lastMs / 1000.0);
    state.counters["first_ms"] = firstMs;
    state.counters["last_ms"] = lastMs;
    state.counters["first_rss_mb"] = firstRss;
    state.counters["last_rss_mb"] = lastRss;
  }
  pm::setTraceFunction(outer);
  state.counters["lines"] = double(lines);
  state.counters["trace_kb"] = double(bytes) / 1024.0;
}

}  // namespace

BENCHMARK(BM_StageSoak)->DenseRange(0, 50)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

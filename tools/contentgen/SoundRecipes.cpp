// Recipes for sounds: synthesized one-shot effects and short songs, written as WAV or Ogg Vorbis by
// the file's extension.
#include <stdexcept>

#include "../common/Manifest.h"
#include "../common/Synth.h"
#include "Generator.h"

namespace content {

namespace {

using namespace synth;

// The match is exact and case-sensitive, and a name outside these five throws, so a typo in a
// manifest entry stops the recipe instead of playing the wrong wave.
Wave waveNamed(const std::string& n) {
  if (n == "square") return Wave::Square;
  if (n == "triangle") return Wave::Triangle;
  if (n == "sine") return Wave::Sine;
  if (n == "saw") return Wave::Saw;
  if (n == "noise") return Wave::Noise;
  throw std::runtime_error("unknown wave " + n);
}

// Both recipes end here. The samples come in by value because normalize works on them in place,
// and they are levelled before encoding, so the volume applies to either format.
void writeSound(const ManifestEntry& e, Generator& g, std::vector<float> samples) {
  normalize(samples, e.getDouble("volume", 0.7));
  const std::string& p = e.path;
  // The length test runs first because size() - 4 is unsigned: for a three-letter path it would
  // wrap round to a huge position. It also demands at least one character before the extension.
  if (p.size() > 4 && p.compare(p.size() - 4, 4, ".wav") == 0) {
    g.write(p, encodeWav(samples));
  } else if (p.size() > 4 && p.compare(p.size() - 4, 4, ".ogg") == 0) {
    // The encoder also gets the bare file name. With no slash in the path, rfind returns npos,
    // adding 1 wraps to 0, and the whole path is passed.
    g.write(p, encodeOgg(samples, float(e.getDouble("quality", 0.4)), p.substr(p.rfind('/') + 1)));
  } else {
    throw std::runtime_error("sounds are .wav or .ogg");
  }
}

// One effect from parameters. notes=A,B,... plays it once per note, step seconds apart.
void effect(const ManifestEntry& e, Generator& g) {
  Effect fx;
  fx.wave = waveNamed(e.get("wave", "square"));
  fx.freq = e.getDouble("freq", 440);
  // Zero stands for no slide: the note branch below forms a ratio only from a positive end
  // frequency.
  fx.freqEnd = e.getDouble("freq-end", 0);
  fx.duty = e.getDouble("duty", 0.5);
  fx.attack = e.getDouble("attack", 0.005);
  fx.decay = e.getDouble("decay", 0.05);
  fx.sustainLevel = e.getDouble("sustain-level", 0.6);
  fx.sustain = e.getDouble("sustain", 0.05);
  fx.release = e.getDouble("release", 0.1);
  fx.vibratoHz = e.getDouble("vibrato-hz", 0);
  fx.vibratoSemitones = e.getDouble("vibrato-semitones", 0);
  std::vector<float> out;
  auto notes = e.getList("notes");
  if (notes.empty()) {
    out = render(fx);
  } else {
    double step = e.getDouble("step", 0.06);
    for (size_t i = 0; i < notes.size(); ++i) {
      Effect n = fx;
      // The slide is kept as a ratio so it moves with the note. With freq=440 and freq-end=880 the
      // ratio is 2, and a note of 500 Hz ends at 1000 Hz.
      double ratio = fx.freqEnd > 0 ? fx.freqEnd / fx.freq : 0;
      n.freq = noteFrequency(notes[i]);
      n.freqEnd = ratio > 0 ? n.freq * ratio : 0;
      // Each start is worked out from the index, so rounding doesn't add up along the list: note 3
      // at step 0.06 starts 0.18 s in. Notes may overlap, as the default envelope times add up to
      // 0.205 s.
      mixInto(out, render(n), size_t(i * step * kRate));
    }
  }
  writeSound(e, g, out);
}


Song songNamed(const std::string& name) {
  Song s;
  if (name == "jingle") {
    // Five rising notes, one for each piece of the engine logo, then a held chord.
    s.bpm = 150;
    // Two steps a beat at 150 beats a minute make a step 0.2 s long. Each track has 12 steps, so
    // they all end together after 2.4 s.
    s.stepsPerBeat = 2;
    s.loop = false;
    s.tracks = {
        {voice(Wave::Square, 0.35, 0.004, 0.08, 0.5, 0.25, 0.25), "C5 E5 G5 B5 D6 - - - - - . ."},
        {voice(Wave::Triangle, 0.5, 0.004, 0.1, 0.7, 0.4), "C3 - - - G3 - - - C4 - - ."},
        {voice(Wave::Square, 0.2, 0.01, 0.2, 0.5, 0.5, 0.125), ". . . . G5 - - - - - . ."},
    };
  } else if (name == "title-loop") {
    // Four bars that loop: bouncy bass, a short lead and off-beat noise ticks.
    s.bpm = 128;
    // A step lasts about 0.117 s, and each track holds 64 steps, 7.5 s in all. The tracks must
    // keep equal lengths to loop together. The blank closing each row matters, since adjacent
    // literals are joined and two steps would otherwise merge into one word.
    s.stepsPerBeat = 4;
    s.loop = true;
    s.tracks = {
        {voice(Wave::Triangle, 0.6, 0.003, 0.05, 0.6, 0.05),
         "C3 - . C3 G2 - . G2 A2 - . A2 E2 - G2 - "
         "F2 - . F2 C3 - . C3 G2 - . G2 D3 - B2 - "
         "C3 - . C3 G2 - . G2 A2 - . A2 E2 - G2 - "
         "F2 - . F2 G2 - . G2 C3 - . . C3 - . . "},
        {voice(Wave::Square, 0.28, 0.004, 0.06, 0.45, 0.08, 0.25),
         "E5 - G5 - C6 - . B5 A5 - G5 - E5 - . . "
         "F5 - A5 - C6 - . D6 B5 - G5 - D5 - . . "
         "E5 - G5 - C6 - . B5 A5 - G5 - E5 - . G5 "
         "A5 - G5 - F5 - D5 - C5 - - - . . . . "},
        {voice(Wave::Noise, 0.12, 0.001, 0.03, 0.0, 0.01),
         ". . A7 . . . A7 . . . A7 . . . A7 . "
         ". . A7 . . . A7 . . . A7 . . . A7 . "
         ". . A7 . . . A7 . . . A7 . . . A7 . "
         ". . A7 . . . A7 . . . A7 . . . A7 A7 "},
    };
  } else {
    throw std::runtime_error("unknown song " + name);
  }
  return s;
}

void song(const ManifestEntry& e, Generator& g) {
  writeSound(e, g, renderSong(songNamed(e.get("song"))));
}

}  // namespace

void registerSoundRecipes() {
  auto& r = Generator::recipes();
  r["effect"] = effect;
  r["song"] = song;
}

}  // namespace content

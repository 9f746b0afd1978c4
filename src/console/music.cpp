#include "console/music.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace zl {

namespace {

// Note number n (1 = C of octave 0, 12 notes an octave; octave 3 begins with
// middle C, so N46 is the A of 440 Hz) in equal temperament.
double noteFrequency(int n) {
  return 440.0 * std::pow(2.0, (n - 46) / 12.0);
}

// Semitones of the note letters A-G above C.
constexpr int kSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

class MusicReader {
 public:
  MusicReader(std::string_view text, MusicState& state) : text_(text), state_(state) {}

  std::vector<Note> read() {
    while (pos_ < text_.size()) command(upper(text_[pos_++]));
    return std::move(notes_);
  }

 private:
  static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

  bool at(char c) const { return pos_ < text_.size() && upper(text_[pos_]) == c; }

  // A decimal number at the read position. "=variable;" stands for a number
  // held in a variable: there are none, so it reads as no number.
  std::optional<int> number() {
    if (at('=')) {
      skipPast(';');
      return std::nullopt;
    }
    std::size_t start = pos_;
    long v = 0;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
      v = std::min(v * 10 + (text_[pos_] - '0'), 100000L);
      ++pos_;
    }
    if (pos_ == start) return std::nullopt;
    return static_cast<int>(v);
  }

  // A number in [lo, hi], or nothing (missing or out of range: skipped).
  std::optional<int> numberIn(int lo, int hi) {
    auto n = number();
    if (n && *n >= lo && *n <= hi) return n;
    return std::nullopt;
  }

  void skipPast(char c) {
    while (pos_ < text_.size() && text_[pos_++] != c) {
    }
  }

  // Seconds of a 1/length note, lengthened by the dots that follow.
  double lengthSeconds(int length) {
    double s = 240.0 / (length * state_.tempo);
    while (at('.')) {
      s *= 1.5;
      ++pos_;
    }
    return s;
  }

  void tone(int noteNumber, double seconds) {
    static constexpr double kSounding[3] = {7.0 / 8.0, 1.0, 3.0 / 4.0};
    double on = seconds * kSounding[state_.articulation];
    notes_.push_back(Note{noteFrequency(noteNumber), zl::seconds(on), zl::seconds(seconds - on),
                          state_.background});
  }

  void rest(double seconds) {
    notes_.push_back(Note{0, zl::seconds(seconds), Duration{}, state_.background});
  }

  void note(char letter) {
    int n = state_.octave * 12 + kSemitone[letter - 'A'] + 1;
    if (at('#') || at('+')) {
      ++n;
      ++pos_;
    } else if (at('-')) {
      --n;
      ++pos_;
    }
    int length = numberIn(1, 64).value_or(state_.length);
    tone(n, lengthSeconds(length));
  }

  void mode() {
    if (pos_ >= text_.size()) return;
    switch (upper(text_[pos_])) {
      case 'F':
        state_.background = false;
        break;
      case 'B':
        state_.background = true;
        break;
      case 'N':
        state_.articulation = 0;
        break;
      case 'L':
        state_.articulation = 1;
        break;
      case 'S':
        state_.articulation = 2;
        break;
      default:
        return;  // not a mode: the letter is read on its own
    }
    ++pos_;
  }

  void command(char c) {
    switch (c) {
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        note(c);
        break;
      case 'N':
        if (auto n = numberIn(0, 84)) {
          double s = lengthSeconds(state_.length);
          if (*n == 0)
            rest(s);
          else
            tone(*n, s);
        }
        break;
      case 'P':
        if (auto n = numberIn(1, 64)) rest(lengthSeconds(*n));
        break;
      case 'L':
        if (auto n = numberIn(1, 64)) state_.length = *n;
        break;
      case 'O':
        if (auto n = numberIn(0, 6)) state_.octave = *n;
        break;
      case 'T':
        if (auto n = numberIn(32, 255)) state_.tempo = *n;
        break;
      case '>':
        state_.octave = std::min(state_.octave + 1, 6);
        break;
      case '<':
        state_.octave = std::max(state_.octave - 1, 0);
        break;
      case 'M':
        mode();
        break;
      case 'X':  // substring in a variable: there are none
        skipPast(';');
        break;
      default:  // blanks, ";" and unknown characters
        break;
    }
  }

  std::string_view text_;
  MusicState& state_;
  std::size_t pos_ = 0;
  std::vector<Note> notes_;
};

}  // namespace

std::vector<Note> parseMusic(std::string_view text, MusicState& state) {
  return MusicReader(text, state).read();
}

}  // namespace zl

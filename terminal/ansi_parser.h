#pragma once
// A byte-at-a-time parser for the escape sequences of an ANSI console. It knows only the
// syntax: which bytes are printed, which are control functions, and where an escape
// sequence begins and ends. What a sequence means is left to its sink (the local screen).
// Because it keeps its state between calls, a sequence split across any number of writes
// is understood exactly as if it had come in one piece.
//
// Departures from a full terminal parser, on purpose:
// - Only BEL, BS, LF, FF, CR and ESC are control bytes. Every other byte below 32 is a
//   printable glyph of the PC character set, as the PC console with its ANSI driver shows
//   it (an arrow, a smiley face, ...).
// - Inside a sequence, BEL, BS, LF, FF and CR are carried out and the sequence goes on; ESC
//   starts a new sequence; any other byte outside 0x20-0x7E ends the unfinished sequence
//   and is then printed, so a stray ESC does not swallow the code page 437 art after it.
// - Sequences with intermediate bytes or private markers (ESC[?25l, ESC(B, ...) and all
//   two-byte escapes are swallowed whole: the sink never sees them.
#include <array>
#include <cstdint>

namespace quorvan {

// One control sequence introduced by ESC "[": its numeric parameters and its final byte.
struct ControlSequence {
  static constexpr int kMaxParameters = 16;
  static constexpr int kMaxValue = 9999;  // larger numbers are clamped to this

  char finalByte = 0;
  int count = 0;  // number of parameters given ("" gives 0, ";" gives 2)
  std::array<int, kMaxParameters> parameters{};  // a missing parameter is -1

  // Parameter i, or `fallback` when it is missing, empty or 0.
  int parameter(int i, int fallback) const {
    if (i >= count || parameters[static_cast<std::size_t>(i)] <= 0)
      return fallback;
    return parameters[static_cast<std::size_t>(i)];
  }
  // Parameter i as given; 0 when missing or empty (the meaning SGR and ED/EL give it).
  int rawParameter(int i) const {
    if (i >= count || parameters[static_cast<std::size_t>(i)] < 0)
      return 0;
    return parameters[static_cast<std::size_t>(i)];
  }
};

// Receives what the parser recognises.
class AnsiSink {
 public:
  virtual ~AnsiSink() = default;
  virtual void print(std::uint8_t byte) = 0;
  virtual void control(std::uint8_t byte) = 0;  // BEL, BS, LF, FF or CR
  virtual void controlSequence(const ControlSequence& sequence) = 0;
};

class AnsiParser {
 public:
  static constexpr std::uint8_t kBel = 0x07, kBs = 0x08, kLf = 0x0A, kFf = 0x0C, kCr = 0x0D,
                                kEsc = 0x1B;

  void feed(std::uint8_t byte, AnsiSink& sink);
  // Forgets a sequence in progress.
  void reset();
  bool inSequence() const { return state_ != State::kGround; }

 private:
  enum class State { kGround, kEscape, kEscapeIntermediate, kCsi, kCsiIgnore };

  static bool isControl(std::uint8_t byte) {
    return byte == kBel || byte == kBs || byte == kLf || byte == kFf || byte == kCr;
  }
  void feedGround(std::uint8_t byte, AnsiSink& sink);
  void startControlSequence();
  void openParameter();
  void addDigit(std::uint8_t digit);
  void feedControlSequence(std::uint8_t byte, AnsiSink& sink);

  State state_ = State::kGround;
  ControlSequence sequence_;
};

}  // namespace quorvan

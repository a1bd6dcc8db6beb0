#pragma once
// Everything one visit's game keeps between screens: the session it plays on, the
// pending display block, the game state, the random generator, the frame pacer, the
// keys of play and the game's own settings.
#include <string>

#include "game/game_state.h"
#include "game/output_helpers.h"
#include "game/pacing.h"
#include "game/play_keys.h"
#include "game/random.h"

namespace quorvan {

class Session;

// Used when the sysop sets no telephone number of the support BBS.
inline constexpr const char* kDefaultSupportPhone = "(555) 555-0142";

struct GameSettings {
  // Read from the configuration file after its start-up lines; empty = no bulletin.
  std::string ansiBulletinPath;
  std::string plainBulletinPath;
  // Shown on the closing lines.
  std::string supportPhone = kDefaultSupportPhone;
};

struct Game {
  explicit Game(Session& s) : session(s) {}
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  Session& session;
  PendingDisplay out;
  GameState state;
  UniformRandom random;
  FramePacer pacer;
  PlayKeys keys;
  GameSettings settings;
};

}  // namespace quorvan

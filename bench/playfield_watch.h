#pragma once
// Watches the round's playfield on a caller's screen over time, from samples taken as the
// line carries the door's output: each shot of the torpedo and the rows it showed on, each
// vessel crossing's sightings (to tell how far the screen lags the game), and each torn
// state of a lane and how long it stood. Times are seconds on the caller's side.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include "bench/playfield_reading.h"
#include "game/game_state.h"
#include "terminal/local_screen.h"

namespace quorvan::bench {

constexpr double kGameFrameSeconds = 0.075;

struct ShotSeen {
  int rowsSeen = 0;
  int rowsFlown = 0;
};

// A shot lasts from the screen first showing the turret's gun empty to it showing armed
// again. Its rows seen are the rows (2-21) a torpedo cell showed on meanwhile; the rows it
// flew are 10 (20 down to 2), or, when an explosion showed on lane R during the shot, 20
// down to R. A hit whose explosion never reached the screen (the score changed, no
// explosion seen) flew to the lane the vessel was last seen whole on.
class ShotWatch {
 public:
  void look(const LocalScreen& screen, const std::array<LaneView, 4>& lanes, long long score) {
    const Gun gun = gunShown(screen);
    if (!inShot_) {
      if (gun != Gun::kEmpty)
        return;
      inShot_ = true;
      rows_.reset();
      explosionRow_ = 0;
      vesselRow_ = 0;
      scoreAtStart_ = score;
    }
    for (int row = kTorpedoTopRow; row <= kTorpedoBottomRow; ++row) {
      for (int column = 1; column <= LocalScreen::kColumns && !rows_[row]; ++column)
        rows_[row] = isTorpedo(screen.cell(row, column).ch);
    }
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
      if (lanes[lane].state == Lane::kExplosion)
        explosionRow_ = kLaneRows[lane];
      else if (lanes[lane].state == Lane::kVessel)
        vesselRow_ = kLaneRows[lane];
    }
    if (gun != Gun::kArmed)
      return;
    inShot_ = false;
    int stoppedAt = explosionRow_;
    // Only a hit changes the score during play (it is not drawn before the level's first
    // hit, and a line drawing it part way shows a smaller number for a moment).
    if (stoppedAt == 0 && score >= 0 && score != scoreAtStart_)
      stoppedAt = vesselRow_;
    if (stoppedAt == 0)
      stoppedAt = kTorpedoLastRow;
    shots_.push_back(
        {static_cast<int>(rows_.count()), (kTorpedoFirstRow - stoppedAt) / kTorpedoRowsAFrame + 1});
  }

  // Shots still flying when play ended are left out.
  const std::vector<ShotSeen>& shots() const { return shots_; }

 private:
  bool inShot_ = false;
  std::bitset<kTorpedoBottomRow + 1> rows_;
  int explosionRow_ = 0;
  int vesselRow_ = 0;
  long long scoreAtStart_ = -1;
  std::vector<ShotSeen> shots_;
};

// A crossing is the whole sightings of one vessel on one lane, of one type, each further
// the way it heads than the last; an explosion on the lane ends it. The game moves the
// vessel its type's step every frame, so it had the vessel at x_i at T0 + |x_i - x_0| /
// step frames; T0 is taken from the least delayed sighting, which leaves the line's base
// delay out. The lag just before sighting i+1 is t_(i+1) less the time the game had it at
// x_i; a crossing's figure is its longest lag.
class VesselWatch {
 public:
  void look(const std::array<LaneView, 4>& lanes, double now) {
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
      const LaneView& view = lanes[lane];
      Crossing& open = open_[lane];
      if (view.state == Lane::kExplosion) {
        close(open);
        continue;
      }
      if (view.state != Lane::kVessel)
        continue;
      if (!open.sightings.empty()) {
        const int lastColumn = open.sightings.back().column;
        if (view.column == lastColumn && view.type == open.type && view.heading == open.heading)
          continue;
        const bool onward = (view.column - lastColumn) * open.heading > 0;
        if (view.type != open.type || view.heading != open.heading || !onward)
          close(open);
      }
      open.type = view.type;
      open.heading = view.heading;
      open.sightings.push_back({now, view.column});
    }
  }

  void finish() {
    for (Crossing& open : open_)
      close(open);
  }

  // Each crossing's longest lag, seconds; crossings of fewer than two sightings are left out.
  const std::vector<double>& longestLags() const { return longestLags_; }

 private:
  struct Sighting {
    double time;
    int column;
  };
  struct Crossing {
    int type = 0;
    int heading = 0;
    std::vector<Sighting> sightings;
  };

  void close(Crossing& crossing) {
    if (crossing.sightings.size() >= 2)
      longestLags_.push_back(longestLag(crossing));
    crossing.sightings.clear();
  }

  static double longestLag(const Crossing& crossing) {
    const double step = kVesselKinds[static_cast<std::size_t>(crossing.type - 1)].speed;
    const int x0 = crossing.sightings.front().column;
    auto gameTime = [&](int column) { return std::abs(column - x0) / step * kGameFrameSeconds; };
    double start = crossing.sightings.front().time;
    for (const Sighting& s : crossing.sightings)
      start = std::min(start, s.time - gameTime(s.column));
    double longest = 0;
    for (std::size_t i = 0; i + 1 < crossing.sightings.size(); ++i) {
      const double lag =
          crossing.sightings[i + 1].time - (start + gameTime(crossing.sightings[i].column));
      longest = std::max(longest, lag);
    }
    return longest;
  }

  std::array<Crossing, 4> open_;
  std::vector<double> longestLags_;
};

// A lane is torn while it shows more cells than its vessel is wide, two kinds of vessel,
// or cells with a gap between (torpedo cells not counted; not judged while an explosion
// shows on it). A torn state stands from the sample it was first seen in to the sample it
// was gone in, however its cells changed meanwhile.
class TornWatch {
 public:
  void look(const std::array<LaneView, 4>& lanes, double now) {
    for (std::size_t lane = 0; lane < lanes.size(); ++lane) {
      const bool torn = lanes[lane].state == Lane::kTorn;
      if (torn && since_[lane] < 0) {
        since_[lane] = now;
        ++count_;
      } else if (!torn && since_[lane] >= 0) {
        longest_ = std::max(longest_, now - since_[lane]);
        since_[lane] = -1;
      }
    }
  }

  // A torn state still on the screen when play ended stood until then.
  void finish(double now) {
    for (double& since : since_) {
      if (since >= 0)
        longest_ = std::max(longest_, now - since);
      since = -1;
    }
  }

  int count() const { return count_; }
  double longest() const { return longest_; }

 private:
  std::array<double, 4> since_{-1, -1, -1, -1};
  int count_ = 0;
  double longest_ = 0;
};

// The three watches over one caller's play.
struct PlayfieldWatch {
  ShotWatch shots;
  VesselWatch vessels;
  TornWatch torn;

  // `score` is the status row's score (-1 when not drawn); `now` seconds into play.
  void look(const LocalScreen& screen, long long score, double now) {
    std::array<LaneView, 4> lanes;
    for (std::size_t lane = 0; lane < lanes.size(); ++lane)
      lanes[lane] = readLane(screen, kLaneRows[lane]);
    shots.look(screen, lanes, score);
    vessels.look(lanes, now);
    torn.look(lanes, now);
  }

  void finish(double now) {
    vessels.finish();
    torn.finish(now);
  }
};

}  // namespace quorvan::bench

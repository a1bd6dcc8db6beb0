// The hub's daily merge: 200 members send 1000 games a day each, and the hub imports the
// day's 200 packets in one run. Prints, per day, the time of the import, the process's
// peak resident memory after it (getrusage ru_maxrss) and the size of the standings file,
// which stays bounded: the best 100 entries, and per member a few ranges of merged serials.
// A last run imports one day's packets again, all of them replays.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "league/league_config.h"
#include "league/league_exchange.h"
#include "league/league_files.h"
#include "league/league_packet.h"
#include "platform/files.h"

namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr unsigned kMembers = 200;
constexpr int kGamesPerDay = 1000;
constexpr int kDays = 3;
constexpr int kCallersPerBoard = 60;

long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

quorvan::FtnAddress memberAddress(unsigned i) {
  return {2, 5020, 100 + i};
}

// The day's packet of member `i`, written into the hub's inbound.
void writeDaysPacket(const std::string& inbound, unsigned i, int day, std::mt19937& random) {
  quorvan::LeaguePacket packet{.league = "Bench League",
                               .kind = quorvan::PacketKind::kScores,
                               .from = memberAddress(i),
                               .to = {2, 5020, 1},
                               .generation = {0x5be3a1f09c0d2e40u + i},
                               .serial = static_cast<std::uint64_t>(day) + 1,
                               .games = {}};
  std::uniform_int_distribution<long long> score(0, 999999);
  std::uniform_int_distribution<int> caller(0, kCallersPerBoard - 1);
  for (int g = 0; g < kGamesPerDay; ++g) {
    packet.games.push_back(
        {score(random), 1765000000 + day * 86400 + g, memberAddress(i), packet.generation,
         static_cast<std::uint64_t>(day * kGamesPerDay + g + 1), "Board " + std::to_string(i),
         "CALLER " + std::to_string(caller(random))});
  }
  std::ofstream(
      inbound + "/" + quorvan::packetFileName(packet.from, packet.generation, packet.serial),
      std::ios::binary)
      << quorvan::formatPacket(packet);
}

}  // namespace

int main() {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("quorvan-league-bench-" + std::to_string(getpid()));
  const std::string data = (root / "data").string();
  const std::string inbound = (root / "in").string();
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(inbound);
  std::filesystem::create_directories(root / "out");
  std::string members;
  for (unsigned i = 0; i < kMembers; ++i)
    members += " " + memberAddress(i).text();
  std::ofstream(data + "/league.cfg")
      << "league = Bench League\naddress = 2:5020/1\nbbs = Hub\n"
         "hub = 2:5020/1\noutbound = "
      << (root / "out").string() << "\ninbound = " << inbound << "\nmembers =" << members << "\n";
  const quorvan::LeagueConfigRead config = quorvan::readLeagueConfig(data);
  if (config.state != quorvan::LeagueConfigRead::State::kOk) {
    std::fprintf(stderr, "league.cfg: %s\n", config.problem.c_str());
    return 1;
  }

  std::printf("%u members x %d games a day, one import of the day's packets each day\n", kMembers,
              kGamesPerDay);
  std::mt19937 random(1994);
  for (int day = 0; day <= kDays; ++day) {
    const bool replay = day == kDays;
    for (unsigned i = 0; i < kMembers; ++i)
      writeDaysPacket(inbound, i, replay ? 0 : day, random);
    const long before = peakKilobytes();
    const auto start = SteadyClock::now();
    quorvan::ExchangeResult result = quorvan::importLeague(config.config, data, 1765000000);
    const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
    if (!result.ok) {
      std::fprintf(stderr, "import failed: %s\n", result.problem.c_str());
      return 1;
    }
    std::printf(
        "%s %d: %zu packets in %.0f ms (%.2f ms each); peak RSS %ld KiB (before %ld); "
        "LEAGUE.STD %ju bytes\n",
        replay ? "replay of day" : "day", replay ? 1 : day + 1, result.notes.size(), ms,
        ms / static_cast<double>(result.notes.size()), peakKilobytes(), before,
        static_cast<std::uintmax_t>(std::filesystem::file_size(data + "/LEAGUE.STD")));
  }
  std::filesystem::remove_all(root);
  return 0;
}

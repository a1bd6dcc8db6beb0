// Fuzzes the league's packets as the hub and the members read them from the mailer's
// inbound: a packet the parser takes is written again and must read back the same, and
// the standings file's reader takes the same bytes.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "league/league_files.h"
#include "league/league_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorvan;
  const std::string_view bytes = fuzz::bytesOf(data, size);
  StandingsState standings;
  if (parseStandings(bytes, standings)) {
    StandingsState again;
    if (!parseStandings(formatStandings(standings), again) || again.entries != standings.entries)
      std::abort();
  }
  PacketParse parse = parsePacket(bytes);
  if (!parse.ok)
    return 0;
  PacketParse again = parsePacket(formatPacket(parse.packet));
  if (!again.ok || !(again.packet == parse.packet))
    std::abort();
  return 0;
}

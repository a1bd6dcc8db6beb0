// Fuzzes what the caller sends on a telnet connection, on its way to the door's keys: the
// line's receive buffer, the telnet layer, the flow control among the data it gives (XON
// and XOFF taken off there, never inside a command) and the UTF-8 decoder, fed the
// fuzzer's bytes as a script of reads of the sizes it chooses. The kernel is a queue the
// buffer takes from only while it has room, as the real line does, and the door reads
// every key between reads.
//
// Besides crashes, hangs and undefined behaviour, it checks what must hold for any input:
// nothing is dropped while the buffer takes only its room, and the keys do not depend on
// how the bytes were split: they are the keys of the whole stream decoded at once.
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>

#include "fuzz/fuzz_support.h"
#include "line/flow_control_line.h"
#include "line/receive_buffer.h"
#include "line/telnet_decoder.h"
#include "line/telnet_line.h"
#include "line/xon_xoff.h"
#include "terminal/utf8_decoder.h"
#include "testing/fake_caller_line.h"

namespace {

using namespace quorvan;

constexpr std::size_t kCapacity = 64;  // small, so the fuzzer reaches a full buffer

struct Script {
  std::deque<std::string> reads;
  std::string stream;  // everything, in order
};

// Each read: a length byte, then that many bytes (fewer at the end of the input).
Script scriptOf(std::string_view bytes) {
  Script script;
  while (!bytes.empty()) {
    std::size_t length = static_cast<std::uint8_t>(bytes.front());
    bytes.remove_prefix(1);
    std::string_view read = bytes.substr(0, length);
    bytes.remove_prefix(read.size());
    script.reads.emplace_back(read);
    script.stream += read;
  }
  return script;
}

// The keys the door gets from `line`, through the UTF-8 decoder.
void readKeys(CallerLine& line, Utf8Decoder& utf8, std::u32string& keys) {
  while (line.waiting()) {
    const std::optional<std::uint8_t> byte = line.read();
    if (!byte)
      break;
    if (auto key = utf8.take(*byte))
      keys += *key;
  }
}

// Moves what the kernel holds into the buffer (only its room), then from the buffer to the
// telnet layer's inner line, as the real line's reads do.
void arrive(std::string& kernel, ReceiveBuffer& buffer, FakeCallerLine& inner) {
  const std::size_t taken = std::min(kernel.size(), buffer.room());
  buffer.keep(std::string_view(kernel).substr(0, taken));
  kernel.erase(0, taken);
  std::string held;
  while (const std::optional<std::uint8_t> byte = buffer.pop())
    held += static_cast<char>(*byte);
  inner.type(held);
}

std::u32string keysOfWhole(const std::string& stream) {
  TelnetDecoder decoder;
  std::string data;
  decoder.decode(stream, data);
  XonXoff flow;
  Utf8Decoder utf8;
  std::u32string keys;
  for (char c : data) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (flow.take(byte))
      continue;
    if (auto key = utf8.take(byte))
      keys += *key;
  }
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Script script = scriptOf(fuzz::bytesOf(data, size));
  auto owned = std::make_unique<FakeCallerLine>();
  FakeCallerLine& inner = *owned;
  FlowControlLine line(std::make_unique<TelnetLine>(std::move(owned)),
                       LineLimits{.receiveCapacity = kCapacity});
  line.open({.comPort = 1, .lineKind = LineKind::kInheritedConnection, .telnet = true});
  ReceiveBuffer buffer(kCapacity);
  Utf8Decoder utf8;
  std::u32string keys;
  std::string kernel;
  for (; !script.reads.empty(); script.reads.pop_front()) {
    kernel += script.reads.front();
    arrive(kernel, buffer, inner);
    readKeys(line, utf8, keys);
  }
  while (!kernel.empty() || inner.hasInput()) {
    arrive(kernel, buffer, inner);
    readKeys(line, utf8, keys);
  }
  if (buffer.dropped() != 0 || line.droppedBytes() != 0 || keys != keysOfWhole(script.stream))
    std::abort();
  return 0;
}

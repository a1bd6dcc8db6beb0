#include "session/keyboard.h"

#include "platform/console.h"

namespace quorvan {

namespace {

using Kind = Key::Kind;

struct ScanKey {
  int scanCode;
  Key key;
};

constexpr ScanKey kExtendedKeys[] = {
    {scan::kUp, Key::named(Kind::kUp)},
    {scan::kDown, Key::named(Kind::kDown)},
    {scan::kLeft, Key::named(Kind::kLeft)},
    {scan::kRight, Key::named(Kind::kRight)},
    {scan::kHome, Key::named(Kind::kHome)},
    {scan::kEnd, Key::named(Kind::kEnd)},
    {scan::kPageUp, Key::named(Kind::kPageUp)},
    {scan::kPageDown, Key::named(Kind::kPageDown)},
    {scan::kInsert, Key::named(Kind::kInsert)},
    {scan::kDelete, Key::named(Kind::kDelete)},
    {0x0F, Key::named(Kind::kBackTab)},
    {0x85, Key::function(11)},
    {0x86, Key::function(12)},
};

Key extendedKeyOf(int scanCode) {
  if (scanCode >= scan::kF1 && scanCode <= scan::kF10)
    return Key::function(scanCode - scan::kF1 + 1);
  for (const ScanKey& entry : kExtendedKeys) {
    if (entry.scanCode == scanCode)
      return entry.key;
  }
  for (int letter = 0; letter < 26; ++letter) {
    if (scan::kAltLetters[letter] == scanCode)
      return Key::alt(static_cast<char>('a' + letter));
  }
  return Key{};
}

}  // namespace

bool Keyboard::takeCallerByte(CallerLine& line, MonoTime now, const CallerBytes& how) {
  const std::optional<std::uint8_t> byte = line.read();
  if (!byte)
    return false;
  decoder_.setUtf8(how.utf8);
  for (const Key& key : decoder_.take(*byte, now, how.sequences)) {
    if (!(how.dropStars && key.is('*')))
      keep(key);
  }
  return true;
}

void Keyboard::keep(Key key) {
  if (!key)
    return;
  if (typeAhead_.size() == kTypeAheadLimit)
    typeAhead_.pop_front();
  typeAhead_.push_back(key);
}

Key Keyboard::next(MonoTime now) {
  if (typeAhead_.empty())
    return decoder_.expire(now);
  const Key key = typeAhead_.front();
  typeAhead_.pop_front();
  return key;
}

void Keyboard::forget() {
  typeAhead_.clear();
  decoder_.reset();
}

Key sysopKey(const std::string& pcKey) {
  if (pcKey.size() == 1 && pcKey[0] != '\0')
    return Key::character(static_cast<std::uint8_t>(pcKey[0]));
  if (pcKey.size() == 2 && pcKey[0] == '\0')
    return extendedKeyOf(static_cast<std::uint8_t>(pcKey[1]));
  return Key{};
}

}  // namespace quorvan

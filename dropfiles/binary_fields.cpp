/*
 * Reads and writes the fields of fixed binary records held in a std::string, and moves such
 * records to and from files in place. Text fields are raw bytes at an offset, and 16-bit integers
 * are stored low byte first. readBytesAt and writeBytesAt use POSIX pread and pwrite at an offset,
 * so the rest of the file is never touched.
 */
#include "dropfiles/binary_fields.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace quorvan::binary {

// Returns the raw bytes of the field, padding blanks included.
std::string text(std::string_view record, TextField field) {
  return std::string(record.substr(field.offset, field.width));
}

void putText(std::string& record, TextField field, std::string_view value) {
  // A longer value is cut at the width, and a shorter one is padded. For example, "AB" in a 5-wide
  // field becomes "AB   ".
  for (std::size_t i = 0; i < field.width; ++i) {
    record[field.offset + i] = i < value.size() ? value[i] : ' ';
  }
}

std::int16_t int16At(std::string_view record, std::size_t offset) {
  // Going through unsigned char stops a high byte from sign-extending. Bytes 0x34 0x12 give
  // 0x1234, and 0xFF 0xFF give -1.
  auto low = static_cast<std::uint16_t>(static_cast<unsigned char>(record[offset]));
  auto high = static_cast<std::uint16_t>(static_cast<unsigned char>(record[offset + 1]));
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

// A negative int16 passed here arrives as its two's-complement bit pattern, so -1 is stored as
// 0xFF 0xFF.
void putInt16(std::string& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<char>(value & 0xFF);
  record[offset + 1] = static_cast<char>((value >> 8) & 0xFF);
}

std::uint8_t byteAt(std::string_view record, std::size_t offset) {
  return static_cast<std::uint8_t>(record[offset]);
}

void putByte(std::string& record, std::size_t offset, std::uint8_t value) {
  record[offset] = static_cast<char>(value);
}

}  // namespace quorvan::binary

namespace quorvan {

std::optional<std::string> readBytesAt(const std::string& path, std::uint64_t offset,
                                       std::size_t count) {
  // O_NONBLOCK keeps the open from waiting on a FIFO or device.
  int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0)
    return std::nullopt;
  std::string bytes(count, '\0');
  std::size_t got = 0;
  // pread may return fewer bytes than asked, so the loop goes on. It retries EINTR, and a return
  // of 0 (end of file) leaves a short result.
  while (got < count) {
    ssize_t n = ::pread(fd, bytes.data() + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return bytes;
}

bool writeBytesAt(const std::string& path, std::uint64_t offset, std::string_view bytes) {
  // Never waits for a FIFO's reader; a device that cannot sync (EINVAL) has nothing to
  // flush.
  int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return false;
  ssize_t n;
  do {
    // There is one pwrite, retried only on EINTR. A short write is not continued, and the call
    // then fails.
    n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
  } while (n < 0 && errno == EINTR);
  // The write must be complete, and fsync must succeed or report EINVAL.
  bool ok = n == static_cast<ssize_t>(bytes.size()) && (::fsync(fd) == 0 || errno == EINVAL);
  // The descriptor is closed on every path past the open, and a failing close also fails the
  // write.
  return ::close(fd) == 0 && ok;
}

}  // namespace quorvan

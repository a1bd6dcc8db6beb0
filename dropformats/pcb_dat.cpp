/*
 * Reads PCBOARD.DAT's untrimmed text lines for the users file path and the exit-after-caller
 * switch, which withSysopExit then applies to a caller whose sysop flag is blank.
 */
#include "dropformats/pcb_dat.h"

#include "dropformats/drop_fault.h"
#include "dropformats/locations.h"
#include "dropformats/text_lines.h"

namespace quorvan {

Parsed<PcbDat> parsePcbDat(std::string_view bytes) {
  auto text = textLinesOf(bytes, kPcbDatLines, Trim::kNone, location::kPcbDatRead);
  if (!text.ok())
    return text.fault();
  const TextLines& lines = text.value();
  if (lines.present < kPcbDatLines)
    return DropFault{error_code::kInputPastEnd, location::kPcbDatRead};
  auto exitFlag = number16Of(lines.lines[77]);
  if (!exitFlag)
    return DropFault{error_code::kOverflow, location::kPcbDatRead};
  return PcbDat{.usersFilePath = lines.lines[28], .exitAfterCaller = *exitFlag == -1};
}

CallerRecord withSysopExit(CallerRecord caller, const PcbDat& dat) {
  auto& next = caller.sysopNext;
  // Only an empty or single-blank flag is replaced.
  if ((next.empty() || next == " ") && dat.exitAfterCaller)
    next.assign(1, 'X');
  return caller;
}

}  // namespace quorvan
